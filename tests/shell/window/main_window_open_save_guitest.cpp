/*
 * Opens and saves files through the main window and checks that the status panels, the field
 * image, the editor and the memo agree afterwards. Files come in by the Open button, by OpenFile
 * or by drag and drop. File dialogs and message boxes are answered and recorded by the fixture's
 * dialogs object, so a test sets the answer before the click and reads the requests and messages
 * after it. Failed and cancelled opens are tried with a good file already loaded, which shows that
 * its state survives.
 */
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"
#include "shell/fields/memory_image.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <fstream>
#include <string>

namespace quorvane::testing {
namespace {

class OpenSaveTest : public WindowTest {
protected:
    // The size panel has no blank between number and unit, as in "100bytes".
    void ExpectStatus(const QString &file, const QString &size)
    {
        EXPECT_EQ(form->Status->PanelText(0), file);
        EXPECT_EQ(form->Status->PanelText(1), size);
    }
};

TEST_F(OpenSaveTest, OpenFillsTheImageTheEditorAndTheFirstTwoPanels)
{
    const auto bytes = ImageBuilder(262144).Plant(0x1234, 251, {0x0A, 0x1B, 0x2C}).Bytes();
    const QString path = WriteFile("phone.bin", bytes);
    // Marked before the open, so that a memo or edit box cleared by it would be noticed.
    form->Memo1->setPlainText("kept");
    form->Edit1->setText("77");

    OpenThroughButton(path);

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].mode, FileDialogMode::Open);
    EXPECT_EQ(dialogs.requests[0].nameFilters, QStringList({"BIN Files (*.bin)", "ALL Files (*)"}));
    EXPECT_TRUE(dialogs.messages.empty());
    ExpectStatus(path, "262144bytes");
    EXPECT_EQ(form->Image().ImageSize(), 262144);
    // The sizes were compared just above; this checks the content from the first byte to the last.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), form->Image().Bytes().begin()));
    EXPECT_EQ(form->He->GetCursorPos(), 0);
    // Open leaves the memo, the edit box and the last two panels alone.
    EXPECT_EQ(form->Memo1->toPlainText(), "kept");
    EXPECT_EQ(form->Edit1->text(), "77");
    EXPECT_EQ(form->Status->PanelText(2), "");
}

TEST_F(OpenSaveTest, CancellingTheOpenDialogChangesNothing)
{
    const QString path = WriteFile("first.bin", ImageBuilder(100).Bytes());
    OpenThroughButton(path);
    // The answer has to be set before the click, since the dialog is asked for during it.
    dialogs.Cancel();
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    ExpectStatus(path, "100bytes");
    EXPECT_EQ(form->Image().ImageSize(), 100);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OpenSaveTest, AnEmptyFileOpensWithSizeZero)
{
    // A 100-byte file goes first, so a size of zero must come from the empty file and not from a
    // window that never held one.
    OpenThroughButton(WriteFile("full.bin", ImageBuilder(100).Bytes()));
    const QString empty = WriteFile("empty.bin", std::string());
    OpenThroughButton(empty);
    ExpectStatus(empty, "0bytes");
    EXPECT_EQ(form->Image().ImageSize(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OpenSaveTest, AFileThatCannotBeReadLeavesEverythingAsItWas)
{
    const auto bytes = ImageBuilder(100).Plant(10, 31, {0x55}).Bytes();
    const QString good = WriteFile("good.bin", bytes);
    OpenThroughButton(good);
    // A path that does not exist and a folder: neither can be read as a file.
    const QString cases[] = {Path("missing.bin"), m_dir.path()};
    for (const QString &bad : cases) {
        dialogs.messages.clear();
        OpenThroughButton(bad);
        ASSERT_EQ(dialogs.messages.size(), 1u) << bad.toStdString();
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        // Only the first line of the message is compared; what follows it is left open.
        EXPECT_EQ(dialogs.messages[0].text.section('\n', 0, 0), "Cannot open file " + bad);
        ExpectStatus(good, "100bytes");
        EXPECT_EQ(form->Image().ImageSize(), 100);
    }
    // The window still works: Find Field sees the image of the good file.
    FindField("31");
    // The record is planted at 10 and its data starts four bytes later, at 14 (0x0E). value()
    // gives an empty string when the memo has fewer lines, so a short memo fails the check instead
    // of reading out of range.
    EXPECT_EQ(MemoLines().value(2), "ADDR: 000E");
}

TEST_F(OpenSaveTest, AnImageLargerThanTheCapacityOpensInFullAndIsSaidInTheMemoWithoutABox)
{
    // Field 5 lies near the start, while field 6 begins at ImageCapacity + 900, inside the file
    // but past what the image holds.
    const std::size_t size = static_cast<std::size_t>(ImageCapacity) + 1000;
    // A record beyond the capacity is in the editor but outside field searches.
    const auto bytes = ImageBuilder(size).Plant(100, 5, {1}).Plant(size - 100, 6, {2}).Bytes();
    const QString path = WriteFile("big.bin", bytes);
    const QString said = "The file is larger than 5,000,004 bytes. The editor shows all of it, "
                         "but Find Field and Extract cover only its first 5,000,004 bytes.";
    // The second pass shows that the notice comes with every open, and that it is added below the
    // memo's text instead of replacing it.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        form->Memo1->setPlainText("before");
        OpenThroughButton(path);
        EXPECT_TRUE(dialogs.messages.empty()) << "no box to click at every open";
        EXPECT_EQ(MemoLines(), (QStringList{"before", said}));
    }
    ExpectStatus(path, QString::number(size) + "bytes");
    EXPECT_EQ(form->Image().ImageSize(), ImageCapacity);
    // The editor holds every byte: its last one can be selected.
    form->He->SetSelStart(static_cast<int>(size) - 1);
    EXPECT_EQ(form->He->GetCursorPos(), static_cast<int>(size) - 1);

    // Find Field says it again where it matters: a field it did not find
    // may lie beyond the image.
    FindField("5");
    // A field that was found needs no warning about coverage. Its data is at 100 + 4 = 104 (0x68).
    EXPECT_EQ(MemoLines().value(2), "ADDR: 0068");
    EXPECT_FALSE(form->Memo1->toPlainText().contains("covered only"));
    FindField("6");
    // mid(2) skips the two lines ahead of the result; the whole remainder is compared, so an extra
    // line would fail.
    EXPECT_EQ(MemoLines().mid(2), (QStringList{"Field not found", "Find Field covered only the file's first 5,000,004 bytes."}));

    // So does Extract, under whatever the memo holds.
    dialogs.Choose(Path("fields.txt"));
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_FALSE(ReadFile(Path("fields.txt")).empty());
    EXPECT_EQ(MemoLines().last(), "Extract covered only the file's first 5,000,004 bytes.");
    EXPECT_TRUE(dialogs.messages.empty());

    // A file within the capacity says none of it.
    const QString small = WriteFile("small.bin", ImageBuilder(1000).Plant(100, 6, {2}).Bytes());
    form->Memo1->clear();
    OpenThroughButton(small);
    EXPECT_EQ(form->Memo1->toPlainText(), "");
    FindField("7");
    EXPECT_EQ(MemoLines().mid(2), QStringList{"Field not found"});
}

TEST_F(OpenSaveTest, OpenFileOpensAsOpenDoesWithoutTheDialog)
{
    const QString path = WriteFile("start.bin", ImageBuilder(64).Bytes());
    EXPECT_TRUE(form->OpenFile(path));
    EXPECT_TRUE(dialogs.requests.empty());
    ExpectStatus(path, "64bytes");
    // A failed OpenFile returns false, shows one message and leaves the earlier file in the
    // panels.
    EXPECT_FALSE(form->OpenFile(Path("nothing-here.bin")));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    ExpectStatus(path, "64bytes");
}

TEST_F(OpenSaveTest, AFileDroppedOnTheWindowOpens)
{
    const QString path = WriteFile("dropped.bin", ImageBuilder(48).Bytes());
    // The drag events keep only a pointer to this data, so it has to outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    ExpectStatus(path, "48bytes");

    // On the memo it opens too, instead of being pasted as text.
    const QString second = WriteFile("second.bin", ImageBuilder(24).Bytes());
    QMimeData secondData;
    secondData.setUrls({QUrl::fromLocalFile(second)});
    QDragEnterEvent memoEnter(QPoint(10, 10), Qt::CopyAction, &secondData, Qt::LeftButton, Qt::NoModifier);
    // A scroll area gets its drag and drop events on the viewport, so they are sent there and not
    // to the memo itself.
    QCoreApplication::sendEvent(form->Memo1->viewport(), &memoEnter);
    EXPECT_TRUE(memoEnter.isAccepted());
    QDropEvent memoDrop(QPointF(10, 10), Qt::CopyAction, &secondData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Memo1->viewport(), &memoDrop);
    ExpectStatus(second, "24bytes");
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());

    // On the editor it opens as well.
    const QString third = WriteFile("third.bin", ImageBuilder(12).Bytes());
    QMimeData thirdData;
    thirdData.setUrls({QUrl::fromLocalFile(third)});
    QDragEnterEvent editorEnter(QPoint(10, 10), Qt::CopyAction, &thirdData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->He->viewport(), &editorEnter);
    EXPECT_TRUE(editorEnter.isAccepted());
    QDropEvent editorDrop(QPointF(10, 10), Qt::CopyAction, &thirdData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->He->viewport(), &editorDrop);
    ExpectStatus(third, "12bytes");

    // Several files, or none that is local, are not taken.
    QMimeData several;
    several.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(second)});
    QDragEnterEvent refused(QPoint(100, 300), Qt::CopyAction, &several, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that only a decision by the window can make the event accepted.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(OpenSaveTest, ADroppedFileNamedInAnotherEncodingOpens)
{
    // "é" in Latin-1, as a file manager sends it: escaped in the URL.
    const std::string raw = QFile::encodeName(QFileInfo(Path(QStringLiteral("x"))).absolutePath()).toStdString() + "/x\xE9-latin1.bin";
    const auto bytes = ImageBuilder(40).Bytes();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is dropped.
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), 40);
    // The fixture's folder is removed through QString names, which cannot
    // spell this one.
    const struct RemoveRaw {
        std::string name;
        ~RemoveRaw() { std::remove(name.c_str()); }
    } removeRaw{raw};
    QMimeData data;
    // Slashes stay as they are and the byte 0xE9 becomes %E9; each entry of a URI list ends with
    // CR LF.
    data.setData(QStringLiteral("text/uri-list"),
                 "file://" + QByteArray::fromStdString(raw).toPercentEncoding("/") + "\r\n");
    ASSERT_EQ(data.urls().size(), 1);
    // Confirms the premise: the name as Qt decodes it leads to no file, so the open below can
    // succeed only by way of the raw bytes.
    EXPECT_FALSE(QFile::exists(data.urls().front().toLocalFile()));

    QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form->Status->PanelText(1), "40bytes");
}

TEST_F(OpenSaveTest, SaveWritesTheEditorsDocumentAndCancelWritesNothing)
{
    const auto bytes = ImageBuilder(300).Bytes();
    OpenThroughButton(WriteFile("source.bin", bytes));

    dialogs.Cancel();
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(Path("copy.bin")));

    // A name typed without an extension gets ".bin".
    dialogs.Choose(Path("copy"));
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    // The last request is the one to look at, since the open and the cancelled save were recorded
    // before it.
    ASSERT_EQ(dialogs.requests.back().mode, FileDialogMode::Save);
    EXPECT_EQ(dialogs.requests.back().defaultSuffix, "bin");
    EXPECT_TRUE(dialogs.requests.back().overwritePrompt);
    // The path chosen was "copy", yet the content is expected under "copy.bin", byte for byte as
    // it was opened.
    EXPECT_EQ(ReadFile(Path("copy.bin")), std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(dialogs.messages.empty());
    // The image is not touched by a save.
    EXPECT_EQ(form->Image().ImageSize(), 300);
}

} // namespace
} // namespace quorvane::testing
