#pragma once

// The document side of THexEditor. The edited bytes never sit in memory as a
// whole: they live in a private temporary file that is read on demand, with a
// 64 KB read window for painting, and every edit is written straight into it.
//
// The store knows nothing of the grid. Where one of its steps belongs to the
// view, it calls a hook or leaves the step to THexEditor, as noted below:
//  - OnStateChanged: the published event, called at once by CreateEmptyFile,
//    LoadFromStream and a successful SaveToFile.
//  - state poster: NotifyStateChanged calls it; THexEditor posts itself an
//    event there, so OnStateChanged arrives after the current operation.
//  - data-size hook: the view's part of DataSizeChanged (grid rows, columns,
//    metrics), run after the document's part.
//  - THexEditor itself shows the hourglass around LoadFromStream and
//    SaveToFile and invalidates itself after a save; it clears the selection
//    and puts the cursor on cell (2, 0) after CreateEmptyFile and
//    LoadFromStream (also dropping its selecting state after a load).
//
// Offsets and sizes are 32-bit signed like the control's; -1 means "none"
// or "to be measured".

#include "hexeditor/document/change_marks.h"
#include "hexeditor/document/document_fill.h"
#include "hexeditor/document/edit_gate.h"
#include "hexeditor/document/edit_history.h"
#include "hexeditor/document/private_copy.h"
#include "hexeditor/document/recovery.h"
#include "platform/posix/file_stream.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane {

// Raised by a load that its progress hook stopped; the previous document stays.
class LoadCancelled : public std::runtime_error {
public:
    LoadCancelled() : std::runtime_error("the load was cancelled") {}
};

// Raised by a load from a file whose size or modification time moved while
// it was read; the previous document stays.
class SourceChanged : public std::runtime_error {
public:
    SourceChanged() : std::runtime_error("the file changed while it was read") {}

protected:
    explicit SourceChanged(const char *what) : std::runtime_error(what) {}
};

// Raised by a load from a file some program holds open for writing, where
// the user may lease the file (a write in flight shows in no size or time
// until it ends); the previous document stays.
class SourceBeingWritten : public SourceChanged {
public:
    SourceBeingWritten() : SourceChanged("another program has the file open for writing") {}
};

class DocumentStore {
public:
    using Hook = std::function<void()>;
    // Same contract as write(2); SaveToFile's writers use it in place of the
    // system call, so tests can make a save fail half-way.
    using WriteFunction = std::function<ssize_t(int fd, const void *data, std::size_t size)>;
    // Told the bytes done and the total during a load or save, once per
    // chunk; a load stops when it answers false. It may let the owner's
    // window repaint, but nothing it runs may touch this store.
    using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

    // Size of the read window FCacheBuffer.
    static constexpr std::int32_t kCacheSize = 65536;
    // Bytes moved per step when shifting a tail or copying a stream or file:
    // memory stays bounded whatever the document's size.
    static constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

    // Never raises: a folder that cannot hold documents is reported by
    // TempFolderProblem and again by the first load.
    DocumentStore();
    // Closes the storage and removes the temporary file if this store made
    // it, unless KeepForRecovery was asked for a modified document.
    ~DocumentStore();
    DocumentStore(const DocumentStore &) = delete;
    DocumentStore &operator=(const DocumentStore &) = delete;

    // --- hooks -------------------------------------------------------------
    void SetOnStateChanged(Hook hook) { m_onStateChanged = std::move(hook); }
    [[nodiscard]] bool HasOnStateChanged() const { return static_cast<bool>(m_onStateChanged); }
    void SetStatePoster(Hook hook) { m_statePoster = std::move(hook); }
    void SetDataSizeChangedHook(Hook hook) { m_dataSizeChangedHook = std::move(hook); }
    void SetSaveWriteFunction(WriteFunction write) { m_saveWrite = std::move(write); }
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // --- public operations -------------------------------------------------
    // The document size in bytes, 0 without storage. Measures the file only
    // when the cached size or the read window is not valid.
    [[nodiscard]] std::int32_t GetDataSize();
    // Replaces the document by an empty one named AName.
    void CreateEmptyFile(const std::string &AName);
    // Replaces the document by the whole content of Stream, read from its
    // start whatever its position. Returns true; failures raise and leave
    // the previous document as it was. FFileName is not changed.
    bool LoadFromStream(std::istream &Stream);
    // The same for the open file `fd`, read from offset 0 to its end: its
    // extents are cloned where the file system can, and copied inside the
    // kernel otherwise. A stop asked by the progress hook raises
    // LoadCancelled; a file that changed meanwhile (size, times, identity)
    // raises SourceChanged. imagePath names the file for the record.
    bool LoadFromFile(int fd, const std::string &imagePath = {});
    // The same, but usable at once: the document is the file's size, and
    // its bytes are copied from the file chunk by chunk, each when it is
    // first read and otherwise by FillStep, behind the view (document_fill.h).
    // Until the last chunk is copied the document has no name in the
    // private folder, so a kill leaves nothing to offer; the first edit or
    // save copies what is left. The file changing meanwhile fails the fill:
    // the fill-failed hook is told, reads of what was not copied raise
    // SourceChanged (and show as zeros), and edits and saves are refused.
    // A small file, or a folder where files without a name cannot be made,
    // is loaded whole at once as LoadFromFile does. fd is duplicated.
    void OpenFromFile(int fd, const std::string &imagePath);
    // Copies the next chunks of a fill; true while more are left.
    bool FillStep();
    // A fill is under way (not yet complete, not failed).
    [[nodiscard]] bool Filling() const;
    // The file being filled from changed: the document cannot be completed.
    [[nodiscard]] bool FillFailed() const;
    // Copies all that is left of a fill and names the document; false when
    // the fill failed. Raises when the document cannot be named.
    bool CompleteFill();
    // Told once, when a fill fails.
    void SetOnFillFailed(Hook hook) { m_onFillFailed = std::move(hook); }
    // Runs `work`, the copy of what is left of a fill that an edit waits
    // for, so that the owner can show the wait (it may take seconds). Not
    // used inside a load or save, whose progress already shows.
    using FillWait = std::function<void(const std::function<void()> &work)>;
    void SetFillWait(FillWait wait) { m_fillWait = std::move(wait); }
    // A load or a save is running; no other may start until it ends.
    [[nodiscard]] bool Busy() const { return m_busy; }
    // Writes the document to AFileName, after a backup copy of it when
    // CreateBackup is set, the document is modified and AFileName is the
    // name of the last successful save. The target is replaced only by a
    // complete copy; on any failure it is left as it was and false returned.
    // A document that never had storage (nothing loaded or typed) is not
    // written: false, so an accidental save cannot empty a user's file.
    // A backup whose name would be AFileName itself is skipped.
    bool SaveToFile(const std::string &AFileName);
    // Why the last SaveToFile returned false, for the user ("No space left
    // on device"); empty after a successful one.
    [[nodiscard]] const std::string &SaveErrorText() const { return m_saveError; }
    // What the last successful SaveToFile could not keep of the file it
    // replaced (its owner, its hard links); empty when nothing.
    [[nodiscard]] const std::vector<std::string> &SaveNotes() const { return m_saveNotes; }

    // --- properties --------------------------------------------------------
    [[nodiscard]] bool CreateBackup() const { return m_createBackup; }
    void SetCreateBackup(bool value) { m_createBackup = value; }
    [[nodiscard]] const std::string &BackupExtension() const { return m_backupExtension; }
    void SetBackupExtension(std::string value) { m_backupExtension = std::move(value); }

    // --- state -------------------------------------------------------------
    [[nodiscard]] const std::string &FileName() const { return FFileName; }
    [[nodiscard]] bool Modified() const { return FModified; }
    // Only an edit accepted by the gate sets this.
    void SetModified(bool value);
    // Empty, or why no temporary file can be made ("Cannot create temporary
    // file ..." with the folder and the reason).
    [[nodiscard]] const std::string &TempFolderProblem() const { return m_copy.FolderProblem(); }
    // Why the documents are not kept in the state folder; empty when they are.
    [[nodiscard]] const std::string &TempFolderNotice() const { return m_copy.FolderNotice(); }
    [[nodiscard]] const std::string &TempFileName() const { return m_copy.FileName(); }
    // Goes up with every write into the document, every change of its size
    // and every new document: what was read of it while the count stayed
    // the same is still what it holds.
    [[nodiscard]] std::uint64_t ChangeCount() const { return m_changeCount; }

    // --- recovery ------------------------------------------------------------
    // The file the loaded document came from, for the record beside the
    // temporary file (LoadFromFile and a successful save name it by
    // themselves); its state is taken now when not given.
    void SetImageFile(const std::string &path, std::optional<FileIdentity> identity = std::nullopt);
    [[nodiscard]] const RecoveryRecord &Record() const { return m_copy.Record(); }
    // At destruction a modified document and its record stay for the next
    // start to offer back; an unmodified one goes as always.
    void KeepForRecovery() { m_keepForRecovery = true; }
    // Replaces the document by the one a dead window left, named as its
    // image (when known) and modified until saved: no undo brings it back
    // to a saved state, since the file on disk does not hold it. The
    // leftover is removed once the new document holds its bytes on disk.
    // Raises like LoadFromFile and then leaves the leftover where it was.
    void Recover(Leftover &leftover);
    // Empty while the record beside the document can be written; otherwise
    // why unsaved edits are not protected against a crash, naming the
    // folder. The hook is told when that changes.
    [[nodiscard]] const std::string &ProtectionProblem() const { return m_copy.ProtectionProblem(); }
    void SetOnProtectionChanged(Hook hook) { m_copy.SetOnProtectionChanged(std::move(hook)); }
    [[nodiscard]] bool HasDataStorage() const { return FDataStorage != nullptr; }
    // The name the backup of AFileName gets: its extension replaced by
    // BackupExtension, or BackupExtension appended when it has none.
    [[nodiscard]] std::string BackupFileName(const std::string &AFileName) const;

    // --- primitives: no bounds checks, no window, marks or size cache ------
    [[nodiscard]] std::uint8_t ReadByte(std::int32_t Pos) const;
    void WriteByte(std::int32_t Pos, std::uint8_t Value);
    void ReadBuffer(void *Buffer, std::int32_t Pos, std::int32_t Count) const;
    void WriteBuffer(const void *Buffer, std::int32_t Pos, std::int32_t Count);
    // Copies Count bytes from FromPos to ToPos; the runs may overlap.
    void MoveData(std::int32_t FromPos, std::int32_t ToPos, std::int32_t Count);
    // Creates the temporary file when there is no storage.
    void EnsureDataStorage();
    // Empties and closes the temporary file; the file stays on disk.
    void CloseDataStorage();
    // The document's part of a size change (size cache, marks cut to the
    // size, window emptied), then the view's part through the hook.
    void DataSizeChanged();
    // Posts the state notification through the state poster.
    void NotifyStateChanged();

    // --- read window -------------------------------------------------------
    // Makes the window cover the row [RowStart, RowStart + BytesPerLine).
    void EnsureCache(std::int32_t RowStart, std::int32_t BytesPerLine);
    // Keeps the window in step with a byte written to the file.
    void UpdateCacheByte(std::int32_t Pos, std::uint8_t Value);
    // Empties the window; the next GetDataSize measures the file.
    void InvalidateCache() { FCacheStart = -1; }
    [[nodiscard]] std::int32_t CacheStart() const { return FCacheStart; }
    // The window's copy of the byte at Pos; Pos must lie in the window and
    // below GetDataSize.
    [[nodiscard]] std::uint8_t CachedByte(std::int32_t Pos) const { return FCacheBuffer[Pos - FCacheStart]; }

    // --- change marks (FModifiedBytes) -------------------------------------
    // False in the insert state and for bits beyond the set.
    [[nodiscard]] bool IsByteChanged(std::int32_t Pos, bool InsertMode) const;
    // Sets bit Pos, growing the set with clear bits as needed.
    void MarkByteChanged(std::int32_t Pos);
    // Cuts the set to Count bits when it is longer.
    void CutModifiedBytes(std::int32_t Count);
    void ClearModifiedBytes() { FModifiedBytes.Clear(); }
    [[nodiscard]] std::int32_t ModifiedBytesSize() const { return FModifiedBytes.Size(); }
    [[nodiscard]] const ChangeMarks &ModifiedBytes() const { return FModifiedBytes; }

    // --- the document's steps of the editing operations --------------------
    // Makes room for Count bytes at Pos and writes them; no gate, marks or
    // selection. Creates the storage for an empty document.
    void InternalInsertBuffer(const void *Buffer, std::int32_t Count, std::int32_t Pos);
    // Grows the document by Count bytes written at its end.
    void InternalAppendBuffer(const void *Buffer, std::int32_t Count);
    // Removes bytes StartPos to EndPos - 1: moves the tail down and shortens
    // the file. THexEditor then places the cursor, calls DataSizeChanged and
    // drops the selection.
    void InternalDeleteRange(std::int32_t StartPos, std::int32_t EndPos);

    // --- edit history ------------------------------------------------------
    // Reports an edit the gate accepted, before it is made: the OldCount
    // bytes at Pos it removes or overwrites, the NewCount bytes it writes in
    // their place, and where cursor and selection stand. Both runs of bytes
    // go to the history's own file beside the document, never to memory.
    void RecordEdit(TEditKind Kind, std::int32_t Pos, std::int32_t OldCount, const void *NewBytes,
                    std::int32_t NewCount, const EditView &Before);
    // The reported edit is made: the marks it left and where it left cursor
    // and selection.
    void FinishEdit(const EditView &After);
    // Edits reported from now until EndUnit undo and redo as one step (a
    // paste, one typed character). With ContinueLast the first of them
    // joins the step recorded last as well (a run of typing going on),
    // unless a save, a load or an undo came since.
    void BeginUnit(bool ContinueLast);
    void EndUnit();
    [[nodiscard]] bool CanUndo() const { return m_history.CanUndo(); }
    [[nodiscard]] bool CanRedo() const { return m_history.CanRedo(); }
    [[nodiscard]] const EditHistory &History() const { return m_history; }
    // Takes the last unit back, or makes the next one again: bytes, size,
    // marks, and Modified, false again at the state of the last load or
    // save. Returns where cursor and selection go. Only when CanUndo or
    // CanRedo.
    EditView Undo();
    EditView Redo();

private:
    [[nodiscard]] FileStream &Storage() const;
    // Raises std::length_error past what 32-bit offsets reach.
    static void CheckDocumentSize(std::int64_t size);
    // The history's file, made on first use beside the document's own.
    FileStream &HistoryFile();
    void ForgetHistory();
    // Appends Count bytes to the history's file.
    KeptBytes Keep(const void *Buffer, std::int32_t Count);
    KeptBytes KeepDocumentBytes(std::int32_t Pos, std::int32_t Count);
    // Puts the kept bytes With in place of the Count document bytes at Pos.
    void PutKeptBytes(std::int32_t Pos, std::int32_t Count, const KeptBytes &With);
    void RestoreMarks(const EditStep &Step, bool Before);
    // The set marks a step disturbs, as they are now.
    [[nodiscard]] std::vector<std::int32_t> MarksOf(const EditStep &Step) const;
    void StateChanged();
    // Grows the file to OldSize + Count (creating it if needed) and returns
    // OldSize; shared by insertion and appending.
    std::int32_t GrowForInsert(std::int32_t Count);
    // Copies the open file fd whole into loaded (cloned where it can be);
    // raises LoadCancelled on a stop and SourceChanged when fd moved.
    void CopyWholeFile(int fd, FileStream &loaded);
    // Fills a new temporary file through `fill` and makes it the document,
    // described by `record`, only when that returned; on any failure the
    // new file goes and the previous document stays.
    void LoadWith(const std::function<void(FileStream &loaded)> &fill, const RecoveryRecord &record);
    // Runs a step that writes into the private folder; a failure names the
    // folder, so the user knows where room is missing.
    void Writing(const std::function<void()> &step);
    // Marks a load or save as running for its lifetime; raises when one is.
    [[nodiscard]] std::shared_ptr<void> BeginBusy();
    [[nodiscard]] bool ReportProgress(std::int64_t done, std::int64_t total) const;
    // Brings the record beside the temporary file up to date with the
    // image and the modified flag.
    void UpdateRecord();
    // Makes the fill's chunks holding [pos, pos + count) present; false
    // (the hook told) when the fill failed.
    bool EnsureFilled(std::int64_t pos, std::int64_t count) const;
    // The same for bytes about to be written: the whole fill, or raises.
    void RequireFilled();
    void ReportFillFailed() const;
    // Names a completed fill's document; raises when it cannot.
    void AdoptFilled();
    void ForgetFill();

    // The private file (FTempFileName) and its record.
    PrivateCopy m_copy;
    // The fill of the present document from its image, while under way.
    std::unique_ptr<DocumentFill> m_fill;
    Hook m_onFillFailed;
    FillWait m_fillWait;
    mutable bool m_fillFailureTold = false;
    std::unique_ptr<FileStream> FDataStorage;
    std::int32_t FDataSize = -1;
    std::vector<std::uint8_t> FCacheBuffer;
    std::int32_t FCacheStart = -1;
    ChangeMarks FModifiedBytes;
    bool FModified = false;
    std::string FFileName = "---";
    bool m_createBackup = true;
    std::string m_backupExtension = ".bak";

    // The file the document came from or was saved to, as it was then.
    std::string m_imagePath;
    std::optional<FileIdentity> m_imageIdentity;
    bool m_keepForRecovery = false;
    Hook m_onStateChanged;
    Hook m_statePoster;
    Hook m_dataSizeChangedHook;
    WriteFunction m_saveWrite;
    Progress m_progress;
    bool m_busy = false;
    std::string m_saveError;
    EditHistory m_history;
    std::unique_ptr<FileStream> m_historyFile;
    // Where the next kept bytes go in the history's file.
    std::int64_t m_historyEnd = 0;
    // Between BeginUnit and EndUnit.
    bool m_unitOpen = false;
    bool m_unitContinues = false;
    bool m_unitRecorded = false;
    std::vector<std::string> m_saveNotes;
    std::uint64_t m_changeCount = 0;
};

} // namespace quorvane
