#include "hexeditor/document/document_store.h"

#include "platform/posix/read_lease.h"

#include "hexeditor/document/document_save.h"
#include "platform/posix/file_clone.h"
#include "platform/posix/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <istream>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace quorvane {

namespace {

constexpr std::int64_t kMaxDocumentSize = std::numeric_limits<std::int32_t>::max();
// The row a refilled window is placed around sits this far into it.
constexpr std::int32_t kCacheLead = DocumentStore::kCacheSize / 2;

std::unique_ptr<std::uint8_t[]> ChunkBuffer(std::size_t size)
{
    return std::make_unique_for_overwrite<std::uint8_t[]>(size);
}

} // namespace

void DocumentStore::CheckDocumentSize(std::int64_t size)
{
    if (size > kMaxDocumentSize)
        throw std::length_error("document larger than 2 GiB - 1 bytes");
}

DocumentStore::DocumentStore() : FCacheBuffer(kCacheSize) {}

DocumentStore::~DocumentStore()
{
    if (m_keepForRecovery && FModified && FDataStorage && m_copy.Owned()) {
        m_copy.Keep(*FDataStorage, {m_imagePath, m_imageIdentity, FModified});
        FDataStorage.reset();
        return;
    }
    // Removed while still open and locked, so that a starting window never
    // takes it for a leftover.
    m_copy.Remove();
    CloseDataStorage();
}

// --- temporary file ------------------------------------------------------

FileStream &DocumentStore::Storage() const
{
    if (!FDataStorage)
        throw std::logic_error("the document has no storage");
    return *FDataStorage;
}

void DocumentStore::Writing(const std::function<void()> &step)
{
    // Counted before: a write that fails half-way may have changed bytes.
    ++m_changeCount;
    try {
        step();
    } catch (const std::system_error &error) {
        throw std::system_error(error.code(), "The document in " + m_copy.Folder() + " cannot be changed");
    }
}

void DocumentStore::UpdateRecord()
{
    m_copy.Describe({m_imagePath, m_imageIdentity, FModified});
}

void DocumentStore::SetModified(bool value)
{
    // Edits go only into a document that is whole and named, so a kill
    // leaves them to be offered back.
    if (value)
        RequireFilled();
    FModified = value;
    UpdateRecord();
}

void DocumentStore::SetImageFile(const std::string &path, std::optional<FileIdentity> identity)
{
    m_imagePath = path;
    m_imageIdentity = identity ? identity : IdentityOfFile(path);
    UpdateRecord();
}

void DocumentStore::Recover(Leftover &leftover)
{
    const std::string image = leftover.record ? leftover.record->imagePath : std::string();
    const std::optional<FileIdentity> identity = leftover.record ? leftover.record->image : std::nullopt;
    LoadWith([&](FileStream &loaded) { CopyWholeFile(leftover.document.Handle(), loaded); },
             {image, identity, true});
    FFileName = image;
    m_imagePath = image;
    m_imageIdentity = identity;
    FModified = true;
    m_history.ForgetSavedState();
    // The leftover goes only once its bytes are safely in the new document.
    m_copy.Keep(*FDataStorage, {image, identity, true});
    DocumentFolder::RemoveDocument(leftover.documentPath);
    leftover.document = FileStream(-1);
}

void DocumentStore::EnsureDataStorage()
{
    if (FDataStorage)
        return;
    m_copy.Describe({m_imagePath, m_imageIdentity, FModified});
    FDataStorage = std::make_unique<FileStream>(m_copy.Create());
    FModifiedBytes.Clear();
}

void DocumentStore::CloseDataStorage()
{
    if (!FDataStorage)
        return;
    // Emptying is only to give the space back early; the file is removed or
    // replaced later in any case, so a failure here changes nothing.
    try {
        FDataStorage->SetSize(0);
    } catch (const std::system_error &) {
    }
    FDataStorage.reset();
}

// --- size ------------------------------------------------------------------

std::int32_t DocumentStore::GetDataSize()
{
    if (FDataSize == -1 || FCacheStart == -1)
        FDataSize = FDataStorage ? static_cast<std::int32_t>(FDataStorage->Size()) : 0;
    return FDataSize;
}

void DocumentStore::DataSizeChanged()
{
    ++m_changeCount;
    FDataSize = -1;
    CutModifiedBytes(GetDataSize());
    FCacheStart = -1;
    if (m_dataSizeChangedHook)
        m_dataSizeChangedHook();
}

// --- notifications -----------------------------------------------------------

void DocumentStore::StateChanged()
{
    if (m_onStateChanged)
        m_onStateChanged();
}

void DocumentStore::NotifyStateChanged()
{
    if (m_statePoster)
        m_statePoster();
}

// --- whole-document operations ---------------------------------------------

void DocumentStore::CreateEmptyFile(const std::string &AName)
{
    ForgetFill();
    CloseDataStorage();
    ForgetHistory();
    FFileName = AName;
    StateChanged();
    FModifiedBytes.Clear();
    DataSizeChanged();
    FModified = false;
    m_imagePath.clear();
    m_imageIdentity.reset();
    UpdateRecord();
}

std::shared_ptr<void> DocumentStore::BeginBusy()
{
    if (m_busy)
        throw std::logic_error("the document is being loaded or saved");
    m_busy = true;
    return {nullptr, [this](void *) { m_busy = false; }};
}

bool DocumentStore::ReportProgress(std::int64_t done, std::int64_t total) const
{
    return !m_progress || m_progress(done, total);
}

void DocumentStore::LoadWith(const std::function<void(FileStream &loaded)> &fill, const RecoveryRecord &record)
{
    const auto busy = BeginBusy();
    // The new document is built in a file of its own beside the current one,
    // which is closed only once the source was read to its end: a source
    // that fails half-way (a file shortened or a disk gone while reading, a
    // full temporary folder, a cancel) leaves the previous document as it was.
    auto loaded = std::make_unique<FileStream>(m_copy.CreateForFill());
    try {
        fill(*loaded);
        m_copy.Adopt(*loaded, record);
    } catch (...) {
        loaded.reset();
        m_copy.Abandon();
        throw;
    }
    ForgetFill();
    CloseDataStorage();
    FDataStorage = std::move(loaded);
    ForgetHistory();
    StateChanged();
    FModifiedBytes.Clear();
    DataSizeChanged();
    FModified = record.modified;
    m_imagePath = record.imagePath;
    m_imageIdentity = record.image;
}

bool DocumentStore::LoadFromStream(std::istream &Stream)
{
    Stream.clear();
    if (!Stream.seekg(0))
        throw std::runtime_error("cannot rewind the stream");
    LoadWith([&](FileStream &loaded) {
        const auto chunk = ChunkBuffer(kCopyChunk);
        std::int64_t size = 0;
        while (Stream) {
            Stream.read(reinterpret_cast<char *>(chunk.get()), static_cast<std::streamsize>(kCopyChunk));
            const auto got = static_cast<std::size_t>(Stream.gcount());
            if (got == 0)
                break;
            CheckDocumentSize(size + static_cast<std::int64_t>(got));
            loaded.WriteAll(chunk.get(), size, got);
            size += static_cast<std::int64_t>(got);
        }
        if (Stream.bad())
            throw std::runtime_error("cannot read the stream");
    }, {});
    return true;
}

void DocumentStore::CopyWholeFile(int fd, FileStream &loaded)
{
    const auto before = IdentityOfOpenFile(fd);
    if (!before)
        throw std::system_error(errno, std::generic_category(), "cannot read the file");
    const std::int64_t total = before->size;
    CheckDocumentSize(total);
    if (CloneFile(fd, loaded.Handle())) {
        // A clone is taken at one instant: it has the file as it is now.
        CheckDocumentSize(loaded.Size());
        return;
    }
    // Steps large enough to keep the kernel's copy efficient, small enough
    // for the progress to move smoothly.
    constexpr std::size_t kStep = kCopyChunk * 16;
    std::int64_t size = 0;
    for (;;) {
        if (!ReportProgress(size, total))
            throw LoadCancelled();
        const std::size_t got = CopyFileRange(fd, loaded.Handle(), size, kStep);
        if (got == 0)
            break;
        size += static_cast<std::int64_t>(got);
        CheckDocumentSize(size);
    }
    (void)ReportProgress(size, total);
    const auto after = IdentityOfOpenFile(fd);
    if (!after)
        throw std::system_error(errno, std::generic_category(), "cannot read the file");
    // The change time catches a rewrite that put the modification time
    // back; the size read catches one within the clock's last tick.
    if (*after != *before || size != before->size)
        throw SourceChanged();
}

bool DocumentStore::LoadFromFile(int fd, const std::string &imagePath)
{
    const std::optional<FileIdentity> identity = IdentityOfOpenFile(fd);
    const auto copy = [&](FileStream &loaded) {
        // A write under way when the copy begins moved the times before it:
        // only a lease tells that nobody writes while the copy runs. (The
        // leftover a recovery copies is the program's own, open for writing.)
        ReadLease lease;
        if (lease.Take(fd) == ReadLease::Outcome::Writers)
            throw SourceBeingWritten();
        CopyWholeFile(fd, loaded);
        if (lease.Broken())
            throw SourceChanged();
    };
    LoadWith(copy, {imagePath, imagePath.empty() ? std::nullopt : identity, false});
    return true;
}

std::string DocumentStore::BackupFileName(const std::string &AFileName) const
{
    // The extension is the part from the last dot of the file's own name;
    // a leading dot (a hidden file) is not one.
    const auto slash = AFileName.rfind('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = AFileName.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        return AFileName + m_backupExtension;
    return AFileName.substr(0, dot) + m_backupExtension;
}

bool DocumentStore::SaveToFile(const std::string &AFileName)
{
    m_saveError.clear();
    m_saveNotes.clear();
    const auto busy = BeginBusy();
    if (!FDataStorage) {
        m_saveError = "There is no document to save: open a file first.";
        return false;
    }
    if (!CompleteFill()) {
        m_saveError = "The file the document was being read from changed on disk before all of it was read; "
                      "open it again.";
        return false;
    }
    // A save runs to its end: the target is only replaced by a complete
    // copy anyway, and a half-way stop would gain nothing.
    DocumentSaver saver(m_saveWrite, [this](std::int64_t done, std::int64_t total) {
        (void)ReportProgress(done, total);
    });
    if (m_createBackup && FModified && FFileName == AFileName) {
        const std::string backup = BackupFileName(AFileName);
        // A file removed since the last save has nothing left to back up;
        // refusing would leave the user unable to save to that path again.
        const bool vanished = ::access(AFileName.c_str(), F_OK) != 0 && errno == ENOENT;
        if (backup != AFileName && !vanished && !saver.Backup(AFileName, backup)) {
            m_saveError = "The backup copy " + backup + " could not be made: " + saver.ErrorText();
            return false;
        }
    }
    // The temporary file stays open: the copy reads it through the storage.
    if (!saver.Write(*FDataStorage, AFileName)) {
        m_saveError = saver.ErrorText();
        return false;
    }
    m_saveNotes = saver.Notes();
    FModifiedBytes.Clear();
    FModified = false;
    m_history.MarkSaved();
    FFileName = AFileName;
    SetImageFile(AFileName);
    StateChanged();
    return true;
}

// --- primitives ----------------------------------------------------------------

std::uint8_t DocumentStore::ReadByte(std::int32_t Pos) const
{
    if (!EnsureFilled(Pos, 1))
        throw SourceChanged();
    std::uint8_t value = 0;
    Storage().ReadExact(&value, Pos, 1);
    return value;
}

void DocumentStore::WriteByte(std::int32_t Pos, std::uint8_t Value)
{
    RequireFilled();
    Writing([&] { Storage().WriteAll(&Value, Pos, 1); });
}

void DocumentStore::ReadBuffer(void *Buffer, std::int32_t Pos, std::int32_t Count) const
{
    if (Count <= 0)
        return;
    if (!EnsureFilled(Pos, Count))
        throw SourceChanged();
    Storage().ReadExact(Buffer, Pos, static_cast<std::size_t>(Count));
}

void DocumentStore::WriteBuffer(const void *Buffer, std::int32_t Pos, std::int32_t Count)
{
    if (Count <= 0)
        return;
    RequireFilled();
    Writing([&] { Storage().WriteAll(Buffer, Pos, static_cast<std::size_t>(Count)); });
}

void DocumentStore::MoveData(std::int32_t FromPos, std::int32_t ToPos, std::int32_t Count)
{
    if (Count <= 0 || FromPos == ToPos)
        return;
    RequireFilled();
    FileStream &file = Storage();
    const auto chunkSize = std::min<std::size_t>(static_cast<std::size_t>(Count), kCopyChunk);
    const auto chunk = ChunkBuffer(chunkSize);
    // Moving up, the last chunk goes first and moving down the first, so no
    // chunk lands on source bytes that are still to be read.
    const bool upward = ToPos > FromPos;
    Writing([&] {
        for (std::int64_t remaining = Count; remaining > 0;) {
            const auto n = std::min<std::int64_t>(remaining, static_cast<std::int64_t>(chunkSize));
            const std::int64_t offset = upward ? remaining - n : Count - remaining;
            file.ReadExact(chunk.get(), FromPos + offset, static_cast<std::size_t>(n));
            file.WriteAll(chunk.get(), ToPos + offset, static_cast<std::size_t>(n));
            remaining -= n;
        }
    });
}

// --- read window -----------------------------------------------------------------

void DocumentStore::EnsureCache(std::int32_t RowStart, std::int32_t BytesPerLine)
{
    if (FCacheStart != -1 && FCacheStart <= RowStart &&
        std::int64_t{RowStart} + BytesPerLine <= std::int64_t{FCacheStart} + kCacheSize)
        return;
    FDataSize = -1;
    const std::int32_t start = std::max(RowStart - kCacheLead, 0);
    // Marked empty while filling, so a failed read leaves no stale window.
    FCacheStart = -1;
    if (FDataStorage) {
        // Painting never raises: bytes a failed fill could not give show
        // as zeros until the owner drops the document.
        if (EnsureFilled(start, kCacheSize))
            (void)FDataStorage->ReadSome(FCacheBuffer.data(), start, FCacheBuffer.size());
        else
            std::ranges::fill(FCacheBuffer, std::uint8_t{0});
    }
    FCacheStart = start;
}

void DocumentStore::UpdateCacheByte(std::int32_t Pos, std::uint8_t Value)
{
    if (FCacheStart != -1 && FCacheStart <= Pos && std::int64_t{Pos} < std::int64_t{FCacheStart} + kCacheSize)
        FCacheBuffer[static_cast<std::size_t>(Pos - FCacheStart)] = Value;
}

// --- change marks ------------------------------------------------------------------

bool DocumentStore::IsByteChanged(std::int32_t Pos, bool InsertMode) const
{
    return !InsertMode && FModifiedBytes.Test(Pos);
}

void DocumentStore::MarkByteChanged(std::int32_t Pos)
{
    FModifiedBytes.Set(Pos);
}

void DocumentStore::CutModifiedBytes(std::int32_t Count)
{
    FModifiedBytes.CutTo(Count);
}

// --- editing steps -------------------------------------------------------------------

std::int32_t DocumentStore::GrowForInsert(std::int32_t Count)
{
    RequireFilled();
    EnsureDataStorage();
    if (GetDataSize() == 0)
        FModifiedBytes.Clear();
    const std::int32_t oldSize = GetDataSize();
    CheckDocumentSize(std::int64_t{oldSize} + Count);
    Writing([&] { FDataStorage->SetSize(std::int64_t{oldSize} + Count); });
    // The file's size no longer matches the cache.
    FDataSize = -1;
    return oldSize;
}

void DocumentStore::InternalInsertBuffer(const void *Buffer, std::int32_t Count, std::int32_t Pos)
{
    const std::int32_t oldSize = GrowForInsert(Count);
    if (Pos < oldSize)
        MoveData(Pos, Pos + Count, oldSize - Pos);
    WriteBuffer(Buffer, Pos, Count);
    DataSizeChanged();
}

void DocumentStore::InternalAppendBuffer(const void *Buffer, std::int32_t Count)
{
    const std::int32_t oldSize = GrowForInsert(Count);
    WriteBuffer(Buffer, oldSize, Count);
    DataSizeChanged();
}

void DocumentStore::InternalDeleteRange(std::int32_t StartPos, std::int32_t EndPos)
{
    RequireFilled();
    const std::int32_t size = GetDataSize();
    if (EndPos <= size - 1)
        MoveData(EndPos, StartPos, size - EndPos);
    Writing([&] { Storage().SetSize(size - (EndPos - StartPos)); });
    FDataSize = -1;
}

} // namespace quorvane
