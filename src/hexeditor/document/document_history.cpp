// DocumentStore's undo and redo: each accepted edit reports the bytes it
// removes and writes, which go to the history's own unnamed file beside the
// document, and undo or redo puts them back with the marks and the view.
#include "hexeditor/document/document_store.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace quorvane {

// Created on first use, so the file exists only once an edit has bytes to keep.
FileStream &DocumentStore::HistoryFile()
{
    if (!m_historyFile)
        m_historyFile = std::make_unique<FileStream>(m_copy.CreateScratch());
    return *m_historyFile;
}

void DocumentStore::ForgetHistory()
{
    // The steps and the end offset are reset together: later bytes are written from offset 0, over
    // those the forgotten steps pointed at.
    m_history.Clear();
    m_historyEnd = 0;
    if (!m_historyFile)
        return;
    // Only gives the space back early; the bytes are never read again.
    try {
        m_historyFile->SetSize(0);
    } catch (const std::system_error &) {
    }
}

KeptBytes DocumentStore::Keep(const void *Buffer, std::int32_t Count)
{
    // Taken before the write moves the end, so it names where these bytes start. A count of zero
    // writes nothing and leaves the end alone.
    const KeptBytes kept{m_historyEnd, Count};
    if (Count > 0) {
        Writing([&] { HistoryFile().WriteAll(Buffer, m_historyEnd, static_cast<std::size_t>(Count)); });
        m_historyEnd += Count;
    }
    return kept;
}

// Copies bytes out of the document into the history, so it has to run before the edit overwrites
// or moves them. Working in chunks bounds the memory needed for a large removal.
KeptBytes DocumentStore::KeepDocumentBytes(std::int32_t Pos, std::int32_t Count)
{
    const KeptBytes kept{m_historyEnd, Count};
    if (Count <= 0)
        return kept;
    const auto chunkSize = std::min<std::size_t>(static_cast<std::size_t>(Count), kCopyChunk);
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
    Writing([&] {
        FileStream &history = HistoryFile();
        for (std::int64_t done = 0; done < Count;) {
            const auto n =
                static_cast<std::size_t>(std::min<std::int64_t>(Count - done, static_cast<std::int64_t>(chunkSize)));
            Storage().ReadExact(chunk.get(), Pos + done, n);
            history.WriteAll(chunk.get(), m_historyEnd, n);
            m_historyEnd += static_cast<std::int64_t>(n);
            done += static_cast<std::int64_t>(n);
        }
    });
    return kept;
}

// Runs before the document changes, since it reads the old bytes and the old marks. FinishEdit
// completes the step afterwards.
void DocumentStore::RecordEdit(TEditKind Kind, std::int32_t Pos, std::int32_t OldCount, const void *NewBytes,
                               std::int32_t NewCount, const EditView &Before)
{
    // A new edit after an undo makes the undone steps unreachable. The end falls back to what the
    // remaining steps keep, and later writes go there even if the truncation below fails.
    if (m_history.CanRedo()) {
        m_history.DropRedo();
        m_historyEnd = m_history.KeptEnd();
        // The dropped steps' bytes can never come back.
        if (m_historyFile) {
            try {
                m_historyFile->SetSize(m_historyEnd);
            } catch (const std::system_error &) {
            }
        }
    }
    EditStep step;
    step.offset = Pos;
    step.removed = KeepDocumentBytes(Pos, OldCount);
    step.inserted = Keep(NewBytes, NewCount);
    // Edits other than the two overwriting kinds count as changing everything from the offset on,
    // so their marks are kept to the end of the document.
    step.wholeTail = Kind != ekByteChanged && Kind != ekBytesOverwritten;
    step.marksBefore = MarksOf(step);
    step.viewBefore = Before;
    // Stands in until FinishEdit supplies the view after the edit.
    step.viewAfter = Before;
    // Joins the step to the one before it when the open unit has already recorded one or continues
    // the last unit. With three edits in a fresh unit, the first passes false and the next two
    // true, so one undo takes back all three.
    m_history.Record(std::move(step), m_unitOpen && (m_unitRecorded || m_unitContinues));
    m_unitRecorded = m_unitOpen;
}

void DocumentStore::BeginUnit(bool ContinueLast)
{
    m_unitOpen = true;
    m_unitContinues = ContinueLast;
    m_unitRecorded = false;
}

void DocumentStore::EndUnit()
{
    m_unitOpen = false;
    m_unitContinues = false;
    m_unitRecorded = false;
}

// Called once before the edit and once after it. RestoreMarks must use the same ranges, or marks
// would be put back over the wrong bytes.
std::vector<std::int32_t> DocumentStore::MarksOf(const EditStep &Step) const
{
    if (Step.wholeTail)
        return FModifiedBytes.SetFrom(Step.offset);
    return FModifiedBytes.SetIn(Step.offset, Step.offset + Step.removed.count);
}

// Call after the edit has updated bytes and marks: it stores the state that redo returns to in the
// latest step.
void DocumentStore::FinishEdit(const EditView &After)
{
    EditStep *step = m_history.Latest();
    if (!step)
        return;
    step->marksAfter = MarksOf(*step);
    step->viewAfter = After;
}

// Replaces Count bytes at Pos with the kept ones, for undo and redo alike. The tail is moved
// before the kept bytes are written, which could otherwise overwrite its start.
void DocumentStore::PutKeptBytes(std::int32_t Pos, std::int32_t Count, const KeptBytes &With)
{
    InvalidateCache();
    const std::int32_t size = GetDataSize();
    const std::int32_t tail = size - Pos - Count;
    // Growing makes room before the move, and shrinking moves the tail before cutting the end off.
    // With size 100, Pos 10, Count 2 and five kept bytes, the file grows by 3 and the 88 tail
    // bytes move from 12 to 15.
    if (With.count > Count) {
        (void)GrowForInsert(With.count - Count);
        MoveData(Pos + Count, Pos + With.count, tail);
    } else if (With.count < Count) {
        MoveData(Pos + Count, Pos + With.count, tail);
        Writing([&] { Storage().SetSize(std::int64_t{size} - (Count - With.count)); });
    }
    if (With.count > 0) {
        const auto chunkSize = std::min<std::size_t>(static_cast<std::size_t>(With.count), kCopyChunk);
        const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
        Writing([&] {
            for (std::int64_t done = 0; done < With.count;) {
                const auto n = static_cast<std::size_t>(
                    std::min<std::int64_t>(With.count - done, static_cast<std::int64_t>(chunkSize)));
                HistoryFile().ReadExact(chunk.get(), With.at + done, n);
                Storage().WriteAll(chunk.get(), Pos + done, n);
                done += static_cast<std::int64_t>(n);
            }
        });
    }
    if (With.count != Count)
        DataSizeChanged();
    FDataSize = -1;
}

void DocumentStore::RestoreMarks(const EditStep &Step, bool Before)
{
    const std::vector<std::int32_t> &marks = Before ? Step.marksBefore : Step.marksAfter;
    if (Step.wholeTail)
        FModifiedBytes.RestoreFrom(Step.offset, marks);
    else
        FModifiedBytes.RestoreIn(Step.offset, Step.offset + Step.removed.count, marks);
}

EditView DocumentStore::Undo()
{
    // The unit's steps are taken back last first; the view is the one its
    // first step found.
    EditView view;
    // The start is read once, before stepping back changes the position.
    for (const std::size_t start = m_history.UnitStart(); m_history.Position() > start;) {
        const EditStep &step = m_history.StepToUndo();
        // The document now holds the inserted bytes at the offset, so their count is replaced by
        // the removed bytes.
        PutKeptBytes(step.offset, step.inserted.count, step.removed);
        RestoreMarks(step, true);
        view = step.viewBefore;
        m_history.StepBack();
    }
    // Undoing back to the saved state clears the modified flag; undoing past it sets the flag
    // again.
    SetModified(!m_history.AtSavedState());
    NotifyStateChanged();
    return view;
}

EditView DocumentStore::Redo()
{
    EditView view;
    // Steps are applied first to last, the reverse of undo, because each offset refers to the
    // document as the steps before it left it. The view returned is the one after the last step.
    for (const std::size_t end = m_history.UnitEnd(); m_history.Position() < end;) {
        const EditStep &step = m_history.StepToRedo();
        PutKeptBytes(step.offset, step.removed.count, step.inserted);
        RestoreMarks(step, false);
        view = step.viewAfter;
        m_history.StepForward();
    }
    SetModified(!m_history.AtSavedState());
    NotifyStateChanged();
    return view;
}

} // namespace quorvane
