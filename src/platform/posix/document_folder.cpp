/*
 * Keeps the editor's documents and their records in an owner-only folder. Locate picks the state
 * folder or else the temporary one, and returns an unusable object with a problem text when
 * neither will do. Documents get eight-digit hex names and an exclusive lock held through their
 * open descriptor. That lock is how ClaimOrphans tells a leftover from a document still in use. A
 * record sits beside its document under the same name with a suffix, and is replaced by renaming a
 * finished file over it.
 */
#include "platform/posix/document_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <stdexcept>
#include <system_error>

namespace quorvane {

namespace {

// Enough tries to step over any realistic crowd of leftover names, few
// enough that a folder answering oddly cannot hold the start-up.
constexpr int kMaxNameTries = 4096;
constexpr std::string_view kDocumentExtension = ".QHTF";
constexpr std::string_view kRecordExtension = ".record";

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

// Makes every missing folder of path owner-only; the last one is checked by
// the caller.
int MakeFolders(const std::string &path)
{
    // Goes from the outermost folder inwards: "/a/b" makes "/a", then "/a/b". The search starts at
    // 1 to pass over the root slash, and the last round takes the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // EEXIST also comes back when the name is a plain file; the caller's lstat finds that out
        // for the last part.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            return 0;
    }
}

// Empty when folder can hold the documents, otherwise why not. Missing
// folders are made only when asked for: looking for leftovers makes none.
std::string PrivateFolderProblem(const std::string &folder, bool create = true)
{
    if (folder.empty() || folder.front() != '/')
        return "not an absolute path";
    if (const int error = create ? MakeFolders(folder) : 0)
        return ErrorText(error);
    struct stat st {};
    // lstat does not follow a link, so a link at this name is refused as no folder even if it
    // leads to one.
    if (::lstat(folder.c_str(), &st) != 0)
        return ErrorText(errno);
    if (!S_ISDIR(st.st_mode))
        return "not a folder";
    if (st.st_uid != ::geteuid())
        return "the folder belongs to another user";
    // A single permission bit for group or others is enough to refuse the folder; 0700 passes,
    // 0750 does not.
    if ((st.st_mode & 077) != 0) {
        std::array<char, 8> mode{};
        std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return std::string("other users have access (mode ") + mode.data() + ")";
    }
    // Searching and creating names is all the documents need.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return ErrorText(errno);
    return {};
}

std::string StateFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    // The base directory rules ignore a relative path.
    if (state && *state == '/')
        return std::string(state) + "/quorvane/documents";
    const char *home = std::getenv("HOME");
    // Without a usable HOME the password entry of the effective user gives the home folder. An
    // empty result tells the callers that there is none.
    if (!home || *home != '/') {
        const passwd *entry = ::getpwuid(::geteuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || *home != '/')
        return {};
    return std::string(home) + "/.local/state/quorvane/documents";
}

std::string FallbackFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The user's number in the name keeps users apart in a shared temporary folder.
    return base + "/quorvane-" + std::to_string(::geteuid());
}

bool HasSuffix(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsDocumentName(std::string_view name)
{
    // The length is tested first, so the first eight characters exist when they are read. Only
    // upper-case digits count, as NameFor writes them: "0012AB3F.QHTF" is a document name.
    return name.size() == 8 + kDocumentExtension.size() && HasSuffix(name, kDocumentExtension) &&
           std::all_of(name.begin(), name.begin() + 8,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

std::optional<std::string> ReadSmallFile(const std::string &path)
{
    // O_NONBLOCK keeps the open from waiting when a pipe has the name, and O_NOFOLLOW refuses a
    // link. The type is checked only afterwards, on the open descriptor, so it is that of the file
    // actually read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const FileStream file(fd);
    struct stat st {};
    // A record is a few lines; anything else at the name is not ours.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size > 65536)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    try {
        // Cuts the text to what was really read, in case the file became shorter after its size
        // was taken.
        text.resize(file.ReadSome(text.data(), 0, text.size()));
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    return text;
}

} // namespace

// Tries the state folder first and makes it if needed. The fallback is touched only when that
// fails, and its object is usable but carries a notice for the user. When both fail, the object
// has no path and its problem text names both reasons.
DocumentFolder DocumentFolder::Locate()
{
    const std::string state = StateFolder();
    std::string stateProblem = state.empty() ? "no home folder" : PrivateFolderProblem(state);
    if (stateProblem.empty())
        return At(state);
    const std::string fallback = FallbackFolder();
    const std::string fallbackProblem = PrivateFolderProblem(fallback);
    if (fallbackProblem.empty()) {
        DocumentFolder folder = At(fallback);
        folder.m_notice = "The folder " + (state.empty() ? std::string("$XDG_STATE_HOME/quorvane/documents") : state) +
                          " is not used for unsaved edits: " + stateProblem + ".\nThey are kept in " + fallback +
                          " instead, which the system may empty at a restart. Documents left in the first folder "
                          "are offered again once it is a folder of yours that only you can use.";
        return folder;
    }
    DocumentFolder folder;
    folder.m_problem = "Cannot create temporary file\nThe editor keeps its documents in " +
                       (state.empty() ? std::string("$XDG_STATE_HOME/quorvane/documents") : state) + " (" +
                       stateProblem + ") or else in " + fallback + " (" + fallbackProblem +
                       ").\nMake one of them a folder of yours that only you can use, or set XDG_STATE_HOME or "
                       "TMPDIR to a writable folder.";
    return folder;
}

// Does not throw for an unsuitable folder: the reason goes into m_problem and the path stays
// empty.
DocumentFolder DocumentFolder::At(const std::string &folder)
{
    DocumentFolder result;
    const std::string problem = PrivateFolderProblem(folder);
    if (!problem.empty()) {
        result.m_problem = "Cannot create temporary file\nThe editor keeps its documents in " + folder + " (" +
                           problem + ").";
        return result;
    }
    result.m_path = folder;
    // NameFor and ClaimOrphans append names directly, so the path must end in a slash.
    if (result.m_path.back() != '/')
        result.m_path += '/';
    return result;
}

// Looks in both places whichever one Locate would choose, so documents left in the other are found
// as well.
std::vector<DocumentFolder> DocumentFolder::Searched()
{
    std::vector<DocumentFolder> folders;
    for (const std::string &path : {StateFolder(), FallbackFolder()}) {
        // Checked without making folders before At is called, because At would create a missing
        // one.
        if (path.empty() || !PrivateFolderProblem(path, false).empty())
            continue;
        DocumentFolder folder = At(path);
        // Both settings can lead to the same path, and a folder listed twice would be searched
        // twice.
        const bool seen = std::ranges::any_of(folders, [&](const DocumentFolder &f) { return f.Path() == folder.Path(); });
        if (folder.Usable() && !seen)
            folders.push_back(std::move(folder));
    }
    return folders;
}

std::string DocumentFolder::NameFor(std::uint32_t tick) const
{
    // Eight digits and the closing zero: tick 0x12AB3F gives "0012AB3F".
    std::array<char, 9> hex{};
    std::snprintf(hex.data(), hex.size(), "%08X", tick);
    return m_path + hex.data() + std::string(kDocumentExtension);
}

// Finds a name but reserves nothing, so it can be taken before it is used; Link then fails with
// EEXIST and replaces nothing. The tick is left at the value of the returned name.
std::string DocumentFolder::FreeName(std::uint32_t &tick, std::string &problem) const
{
    problem.clear();
    if (!Usable()) {
        problem = m_problem;
        return {};
    }
    for (int tries = 0; tries < kMaxNameTries; ++tries, ++tick) {
        const std::string name = NameFor(tick);
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0)
            continue;
        // Only ENOENT shows that the name is free. Another error would most likely repeat for the
        // next names, so it ends the search with a message.
        if (errno == ENOENT)
            return name;
        problem = "Cannot create temporary file " + name + "\n" + ErrorText(errno) +
                  "\nThe editor keeps its documents in " + m_path + ".";
        return {};
    }
    problem = "Cannot create temporary file in " + m_path + "\nEvery name tried is taken.";
    return {};
}

FileStream DocumentFolder::CreateDocument(std::uint32_t &tick, std::string &path) const
{
    if (!Usable())
        throw std::runtime_error(m_problem);
    for (int tries = 0; tries < kMaxNameTries; ++tries, ++tick) {
        const std::string name = NameFor(tick);
        // O_EXCL makes the test and the creation one step, so two windows starting with the same
        // tick cannot get the same file. The loser sees EEXIST and tries the next tick.
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw std::runtime_error("Cannot create temporary file " + name + "\n" + ErrorText(errno) +
                                     "\nThe editor keeps its documents in " + m_path +
                                     "; make room there or set XDG_STATE_HOME to another folder.");
        }
        FileStream file(fd);
        // A file system without locks still holds the document; it only
        // loses the guard against offering it back while its window lives.
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        // Set only on success; when the function throws, the caller's path is unchanged.
        path = name;
        return file;
    }
    throw std::runtime_error("Cannot create temporary file in " + m_path + "\nEvery name tried is taken.");
}

std::string DocumentFolder::RecordPathOf(const std::string &documentPath)
{
    return documentPath + std::string(kRecordExtension);
}

// Makes a file that has no name and vanishes when its last descriptor is closed, unless Link gives
// it one. Failure is reported as a stream on descriptor -1, not by an exception, and happens for
// instance where the file system does not know O_TMPFILE.
FileStream DocumentFolder::CreateUnnamed() const
{
    if (!Usable())
        return FileStream(-1);
    const int fd = ::open(m_path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return FileStream(-1);
    FileStream file(fd);
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    return file;
}

int DocumentFolder::Link(const FileStream &file, const std::string &path)
{
    // Through /proc: linking by descriptor alone needs a privilege.
    const std::string self = "/proc/self/fd/" + std::to_string(file.Handle());
    // AT_SYMLINK_FOLLOW is needed to link the open file behind the /proc entry rather than the
    // entry itself. An existing path is not replaced. The result is 0 or the errno value.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return errno;
    return 0;
}

// Writes the text to a ".new" file, syncs it and renames it over the record, so a reader finds
// either the old record or the whole new one. Returns 0 or an errno value.
int DocumentFolder::WriteRecord(const std::string &documentPath, std::string_view text)
{
    const std::string path = RecordPathOf(documentPath);
    const std::string fresh = path + ".new";
    ::unlink(fresh.c_str());
    // O_EXCL needs the name to be free, which is why a ".new" file left by an interrupted write is
    // removed first.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return errno;
    FileStream file(fd);
    try {
        file.WriteAll(text.data(), 0, text.size());
        // The data must be on disk before the rename, or a crash could leave the record's name on
        // an incomplete file.
        if (::fsync(fd) != 0)
            throw std::system_error(errno, std::generic_category());
        // Closed inside the try block, so an error raised here also discards the new file instead
        // of renaming it.
        file.Close();
    } catch (const std::system_error &error) {
        ::unlink(fresh.c_str());
        // An error code of 0 would read as success, so EIO takes its place.
        return error.code().value() != 0 ? error.code().value() : EIO;
    }
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        // Kept before unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(fresh.c_str());
        return error;
    }
    // The rename changes the folder's entry, so the folder needs a sync of its own. An error from
    // here on means the new record is in place but may not survive a crash.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    // Some file systems (FAT through FUSE) cannot sync a folder; the rename
    // itself has happened.
    const int synced = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    ::close(dir);
    return synced;
}

std::optional<std::string> DocumentFolder::ReadRecord(const std::string &documentPath)
{
    return ReadSmallFile(RecordPathOf(documentPath));
}

void DocumentFolder::RemoveDocument(const std::string &documentPath)
{
    // The record goes first: a record never outlives its document's start.
    const std::string record = RecordPathOf(documentPath);
    ::unlink((record + ".new").c_str());
    ::unlink(record.c_str());
    ::unlink(documentPath.c_str());
}

// Returns each leftover with its stream still open and locked, which makes it the caller's:
// another start that tries the lock meanwhile fails and skips the file. Entries that cannot be
// opened, or are not regular files of this user, are passed over silently.
std::vector<OrphanDocument> DocumentFolder::ClaimOrphans() const
{
    std::vector<OrphanDocument> found;
    if (!Usable())
        return found;
    DIR *dir = ::opendir(m_path.c_str());
    if (!dir)
        return found;
    // The names are read completely before anything is removed, so the folder does not change
    // while readdir walks it.
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);

    for (const std::string &name : names) {
        if (!IsDocumentName(name))
            continue;
        const std::string path = m_path + name;
        // Opened for writing because the claimed stream is handed on as the document. O_NONBLOCK
        // again avoids waiting on a pipe.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        FileStream document(fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // A live window holds its document locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Moving the stream keeps its descriptor open, and the lock lasts as long as that does.
        found.push_back({path, std::move(document), st.st_size, st.st_mtime, st.st_ctime});
    }

    // Records whose document is gone describe nothing.
    for (const std::string &name : names) {
        const bool record = HasSuffix(name, kRecordExtension);
        const bool fresh = HasSuffix(name, std::string(kRecordExtension) + ".new");
        if (!record && !fresh)
            continue;
        // Cuts at the first ".record", so "0012AB3F.QHTF.record" and "0012AB3F.QHTF.record.new"
        // both give "0012AB3F.QHTF".
        const std::string base = name.substr(0, name.find(kRecordExtension));
        struct stat st {};
        // A record is removed only if its base is a proper document name and the document is
        // surely missing. Other files are left alone, and an error other than ENOENT proves
        // nothing.
        if (IsDocumentName(base) && ::lstat((m_path + base).c_str(), &st) != 0 && errno == ENOENT)
            ::unlink((m_path + name).c_str());
    }
    // The smallest editTime comes first.
    std::sort(found.begin(), found.end(),
              [](const OrphanDocument &a, const OrphanDocument &b) { return a.editTime < b.editTime; });
    return found;
}

} // namespace quorvane
