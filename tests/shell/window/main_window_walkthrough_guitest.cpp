// The README's walkthrough, driven through the window with real clicks and
// keys: open, find field 0, export, click and edit a byte, save twice with a
// backup the second time.
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/key_state.h"
#include "platform/toolkit/status_bar.h"
#include "shell/fields/field_export.h"

#include <QFileInfo>

namespace quorvane::testing {
namespace {

class WalkthroughTest : public WindowTest {
protected:
    void SetUp() override
    {
        KeyState::Instance().Reset();
        WindowTest::SetUp();
        image = ImageBuilder(4096).Plant(0x100, 0, {0x08, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43}).Bytes();
        imagePath = WriteFile("phone.bin", image);
    }
    void TearDown() override { KeyState::Instance().Reset(); }

    // Centre of the first hex digit of a byte on the editor's surface; the
    // row must be in view.
    [[nodiscard]] QPoint HexCellOf(int offset) const
    {
        const GridCell cell = form->He->OffsetToCell(offset, false);
        return form->He->CellRect(cell.col, cell.row).center();
    }
    void ClickByte(int offset) { QTest::mouseClick(form->He->viewport(), Qt::LeftButton, {}, HexCellOf(offset)); }
    void SaveAs(const QString &path)
    {
        dialogs.Choose(path);
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    }

    std::vector<std::uint8_t> image;
    QString imagePath;
};

TEST_F(WalkthroughTest, OpenFindExportEditAndSaveWithABackup)
{
    OpenThroughButton(imagePath);
    FindField("0");
    EXPECT_EQ(MemoLines().value(5), "IMEI: 312345678901234");

    dialogs.Choose(Path("fields.txt"));
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(ReadFile(Path("fields.txt")), ExportFields(form->Image().Bytes()).FileBytes());

    // Back to the top of the document, then click byte 0x20 and type over it.
    form->He->SetSelStart(0);
    ClickByte(0x20);
    EXPECT_EQ(form->Status->PanelText(2), "ADR 0x0020");
    EXPECT_EQ(form->Status->PanelText(3), "Sel. 0x0001 bytes");
    QTest::keyClicks(form->He, "AB");

    const std::string original(image.begin(), image.end());
    std::string edited = original;
    edited[0x20] = static_cast<char>(0xAB);

    // The first save over the opened file keeps no backup.
    SaveAs(imagePath);
    EXPECT_EQ(ReadFile(imagePath), edited);
    EXPECT_FALSE(QFileInfo::exists(Path("phone.bak")));

    // A further edit saved to the same name keeps the file as it was.
    ClickByte(0x21);
    QTest::keyClicks(form->He, "cd");
    std::string twice = edited;
    twice[0x21] = static_cast<char>(0xCD);
    SaveAs(imagePath);
    EXPECT_EQ(ReadFile(imagePath), twice);
    EXPECT_EQ(ReadFile(Path("phone.bak")), edited);
    EXPECT_TRUE(dialogs.messages.empty());

    // Find Field still reads the image as it was opened.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), form->Image().Bytes().begin()));
}

TEST_F(WalkthroughTest, DraggingOverARowShowsTheSelectionSize)
{
    OpenThroughButton(imagePath);
    // Bytes 0x10 to 0x19: all in view at the window's first size.
    QTest::mousePress(form->He->viewport(), Qt::LeftButton, {}, HexCellOf(0x10));
    QTest::mouseMove(form->He->viewport(), HexCellOf(0x14));
    QTest::mouseMove(form->He->viewport(), HexCellOf(0x19));
    QTest::mouseRelease(form->He->viewport(), Qt::LeftButton, {}, HexCellOf(0x19));
    EXPECT_EQ(form->Status->PanelText(2), "ADR 0x0019");
    EXPECT_EQ(form->Status->PanelText(3), "Sel. 0x000A bytes");
}

} // namespace
} // namespace quorvane::testing
