// The inspector (Ctrl+I) in the window: it follows the cursor and the
// selection's first byte through keys, Go to and edits, only while shown;
// its byte order stays switched for the window's life; values are
// selectable and copyable, and never cut.
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "shell/window/main_window_inspector_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <string_view>

namespace quorvane::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Field 0's data bytes at 0x104, as in the sample image, and a known word
// and float around them.
Bytes InspectorImage()
{
    Bytes bytes(0x200, 0x00);
    const Bytes field0{0x08, 0x3A, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43};
    std::ranges::copy(field0, bytes.begin() + 0x104);
    const Bytes word{0xFF, 0x7F, 0x00, 0x00, 0xC0, 0x3F};
    std::ranges::copy(word, bytes.begin() + 0x40);
    bytes[0x1FF] = 0x41;
    return bytes;
}

class InspectorTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        OpenThroughButton(WriteFile(QStringLiteral("phone.bin"), InspectorImage()));
        ASSERT_EQ(form->He->GetDataSize(), 0x200);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->He->setFocus();
    }
    InspectorDialog &OpenInspector()
    {
        // Closing a dialog hands the activation back a moment later.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
        form->He->setFocus();
        QTest::keyClick(form->He, Qt::Key_I, Qt::ControlModifier);
        InspectorDialog *dialog = InspectorBox(*form);
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog && dialog->isVisible());
        return *dialog;
    }
    // The dialog follows the editor's repaint, which comes with the event loop.
    static bool Shows(const InspectorDialog &dialog, std::string_view key, const QString &value)
    {
        return QTest::qWaitFor([&] { return dialog.Value(key) == value; }, 2000);
    }
};

TEST_F(InspectorTest, FollowsTheCursorTheSelectionAndEdits)
{
    InspectorDialog &dialog = OpenInspector();
    EXPECT_EQ(dialog.Value("offset"), QStringLiteral("0x0000 (0)"));
    // The keyboard stays with the editor.
    EXPECT_EQ(QApplication::focusWidget(), form->He);

    form->He->GoToOffset(0x104);
    EXPECT_TRUE(Shows(dialog, "offset", QStringLiteral("0x0104 (260)")));
    EXPECT_EQ(dialog.Value("imei"), QStringLiteral("312345678901234 (check digit correct)"));

    // Keys, a digit at a time: three to the left is at 0x102.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form->He, Qt::Key_Left);
    EXPECT_TRUE(Shows(dialog, "offset", QStringLiteral("0x0102 (258)")));
    EXPECT_EQ(dialog.Value("uint16"), QStringLiteral("0"));
    EXPECT_EQ(dialog.Value("uint32"), QStringLiteral("973602816"));

    // A selection made backwards: its first byte, not the cursor.
    form->He->SetSelStart(0x44);
    form->He->SetSelEnd(0x40);
    EXPECT_TRUE(Shows(dialog, "offset", QStringLiteral("0x0040 (64)")));
    EXPECT_EQ(dialog.Value("int16"), QStringLiteral("32767"));

    // Typed over in the hex pane: the document as edited, not the file.
    form->He->SetSelStart(0x40);
    QTest::keyClicks(form->He, QStringLiteral("80"));
    ASSERT_TRUE(form->He->Modified());
    form->He->SetSelStart(0x40);
    EXPECT_TRUE(Shows(dialog, "int16", QStringLiteral("32640")));
    EXPECT_EQ(dialog.Value("binary"), QStringLiteral("10000000"));

    // The last byte: nothing of two bytes or more.
    form->He->GoToOffset(0x1FF);
    EXPECT_TRUE(Shows(dialog, "offset", QStringLiteral("0x01FF (511)")));
    EXPECT_EQ(dialog.Value("ansi"), QStringLiteral("A"));
    EXPECT_EQ(dialog.Value("int16"), QStringLiteral("\u2014"));
    EXPECT_EQ(dialog.Value("imei"), QStringLiteral("\u2014"));
}

TEST_F(InspectorTest, HiddenItReadsNothingAndCatchesUpWhenShownAgain)
{
    InspectorDialog &dialog = OpenInspector();
    QTest::mouseClick(dialog.CloseButton, Qt::LeftButton);
    ASSERT_FALSE(dialog.isVisible());
    form->He->GoToOffset(0x104);
    QTest::qWait(50);
    EXPECT_EQ(dialog.Value("offset"), QStringLiteral("0x0000 (0)"));
    EXPECT_EQ(&OpenInspector(), &dialog);
    EXPECT_EQ(dialog.Value("offset"), QStringLiteral("0x0104 (260)"));
}

TEST_F(InspectorTest, ByteOrderSwitchesAndStaysForTheWindow)
{
    InspectorDialog &dialog = OpenInspector();
    form->He->GoToOffset(0x42);
    ASSERT_TRUE(Shows(dialog, "offset", QStringLiteral("0x0042 (66)")));
    EXPECT_EQ(dialog.Value("float32"), QStringLiteral("1.5"));
    EXPECT_EQ(dialog.Value("uint8"), QStringLiteral("0"));

    QTest::mouseClick(dialog.BigEndian, Qt::LeftButton);
    EXPECT_EQ(dialog.Order(), ByteOrder::Big);
    EXPECT_EQ(dialog.Value("float32"), QStringLiteral("6.8965e-41"));
    EXPECT_EQ(dialog.Value("uint16"), QStringLiteral("0"));
    EXPECT_EQ(dialog.Value("uint32"), QStringLiteral("49215"));

    // Closed and opened again, on another document: still big-endian.
    QTest::mouseClick(dialog.CloseButton, Qt::LeftButton);
    OpenThroughButton(WriteFile(QStringLiteral("other.bin"), Bytes{0x12, 0x34}));
    form->He->setFocus();
    InspectorDialog &again = OpenInspector();
    EXPECT_EQ(&again, &dialog);
    EXPECT_TRUE(again.BigEndian->isChecked());
    EXPECT_EQ(again.Value("uint16"), QStringLiteral("4660"));
    QTest::mouseClick(again.LittleEndian, Qt::LeftButton);
    EXPECT_EQ(again.Value("uint16"), QStringLiteral("13330"));
}

TEST_F(InspectorTest, ValuesAreSelectableAndCopyable)
{
    InspectorDialog &dialog = OpenInspector();
    form->He->GoToOffset(0x104);
    ASSERT_TRUE(Shows(dialog, "offset", QStringLiteral("0x0104 (260)")));
    QApplication::clipboard()->clear();

    // Selected with the mouse as a user would: a double click takes the digits.
    QLineEdit *imei = dialog.ValueField("imei");
    ASSERT_NE(imei, nullptr);
    EXPECT_TRUE(imei->isReadOnly());
    QTest::mouseDClick(imei, Qt::LeftButton, Qt::NoModifier, QPoint(20, imei->height() / 2));
    EXPECT_EQ(imei->selectedText(), QStringLiteral("312345678901234"));
    QTest::keyClick(imei, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("312345678901234"));

    QTest::mouseClick(dialog.CopyAllButton, Qt::LeftButton);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 18);
    EXPECT_TRUE(lines.contains(QStringLiteral("Offset\t0x0104 (260)"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("IMEI (field 0)\t312345678901234 (check digit correct)")));
}

TEST_F(InspectorTest, TheLongestValueIsNeverCut)
{
    // 32 full-width letters as UCS-2, and markup as UTF-8 shown as it is.
    Bytes bytes;
    for (int i = 0; i < 40; ++i) {
        bytes.push_back(0xFF);
        bytes.push_back(0x37);
    }
    const std::string markup = "<b>bold</b>";
    bytes.insert(bytes.end(), markup.begin(), markup.end());
    OpenThroughButton(WriteFile(QStringLiteral("wide.bin"), bytes));
    form->He->setFocus();
    InspectorDialog &dialog = OpenInspector();
    const QString wide(32, QChar(0xFF37));
    ASSERT_TRUE(Shows(dialog, "ucs2", wide));
    QTest::qWait(50);
    // A frameless line shows its text within two pixels of each side, and
    // the cursor after it: the whole text is in view, and the line inside
    // the dialog.
    for (const std::string_view key : {"ucs2", "imei", "gsm7", "uint64"}) {
        const QLineEdit *value = dialog.ValueField(key);
        EXPECT_GE(value->width() - 4, value->fontMetrics().horizontalAdvance(value->text()) + 1) << key;
        EXPECT_TRUE(dialog.rect().contains(value->geometry())) << key;
    }
    EXPECT_TRUE(dialog.findChildren<QScrollBar *>().isEmpty());

    form->He->GoToOffset(80);
    EXPECT_TRUE(Shows(dialog, "utf8", QString::fromStdString(markup)));
}

// The first column of a dark pixel in the line as drawn.
int FirstInkColumn(QLineEdit &line)
{
    QImage image(line.size(), QImage::Format_ARGB32);
    line.render(&image);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

TEST_F(InspectorTest, RightToLeftTextStaysAtTheLeft)
{
    // Hebrew letters as UTF-8, then a Latin word.
    OpenThroughButton(WriteFile(QStringLiteral("hebrew.bin"), Bytes{0xD7, 0x90, 0xD7, 0x91, 0xD7, 0x92, ' ', 'a'}));
    InspectorDialog &dialog = OpenInspector();
    ASSERT_TRUE(Shows(dialog, "utf8", QStringLiteral("\u05D0\u05D1\u05D2 a")));
    QLineEdit &utf8 = *dialog.ValueField("utf8");
    EXPECT_GE(FirstInkColumn(utf8), 0);
    EXPECT_LT(FirstInkColumn(utf8), 10);
}

} // namespace
} // namespace quorvane::testing
