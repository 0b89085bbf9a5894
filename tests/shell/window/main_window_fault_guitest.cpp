// The window when the disk lets the user down: saving and exporting into a
// full file system, a read-only target or folder, a folder that vanished, a
// target that is a link; a temporary folder that cannot take the document;
// the opened BIN file removed or shortened behind the window's back; a file
// larger than the editor can address. The user's files stay intact, the
// window stays usable, and where the user must act a message says what
// failed and why.

#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"
#include "shell/fields/field_export.h"
#include "shell/fields/memory_image.h"
#include "support/fault_folders.h"
#include "support/scoped_env.h"

#include <QProgressBar>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Each test starts with a 4096-byte image open in the window, field 31 planted at 0x100. A test
// then sets up one fault, presses the window's own buttons and checks three things: the message
// shown, the files on disk and the state of the window. TakeMessage and ExpectUsable carry the
// checks the tests share.
class WindowFaultTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_bytes = ImageBuilder(4096).Plant(0x100, 31, {0x10, 0x20, 0x30, 0x40}).Bytes();
        m_source = WriteFile("phone.bin", m_bytes);
        OpenThroughButton(m_source);
        // TakeMessage counts what has gathered in the list, so it has to be empty when a test
        // begins.
        ASSERT_TRUE(dialogs.messages.empty());
    }

    // Types two hex digits over byte `offset` in the editor.
    void TypeAt(int offset, const char *digits)
    {
        // The keys go in at the selection start, so it is placed first; two digits make up one
        // byte, and the length stays as it was.
        form->He->SetSelStart(offset);
        QTest::keyClicks(form->He, digits);
    }
    void SaveThroughButton(const QString &path)
    {
        // The path is queued before the click, because the click itself asks for the file and
        // needs the answer waiting.
        dialogs.Choose(path);
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    }
    void ExportThroughButton(const QString &path)
    {
        dialogs.Choose(path);
        QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    }
    static QString Q(const fs::path &path) { return QString::fromStdString(path.string()); }
    [[nodiscard]] fs::path Dir() const { return fs::path(m_dir.path().toStdString()); }
    // The one message shown since the last call, or a failure.
    [[nodiscard]] RecordedMessage TakeMessage()
    {
        EXPECT_EQ(dialogs.messages.size(), 1u);
        RecordedMessage message = dialogs.messages.empty() ? RecordedMessage{MessageKind::Information, QString()}
                                                           : dialogs.messages.back();
        // Emptied so that the next call counts from zero again; a message that no test takes makes
        // a later count wrong.
        dialogs.messages.clear();
        return message;
    }
    // Works on its own copy, so m_bytes stays as opened and calls can be nested to change several
    // bytes.
    std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) const
    {
        bytes[at] = value;
        return bytes;
    }
    [[nodiscard]] std::string Text(const std::vector<std::uint8_t> &bytes) const
    {
        return std::string(bytes.begin(), bytes.end());
    }
    // The window still answers: Find Field reports the record of the image
    // as opened.
    void ExpectUsable()
    {
        // Field 31 is planted at 0x100 and reported at 0x0104, four bytes further on. Tests that
        // call this have to leave that record alone in the editor.
        FindField("31");
        EXPECT_EQ(MemoLines().value(2), "ADDR: 0104");
        dialogs.beeps = 0;
    }

    // The image as first written to m_source. It is not altered after SetUp: expected file
    // contents are derived from it.
    std::vector<std::uint8_t> m_bytes;
    QString m_source;
};

// Takes the place of the write call during a save and fails as write(2) does: -1 returned, the
// cause in errno. ENOSPC is what yields the "No space left on device" text expected below.
ssize_t FullDisk(int, const void *, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

// Every case that can be arranged goes through the same round: edit a byte, bring the fault about,
// save and fail, check that nothing was lost, then save the same edit elsewhere with success.
TEST_F(WindowFaultTest, FailedSaveNamesTheFileAndTheReasonAndKeepsEverything)
{
    ReadOnlyFolder readOnly(Dir());
    const fs::path good = Dir() / "good.bin";
    struct Case {
        const char *name;
        std::function<fs::path()> arrange; // empty path: not possible here
        // Null where the wording is left open; the test then only asks that some reason is given.
        const char *reason;
    };
    const Case cases[] = {
        {"full file system (injected)",
         [&] {
             // The target is the opened file itself, so this case also shows that a save failing
             // midway leaves the original whole. The function stays set until the round clears it.
             form->He->Document().SetSaveWriteFunction(FullDisk);
             return Dir() / "phone.bin";
         },
         "No space left on device"},
        {"read-only target",
         [&] {
             if (!readOnly.Available())
                 return fs::path();
             // The file has to be there before the folder is sealed, as nothing can be created in
             // it afterwards.
             std::ofstream(readOnly.Plant("target.bin")) << "kept";
             readOnly.Seal();
             return readOnly.Path("target.bin");
         },
         nullptr},
        {"folder that vanished",
         [&] {
             fs::create_directory(Dir() / "gone");
             fs::remove(Dir() / "gone");
             return Dir() / "gone" / "phone.bin";
         },
         "No such file or directory"},
    };
    // Raised before use, so the cases type at bytes 3, 4 and 5, well below the field at 0x100 that
    // ExpectUsable looks up.
    int offset = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A byte of its own each time, so every case has an edit to save.
        ++offset;
        TypeAt(offset, "5a");
        const fs::path target = c.arrange();
        // A case skipped here leaves its typed byte unsaved in the document; it simply goes along
        // with the next case's save.
        if (target.empty()) {
            std::cout << "not tried: " << c.name << ": " << kNoReadOnlyFolder << '\n';
            continue;
        }
        // Read after the fault is arranged and before the save. In the vanished folder there is no
        // file, and the two reads still have to agree.
        const std::string before = ReadFile(Q(target));

        SaveThroughButton(Q(target));

        const RecordedMessage message = TakeMessage();
        EXPECT_EQ(message.kind, MessageKind::Error);
        // The first line of the message names the action and the path; everything after the first
        // line break is the reason.
        EXPECT_EQ(message.text.section('\n', 0, 0), "Cannot save file " + Q(target));
        if (c.reason) {
            EXPECT_EQ(message.text.section('\n', 1), c.reason);
        } else {
            EXPECT_FALSE(message.text.section('\n', 1).isEmpty());
        }
        EXPECT_EQ(ReadFile(Q(target)), before);
        EXPECT_EQ(ReadFile(m_source), Text(m_bytes));
        // The failed save must not mark the edits as saved.
        EXPECT_TRUE(form->He->Modified());
        ExpectUsable();

        // With the fault gone the same edits save.
        form->He->Document().SetSaveWriteFunction({});
        // Saved to a file of its own, so phone.bin still equals m_bytes when the next case
        // compares it.
        SaveThroughButton(Q(good));
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(ReadFile(Q(good)).at(static_cast<std::size_t>(offset)), '\x5A');
        EXPECT_FALSE(form->He->Modified());
    }
}

TEST_F(WindowFaultTest, SaveBeforeAnyOpenSaysThereIsNothingToSave)
{
    // A second window that has opened nothing. It shares the fixture's dialogs, so TakeMessage
    // sees its messages too.
    TForm1 fresh(&dialogs);
    fresh.show();
    dialogs.Choose(Path("nothing.bin"));
    QTest::mouseClick(fresh.SpeedButton3, Qt::LeftButton);
    const RecordedMessage message = TakeMessage();
    EXPECT_EQ(message.text, "Cannot save file " + Path("nothing.bin") + "\nThere is no document to save: open a file first.");
    EXPECT_FALSE(QFileInfo::exists(Path("nothing.bin")));
}

TEST_F(WindowFaultTest, FailedExportLeavesNoFileAndTheBarAtRest)
{
    ReadOnlyFolder readOnly(Dir());
    const auto full = NearlyFullFolder();
    // Set only if the full file system case ran; the end of the test uses it to know whether there
    // is something to check and remove.
    std::optional<fs::path> filler;
    struct Case {
        const char *name;
        std::function<fs::path()> arrange;
        const char *reason;
        const char *missing; // why arrange may find the fault impossible here
    };
    const Case cases[] = {
        {"folder that vanished",
         [&] {
             fs::create_directory(Dir() / "gone");
             fs::remove(Dir() / "gone");
             return Dir() / "gone" / "fields.txt";
         },
         "No such file or directory", ""},
        {"read-only folder",
         [&] {
             if (!readOnly.Available())
                 return fs::path();
             readOnly.Seal();
             return readOnly.Path("fields.txt");
         },
         nullptr, kNoReadOnlyFolder},
        {"full file system",
         [&] {
             if (!full)
                 return fs::path();
             // Takes all the room but a few bytes.
             filler = *full / "filler";
             std::ofstream out(*filler, std::ios::binary);
             const std::string block(4096, 'x');
             // Flushing after each block brings the write error out at once; left in the stream's
             // buffer, it could go unnoticed until later. The loop ends at the first block that
             // does not fit.
             while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
             }
             return *full / "fields.txt";
         },
         "No space left on device", kNoFullFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Run when the case's turn comes, not when the table is built, so one case's fault is not
        // yet there during the cases before it.
        const fs::path target = c.arrange();
        if (target.empty()) {
            std::cout << "not tried: " << c.name << ": " << c.missing << '\n';
            continue;
        }
        ExportThroughButton(Q(target));
        const RecordedMessage message = TakeMessage();
        EXPECT_EQ(message.kind, MessageKind::Error);
        EXPECT_EQ(message.text.section('\n', 0, 0), "Cannot create file " + Q(target));
        if (c.reason) {
            EXPECT_EQ(message.text.section('\n', 1), c.reason);
        }
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(form->Bar1->value(), 0);
        ExpectUsable();
    }
    if (filler) {
        // Nothing half-written beside the target either.
        EXPECT_EQ(std::distance(fs::directory_iterator(*full), fs::directory_iterator()), 1);
        fs::remove(*filler);
    }
    // After all the failures, an export to a writable folder must still work in the same window.
    ExportThroughButton(Path("fields.txt"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(QFileInfo::exists(Path("fields.txt")));
}

TEST_F(WindowFaultTest, SaveAndExportThroughALinkWriteTheFileItNamesAndKeepTheLink)
{
    fs::create_directory(Dir() / "real");
    std::ofstream(Dir() / "real" / "image.bin") << "old";
    std::ofstream(Dir() / "real" / "fields.txt") << "old";
    // A relative link, resolved from the folder it lies in; the next one is absolute, so both
    // kinds are followed.
    fs::create_symlink("real/image.bin", Dir() / "image.bin");
    fs::create_symlink(Dir() / "real" / "fields.txt", Dir() / "fields.txt");

    TypeAt(0, "c3");
    SaveThroughButton(Path("image.bin"));
    ExportThroughButton(Path("fields.txt"));

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(fs::is_symlink(Dir() / "image.bin"));
    EXPECT_TRUE(fs::is_symlink(Dir() / "fields.txt"));
    EXPECT_EQ(ReadFile(Path("real/image.bin")), Text(WithByte(m_bytes, 0, 0xC3)));
    // Compared with the exporter's own output for the window's image: what is tested is where the
    // bytes land, not their format.
    EXPECT_EQ(ReadFile(Path("real/fields.txt")), ExportFields(form->Image().Bytes()).FileBytes());
}

TEST_F(WindowFaultTest, UnwritableTemporaryFolderIsNamedAtStartAndWhenAFileIsOpened)
{
    ReadOnlyFolder readOnly(Dir());
    if (!readOnly.Available())
        GTEST_SKIP() << kNoReadOnlyFolder;
    readOnly.Seal();
    ScopedEnv env;
    // Set before the window is constructed, so that it meets the sealed folder from its very
    // start.
    env.Set("TMPDIR", readOnly.Path("").string());
    env.Set("XDG_STATE_HOME", readOnly.Path("").string());
    TForm1 window(&dialogs);
    window.show();

    // A failed start is reported but does not end the window: the test goes on to open a file in
    // it. Taking the message here lets the next one be counted alone.
    EXPECT_FALSE(window.StartUp());
    const RecordedMessage atStart = TakeMessage();
    EXPECT_EQ(atStart.kind, MessageKind::Error);
    EXPECT_TRUE(atStart.text.startsWith("Cannot create temporary file")) << atStart.text.toStdString();
    EXPECT_TRUE(atStart.text.contains(Q(readOnly.Path("")))) << atStart.text.toStdString();

    dialogs.Choose(m_source);
    QTest::mouseClick(window.SpeedButton2, Qt::LeftButton);

    const RecordedMessage message = TakeMessage();
    EXPECT_EQ(message.kind, MessageKind::Error);
    EXPECT_TRUE(message.text.startsWith("Cannot create temporary file")) << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(Q(readOnly.Path("")))) << message.text.toStdString();
    EXPECT_TRUE(message.text.contains("TMPDIR")) << message.text.toStdString();
    // Nothing changed, and the window still answers.
    EXPECT_EQ(window.Status->PanelText(0), "File:");
    EXPECT_EQ(window.Status->PanelText(1), "Size");
    EXPECT_EQ(window.Image().ImageSize(), 0);
    EXPECT_EQ(window.He->GetDataSize(), 0);
    QTest::mouseClick(window.SpeedButton4, Qt::LeftButton);
    // With no document open, the export button answers with this hint, which shows that the
    // refused file was not half opened.
    EXPECT_EQ(TakeMessage().text, "    Open first bin file....    ");
}

TEST_F(WindowFaultTest, BinFileRemovedWhileOpenIsWrittenAgainOnSave)
{
    fs::remove(m_source.toStdString());
    // The field is still found with the BIN file gone, so the window does not need the file on
    // disk to go on working.
    ExpectUsable();
    TypeAt(1, "11");
    SaveThroughButton(m_source);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(ReadFile(m_source), Text(WithByte(m_bytes, 1, 0x11)));

    // Removed once more after a save to it: nothing is left to back up, and
    // the save still goes through.
    fs::remove(m_source.toStdString());
    TypeAt(1, "22");
    SaveThroughButton(m_source);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(ReadFile(m_source), Text(WithByte(m_bytes, 1, 0x22)));
    // Both saves began with phone.bin missing, so neither had anything to back up.
    EXPECT_FALSE(QFileInfo::exists(Path("phone.bak")));
}

TEST_F(WindowFaultTest, BinFileShortenedWhileOpenIsBackedUpAsItWasOnDisk)
{
    TypeAt(1, "11");
    SaveThroughButton(m_source);
    fs::resize_file(m_source.toStdString(), 10);
    const std::string shortened = ReadFile(m_source);
    ExpectUsable();

    // Byte 4000 lies far beyond the 10 bytes left on disk; the saved file can only be right if the
    // whole document is written, not just the part still in the file.
    TypeAt(4000, "ee");
    // Changed behind the window's back: overwriting it is the user's choice.
    dialogs.QueueAnswer(Answer::Yes);
    SaveThroughButton(m_source);

    EXPECT_TRUE(dialogs.messages.empty());
    // Exactly one question in all: the first save, with the file unchanged on disk, asked nothing.
    // ASSERT, because front() needs an entry.
    ASSERT_EQ(dialogs.questions.size(), 1U);
    EXPECT_TRUE(dialogs.questions.front().text.startsWith("phone.bin changed on disk"));
    EXPECT_EQ(ReadFile(Path("phone.bak")), shortened);
    EXPECT_EQ(ReadFile(m_source), Text(WithByte(WithByte(m_bytes, 1, 0x11), 4000, 0xEE)));
}

TEST_F(WindowFaultTest, FileLargerThanTheEditorHoldsIsRefusedAndNothingChanges)
{
    // Sparse: no room taken on disk, and never read.
    for (const std::uintmax_t size : {std::uintmax_t{1} << 31, std::uintmax_t{3} << 31}) {
        SCOPED_TRACE(size);
        const QString huge = Path("huge.bin");
        // resize_file needs an existing file, so an empty one is created first.
        std::ofstream(huge.toStdString()).close();
        fs::resize_file(huge.toStdString(), size);
        OpenThroughButton(huge);
        const RecordedMessage message = TakeMessage();
        EXPECT_EQ(message.kind, MessageKind::Error);
        EXPECT_EQ(message.text, "Cannot open file " + huge + "\nThe file holds " + QString::number(size) +
                                    " bytes; the editor opens files of at most 2147483647 bytes (2 GiB - 1).");
        EXPECT_EQ(form->Status->PanelText(0), m_source);
        EXPECT_EQ(form->Status->PanelText(1), "4096bytes");
        EXPECT_EQ(form->He->GetDataSize(), 4096);
        ExpectUsable();
        fs::remove(huge.toStdString());
    }
}

// A pipe used to hang the window for good and a device was read for
// seconds into the temporary folder; both are refused at once now.
TEST_F(WindowFaultTest, WhatIsNotARegularFileIsRefusedAtOnceAndNothingChanges)
{
    const QString fifo = Path("pipe.bin");
    // An ordinary open of a pipe for reading waits until somebody writes, and nobody does here: if
    // the kind of file were not checked first, the test would hang rather than fail.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const struct {
        const char *name;
        QString path;
        QString reason;
    } cases[] = {
        {"Fifo", fifo, "It is a named pipe (FIFO); only regular files are opened."},
        {"CharacterDevice", "/dev/zero", "It is a character device; only regular files are opened."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenThroughButton(c.path);
        const RecordedMessage message = TakeMessage();
        EXPECT_EQ(message.kind, MessageKind::Error);
        EXPECT_EQ(message.text, "Cannot open file " + c.path + "\n" + c.reason);
        EXPECT_EQ(form->Status->PanelText(0), m_source);
        EXPECT_EQ(form->He->GetDataSize(), 4096);
        ExpectUsable();
    }
}

TEST_F(WindowFaultTest, DescriptionFileThatIsNoSaneFileIsSkippedWithANote)
{
    const QString fifo = Path("infos-pipe.ini");
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString huge = Path("infos-huge.ini");
    std::ofstream(huge.toStdString()) << "[Field Infos]\n31=Big\n";
    // 16 MiB is 16777216 bytes, so this is one too many. The start of the file is a valid
    // description, which leaves the size as the only ground for skipping it.
    fs::resize_file(huge.toStdString(), (std::uintmax_t{16} << 20) + 1);
    const struct {
        const char *name;
        QString path;
        QString reason;
    } cases[] = {
        {"Fifo", fifo, "It is a named pipe (FIFO); only regular files are opened."},
        {"OverSixteenMiB", huge, "It holds 16777217 bytes; description files of at most 16 MiB are read."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->SetInfosFileName(c.path);
        FindField("31");
        const RecordedMessage message = TakeMessage();
        // A note and not an error: the search itself succeeds, and the field's address is reported
        // without the descriptions.
        EXPECT_EQ(message.kind, MessageKind::Information);
        EXPECT_EQ(message.text, "Field descriptions are not read from " + c.path + "\n" + c.reason);
        EXPECT_EQ(MemoLines().value(2), "ADDR: 0104");
    }
}

} // namespace
} // namespace quorvane::testing
