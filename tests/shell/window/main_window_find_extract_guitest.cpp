/*
 * Drives the find and extract commands of the main window through its buttons, number box and
 * editor, and checks the memo lines, the selection, the status panels and the exported files. The
 * fixture writes an image with fields at known offsets before each test, but a test has to open it
 * itself. Answers to file dialogs are queued before the click, since the click runs the whole
 * command. Requests, messages and beeps add up in the shared dialogs object, so the expected
 * counts include the Open dialog unless a test clears them.
 */
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"
#include "shell/fields/field_export.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <unistd.h>

namespace quorvane::testing {
namespace {

const char *const kConversionHint = "Enter DEC (251 or 231 ...) or HEX ($1F or $BD ...)";

class FindExtractTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The first argument of Plant is where the field's four-byte header begins, so the data of
        // field 251 starts at 0x1234 + 4 = 0x1238. The image is larger than 0x10000 bytes to have
        // a field whose address needs five hex digits.
        image = ImageBuilder(0x12000)
                    .Plant(0x1234, 251, {0x0A, 0x1B, 0x2C})
                    .Plant(0x200, 0, {0x08, 0x1A, 0x32, 0x54, 0x76, 0x98, 0x10, 0x32, 0x54})
                    .Plant(0x10020, 16383, {0xAB, 0xCD})
                    .Plant(0x3000, 1000, {0x01})
                    .Plant(0x3100, 7, {0x07, 0x07})
                    .Bytes();
        imagePath = WriteFile("phone.bin", image);
    }
    void OpenImage() { OpenThroughButton(imagePath); }
    void WriteInfos(const std::string &text) { WriteFile("infos.ini", text); }

    std::vector<std::uint8_t> image;
    QString imagePath;
};

TEST_F(FindExtractTest, FieldTypedInEveryFormIsReportedAndSelected)
{
    // "\xCF\xEE\xEB\xE5" is Windows-1251 for the Russian word for "field".
    WriteInfos("[Field Infos]\n251=Decimal key\n$FB=Hex key \xCF\xEE\xEB\xE5\n");
    OpenImage();
    struct Case {
        QString typed;
        QString description;
    };
    // All four forms name field 251, and the leading zero in "0251" doesn't make it octal, which
    // would be 169. The description is looked up by the text as typed, so "0xFB" and "0251" find
    // the field but get an empty line.
    const Case cases[] = {{"251", "Decimal key"}, {"$FB", QString::fromUtf8("Hex key \u041F\u043E\u043B\u0435")},
                          {"0xFB", ""}, {"0251", ""}};
    for (const Case &c : cases) {
        dialogs.beeps = 0;
        FindField(c.typed);
        EXPECT_EQ(MemoLines(), QStringList({"Field: " + c.typed, c.description, "ADDR: 1238", "LEN : 03",
                                            "DATA: 0A1B2C"}))
            << c.typed.toStdString();
        EXPECT_EQ(form->He->SelStart(), 0x1238);
        // The end of the selection is inclusive: three bytes from 0x1238 end at 0x123A.
        EXPECT_EQ(form->He->SelEnd(), 0x123A);
        EXPECT_EQ(form->He->GetCursorPos(), 0x1238);
        EXPECT_EQ(dialogs.beeps, 1);
    }
}

TEST_F(FindExtractTest, FieldZeroShowsTheImei)
{
    OpenImage();
    FindField("0");
    // The IMEI comes from the data with the two digits of each byte swapped. The leading 08 is
    // left out, 1A gives only the 1, and then 32 gives 23, 54 gives 45 and so on, up to fifteen
    // digits.
    EXPECT_EQ(MemoLines(), QStringList({"Field: 0", "", "ADDR: 0204", "LEN : 09", "DATA: 081A32547698103254",
                                        "IMEI: 123456789012345"}));
    EXPECT_EQ(form->He->SelStart(), 0x204);
    EXPECT_EQ(form->He->SelEnd(), 0x20C);
}

// 16383 is 0x3FFF, which is what the low 14 bits of -1 amount to. The memo still shows the number
// as it was typed.
TEST_F(FindExtractTest, MinusOneIsField16383WithAFiveDigitAddress)
{
    OpenImage();
    FindField("-1");
    EXPECT_EQ(MemoLines(), QStringList({"Field: -1", "", "ADDR: 10024", "LEN : 02", "DATA: ABCD"}));
    EXPECT_EQ(form->He->SelEnd(), 0x10025);
}

TEST_F(FindExtractTest, AnUnknownFieldIsNotFoundAndStillBeeps)
{
    OpenImage();
    form->He->SetSelStart(5);
    FindField("4242");
    EXPECT_EQ(MemoLines(), QStringList({"Field: 4242", "", "Field not found"}));
    EXPECT_EQ(dialogs.beeps, 1);
    // A failed search must not move the cursor from where the user had put it.
    EXPECT_EQ(form->He->GetCursorPos(), 5);
}

TEST_F(FindExtractTest, AConversionErrorIsAppendedUnderTheLastReport)
{
    OpenImage();
    FindField("251");
    // The report is kept to show that the error lines are added below it, unlike a new search,
    // which replaces the memo.
    const QStringList report = MemoLines();
    dialogs.beeps = 0;
    FindField("12a");
    EXPECT_EQ(MemoLines(), report + QStringList({"ERROR", kConversionHint}));
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(form->He->SelStart(), 0x1238) << "the selection stays";
}

TEST_F(FindExtractTest, ARecordRunningPastTheDocumentEndsInTheErrorBox)
{
    // Header in the last bytes promising 256 data bytes.
    const auto bytes = ImageBuilder(64).PlantHeader(56, 9, 0xFF).Bytes();
    OpenThroughButton(WriteFile("short.bin", bytes));
    FindField("9");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid SelEnd");
    // The report is already in the memo when the selection fails, so its lines stay beside the
    // error box.
    EXPECT_EQ(MemoLines().value(0), "Field: 9");
    EXPECT_EQ(MemoLines().value(2), "ADDR: 003C");
    EXPECT_EQ(dialogs.beeps, 0) << "the error ends the command before its beep";
    // The window stays usable.
    FindField("77");
    EXPECT_EQ(MemoLines().value(2), "Field not found");
}

TEST_F(FindExtractTest, ExtractWritesWhatTheCoreExportsAndMovesTheBar)
{
    OpenImage();
    std::vector<int> positions;
    QObject::connect(form->Bar1, &QProgressBar::valueChanged, [&](int v) { positions.push_back(v); });
    // The name is given without an extension, and the file is expected as "fields.TXT".
    dialogs.Choose(Path("fields"));
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);

    ASSERT_EQ(dialogs.requests.back().nameFilters, QStringList{"TXT files (*.txt)"});
    EXPECT_TRUE(dialogs.requests.back().overwritePrompt);
    const std::string expected = ExportFields(form->Image().Bytes()).FileBytes();
    EXPECT_EQ(ReadFile(Path("fields.TXT")), expected);
    EXPECT_NE(expected.find("Field 251 (3 bytes): 0A 1B 2C \r\n"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());

    // The bar moves at every 256th field number, from 256 to 16128, and then returns to 0, which
    // makes 64 signals. There is none for 0 at the start, because valueChanged is sent only when
    // the value differs.
    std::vector<int> expectedPositions;
    for (int id = 256; id < 16384; id += 256)
        expectedPositions.push_back(id);
    expectedPositions.push_back(0);
    EXPECT_EQ(positions, expectedPositions);
}

TEST_F(FindExtractTest, EnterInTheNumberBoxIsFindField)
{
    OpenImage();
    form->Edit1->setText(QStringLiteral("251"));
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(MemoLines().value(0), QStringLiteral("Field: 251"));
    EXPECT_EQ(form->He->SelStart(), 0x1238);
    EXPECT_EQ(dialogs.beeps, 1);
}

// As Save proposes the open file, Extract proposes NAME.TXT beside it; a
// name chosen once is proposed again until the next Open.
TEST_F(FindExtractTest, ExtractProposesTheImagesNameWithTxtInItsFolder)
{
    const QString dumps = Path("dumps");
    ASSERT_TRUE(QDir().mkpath(dumps));
    // The name has two dots to show that only the last suffix is replaced.
    const QString dump = WriteFile("dumps/nokia.3310.bin", image);
    OpenThroughButton(dump);
    dialogs.Cancel();
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests.back().initialFileName, QDir(dumps).filePath(QStringLiteral("nokia.3310.TXT")));
    dialogs.Choose(Path("elsewhere.TXT"));
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    // Cancelling is a way to read the proposal without changing it, so the name chosen just before
    // is still there.
    dialogs.Cancel();
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(dialogs.requests.back().initialFileName, Path("elsewhere.TXT"));
    OpenImage();
    dialogs.Cancel();
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(dialogs.requests.back().initialFileName, Path("phone.TXT"));
    // Save's proposal stays the image itself.
    dialogs.Cancel();
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(dialogs.requests.back().initialFileName, imagePath);
}

TEST_F(FindExtractTest, ExtractReplacesAnExistingFile)
{
    OpenImage();
    // The old file is long, so any part of it left behind the new text would make the comparison
    // fail.
    const QString target = WriteFile("old.txt", std::string(100000, 'x'));
    dialogs.Choose(target);
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(ReadFile(target), ExportFields(form->Image().Bytes()).FileBytes());
}

TEST_F(FindExtractTest, CancellingTheExportWritesNothingAndResetsTheBar)
{
    OpenImage();
    dialogs.Cancel();
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    // One request is from opening the image, the other is the cancelled export.
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.TXT", "*.txt"}, QDir::Files), QStringList());
    EXPECT_EQ(form->Bar1->value(), 0);
}

TEST_F(FindExtractTest, ExtractWithoutAnImageAsksToOpenOneFirst)
{
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    // An opened file of zero bytes counts as no image, so the second click gets the same message
    // as the first.
    OpenThroughButton(WriteFile("empty.bin", std::string()));
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const RecordedMessage &m : dialogs.messages)
        EXPECT_EQ(m.text, "    Open first bin file....    ");
    EXPECT_EQ(dialogs.requests.size(), 1u) << "only the Open dialog was shown";
}

TEST_F(FindExtractTest, AnExportThatCannotBeWrittenLeavesNoFileBehind)
{
    OpenImage();
    QStringList targets{Path("no-such-folder/fields.txt")};
    // Root writes into read-only folders, so that case needs another user.
    if (geteuid() != 0) {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("locked"));
        QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        targets << Path("locked/fields.txt");
    }
    for (const QString &target : targets) {
        dialogs.messages.clear();
        dialogs.Choose(target);
        QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u) << target.toStdString();
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        // Only the first line is compared, as more text may follow it.
        EXPECT_EQ(dialogs.messages[0].text.section('\n', 0, 0), "Cannot create file " + target);
        EXPECT_FALSE(QFileInfo::exists(target));
        // The folder has to be empty as well, so a partly written file under another name would be
        // noticed. A folder that doesn't exist also gives an empty list.
        EXPECT_TRUE(QDir(QFileInfo(target).path()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(FindExtractTest, AClickInTheEmptyStartDocumentShowsAddressZero)
{
    form->He->OnClick(form->He);
    form->He->OnMouseUp(form->He, Qt::LeftButton, Qt::NoModifier, 10, 10);
    EXPECT_EQ(form->Status->PanelText(2), "ADR 0x0000");
    // Without a selection the panel counts one byte, even though this document has none.
    EXPECT_EQ(form->Status->PanelText(3), "Sel. 0x0001 bytes");
}

TEST_F(FindExtractTest, ClicksAndReleasesInTheEditorFillTheLastTwoPanels)
{
    OpenImage();
    struct Case {
        int selStart;
        int selEnd; // -1: no selection
        QString address;
        QString selection;
    };
    // Addresses are padded to four hex digits and grow to five when needed, so 499 becomes 0x01F3.
    // Both ends of a selection count: 0x10020 to 0x10025 is six bytes. Selected backwards the size
    // is the same, but the address shown is the point where the selection began.
    const Case cases[] = {
        {0, -1, "ADR 0x0000", "Sel. 0x0001 bytes"},
        {499, -1, "ADR 0x01F3", "Sel. 0x0001 bytes"},
        {0x10020, 0x10025, "ADR 0x10020", "Sel. 0x0006 bytes"},
        {0x10025, 0x10020, "ADR 0x10025", "Sel. 0x0006 bytes"},
    };
    for (const Case &c : cases) {
        form->He->SetSelStart(c.selStart);
        if (c.selEnd >= 0)
            form->He->SetSelEnd(c.selEnd);
        // Raised by the editor on a left click and on a button release.
        form->He->OnClick(form->He);
        form->He->OnMouseUp(form->He, Qt::RightButton, Qt::NoModifier, 10, 10);
        EXPECT_EQ(form->Status->PanelText(2), c.address);
        EXPECT_EQ(form->Status->PanelText(3), c.selection);
    }
}

} // namespace
} // namespace quorvane::testing
