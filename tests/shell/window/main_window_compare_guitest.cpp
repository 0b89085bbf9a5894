// Compare (Ctrl+K) and its steps (F6, Shift+F6): the field differences are
// quorvane-cli diff's for the same two images, the steps go through the
// differing ranges in order, edits made after a comparison are seen by the
// next step, and Esc stops a long comparison.

#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"
#include "shell/window/main_window_compare_dialog.h"
#include "shell/window/main_window_progress.h"
#include "support/program_run.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace quorvane::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CompareTest : public WindowTest {
protected:
    void OpenBytes(const Bytes &bytes)
    {
        m_document = bytes;
        if (form->He->Modified())
            dialogs.QueueAnswer(Answer::Discard);
        OpenThroughButton(WriteFile("phone.bin", bytes));
        ASSERT_EQ(form->He->GetDataSize(), static_cast<int>(bytes.size()));
        // Only the questions asked after the Open's are looked at.
        dialogs.requests.clear();
    }
    // The window itself, not only its group: the window counts itself
    // active while its own dialog is, but its keys go to the dialog then.
    void Activate(QWidget *window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
    }
    // Ctrl+K in the window, the file question answered with `path`.
    void CompareThroughKeys(const QString &path)
    {
        Activate(form.get());
        dialogs.Choose(path);
        QTest::keyClick(form->He, Qt::Key_K, Qt::ControlModifier);
        ASSERT_NE(form->CompareBox(), nullptr);
    }
    void Step(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Activate(form.get());
        QTest::keyClick(form->He, Qt::Key_F6, modifiers);
    }
    [[nodiscard]] CompareDialog &Compare() const { return *form->CompareBox(); }
    [[nodiscard]] std::pair<int, int> Selected() const { return {form->He->SelStart(), form->He->SelEnd()}; }
    [[nodiscard]] QString Panel(int index) const { return form->Status->PanelText(index); }
    // quorvane-cli diff A B, as a script runs it.
    [[nodiscard]] ProgramOutcome CliDiff(const QString &a, const QString &b) const
    {
        return RunProgram(QUORVANE_CLI, {"diff", a.toStdString(), b.toStdString()}, m_dir.path().toStdString());
    }
    [[nodiscard]] std::vector<int> ShownIds() const
    {
        std::vector<int> ids;
        for (int row = 0; row < Compare().VisibleRows(); ++row)
            ids.push_back(Compare().IdAtRow(row));
        return ids;
    }

    Bytes m_document;
};

// Two images whose fields differ in every way the diff tells: address,
// length, data (field 0's IMEI too), one field only in each, and fields
// that are equal.
Bytes FieldsA()
{
    return ImageBuilder(0x2000)
        .Plant(0x100, 0, {0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54})
        .Plant(0x200, 251, {0x0A, 0x1B, 0x2C})
        .Plant(0x300, 25, {0x01, 0x02})
        .Plant(0x400, 7, {0x11, 0x22})
        .Plant(0x500, 31, {0x31})
        .Plant(0x600, 42, {0x42, 0x42})
        .Bytes();
}

Bytes FieldsB()
{
    return ImageBuilder(0x2400)
        .Plant(0x100, 0, {0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x55})
        .Plant(0x240, 251, {0x0A, 0x1B, 0x2C})
        .Plant(0x300, 25, {0x01, 0x02, 0x03})
        .Plant(0x500, 31, {0x31})
        .Plant(0x600, 42, {0x42, 0x43})
        .Plant(0x2300, 1000, {0x10})
        .Bytes();
}

TEST_F(CompareTest, FieldDifferencesAreThoseOfQuorvaneCliDiff)
{
    WriteFile("infos.ini", std::string("[Field Infos]\n251=Network lock\n7=Band\n"));
    const QString other = WriteFile("other.bin", FieldsB());
    const struct {
        const char *name;
        Bytes document;
        // Typed over the document in the hex pane before comparing.
        int editAt;
        QString typed;
    } cases[] = {
        {"as opened", FieldsA(), -1, {}},
        {"edited: field 42's data made equal to the other's", FieldsA(), 0x604 + 1, QStringLiteral("43")},
        {"edited twice: field 31's data changed too", FieldsA(), 0x504, QStringLiteral("FF")},
        {"equal images", FieldsB(), -1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenBytes(c.document);
        Bytes edited = c.document;
        if (c.editAt >= 0) {
            form->He->SetSelStart(c.editAt);
            form->He->setFocus();
            QTest::keyClicks(form->He, c.typed);
            edited[static_cast<std::size_t>(c.editAt)] = static_cast<std::uint8_t>(c.typed.toUInt(nullptr, 16));
            ASSERT_TRUE(form->He->Modified());
        }
        if (c.editAt == 0x504) { // a second edit elsewhere
            form->He->SetSelStart(0x604 + 1);
            QTest::keyClicks(form->He, QStringLiteral("43"));
            edited[0x605] = 0x43;
        }
        CompareThroughKeys(other);
        // The document as edited, written out, against the same file.
        const ProgramOutcome cli = CliDiff(WriteFile("edited.bin", edited), other);
        ASSERT_EQ(cli.err, "");
        EXPECT_EQ(cli.status, cli.out.empty() ? 0 : 1);
        EXPECT_EQ(Compare().LinesText().toStdString(), cli.out);
        const auto lines = QString::fromStdString(cli.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(Compare().VisibleRows(), lines.size());
        std::vector<int> cliIds;
        for (const QString &line : lines)
            cliIds.push_back(line.section(QLatin1Char(' '), 0, 0).toInt());
        EXPECT_EQ(ShownIds(), cliIds);
        // Copy all gives the same lines.
        QTest::mouseClick(Compare().CopyAllButton, Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), cli.out);
    }
}

TEST_F(CompareTest, TheTableShowsEachSideSortsFiltersAndFindsTheField)
{
    WriteFile("infos.ini", std::string("[Field Infos]\n251=Network lock\n7=Band\n"));
    OpenBytes(FieldsA());
    CompareThroughKeys(WriteFile("other.bin", FieldsB()));
    EXPECT_TRUE(Compare().isVisible());
    EXPECT_EQ(ShownIds(), (std::vector<int>{0, 7, 25, 42, 251, 1000}));
    EXPECT_EQ(Compare().Count->text(), QStringLiteral("6 fields differ."));
    const QAbstractItemModel &model = *Compare().Table->model();
    const auto cell = [&](int row, int column) { return model.data(model.index(row, column)).toString(); };
    // Field 251: at another address.
    EXPECT_EQ(cell(4, 1), QStringLiteral("address"));
    EXPECT_EQ(cell(4, 2), QStringLiteral("ADDR 0204 LEN 03 DATA 0A1B2C"));
    EXPECT_EQ(cell(4, 3), QStringLiteral("ADDR 0244 LEN 03 DATA 0A1B2C"));
    EXPECT_EQ(cell(4, 4), QStringLiteral("Network lock"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("only in this document"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("\u2014"));
    EXPECT_EQ(cell(5, 1), QStringLiteral("only in the other image"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("length, data"));
    // Field 0's tip names both IMEIs.
    EXPECT_TRUE(
        model.data(model.index(0, 2), Qt::ToolTipRole).toString().endsWith(QStringLiteral("IMEI: 123456789012345")));
    EXPECT_TRUE(
        model.data(model.index(0, 3), Qt::ToolTipRole).toString().endsWith(QStringLiteral("IMEI: 123456789012355")));

    const struct {
        const char *name;
        QString filter;
        std::vector<int> ids;
    } filters[] = {
        {"start of an id", QStringLiteral("25"), {25, 251}},        {"hex id", QStringLiteral("$FB"), {251}},
        {"what differs", QStringLiteral("data"), {0, 25, 42}},      {"presence", QStringLiteral("only"), {7, 1000}},
        {"a word of the description", QStringLiteral("band"), {7}},
    };
    for (const auto &f : filters) {
        Compare().Filter->setText(f.filter);
        EXPECT_EQ(ShownIds(), f.ids) << f.name;
    }
    Compare().Filter->setText(QStringLiteral("25"));
    EXPECT_EQ(Compare().Count->text(), QStringLiteral("2 shown; 6 fields differ."));
    Compare().Filter->clear();
    Compare().Table->sortByColumn(3, Qt::DescendingOrder); // by the other image's address
    EXPECT_EQ(ShownIds(), (std::vector<int>{1000, 42, 25, 251, 0, 7}));

    // A row taken is Find Field for its id, in the window.
    Compare().Filter->setText(QStringLiteral("lock"));
    Activate(&Compare());
    QTest::keyClick(Compare().Filter, Qt::Key_Return);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("251"));
    EXPECT_EQ(MemoLines().value(2), QStringLiteral("ADDR: 0204"));
    EXPECT_EQ(Selected(), std::make_pair(0x204, 0x206));
}

// The document and the other image with differing ranges planted: one byte
// at 0x10, four at 0x20, the last byte, and five bytes the other image has
// beyond the document's end (joined to the last byte's range).
Bytes Planted()
{
    return Bytes(0x400, 0x00);
}

Bytes PlantedOther()
{
    Bytes other = Planted();
    other[0x10] = 0x01;
    for (int i = 0x20; i < 0x24; ++i)
        other[static_cast<std::size_t>(i)] = 0x02;
    other[0x3FF] = 0x03;
    other.insert(other.end(), 5, 0x04);
    return other;
}

TEST_F(CompareTest, F6StepsThroughTheDifferingRangesInOrderAndShiftF6Back)
{
    OpenBytes(Planted());
    CompareThroughKeys(WriteFile("other.bin", PlantedOther()));
    EXPECT_EQ(Compare().Bytes->text(),
              QStringLiteral("11 bytes differ in 3 ranges. The other image is 5 bytes longer."));
    EXPECT_EQ(Compare().Count->text(), QStringLiteral("No field differs."));
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests.back().nameFilters, (QStringList{"BIN Files (*.bin)", "ALL Files (*)"}));

    const QString passedEnd = QStringLiteral("Passed the end of the document; went on from the start.");
    const QString passedStart = QStringLiteral("Passed the start of the document; went on from the end.");
    const struct {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        std::pair<int, int> selected;
        QString address;
        QString size;
        QString note;
    } steps[] = {
        {"first", Qt::NoModifier, {0x10, 0x10}, "ADR 0x0010", "Sel. 0x0001 bytes", {}},
        {"next", Qt::NoModifier, {0x20, 0x23}, "ADR 0x0020", "Sel. 0x0004 bytes", {}},
        {"the last byte, the tail past the end aside",
         Qt::NoModifier,
         {0x3FF, 0x3FF},
         "ADR 0x03FF",
         "Sel. 0x0001 bytes",
         {}},
        {"next passes the end", Qt::NoModifier, {0x10, 0x10}, "ADR 0x0010", "Sel. 0x0001 bytes", passedEnd},
        {"previous passes the start",
         Qt::ShiftModifier,
         {0x3FF, 0x3FF},
         "ADR 0x03FF",
         "Sel. 0x0001 bytes",
         passedStart},
        {"previous", Qt::ShiftModifier, {0x20, 0x23}, "ADR 0x0020", "Sel. 0x0004 bytes", {}},
        {"previous again", Qt::ShiftModifier, {0x10, 0x10}, "ADR 0x0010", "Sel. 0x0001 bytes", {}},
    };
    form->He->SetSelStart(0);
    for (const auto &step : steps) {
        Step(step.modifiers);
        EXPECT_EQ(Selected(), step.selected) << step.name;
        EXPECT_EQ(Panel(2), step.address) << step.name;
        EXPECT_EQ(Panel(3), step.size) << step.name;
        EXPECT_EQ(Compare().Note(), step.note) << step.name;
    }
    // F6 in the dialog steps too, and its button.
    Activate(&Compare());
    QTest::keyClick(Compare().Filter, Qt::Key_F6);
    EXPECT_EQ(Selected(), std::make_pair(0x20, 0x23));
    QTest::mouseClick(Compare().PreviousButton, Qt::LeftButton);
    EXPECT_EQ(Selected(), std::make_pair(0x10, 0x10));
    EXPECT_EQ(dialogs.beeps, 0);
    // Compared once: the steps read the bytes, they do not compare again.
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST_F(CompareTest, EditsAndAChangedImageAfterTheCompareAreSeenByTheNextF6)
{
    OpenBytes(Planted());
    const QString other = WriteFile("other.bin", PlantedOther());
    CompareThroughKeys(other);
    form->He->SetSelStart(0);
    Step();
    ASSERT_EQ(Selected(), std::make_pair(0x10, 0x10));

    // The range at 0x20 typed away, a new one made at 0x100.
    form->He->SetSelStart(0x20);
    form->He->setFocus();
    QTest::keyClicks(form->He, QStringLiteral("02020202"));
    form->He->SetSelStart(0x100);
    QTest::keyClicks(form->He, QStringLiteral("EE"));
    form->He->viewport()->repaint();
    EXPECT_EQ(Compare().Note(), QStringLiteral("The document changed since: F6 compares again."));
    form->He->SetSelStart(0x10);
    Step();
    EXPECT_EQ(Selected(), std::make_pair(0x100, 0x100));
    EXPECT_EQ(Compare().Note(), QString());
    EXPECT_EQ(Compare().Bytes->text(),
              QStringLiteral("8 bytes differ in 3 ranges. The other image is 5 bytes longer."));

    // An undo takes the run typed at 0x100 back; the steps follow the bytes
    // as they are.
    QTest::keyClick(form->He, Qt::Key_Z, Qt::ControlModifier);
    form->He->SetSelStart(0x10);
    Step();
    EXPECT_EQ(Selected(), std::make_pair(0x3FF, 0x3FF));
    EXPECT_EQ(Compare().Bytes->text(),
              QStringLiteral("7 bytes differ in 2 ranges. The other image is 5 bytes longer."));

    // The other image rewritten on disk: the document's bytes as they are
    // now, and its tail.
    Bytes rewritten = Planted();
    std::fill_n(rewritten.begin() + 0x20, 4, 0x02);
    rewritten.insert(rewritten.end(), 5, 0x04);
    WriteFile("other.bin", rewritten);
    // Bytes the comparison then finds only in the other image: no place in
    // the document, said with a beep.
    const int beeps = dialogs.beeps;
    Step();
    EXPECT_EQ(Compare().Bytes->text(), QStringLiteral("5 bytes differ in 1 range. The other image is 5 bytes longer."));
    EXPECT_EQ(Compare().Note(), QStringLiteral("No byte of this document differs; the other image is only longer."));
    EXPECT_EQ(dialogs.beeps, beeps + 1);
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST_F(CompareTest, F6AsksForAnImageFirstAndAnImageThatCannotBeReadIsSaid)
{
    OpenBytes(Planted());
    dialogs.Cancel();
    Step();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests.back().mode, FileDialogMode::Open);
    EXPECT_EQ(form->CompareBox(), nullptr);

    const QString missing = Path("missing.bin");
    CompareThroughKeys(missing);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(QStringLiteral("Cannot open file ") + missing))
        << dialogs.messages.back().text.toStdString();
    EXPECT_EQ(Compare().VisibleRows(), 0);
    EXPECT_EQ(Compare().Bytes->text(), QString());
    // The next F6 tries again, and reads it once it is there.
    WriteFile("missing.bin", PlantedOther());
    form->He->SetSelStart(0);
    Step();
    EXPECT_EQ(Selected(), std::make_pair(0x10, 0x10));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(CompareTest, EqualImagesHaveNoRangeToStepTo)
{
    OpenBytes(Planted());
    CompareThroughKeys(WriteFile("same.bin", Planted()));
    EXPECT_EQ(Compare().Bytes->text(), QStringLiteral("No byte differs."));
    form->He->SetSelStart(0x40);
    Step();
    EXPECT_EQ(Compare().Note(), QStringLiteral("No byte of this document differs."));
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(form->He->GetCursorPos(), 0x40);
}

// Sparse images past the size that moves the progress bar, without taking
// the room to write them: the document, and the other image one byte
// shorter, with another last byte.
class LongCompareTest : public CompareTest {
protected:
    void SetUp() override
    {
        CompareTest::SetUp();
        const QString document = WriteFile("large.bin", std::string("\x04\x00\x40\x00\x01", 5));
        std::filesystem::resize_file(document.toStdString(), size);
        OpenThroughButton(document);
        ASSERT_EQ(form->He->GetDataSize(), static_cast<std::int64_t>(size));
        messages = dialogs.messages.size(); // that fields are looked for in the first bytes only
        MakeOther();
    }
    void MakeOther()
    {
        other = WriteFile("large-other.bin", std::string("\x04\x00\x40\x00\x01", 5));
        std::filesystem::resize_file(other.toStdString(), size - 1);
        Poke(size - 2, '\x7F');
    }
    void Poke(std::uintmax_t at, char value) const
    {
        std::fstream file(other.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        file.put(value);
    }

    const std::uintmax_t size = static_cast<std::uintmax_t>(kLongOperationBytes + (std::int64_t{8} << 20));
    std::size_t messages = 0;
    QString other;
};

TEST_F(LongCompareTest, EscStopsALongComparisonAndTheNextF6ComparesAgain)
{
    // Esc pressed once the bar moves, during the comparison Ctrl+K starts,
    // during the one F6 starts before stepping, and during a step.
    bool busy = false;
    const auto escapeSoon = [&] {
        busy = false;
        QTimer::singleShot(0, form.get(), [&] {
            busy = form->Bar1->value() > 0;
            QTest::keyClick(form->He, Qt::Key_Escape);
        });
    };
    escapeSoon();
    form->CompareWith(other);
    EXPECT_TRUE(busy);
    EXPECT_EQ(Compare().Note(), QStringLiteral("Comparison stopped."));
    EXPECT_EQ(Compare().Bytes->text(), QString());
    EXPECT_EQ(form->Bar1->value(), 0);
    EXPECT_EQ(dialogs.messages.size(), messages);

    form->He->SetSelStart(0);
    escapeSoon();
    form->NextDifference(SearchDirection::Forward);
    EXPECT_TRUE(busy);
    EXPECT_EQ(Compare().Note(), QStringLiteral("Comparison stopped."));
    EXPECT_EQ(Compare().Bytes->text(), QString());
    EXPECT_EQ(form->He->GetCursorPos(), 0);

    // Let be, the comparison runs to its end before the step.
    form->NextDifference(SearchDirection::Forward);
    EXPECT_EQ(Compare().Bytes->text(), QStringLiteral("2 bytes differ in 1 range. The other image is 1 byte shorter."));
    const int last = static_cast<int>(size - 2);
    EXPECT_EQ(Selected(), std::make_pair(last, last + 1));
    EXPECT_EQ(form->Bar1->value(), 0);

    // The comparison holds: Esc stops the step itself, which moves nothing.
    form->He->SetSelStart(0);
    escapeSoon();
    form->NextDifference(SearchDirection::Forward);
    EXPECT_TRUE(busy);
    EXPECT_EQ(Compare().Note(), QStringLiteral("Step stopped."));
    EXPECT_EQ(Compare().Bytes->text(), QStringLiteral("2 bytes differ in 1 range. The other image is 1 byte shorter."));
    EXPECT_EQ(form->He->GetCursorPos(), 0);
    EXPECT_EQ(dialogs.messages.size(), messages);
}

TEST_F(LongCompareTest, AnImageChangedWhileComparedIsSaidAndNothingOfItShown)
{
    const struct {
        const char *name;
        std::function<void()> change;
        QString bytesAfter; // what the next F6 finds
    } cases[] = {
        {"cut short", [this] { std::filesystem::resize_file(other.toStdString(), std::uintmax_t{1} << 20); },
         QStringLiteral("74,448,896 bytes differ in 1 range. The other image is 74,448,896 bytes shorter.")},
        {"written to", [this] { Poke(10, '\x55'); },
         QStringLiteral("3 bytes differ in 2 ranges. The other image is 1 byte shorter.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeOther();
        const std::size_t before = dialogs.messages.size();
        Activate(form.get());
        dialogs.Choose(other);
        QTimer::singleShot(0, form.get(), [&] { c.change(); });
        QTest::keyClick(form->He, Qt::Key_K, Qt::ControlModifier);
        ASSERT_EQ(dialogs.messages.size(), before + 1);
        EXPECT_TRUE(dialogs.messages.back().text.startsWith(QStringLiteral("Cannot open file ") + other));
        EXPECT_TRUE(dialogs.messages.back().text.contains(QStringLiteral("changed while it was compared")))
            << dialogs.messages.back().text.toStdString();
        EXPECT_EQ(Compare().Bytes->text(), QString());
        EXPECT_EQ(Compare().VisibleRows(), 0);
        EXPECT_EQ(form->Bar1->value(), 0);
        // The next F6 compares the image as it is now.
        form->He->SetSelStart(0);
        form->NextDifference(SearchDirection::Forward);
        EXPECT_EQ(Compare().Bytes->text(), c.bytesAfter);
        EXPECT_EQ(dialogs.messages.size(), before + 1);
    }
}

} // namespace
} // namespace quorvane::testing
