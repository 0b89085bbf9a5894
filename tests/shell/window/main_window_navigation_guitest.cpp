/*
 * Drives the find, go to and field list dialogs with simulated keys and clicks, then checks the
 * editor's selection, the status panels, the dialogs' notes and the beep count. Images are built
 * in memory, written to disk and opened through the Open button, so each test starts from the
 * state a user would have. A dialog may not exist until its command has run, so the helpers press
 * the shortcut before they reach into it. Many tests loop over a table of cases in one window:
 * cursor, pattern and beep count carry over unless the loop resets them.
 */
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"
#include "shell/window/main_window_fields_dialog.h"
#include "shell/window/main_window_find_dialog.h"
#include "shell/window/main_window_goto_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <random>
#include <vector>

namespace quorvane::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An ASSERT that fails inside one of these helpers returns from the helper alone. The calling test
// carries on, so one cause can show up as several failures.
class NavigationTest : public WindowTest {
protected:
    void OpenBytes(const Bytes &bytes, const QString &name = QStringLiteral("phone.bin"))
    {
        OpenThroughButton(WriteFile(name, bytes));
        ASSERT_EQ(form->He->GetDataSize(), static_cast<int>(bytes.size()));
    }
    void Activate(QWidget *window)
    {
        // Activation can take a while on some window systems. Keys sent before the wait ends could
        // miss the window, and its shortcuts work only while it is active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // A key as the user presses it on a widget of the active window.
    static void Press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
    }
    // Dereferences the box without a check, so the find command must have run first. Loops that
    // may get here earlier test FindBox() themselves.
    [[nodiscard]] FindDialog &Find() const { return *form->FindBox(); }
    // Presses Ctrl+F even when the dialog is already open, and sets the mode and the case box
    // afresh, so no setting is left over from an earlier case. The search goes on from the
    // editor's current place; callers set the cursor first where that decides the result.
    void StartFind(const QString &pattern, bool text = false, bool ignoreCase = false)
    {
        Activate(form.get());
        Press(form->He, Qt::Key_F, Qt::ControlModifier);
        ASSERT_NE(form->FindBox(), nullptr);
        ASSERT_TRUE(Find().isVisible());
        Activate(&Find());
        (text ? Find().Text : Find().HexBytes)->setChecked(true);
        Find().IgnoreCase->setChecked(ignoreCase);
        Find().Pattern->setText(pattern);
        Press(Find().Pattern, Qt::Key_Return); // the default button: Find next
    }
    // Both ends are inclusive: three bytes found at 0x10 give (0x10, 0x12), so an expected end is
    // start + length - 1.
    [[nodiscard]] std::pair<int, int> Selected() const { return {form->He->SelStart(), form->He->SelEnd()}; }
    [[nodiscard]] QString Panel(int index) const { return form->Status->PanelText(index); }
};

Bytes SearchImage()
{
    Bytes bytes(0x400, 0x00);
    // Overwrites in place and never grows the image, so a plant must end within it: the last one,
    // 0x3FD plus three bytes, ends exactly at 0x400.
    const auto put = [&](std::size_t at, const Bytes &what) { std::ranges::copy(what, bytes.begin() + static_cast<std::ptrdiff_t>(at)); };
    put(0x010, {0x0A, 0x1B, 0x2C});
    put(0x050, {0xC1, 0xC2});             // "AB" in EBCDIC
    put(0x100, {'A', 'B', 'C'});
    put(0x180, {'a', 'B', 'c'});
    put(0x200, {0x0A, 0xFF, 0x2C});
    put(0x3FD, {0x0A, 0x1B, 0x2C});       // ends on the last byte
    return bytes;
}

TEST_F(NavigationTest, FindSelectsEachMatchAndWrapsOnceAtEitherEnd)
{
    OpenBytes(SearchImage());
    // Lower and upper case digits, a wildcard and a missing blank in one pattern: it must still
    // read as 0A, any byte, 2C.
    StartFind(QStringLiteral("0a ??2C"));
    EXPECT_EQ(Selected(), std::make_pair(0x10, 0x12));
    EXPECT_EQ(Panel(2), QStringLiteral("ADR 0x0010"));
    EXPECT_EQ(Panel(3), QStringLiteral("Sel. 0x0003 bytes"));
    EXPECT_EQ(Find().Note(), QString());

    const QString passedEnd = QStringLiteral("Passed the end of the document; found from the start.");
    const QString passedStart = QStringLiteral("Passed the start of the document; found from the end.");
    // Each step goes on from the match before it, so their order matters: 0x10 to 0x200, 0x3FD and
    // round to 0x10, then back past the start to 0x3FD and 0x200. The note belongs to the step
    // that wrapped; the last step checks that it is gone again.
    const struct {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        int start;
        QString note;
    } steps[] = {
        {"next", Qt::NoModifier, 0x200, {}},
        {"next ends on the last byte", Qt::NoModifier, 0x3FD, {}},
        {"next passes the end", Qt::NoModifier, 0x10, passedEnd},
        {"previous passes the start", Qt::ShiftModifier, 0x3FD, passedStart},
        {"previous", Qt::ShiftModifier, 0x200, {}},
    };
    for (const auto &step : steps) {
        Press(Find().Pattern, Qt::Key_F3, step.modifiers);
        EXPECT_EQ(Selected(), std::make_pair(step.start, step.start + 2)) << step.name;
        EXPECT_EQ(Find().Note(), step.note) << step.name;
    }
    // Wrapping round is told by the note alone and does not count as a failed search.
    EXPECT_EQ(dialogs.beeps, 0);

    // The window's own F3 searches too, with the dialog closed.
    QTest::mouseClick(Find().CloseButton, Qt::LeftButton);
    EXPECT_FALSE(Find().isVisible());
    Activate(form.get());
    Press(form->He, Qt::Key_F3);
    // The dialog's last search stopped at 0x200, so the same pattern now leads on to 0x3FD.
    EXPECT_EQ(Selected(), std::make_pair(0x3FD, 0x3FF));
}

TEST_F(NavigationTest, TextIsSearchedInTheEditorsTranslation)
{
    OpenBytes(SearchImage());
    // Each case starts at offset 0, so the first match decides. Ignoring case, "abc" stops at
    // 0x100; with case kept, "aBc" must pass over 0x100 and reach 0x180. In EBCDIC, "AB" is C1 C2
    // and so matches at 0x50, not at the ANSI letters. The single "C" is the third byte of "ABC",
    // at 0x102.
    const struct {
        const char *name;
        TTranslationType translation;
        QString text;
        bool ignoreCase;
        int start;
    } cases[] = {
        {"ANSI", ttAnsi, QStringLiteral("ABC"), false, 0x100},
        {"ANSI ignoring case", ttAnsi, QStringLiteral("abc"), true, 0x100},
        {"ANSI case kept", ttAnsi, QStringLiteral("aBc"), false, 0x180},
        {"EBCDIC", ttEBCDIC, QStringLiteral("AB"), false, 0x50},
        {"one character", ttAnsi, QStringLiteral("C"), false, 0x102},
    };
    for (const auto &c : cases) {
        // Set before the search, because the translation decides which bytes the typed text stands
        // for.
        form->He->SetTranslation(c.translation);
        form->He->SetSelStart(0);
        if (form->FindBox())
            Find().Pattern->clear();
        StartFind(c.text, true, c.ignoreCase);
        EXPECT_EQ(Selected(), std::make_pair(c.start, c.start + static_cast<int>(c.text.size()) - 1)) << c.name;
        EXPECT_EQ(Find().Note(), QString()) << c.name;
    }
}

TEST_F(NavigationTest, WhatCannotBeFoundIsSaidInTheDialogWithABeep)
{
    OpenBytes(SearchImage());
    // A cursor away from zero with nothing selected, so a failed search that moved it or selected
    // something would show.
    form->He->SetSelStart(0x20);
    const struct {
        const char *name;
        QString pattern;
        bool text;
        bool refused; // the note is the reason, not "Not found"
    } cases[] = {
        {"absent bytes", QStringLiteral("DE AD"), false, false},
        {"not hex", QStringLiteral("0G"), false, true},
        {"odd digit count", QStringLiteral("0A1"), false, true},
        {"character outside the ANSI page", QStringLiteral("\u0416"), true, true},
        {"absent text", QStringLiteral("xyz"), true, false},
    };
    int beeps = 0;
    for (const auto &c : cases) {
        if (form->FindBox())
            Find().Pattern->clear();
        StartFind(c.pattern, c.text);
        // Exactly one beep for each failure, whether the pattern was refused or searched for in
        // vain.
        EXPECT_EQ(dialogs.beeps, ++beeps) << c.name;
        // Compares two truth values: the note must be "Not found" for a pattern that was searched,
        // and something else for one that was refused. The next check keeps an empty note from
        // passing as a refusal.
        EXPECT_EQ(Find().Note() == QStringLiteral("Not found"), !c.refused) << c.name << ": " << Find().Note().toStdString();
        EXPECT_FALSE(Find().Note().isEmpty()) << c.name;
        EXPECT_EQ(form->He->GetCursorPos(), 0x20) << c.name;
        EXPECT_EQ(form->He->SelLength(), 0) << c.name;
    }
    // A note about the previous document goes with it.
    OpenBytes(SearchImage(), QStringLiteral("other.bin"));
    EXPECT_EQ(Find().Note(), QString());
}

TEST_F(NavigationTest, FindSearchesTheDocumentAsEditedAndF3AsksForAPatternFirst)
{
    OpenBytes(SearchImage());
    Activate(form.get());
    // No pattern has been entered yet, so F3 opens the dialog instead of searching, and without a
    // beep.
    Press(form->He, Qt::Key_F3);
    ASSERT_NE(form->FindBox(), nullptr);
    EXPECT_TRUE(Find().isVisible());
    EXPECT_EQ(dialogs.beeps, 0);
    QTest::mouseClick(Find().CloseButton, Qt::LeftButton);

    // Typed over in the hex pane; the image as opened does not hold them.
    Activate(form.get());
    form->He->SetSelStart(0x300);
    form->He->setFocus();
    // Eight hex digits make four bytes, 0x300 to 0x303, which is the range the search has to
    // select.
    QTest::keyClicks(form->He, QStringLiteral("DEADBEEF"));
    ASSERT_TRUE(form->He->Modified());
    // Typing left the cursor behind the new bytes; from the start, the search meets them going
    // forward.
    form->He->SetSelStart(0);
    StartFind(QStringLiteral("DE AD BE EF"));
    EXPECT_EQ(Selected(), std::make_pair(0x300, 0x303)) << Find().Note().toStdString();
}

// 256 zeros, a run of 35,000 'x', then 40,000 random bytes that hold no 'x'.
Bytes LongPatternImage()
{
    Bytes bytes(0x100, 0x00);
    bytes.insert(bytes.end(), 35000, 'x');
    // The fixed seed gives the same bytes on every run. The remainder is at most 0x77, one less
    // than 'x' (0x78), so no 'x' can turn up in the noise.
    std::mt19937 random(18);
    Bytes noise(40000);
    std::ranges::generate(noise, [&] { return static_cast<std::uint8_t>(random() % 0x78); });
    bytes.insert(bytes.end(), noise.begin(), noise.end());
    return bytes;
}

// `count` bytes of `image` from `at` as hex pairs with blanks.
QString HexOf(const Bytes &image, std::size_t at, std::size_t count)
{
    // Three characters a byte: 32,768 bytes make 98,304 characters and 40,000 make 120,000. Both
    // stay under the box's 131,072, so these patterns are judged by their byte count and not by
    // the size of the box. The range must lie within the image.
    QString text;
    for (std::size_t i = at; i < at + count; ++i)
        text += QStringLiteral("%1 ").arg(image[i], 2, 16, QLatin1Char('0'));
    return text;
}

TEST_F(NavigationTest, ALongPastedPatternIsSearchedWholeOrRefusedNamingTheLimit)
{
    const Bytes image = LongPatternImage();
    OpenBytes(image);
    // Offset of the first random byte: 256 + 35,000 = 35,256.
    const int noise = 0x100 + 35000;
    const auto limit = static_cast<int>(kMaxPatternBytes);
    const QString tooLong = QStringLiteral("The pattern is %1 bytes long; it may be at most 32768 bytes.");
    // Three fixed bytes, limit - 4 wildcards and one fixed byte add up to exactly the limit. The
    // fixed byte at the end makes the far end of the pattern take part in the match.
    const QString wildcards =
        HexOf(image, noise, 3) + QStringLiteral("?? ").repeated(limit - 4) + HexOf(image, noise + limit - 1, 1);
    // Both patterns past the limit do occur in the image: the 40,000 random bytes as a whole, and
    // 34,000 of the 35,000 'x'. A refusal can therefore come only from the limit, never from a
    // search that found nothing.
    const struct {
        const char *name;
        QString pattern;
        bool text;
        int selected; // bytes selected from `start`; 0: refused with `note`
        int start;
        QString note;
    } cases[] = {
        {"hex bytes at the limit", HexOf(image, noise + 7, kMaxPatternBytes), false, limit, noise + 7, {}},
        {"hex bytes with wildcards at the limit", wildcards, false, limit, noise, {}},
        {"text at the limit", QString(limit, u'x'), true, limit, 0x100, {}},
        {"hex bytes past the limit", HexOf(image, noise, 40000), false, 0, 0, tooLong.arg(40000)},
        {"text past the limit", QString(34000, u'x'), true, 0, 0, tooLong.arg(34000)},
        // Cut by the box, this would search for 00 alone.
        {"more than the box holds", QStringLiteral("00") + QString(140000, u' ') + QStringLiteral("01"), false, 0, 0,
         QStringLiteral("The pattern fills the box (131072 characters) and may have been cut; it may be at most "
                        "32768 bytes.")},
    };
    int beeps = 0;
    for (const auto &c : cases) {
        form->He->SetSelStart(0);
        Activate(form.get());
        Press(form->He, Qt::Key_F, Qt::ControlModifier);
        Activate(&Find());
        (c.text ? Find().Text : Find().HexBytes)->setChecked(true);
        // Pasted, as long patterns come.
        Find().Pattern->clear();
        QGuiApplication::clipboard()->setText(c.pattern);
        Find().Pattern->paste();
        Press(Find().Pattern, Qt::Key_Return);
        if (c.selected == 0) {
            EXPECT_EQ(Find().Note(), c.note) << c.name;
            EXPECT_EQ(form->He->SelLength(), 0) << c.name;
            // Only refusals raise the expected count, so a stray beep from a successful search
            // would show at the next refusal.
            EXPECT_EQ(dialogs.beeps, ++beeps) << c.name;
            continue;
        }
        EXPECT_EQ(Find().Note(), QString()) << c.name;
        EXPECT_EQ(Selected(), std::make_pair(c.start, c.start + c.selected - 1)) << c.name;
    }
}

TEST_F(NavigationTest, GoToPutsTheCursorOnTheByteInTheHexPane)
{
    OpenBytes(SearchImage());
    Activate(form.get());
    // Start in the character pane: Go to lands in the hex pane all the same.
    const GridCell charCell = form->He->OffsetToCell(5, true);
    form->He->FocusCell(charCell.col, charCell.row, true);
    form->He->setFocus();
    // Relative steps build on the cursor the step before left: 0x123 + 0x10 is 0x133, and 16 back
    // is 0x123 again. The image has 1,024 bytes, so 1023 is the last offset accepted and 1024 the
    // first refused. Both $ and 0x mark hex; bare digits are decimal.
    const struct {
        const char *name;
        QString text;
        int cursor; // -1: refused
    } steps[] = {
        {"hex", QStringLiteral("$123"), 0x123},
        {"forward", QStringLiteral("+0x10"), 0x133},
        {"back", QStringLiteral("-16"), 0x123},
        {"decimal", QStringLiteral("1023"), 1023},
        {"past the end", QStringLiteral("1024"), -1},
        {"not a number", QStringLiteral("12g"), -1},
        {"back to the start", QStringLiteral("0"), 0},
    };
    int beeps = 0;
    for (const auto &step : steps) {
        Activate(form.get());
        // Read before the dialog opens, to compare with after a refusal.
        const int before = form->He->GetCursorPos();
        Press(form->He, Qt::Key_G, Qt::ControlModifier);
        GoToDialog &dialog = *form->GoToBox();
        ASSERT_TRUE(dialog.isVisible()) << step.name;
        Activate(&dialog);
        QTest::keyClicks(dialog.Offset, step.text);
        Press(dialog.Offset, Qt::Key_Return);
        if (step.cursor < 0) {
            EXPECT_EQ(form->He->GetCursorPos(), before) << step.name;
            EXPECT_TRUE(dialog.isVisible()) << step.name;
            EXPECT_FALSE(dialog.Note().isEmpty()) << step.name;
            EXPECT_EQ(dialogs.beeps, ++beeps) << step.name;
            // A refused offset leaves the dialog open, so it is closed here before the next step
            // presses Ctrl+G in the main window.
            QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
            continue;
        }
        EXPECT_EQ(form->He->GetCursorPos(), step.cursor) << step.name;
        EXPECT_FALSE(form->He->InCharPane()) << step.name;
        EXPECT_EQ(form->He->SelLength(), 0) << step.name;
        EXPECT_FALSE(dialog.isVisible()) << step.name;
        // The address has at least four upper-case digits: 0 shows as 0000 and 1023 as 03FF.
        EXPECT_EQ(Panel(2), QStringLiteral("ADR 0x") + QString::number(step.cursor, 16).toUpper().rightJustified(4, u'0'))
            << step.name;
    }
    EXPECT_EQ(form->GoToBox()->Note(), QString()); // cleared for the next offset
}

TEST_F(NavigationTest, GoToTellsTheValidRange)
{
    OpenBytes(SearchImage());
    // Run directly instead of by keys, and first, so that there is a dialog to take the note. The
    // offset 0x400 is 1024, one past the last byte.
    form->GoToCommand();
    form->GoToOffsetText(QStringLiteral("0x400"));
    EXPECT_EQ(form->GoToBox()->Note(), QStringLiteral("The offset must lie between 0 and 1023 ($3FF)."));
    EXPECT_TRUE(form->GoToBox()->Hint->text().contains(QStringLiteral("0 to 1023 ($3FF)")));
}

class FieldsListTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // Ids 0 and 2500 have no line here, so the list is also tested with fields that lack a
        // description.
        WriteFile("infos.ini", std::string("[Field Infos]\n251=Network mode\n25=Band select\n7=Lock code\n"));
        // The records are not planted in address order; by address the ids run 0, 25, 2500, 251,
        // 7. A record's data starts four bytes after its planted address, so 0x1234 puts the data
        // at 0x1238. The filter cases need ids 25, 251 and 2500 to begin with the same digits.
        image = ImageBuilder(0x4000)
                    .Plant(0x1234, 251, {0x0A, 0x1B, 0x2C})
                    .Plant(0x200, 0, {0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54})
                    .Plant(0x3100, 7, {0x07, 0x07})
                    .Plant(0x500, 25, {0x25})
                    .Plant(0x600, 2500, {0x25, 0x00})
                    .Bytes();
    }
    [[nodiscard]] FieldsDialog &Fields() const { return *form->FieldsBox(); }
    [[nodiscard]] std::vector<int> ShownIds() const
    {
        // Reads the rows as they are shown, after filter and sorting, so comparisons check the
        // order too.
        std::vector<int> ids;
        for (int row = 0; row < Fields().VisibleRows(); ++row)
            ids.push_back(Fields().IdAtRow(row));
        return ids;
    }
    void OpenList()
    {
        Activate(form.get());
        Press(form->He, Qt::Key_L, Qt::ControlModifier);
    }

    Bytes image;
};

TEST_F(FieldsListTest, ListsEveryFieldAndNarrowsAndSortsIt)
{
    OpenBytes(image);
    OpenList();
    ASSERT_NE(form->FieldsBox(), nullptr);
    EXPECT_TRUE(Fields().isVisible());
    EXPECT_EQ(ShownIds(), (std::vector<int>{0, 25, 2500, 251, 7})); // by address
    EXPECT_EQ(Fields().Count->text(), QStringLiteral("5 fields"));
    const QAbstractItemModel &model = *Fields().Table->model();
    // Row 3 is field 251. The address column gives the start of its data, 0x1238, not of the
    // record at 0x1234.
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("1238"));
    EXPECT_EQ(model.data(model.index(3, 2)).toString(), QStringLiteral("03"));
    EXPECT_EQ(model.data(model.index(3, 3)).toString(), QStringLiteral("Network mode"));

    // Every word has to match, in whatever order and letter case. "25" takes the three ids that
    // start with it; "lock" fits only field 7, whose id does not start with 25, so "lock 25"
    // leaves no row.
    const struct {
        const char *name;
        QString filter;
        std::vector<int> ids;
    } filters[] = {
        {"start of an id", QStringLiteral("25"), {25, 2500, 251}},
        {"word of a description", QStringLiteral("BAND"), {25}},
        {"hex id", QStringLiteral("$FB"), {251}},
        {"two words", QStringLiteral("mode 251"), {251}},
        {"words that exclude each other", QStringLiteral("lock 25"), {}},
        {"nothing typed", QString(), {0, 25, 2500, 251, 7}},
    };
    for (const auto &f : filters) {
        Fields().Filter->setText(f.filter);
        EXPECT_EQ(ShownIds(), f.ids) << f.name;
    }
    Fields().Filter->setText(QStringLiteral("25"));
    EXPECT_EQ(Fields().Count->text(), QStringLiteral("3 of 5 fields"));
    Fields().Filter->clear();

    // Ids sort as numbers; as text, 7 would come after 2500. Rows with equal keys are expected in
    // address order: 2500 before 7, both two bytes long, and 0 before 2500, both without a
    // description and therefore ahead of the named fields.
    const struct {
        const char *name;
        int column;
        Qt::SortOrder order;
        std::vector<int> ids;
    } sorts[] = {
        {"id", 0, Qt::AscendingOrder, {0, 7, 25, 251, 2500}},
        {"id descending", 0, Qt::DescendingOrder, {2500, 251, 25, 7, 0}},
        {"length", 2, Qt::DescendingOrder, {0, 251, 2500, 7, 25}},
        {"description", 3, Qt::AscendingOrder, {0, 2500, 25, 7, 251}},
    };
    for (const auto &s : sorts) {
        Fields().Table->sortByColumn(s.column, s.order);
        EXPECT_EQ(ShownIds(), s.ids) << s.name;
    }
}

TEST_F(FieldsListTest, ActivatingARowIsFindFieldForItsId)
{
    OpenBytes(image);
    FindField(QStringLiteral("251"));
    // The result of the typed search is the reference for the list. Memo, edit box and cursor are
    // then reset, so what is left from it cannot satisfy the checks below.
    const QStringList expected = MemoLines();
    const int beeps = dialogs.beeps;
    form->Memo1->clear();
    form->Edit1->clear();
    form->He->SetSelStart(0);

    OpenList();
    Fields().Filter->setText(QStringLiteral("network"));
    ASSERT_EQ(ShownIds(), std::vector<int>{251});
    Activate(&Fields());
    Press(Fields().Filter, Qt::Key_Return);
    EXPECT_EQ(MemoLines(), expected);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("251"));
    EXPECT_EQ(Selected(), std::make_pair(0x1238, 0x123A));
    EXPECT_EQ(dialogs.beeps, beeps + 1);

    // Down in the filter box highlights the first row, then the next: Enter takes it.
    Fields().Filter->setText(QStringLiteral("25"));
    ASSERT_EQ(ShownIds(), (std::vector<int>{25, 2500, 251}));
    // With no current row, the first Down lands on field 25 and the second on field 2500.
    Fields().Table->setCurrentIndex({});
    Press(Fields().Filter, Qt::Key_Down);
    Press(Fields().Filter, Qt::Key_Down);
    Press(Fields().Filter, Qt::Key_Return);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("2500"));

    // A row activated from the table itself.
    Fields().Filter->clear();
    Fields().Table->setCurrentIndex(Fields().Table->model()->index(4, 0)); // field 7
    Press(Fields().Table, Qt::Key_Return);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("7"));
    EXPECT_EQ(Selected(), std::make_pair(0x3104, 0x3105));
}

TEST_F(FieldsListTest, ARowWithAFiveDigitIdReportsThatField)
{
    WriteFile("infos.ini", std::string("[Field Infos]\n12345=Five digits\n1234=Four digits\n"));
    // Each five-digit id cut to four would be another field: 1234, 1000 or
    // 1638 (absent).
    OpenBytes(ImageBuilder(0x4000)
                  .Plant(0x100, 1234, {0x12})
                  .Plant(0x200, 12345, {0xAB, 0xCD})
                  .Plant(0x300, 16383, {0xEE, 0xFF, 0x00})
                  .Plant(0x400, 10000, {0x10})
                  .Plant(0x500, 1000, {0x01})
                  .Plant(0x600, 9999, {0x99})
                  .Bytes());
    OpenList();
    // Edit1 holds four characters, so a five-digit id leaves it empty, while 9999, the largest
    // that fits, is shown. Data offsets are the planted address plus four: 12345 at 0x200 has its
    // two bytes at 0x204 and 0x205.
    const struct {
        int id;
        QString description;
        int data; // offset of the data bytes
        int length;
        QString box; // what Edit1 shows afterwards
    } rows[] = {
        {12345, QStringLiteral("Five digits"), 0x204, 2, QString()},
        {16383, QString(), 0x304, 3, QString()},
        {10000, QString(), 0x404, 1, QString()},
        {9999, QString(), 0x604, 1, QStringLiteral("9999")},
    };
    for (const auto &row : rows) {
        const QString id = QString::number(row.id);
        Fields().Filter->setText(id);
        // Enter acts on a row of the filtered list, so the filter must have left just the one that
        // is meant.
        ASSERT_EQ(ShownIds(), std::vector<int>{row.id});
        Activate(&Fields());
        Press(Fields().Filter, Qt::Key_Return);
        const QStringList lines = MemoLines();
        ASSERT_GE(lines.size(), 5) << id.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Field: ") + id);
        EXPECT_EQ(lines[1], row.description) << id.toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("ADDR: %1").arg(row.data, 4, 16, QLatin1Char('0')).toUpper())
            << id.toStdString();
        EXPECT_EQ(Selected(), std::make_pair(row.data, row.data + row.length - 1)) << id.toStdString();
        EXPECT_EQ(form->Edit1->text(), row.box) << id.toStdString();
    }
    // Typed, the box still takes four characters.
    form->Edit1->clear();
    QTest::keyClicks(form->Edit1, QStringLiteral("12345"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("1234"));
}

TEST_F(FieldsListTest, TheListFollowsEachOpenAndNeedsAnImage)
{
    OpenList();
    EXPECT_EQ(form->FieldsBox(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text.trimmed(), QStringLiteral("Open first bin file...."));

    OpenBytes(image);
    OpenList();
    EXPECT_EQ(Fields().VisibleRows(), 5);
    // Opened without pressing Ctrl+L again: the list has to refill itself from the new image.
    OpenBytes(ImageBuilder(0x100).Plant(0x10, 42, {1}).Bytes(), QStringLiteral("other.bin"));
    EXPECT_EQ(ShownIds(), std::vector<int>{42});
}

} // namespace
} // namespace quorvane::testing
