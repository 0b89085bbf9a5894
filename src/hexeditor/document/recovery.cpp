#include "hexeditor/document/recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <iterator>
#include <memory>
#include <system_error>

namespace quorvane {

namespace {

constexpr std::size_t kCompareChunk = std::size_t{1} << 20;
// How long a window may take from making its document to describing it.
constexpr std::int64_t kUndescribedGraceSeconds = 10;

ImageOnDisk StateOfImage(const RecoveryRecord &record)
{
    if (record.imagePath.empty())
        return ImageOnDisk::Unknown;
    const auto now = IdentityOfFile(record.imagePath);
    if (!now)
        return errno == ENOENT ? ImageOnDisk::Gone : ImageOnDisk::Unknown;
    if (!record.image)
        return ImageOnDisk::Unknown;
    return *now == *record.image ? ImageOnDisk::Unchanged : ImageOnDisk::Changed;
}

// Proven to hold nothing that is not kept elsewhere.
bool Redundant(const OrphanDocument &orphan, const std::optional<RecoveryRecord> &record, const StopRequest &stop)
{
    if (!record)
        return false;
    if (record->imagePath.empty())
        return orphan.size == 0;
    return SameContent(orphan.file, record->imagePath, stop);
}

bool Stopped(const StopRequest &stop)
{
    return stop && stop();
}

} // namespace

bool SameContent(const FileStream &document, const std::string &path, const StopRequest &stop)
{
    // Opening a pipe planted at the name must not block the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const FileStream image(fd);
    struct stat st {};
    struct stat ours {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fstat(document.Handle(), &ours) != 0)
        return false;
    // The name may lead to the document itself (a link planted or made by
    // mistake): equal to itself, it proves nothing is kept elsewhere.
    if (st.st_dev == ours.st_dev && st.st_ino == ours.st_ino)
        return false;
    try {
        if (document.Size() != st.st_size)
            return false;
        const auto ours = std::make_unique_for_overwrite<std::uint8_t[]>(kCompareChunk);
        const auto theirs = std::make_unique_for_overwrite<std::uint8_t[]>(kCompareChunk);
        for (std::int64_t pos = 0;; pos += static_cast<std::int64_t>(kCompareChunk)) {
            if (Stopped(stop))
                return false;
            const std::size_t got = document.ReadSome(ours.get(), pos, kCompareChunk);
            // Read as far as the document reaches: a file that grew since
            // its size was asked is not equal either.
            const std::size_t other = image.ReadSome(theirs.get(), pos, kCompareChunk);
            if (got != other || !std::equal(ours.get(), ours.get() + got, theirs.get()))
                return false;
            if (got == 0)
                return true;
        }
    } catch (const std::system_error &) {
        return false;
    }
}

std::vector<Leftover> CollectLeftovers(const DocumentFolder &folder, const StopRequest &stop)
{
    return CollectLeftovers(std::vector<DocumentFolder>{folder}, stop);
}

std::vector<Leftover> CollectLeftovers(const std::vector<DocumentFolder> &folders, const StopRequest &stop)
{
    std::vector<OrphanDocument> orphans;
    for (const DocumentFolder &folder : folders)
        std::ranges::move(folder.ClaimOrphans(), std::back_inserter(orphans));
    std::ranges::stable_sort(orphans, {}, &OrphanDocument::editTime);
    std::vector<Leftover> found;
    const std::int64_t now = std::time(nullptr);
    for (OrphanDocument &orphan : orphans) {
        if (Stopped(stop))
            return {};
        const auto text = DocumentFolder::ReadRecord(orphan.path);
        if (!text && now - orphan.editTime < kUndescribedGraceSeconds)
            continue;
        std::optional<RecoveryRecord> record = text ? ParseRecord(*text) : std::nullopt;
        // Whatever stands in a record, an empty document that nothing
        // describes holds no byte to lose.
        const bool redundant = Redundant(orphan, record, stop);
        // A comparison cut short proves nothing.
        if (Stopped(stop))
            return {};
        if (redundant || (!record && orphan.size == 0)) {
            DocumentFolder::RemoveDocument(orphan.path);
            continue;
        }
        Leftover leftover;
        leftover.documentPath = orphan.path;
        leftover.image = record ? StateOfImage(*record) : ImageOnDisk::Unknown;
        leftover.record = std::move(record);
        leftover.editTime = orphan.editTime;
        leftover.document = std::move(orphan.file);
        found.push_back(std::move(leftover));
    }
    return found;
}

} // namespace quorvane
