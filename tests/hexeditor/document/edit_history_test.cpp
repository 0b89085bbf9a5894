/*
 * Checks undo and redo on two levels. The first tests drive EditHistory alone with empty or
 * hand-made steps, moving its position and asking where the saved state, the units and the kept
 * bytes lie. The rest make real edits on a DocumentStore through fixture helpers that keep one
 * order: BeginEdit, RecordEdit, the change itself, FinishEdit. RecordEdit gets the view before the
 * edit and FinishEdit the view after it; Undo hands back the first and Redo the second, so the
 * returned cursor tells which steps were taken.
 */
#include "hexeditor/document/edit_history.h"

#include "document_fixture.h"
#include "hexeditor/document/edit_gate.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace quorvane::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// --- where the saved state is ------------------------------------------------------

TEST(EditHistoryTest, SavedStateFollowsUndoRedoAndIsLostWhenEditedPast)
{
    // A new history counts as saved at position 0. MarkSaved moves the saved state to position 2,
    // and from then on only that position answers true.
    EditHistory history;
    EXPECT_TRUE(history.AtSavedState());
    history.Record({});
    history.Record({});
    EXPECT_FALSE(history.AtSavedState());
    history.MarkSaved();
    EXPECT_TRUE(history.AtSavedState());
    history.StepBack();
    EXPECT_FALSE(history.AtSavedState());
    history.StepForward();
    EXPECT_TRUE(history.AtSavedState());
    // Back before the save, then a new edit: the saved state cannot return.
    history.StepBack();
    history.StepBack();
    history.Record({});
    // The new step took the place of both undone ones. Position 2, where the save was, can no
    // longer be reached, so positions 0 and 1 both count as unsaved.
    EXPECT_EQ(history.StepCount(), 1U);
    EXPECT_FALSE(history.AtSavedState());
    history.StepBack();
    EXPECT_FALSE(history.AtSavedState());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    // Clear makes the present state the saved one, even though it did not count as saved just
    // before.
    history.Clear();
    EXPECT_TRUE(history.AtSavedState());
    EXPECT_FALSE(history.CanRedo());
}

// --- units: steps that undo and redo together --------------------------------------

TEST(EditHistoryTest, JoinedStepsFormUnitsThatNeverSpanASaveOrAnUndo)
{
    EditHistory history;
    history.Record({}, true); // nothing before it to join
    history.Record({}, true);
    history.Record({}, true);
    EXPECT_EQ(history.UnitStart(), 0U);
    EXPECT_EQ(history.UnitToUndo().size(), 3U);
    history.MarkSaved();
    history.Record({}, true); // the saved state ends the unit
    history.Record({}, true);
    EXPECT_EQ(history.UnitStart(), 3U);
    history.Record({}, false);
    EXPECT_EQ(history.UnitStart(), 5U);
    EXPECT_EQ(history.UnitToUndo().size(), 1U);

    // Back over one unit at a time, and forward again.
    const std::size_t ends[] = {6, 5, 3, 0};
    // The six steps form the units 0 to 3, 3 to 5 and 5 to 6. StepBack moves by one step, not by
    // one unit, so the inner loop repeats it until the start of the unit is reached.
    for (std::size_t i = 0; i + 1 < std::size(ends); ++i) {
        ASSERT_EQ(history.Position(), ends[i]);
        ASSERT_EQ(history.UnitStart(), ends[i + 1]);
        while (history.Position() > ends[i + 1])
            history.StepBack();
    }
    // UnitEnd looks forward from the position as UnitStart looks back from it: at 0 the next unit
    // to redo is the one of three steps.
    EXPECT_EQ(history.UnitEnd(), 3U);
    EXPECT_EQ(history.UnitToRedo().size(), 3U);
    while (history.Position() < 3)
        history.StepForward();
    EXPECT_EQ(history.UnitEnd(), 5U);
    // A step after an undo starts a unit of its own, whatever it asks.
    history.Record({}, true);
    // Recording at position 3 drops the three steps after it and adds one, which makes 3 + 1 = 4.
    EXPECT_EQ(history.StepCount(), 4U);
    EXPECT_EQ(history.UnitStart(), 3U);
    EXPECT_EQ(history.UnitEnd(), 4U);
}

// The ranges are an offset and a length, laid end to end: the first step ends at 5 + 0 = 5, the
// second at 6 + 1 = 7. Only steps before the position count, so each StepBack lowers the end to
// that of the step before, and to 0 when none is left.
TEST(EditHistoryTest, KeptEndIsTheEndOfTheStepsThatCanStillReturn)
{
    EditHistory history;
    EditStep first;
    first.removed = {0, 5};
    first.inserted = {5, 0};
    EditStep second;
    second.removed = {5, 1};
    second.inserted = {6, 1};
    history.Record(first);
    history.Record(second);
    EXPECT_EQ(history.KeptEnd(), 7);
    history.StepBack();
    EXPECT_EQ(history.KeptEnd(), 5);
    history.StepBack();
    EXPECT_EQ(history.KeptEnd(), 0);
}

// --- the store's steps -----------------------------------------------------------------

class StoreHistoryTest : public ScratchDirTest {
protected:
    // The edits as THexEditor makes them: gate, report, change, finish.
    void Overwrite(std::int32_t pos, std::uint8_t value)
    {
        ASSERT_TRUE(BeginEdit(store, ekByteChanged, 1, 1, false));
        // RecordEdit is given the new byte but only the count of the old ones. It has to run
        // before WriteByte, while the store still holds the value that undo must bring back.
        store.RecordEdit(ekByteChanged, pos, 1, &value, 1, View(pos));
        store.WriteByte(pos, value);
        // The gate keeps the cache window for a single overwritten byte, so the byte is changed
        // there too; otherwise the window would go on showing the old value.
        store.UpdateCacheByte(pos, value);
        store.MarkByteChanged(pos);
        store.FinishEdit(View(pos + 1));
    }
    void Remove(std::int32_t pos, std::int32_t count)
    {
        ASSERT_TRUE(BeginEdit(store, ekBytesRemoved, 0, count, false));
        // Comes before the marks are cut and the bytes deleted, because undo has to restore both.
        store.RecordEdit(ekBytesRemoved, pos, count, nullptr, 0, View(pos));
        store.CutModifiedBytes(pos);
        store.InternalDeleteRange(pos, pos + count);
        store.DataSizeChanged();
        store.FinishEdit(View(pos));
    }
    void Insert(std::int32_t pos, const Bytes &bytes)
    {
        const auto count = static_cast<std::int32_t>(bytes.size());
        ASSERT_TRUE(BeginEdit(store, ekInsertBuffer, count, 0, false));
        store.RecordEdit(ekInsertBuffer, pos, 0, bytes.data(), count, View(pos));
        store.InternalInsertBuffer(bytes.data(), count, pos);
        store.CutModifiedBytes(pos);
        store.FinishEdit(View(pos + count));
    }
    // A paste in the overwrite state.
    void OverwriteRun(std::int32_t pos, const Bytes &bytes)
    {
        const auto count = static_cast<std::int32_t>(bytes.size());
        // Both counts are equal: an overwritten run leaves the size as it is.
        ASSERT_TRUE(BeginEdit(store, ekBytesOverwritten, count, count, false));
        store.RecordEdit(ekBytesOverwritten, pos, count, bytes.data(), count, View(pos));
        store.WriteBuffer(bytes.data(), pos, count);
        for (std::int32_t i = 0; i < count; ++i)
            store.MarkByteChanged(pos + i);
        store.FinishEdit(View(pos + count));
    }
    // Everything but the cursor is the same in each view, so comparing two views in these tests
    // compares their cursors.
    static EditView View(std::int32_t cursor) { return {cursor, false, false, {-1, -1, -1}}; }

    DocumentStore store;
};

TEST_F(StoreHistoryTest, AUnitUndoesAndRedoesWholeWithTheViewsAtItsEnds)
{
    const Bytes loaded = PatternBytes(64);
    LoadBytes(store, loaded);
    Overwrite(1, 0x11);
    // False starts a new unit, which keeps the byte at 1 out of it. The later BeginUnit(true)
    // joins the insertion to this same unit.
    store.BeginUnit(false);
    Overwrite(2, 0x22);
    Overwrite(3, 0x33);
    store.EndUnit();
    store.BeginUnit(true); // a run of typing going on
    Insert(4, {0x44});
    store.EndUnit();
    const Bytes edited = DocumentBytes(store);
    // One call takes back the insertion and both overwrites, and returns the view from before the
    // first of them, at 2. Redo below returns the view after the last: 4 + 1 = 5.
    EXPECT_EQ(store.Undo(), View(2));
    Bytes expected = loaded;
    expected[1] = 0x11;
    EXPECT_EQ(DocumentBytes(store), expected);
    EXPECT_FALSE(store.IsByteChanged(3, false));
    EXPECT_EQ(store.Redo(), View(5));
    EXPECT_EQ(DocumentBytes(store), edited);
    EXPECT_TRUE(store.IsByteChanged(2, false));
    EXPECT_EQ(store.Undo(), View(2));
    EXPECT_EQ(store.Undo(), View(1));
    EXPECT_FALSE(store.Modified());
}

TEST_F(StoreHistoryTest, ARunOfTypingEndsAtASave)
{
    LoadBytes(store, PatternBytes(64));
    store.BeginUnit(false);
    Overwrite(1, 0x11);
    store.EndUnit();
    ASSERT_TRUE(store.SaveToFile((Dir() / "saved.bin").string()));
    store.BeginUnit(true);
    Overwrite(2, 0x22);
    store.EndUnit();
    // Only what came after the save goes, back to the saved state.
    store.Undo();
    // The save split the typing in two although the second unit asked to join. The first undo
    // stops at the saved state; the second goes behind it, which makes the document modified
    // again.
    EXPECT_FALSE(store.Modified());
    EXPECT_EQ(store.ReadByte(1), 0x11);
    store.Undo();
    EXPECT_TRUE(store.Modified());
    EXPECT_FALSE(store.CanUndo());
}

TEST_F(StoreHistoryTest, AnOverwrittenRunGivesBackItsBytesAndOnlyItsOwnMarks)
{
    const Bytes loaded = PatternBytes(3 * ChangeMarks::kPageBits);
    LoadBytes(store, loaded);
    const auto page = ChangeMarks::kPageBits;
    // The complement always differs from the loaded byte, so these three are real changes. They
    // lie just before the coming run, inside it and on the page after it.
    Overwrite(page - 2, static_cast<std::uint8_t>(~loaded[static_cast<std::size_t>(page - 2)]));
    Overwrite(page + 5, static_cast<std::uint8_t>(~loaded[static_cast<std::size_t>(page + 5)]));
    Overwrite(2 * page, static_cast<std::uint8_t>(~loaded[static_cast<std::size_t>(2 * page)]));
    const Bytes before = DocumentBytes(store);
    OverwriteRun(page - 1, Bytes(8, 0xA5)); // across a page border, over the mark at page + 5
    EXPECT_TRUE(store.IsByteChanged(page, false));
    store.Undo();
    EXPECT_EQ(DocumentBytes(store), before);
    for (const std::int32_t marked : {page - 2, page + 5, 2 * page})
        EXPECT_TRUE(store.IsByteChanged(marked, false)) << marked;
    // The run covers page - 1 to page + 6. Its undo must clear the marks it set itself, but not
    // the one at page + 5, which an earlier edit had made.
    for (std::int32_t pos = page - 1; pos < page + 7; ++pos) {
        if (pos != page + 5) {
            EXPECT_FALSE(store.IsByteChanged(pos, false)) << pos;
        }
    }
    store.Redo();
    for (std::int32_t pos = page - 1; pos < page + 7; ++pos)
        EXPECT_TRUE(store.IsByteChanged(pos, false)) << pos;
    EXPECT_TRUE(store.IsByteChanged(2 * page, false));
}

TEST_F(StoreHistoryTest, UndoAndRedoRestoreBytesSizeAndModified)
{
    const Bytes loaded = PatternBytes(3 * DocumentStore::kCopyChunk + 17);
    LoadBytes(store, loaded);
    Overwrite(10, 0xEE);
    Remove(5, static_cast<std::int32_t>(DocumentStore::kCopyChunk) + 100); // more than one chunk
    Insert(0, {1, 2, 3});
    const Bytes edited = DocumentBytes(store);
    EXPECT_TRUE(store.Modified());

    // Undo goes from the newest edit to the oldest, and each returns the cursor from before its
    // edit: 0 for the insertion, 5 for the removal, 10 for the overwrite.
    EXPECT_EQ(store.Undo(), View(0));
    EXPECT_EQ(store.Undo(), View(5));
    EXPECT_EQ(store.Undo(), View(10));
    EXPECT_FALSE(store.CanUndo());
    EXPECT_EQ(DocumentBytes(store), loaded);
    EXPECT_EQ(store.GetDataSize(), static_cast<std::int32_t>(loaded.size()));
    EXPECT_FALSE(store.Modified());

    // Redo returns the cursors after the edits, oldest first: 10 + 1 = 11, then 5 where the bytes
    // were removed, then 0 + 3 = 3.
    EXPECT_EQ(store.Redo(), View(11));
    EXPECT_TRUE(store.Modified());
    EXPECT_EQ(store.Redo(), View(5));
    EXPECT_EQ(store.Redo(), View(3));
    EXPECT_EQ(DocumentBytes(store), edited);
}

// Whoever read the document (a comparison) tells by the count that what it
// read is no longer what the document holds: every kind of change raises
// it, reading never does. An edit and its undo bring the bytes back, but
// not the count.
TEST_F(StoreHistoryTest, EveryChangeRaisesTheChangeCountAndNoReadDoes)
{
    // The cases run in this order on one store and lean on each other: the undo takes back the
    // insertion before it, and the redo needs that undo.
    const struct {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"a load", [this] { LoadBytes(store, PatternBytes(300, 2)); }},
        {"an overwritten byte", [this] { Overwrite(10, 0xEE); }},
        {"the same value written again", [this] { Overwrite(10, 0xEE); }},
        {"removed bytes", [this] { Remove(5, 20); }},
        {"inserted bytes", [this] { Insert(0, {1, 2, 3}); }},
        {"an undo", [this] { (void)store.Undo(); }},
        {"a redo", [this] { (void)store.Redo(); }},
        {"a primitive write", [this] { store.WriteBuffer("ab", 0, 2); }},
        {"bytes moved", [this] { store.MoveData(0, 50, 10); }},
        {"a new empty document", [this] { store.CreateEmptyFile("Untitled"); }},
    };
    LoadBytes(store, PatternBytes(300));
    for (const auto &c : changes) {
        const std::uint64_t before = store.ChangeCount();
        c.change();
        EXPECT_GT(store.ChangeCount(), before) << c.name;
        // Reads of every kind leave it as it is.
        const std::uint64_t after = store.ChangeCount();
        const std::int32_t size = store.GetDataSize();
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        // The last case leaves an empty document, where size - 1 would be -1.
        if (size > 0) {
            store.ReadBuffer(bytes.data(), 0, size);
            (void)store.ReadByte(size - 1);
            store.EnsureCache(0, 16);
        }
        EXPECT_EQ(store.ChangeCount(), after) << "reading after " << c.name;
    }
}

TEST_F(StoreHistoryTest, RemovedBytesLiveInAFileThatLeavesNothingBehind)
{
    LoadBytes(store, PatternBytes(4096));
    // Taken after the load, so that the list already holds the file of the document itself.
    const auto before = DirEntries();
    Remove(0, 4000);
    // The history's file is open but has no name: only the document's own
    // file stands in the folder, whatever becomes of the program.
    EXPECT_EQ(DirEntries(), before);
    store.Undo();
    EXPECT_EQ(DocumentBytes(store), PatternBytes(4096));
}

TEST_F(StoreHistoryTest, SaveKeepsTheHistoryAndMovesTheSavedState)
{
    LoadBytes(store, PatternBytes(64));
    Overwrite(1, 0x11);
    Overwrite(2, 0x22);
    ASSERT_TRUE(store.SaveToFile((Dir() / "saved.bin").string()));
    EXPECT_FALSE(store.Modified());
    store.Undo();
    EXPECT_TRUE(store.Modified());
    store.Redo();
    EXPECT_FALSE(store.Modified());
    // The save was made at position 2. These two undos lead to position 0, which was the saved
    // state only until then.
    store.Undo();
    store.Undo();
    EXPECT_TRUE(store.Modified()); // the loaded state is no longer the saved one
    // Loading forgets everything.
    LoadBytes(store, PatternBytes(8));
    EXPECT_FALSE(store.CanUndo());
    EXPECT_FALSE(store.CanRedo());
}

TEST_F(StoreHistoryTest, ANewEditDropsWhatCouldBeRedone)
{
    LoadBytes(store, PatternBytes(64));
    Overwrite(1, 0x11);
    Remove(10, 20);
    store.Undo();
    Insert(0, {9});
    EXPECT_FALSE(store.CanRedo());
    // The insertion took the place of the undone removal, so two undos, of the insertion and the
    // overwrite, lead back to the loaded bytes.
    store.Undo();
    store.Undo();
    EXPECT_EQ(DocumentBytes(store), PatternBytes(64));
}

TEST_F(StoreHistoryTest, ChangeMarksComeBackWithTheirStep)
{
    LoadBytes(store, PatternBytes(64));
    Overwrite(3, 0x33);
    Overwrite(40, 0x40);
    Remove(20, 4); // cuts the marks from 20 on
    // The byte marked at 40 now stands at 40 - 4 = 36. Its mark was cut, not moved along with it.
    ASSERT_FALSE(store.IsByteChanged(36, false));
    ASSERT_TRUE(store.IsByteChanged(3, false));
    store.Undo();
    EXPECT_TRUE(store.IsByteChanged(40, false));
    EXPECT_TRUE(store.IsByteChanged(3, false));
    store.Undo();
    EXPECT_FALSE(store.IsByteChanged(40, false));
    store.Redo();
    store.Redo();
    EXPECT_FALSE(store.IsByteChanged(36, false));
    EXPECT_FALSE(store.IsByteChanged(40, false));
    EXPECT_TRUE(store.IsByteChanged(3, false));
}

TEST_F(StoreHistoryTest, AnInsertIntoAnEmptyDocumentUndoesToEmpty)
{
    // Nothing is loaded first: a new store is an empty document, and the gate lets an insertion
    // into it.
    Insert(0, {7, 8});
    store.Undo();
    EXPECT_EQ(store.GetDataSize(), 0);
    EXPECT_FALSE(store.Modified());
    store.Redo();
    EXPECT_EQ(DocumentBytes(store), (Bytes{7, 8}));
}

} // namespace
} // namespace quorvane::testing
