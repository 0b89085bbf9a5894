/*
 * Runs the edit gate over a table of edits and checks both halves of it: the plain decision of
 * IsEditAllowed, and BeginEdit, which must give the same answer and prepare the store for the
 * change. Each case gets a fresh store that is empty or holds 100 bytes, with its cache window
 * placed at 0. The edit itself is never carried out, so the modified flag and the window read at
 * the end show the work of the gate alone.
 */
#include "hexeditor/document/edit_gate.h"

#include "hexeditor/document/document_store.h"

#include "document_fixture.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace quorvane {
namespace {

using testing::PatternBytes;

// An edit takes oldCount bytes away and puts newCount in their place, so the size changes by
// newCount - oldCount. With noSizeChange a replacement of 4 bytes by 4 passes, while 4 by 6 (+2)
// and 4 by 2 (-2) are refused.
struct GateCase {
    const char *name;
    TEditKind kind;
    std::int32_t newCount, oldCount;
    bool emptyDocument;
    bool noSizeChange;
    bool allowed;
};

const GateCase kGateCases[] = {
    // An empty document takes only insertions and appends.
    {"empty overwrite", ekByteChanged, 1, 1, true, false, false},
    {"empty removal", ekBytesRemoved, 0, 1, true, false, false},
    {"empty replacement", ekReplaceSelection, 2, 2, true, false, false},
    {"empty run overwrite", ekBytesOverwritten, 2, 2, true, false, false},
    {"empty insertion", ekInsertBuffer, 3, 0, true, false, true},
    {"empty append", ekAppendBuffer, 3, 0, true, false, true},
    // NoSizeChange keeps the size: even an empty document refuses growth.
    {"empty insertion, fixed size", ekInsertBuffer, 3, 0, true, true, false},
    {"empty append, fixed size", ekAppendBuffer, 3, 0, true, true, false},
    // A document with bytes takes everything...
    {"overwrite", ekByteChanged, 1, 1, false, false, true},
    {"removal", ekBytesRemoved, 0, 4, false, false, true},
    {"insertion", ekInsertBuffer, 3, 0, false, false, true},
    {"longer replacement", ekReplaceSelection, 6, 4, false, false, true},
    {"append", ekAppendBuffer, 1, 0, false, false, true},
    // ...unless NoSizeChange forbids a size change.
    {"overwrite, fixed size", ekByteChanged, 1, 1, false, true, true},
    {"same-length replacement, fixed size", ekReplaceSelection, 4, 4, false, true, true},
    {"run overwrite, fixed size", ekBytesOverwritten, 5, 5, false, true, true},
    {"longer run overwrite, fixed size", ekBytesOverwritten, 6, 5, false, true, false},
    {"longer replacement, fixed size", ekReplaceSelection, 6, 4, false, true, false},
    {"shorter replacement, fixed size", ekReplaceSelection, 2, 4, false, true, false},
    {"removal, fixed size", ekBytesRemoved, 0, 1, false, true, false},
    {"insertion, fixed size", ekInsertBuffer, 1, 0, false, true, false},
    {"append, fixed size", ekAppendBuffer, 1, 0, false, true, false},
};

class EditGateTest : public testing::ScratchDirTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(EditGateTest, DecidesPreparesAndAlwaysNotifies)
{
    const GateCase &c = GetParam();
    DocumentStore store;
    int posted = 0;
    // Set before the load, so the single post expected below also means that neither the load nor
    // EnsureCache posts.
    store.SetStatePoster([&] { ++posted; });
    testing::LoadBytes(store, c.emptyDocument ? std::vector<std::uint8_t>{} : PatternBytes(100));
    store.EnsureCache(0, 16);

    EXPECT_EQ(IsEditAllowed(c.kind, c.newCount, c.oldCount, store.GetDataSize(), c.noSizeChange), c.allowed);
    EXPECT_EQ(BeginEdit(store, c.kind, c.newCount, c.oldCount, c.noSizeChange), c.allowed);

    EXPECT_EQ(posted, 1);
    // The gate itself sets the flag: an accepted edit makes the document modified before a byte is
    // written, and a refused one leaves it clear.
    EXPECT_EQ(store.Modified(), c.allowed);
    // Only an accepted edit that may move bytes empties the window.
    const bool windowEmptied = c.allowed && c.kind != ekByteChanged;
    // EnsureCache put the window at 0; -1 means that it holds nothing. A single overwritten byte
    // moves no others, so the window stays.
    EXPECT_EQ(store.CacheStart(), windowEmptied ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, EditGateTest, ::testing::ValuesIn(kGateCases),
                         testing::CaseNameOf{});

} // namespace
} // namespace quorvane
