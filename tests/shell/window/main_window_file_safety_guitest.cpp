// The window when it is told to go and when it starts again: a termination
// signal closes it without questions and keeps the edits, the next start
// offers them back; and an export never replaces the open image.

#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/posix/document_folder.h"
#include "platform/toolkit/status_bar.h"
#include "support/fault_folders.h"
#include "support/scoped_env.h"
#include "support/scoped_working_folder.h"

#include <QProgressBar>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh 4096-byte phone.bin and a state folder of its own. The windows under test
// are mostly built inside the tests, because a test needs one window to go and another to start in
// its place. They share the fixture's dialogs object, so questions and messages of an earlier
// window stay in its lists until a test clears them.
class WindowFileSafetyTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Leftovers of other tests in this program must not be offered here.
        m_env.Set("XDG_STATE_HOME", m_dir.path().toStdString());
        // The variable is set before the base set-up runs, so anything created there already sees
        // the private state folder.
        WindowTest::SetUp();
        // The edits of these tests go to bytes 0, 1 and 5, well before the field planted at 0x100.
        m_bytes = ImageBuilder(4096).Plant(0x100, 31, {0x10, 0x20, 0x30, 0x40}).Bytes();
        m_source = WriteFile("phone.bin", m_bytes);
    }
    // Each hex digit replaces half a byte, so "c3" at offset 0 turns that byte into 0xC3, while a
    // single digit is already an edit.
    void TypeAt(TForm1 &window, int offset, const char *digits)
    {
        window.He->SetSelStart(offset);
        QTest::keyClicks(window.He, digits);
    }
    // A window killed by a signal with the first byte of the image edited.
    void DieWithUnsavedEdits()
    {
        // The window lives only in this function. When it returns, the window is destroyed and
        // only what CloseForSignal left on disk remains for the next start. The return type has to
        // stay void, because ASSERT_TRUE returns from the function on failure.
        TForm1 dying(&dialogs);
        dying.show();
        ASSERT_TRUE(dying.OpenFile(m_source));
        TypeAt(dying, 0, "c3");
        dying.CloseForSignal();
    }
    // Lists all file names in the state folder. One kept document counts as two, the document
    // itself and its ".record" file. A folder that doesn't exist yet sets the error code and gives
    // an empty list instead of an exception.
    [[nodiscard]] std::vector<std::string> Documents() const
    {
        std::vector<std::string> names;
        std::error_code missing;
        for (const auto &entry :
             fs::directory_iterator(fs::path(m_dir.path().toStdString()) / "quorvane" / "documents", missing))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The image as it must look once the edit of DieWithUnsavedEdits is saved: byte 0 is 0xC3 and
    // all others are as in m_bytes. Change the two together.
    [[nodiscard]] std::string Edited() const
    {
        std::string bytes(m_bytes.begin(), m_bytes.end());
        bytes[0] = static_cast<char>(0xC3);
        return bytes;
    }

    ScopedEnv m_env;
    // The unedited image, against which the file on disk is compared to prove that nothing wrote
    // to it.
    std::vector<std::uint8_t> m_bytes;
    QString m_source;
};

TEST_F(WindowFileSafetyTest, SignalCloseKeepsOnlyModifiedDocumentsAndAsksNothing)
{
    // The unmodified round has to come first. Documents() counts everything in the folder, so the
    // two files left by the modified round would spoil the expected count of zero.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "modified" : "unmodified");
        auto window = std::make_unique<TForm1>(&dialogs);
        window->show();
        ASSERT_TRUE(window->OpenFile(m_source));
        if (edit)
            TypeAt(*window, 0, "c3");
        window->CloseForSignal();
        EXPECT_TRUE(window->ClosingForSignal());
        EXPECT_FALSE(window->isVisible());
        // The window is destroyed before the checks, so they also cover anything its destructor
        // might ask, report or leave in the folder.
        window.reset();
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_TRUE(dialogs.messages.empty());
        // A modified document stays with its record.
        EXPECT_EQ(Documents().size(), edit ? 2u : 0u);
    }
    // Keeping the edits must not write them to the image, not even in the modified round.
    EXPECT_EQ(ReadFile(m_source), std::string(m_bytes.begin(), m_bytes.end()));
}

// A file named on the command line after a recovery: the recovered edits
// are not dropped for it without the unsaved-changes question.
TEST_F(WindowFileSafetyTest, FileNamedAtStartAfterARecoveryAsksFirst)
{
    // "opened" is the result expected of OpenFileAfterQuestion, and "imageSaved" tells whether the
    // edits must have reached phone.bin by then.
    struct Case {
        const char *name;
        Answer answer;
        bool opened;
        bool imageSaved;
    };
    const Case cases[] = {
        {"cancel keeps the recovered edits", Answer::Cancel, false, false},
        {"discard opens the named file", Answer::Discard, true, false},
        {"save writes the edits, then opens", Answer::Save, true, true},
    };
    const std::vector<std::uint8_t> otherBytes = ImageBuilder(100).Bytes();
    const QString other = WriteFile("other.bin", otherBytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from the unedited image, whatever an earlier one saved to it.
        m_source = WriteFile("phone.bin", m_bytes);
        DieWithUnsavedEdits();
        dialogs.questions.clear();
        // This answer is for the recovery question of StartUp. The answer for the unsaved-changes
        // question is queued only after StartUp has returned.
        dialogs.QueueAnswer(Answer::Recover);
        TForm1 window(&dialogs);
        window.show();
        ASSERT_TRUE(window.StartUp());

        dialogs.QueueAnswer(c.answer);
        // Answering Save leads to the file dialog, so a path must be waiting there as well. The
        // other two answers show no dialog.
        if (c.imageSaved)
            dialogs.Choose(m_source);
        EXPECT_EQ(window.OpenFileAfterQuestion(other), c.opened);

        // The first question is the recovery offer and the second the one about unsaved changes. A
        // document left over from the round before would add another offer and break this count.
        ASSERT_EQ(dialogs.questions.size(), 2u);
        EXPECT_EQ(dialogs.questions[1].text, "Save changes to phone.bin?");
        EXPECT_EQ(window.Status->PanelText(0), c.opened ? other : m_source);
        // After Cancel the recovered edits are still open and unsaved. In the other two cases the
        // window holds the newly opened file, which has no changes.
        EXPECT_EQ(window.He->Modified(), !c.opened);
        EXPECT_EQ(ReadFile(m_source), c.imageSaved ? Edited() : std::string(m_bytes.begin(), m_bytes.end()));
        QFile::remove(Path("phone.bak"));
        window.CloseWithoutQuestion();
    }
}

// Runs through the three answers to the recovery offer, then starts a second window to see whether
// the edits are offered again. Only Cancel may leave them for later.
TEST_F(WindowFileSafetyTest, NextStartOffersTheEditsBack)
{
    struct Case {
        const char *name;
        Answer answer;
        bool recovered;
        bool keptForLater;
    };
    const Case cases[] = {
        {"recover", Answer::Recover, true, false},
        {"discard", Answer::Discard, false, false},
        {"cancel", Answer::Cancel, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DieWithUnsavedEdits();
        dialogs.questions.clear();
        dialogs.QueueAnswer(c.answer);
        TForm1 window(&dialogs);
        window.show();

        // StartUp returns true only when edits were recovered, so Discard and Cancel both give
        // false.
        EXPECT_EQ(window.StartUp(), c.recovered);

        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_TRUE(dialogs.questions[0].text.startsWith("Recover the unsaved edits of " + m_source + " from "))
            << dialogs.questions[0].text.toStdString();
        EXPECT_EQ(dialogs.questions[0].buttons,
                  (std::vector<Answer>{Answer::Recover, Answer::Discard, Answer::Cancel}));
        // Recovery alone doesn't write to the image. In the recovered case the edits reach it only
        // through the Save below.
        EXPECT_EQ(ReadFile(m_source), std::string(m_bytes.begin(), m_bytes.end()));
        if (c.recovered) {
            EXPECT_TRUE(window.He->Modified());
            EXPECT_EQ(window.Status->PanelText(0), m_source);
            EXPECT_EQ(window.Status->PanelText(1), "4096bytes");
            EXPECT_EQ(window.Image().ImageSize(), 4096);
            // Save goes to the image and backs it up first.
            dialogs.Choose(m_source);
            QTest::mouseClick(window.SpeedButton3, Qt::LeftButton);
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(ReadFile(m_source), Edited());
            EXPECT_EQ(ReadFile(Path("phone.bak")), std::string(m_bytes.begin(), m_bytes.end()));
            QFile::remove(Path("phone.bak"));
            // Save has changed the image, so it is written anew for the rounds that follow, which
            // compare it with m_bytes.
            m_source = WriteFile("phone.bin", m_bytes);
        } else {
            EXPECT_EQ(window.He->GetDataSize(), 0);
            EXPECT_EQ(window.Status->PanelText(0), "File:");
        }
        // What was not decided is offered again at the start after.
        dialogs.questions.clear();
        // The first window still exists here. In the recovered case this also shows that a start
        // beside it doesn't offer the same edits twice.
        TForm1 later(&dialogs);
        EXPECT_FALSE(later.StartUp());
        EXPECT_EQ(dialogs.questions.size(), c.keptForLater ? 1u : 0u);
        if (c.keptForLater) {
            // StartUp can be called again on the same window. This time it takes the Discard,
            // which clears what Cancel had kept, and still returns false because nothing is
            // recovered.
            dialogs.QueueAnswer(Answer::Discard);
            EXPECT_FALSE(later.StartUp());
        }
    }
}

// Recovered edits are on no disk but in the document: no undo, however far,
// makes the window forget them.
TEST_F(WindowFileSafetyTest, RecoveredEditsStayModifiedThroughUndo)
{
    DieWithUnsavedEdits();
    dialogs.QueueAnswer(Answer::Recover);
    auto window = std::make_unique<TForm1>(&dialogs);
    window->show();
    ASSERT_TRUE(window->StartUp());
    // One edit is followed by two undos, one more than the edits typed since the recovery. The
    // first takes the 7 at offset 5 back, and the second must neither remove the recovered 0xC3
    // nor clear the modified state. The content saved to kept.bin at the end confirms both.
    TypeAt(*window, 5, "7");
    QTest::keyClick(window->He, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window->He, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->He->Modified());

    // Closing asks; a signal keeps them for the next start.
    dialogs.questions.clear();
    dialogs.QueueAnswer(Answer::Cancel);
    // A cancelled question makes close() return false and the window stays, so the signal below
    // meets a window that is still open with its edits.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text, "Save changes to phone.bin?");
    window->CloseForSignal();
    // The first window has to be gone before the next one starts, as it would be after a real
    // signal.
    window.reset();
    dialogs.questions.clear();
    dialogs.QueueAnswer(Answer::Recover);
    TForm1 later(&dialogs);
    ASSERT_TRUE(later.StartUp());
    EXPECT_EQ(ReadFile(m_source), std::string(m_bytes.begin(), m_bytes.end()));
    // Saving under another name lets the test read the recovered content while phone.bin stays as
    // it was.
    dialogs.Choose(Path("kept.bin"));
    QTest::mouseClick(later.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(ReadFile(Path("kept.bin")), Edited());
}

// A state folder that cannot be used (open to others, as after a chmod, or
// another owner's, as after one sudo) sends the documents to the fallback
// in the temporary folder. Leftovers are looked for in both, and the window
// says once why the state folder is passed over, instead of nothing.
TEST_F(WindowFileSafetyTest, LeftoversOfBothFoldersAreOfferedAndAPassedOverStateFolderIsSaid)
{
    const fs::path tmp = fs::path(m_dir.path().toStdString()) / "tmp";
    fs::create_directory(tmp);
    // The fallback folder is looked for under TMPDIR, so pointing it into the test folder keeps
    // real leftovers of the user out of the counts.
    m_env.Set("TMPDIR", tmp.string());
    const fs::path state = fs::path(m_dir.path().toStdString()) / "quorvane" / "documents";
    // The name ends in the effective user id, for example "quorvane-1000" for user 1000.
    const fs::path fallback = tmp / ("quorvane-" + std::to_string(::geteuid()));
    // Creates the state folder if needed and sets its mode to 0755 when open or 0700 when not. The
    // permissions are replaced as a whole, so the umask has no influence on the mode named in the
    // notice.
    const auto openState = [&](bool open) {
        fs::create_directories(state);
        fs::permissions(state, open ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec
                                    : fs::perms::owner_all);
    };
    const QString notice = QString::fromStdString("The folder " + state.string() +
                                                  " is not used for unsaved edits: other users have access (mode "
                                                  "0755).\nThey are kept in " + fallback.string() + " instead");
    // The folder's mode is chosen twice, once before the edits are kept and once before the next
    // start. The first decides where they are written, the second whether the state folder is
    // read. In the last case they lie in a folder that is passed over, so they can't be offered
    // until it is mended.
    const struct {
        const char *name;
        bool openBeforeTheCrash; // the edits go to the fallback
        bool openAtTheStart;
        bool offered;
    } cases[] = {
        {"kept in the fallback, the state folder mended since", true, false, true},
        {"kept in the fallback, the state folder still open", true, true, true},
        {"left in the state folder, opened to others since", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both places are emptied, so the only leftover a round can find is its own.
        fs::remove_all(state);
        fs::remove_all(fallback);
        openState(c.openBeforeTheCrash);
        DieWithUnsavedEdits();
        // The fallback comes into being only when the state folder was passed over.
        EXPECT_EQ(fs::exists(fallback), c.openBeforeTheCrash);
        openState(c.openAtTheStart);

        dialogs.questions.clear();
        dialogs.messages.clear();
        // Cancel keeps offered edits on disk, so that the start after the mending has something to
        // offer.
        dialogs.QueueAnswer(Answer::Cancel);
        {
            TForm1 window(&dialogs);
            window.show();
            EXPECT_FALSE(window.StartUp());
        }
        ASSERT_EQ(dialogs.messages.size(), c.openAtTheStart ? 1u : 0u);
        if (c.openAtTheStart) {
            EXPECT_TRUE(dialogs.messages[0].text.startsWith(notice)) << dialogs.messages[0].text.toStdString();
        }
        ASSERT_EQ(dialogs.questions.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_TRUE(dialogs.questions[0].text.startsWith("Recover the unsaved edits of " + m_source))
                << dialogs.questions[0].text.toStdString();
        }
        // Once the state folder is ours again, what is left anywhere is
        // offered.
        openState(false);
        dialogs.questions.clear();
        dialogs.messages.clear();
        dialogs.QueueAnswer(Answer::Discard);
        {
            TForm1 mended(&dialogs);
            mended.show();
            EXPECT_FALSE(mended.StartUp());
        }
        EXPECT_TRUE(dialogs.messages.empty());
        // One offer is due in every case. In the last it is the document that the start before had
        // to leave unmentioned.
        EXPECT_EQ(dialogs.questions.size(), 1u);
    }
    EXPECT_EQ(ReadFile(m_source), std::string(m_bytes.begin(), m_bytes.end()));
}

// A file named relative to the working folder, as on a command line: the
// window and the record keep it absolute, so a start from another folder,
// where the same relative name is another file, offers, proposes and saves
// to the file that was opened.
TEST_F(WindowFileSafetyTest, AFileOpenedByARelativeNameIsTheOneRecoveredFromAnywhere)
{
    // Symbolic links are resolved first, because the system reports the working folder in resolved
    // form and the paths below are compared as text.
    const std::string base = fs::canonical(m_dir.path().toStdString()).string();
    for (const char *folder : {"A/t", "B/t"})
        fs::create_directories(fs::path(base) / folder);
    const QString a = QString::fromStdString(base + "/A/t/phone.bin");
    const QString b = QString::fromStdString(base + "/B/t/phone.bin");
    // The file in B has the same size as the image but other content, so taking one for the other
    // shows in the bytes and not in the length.
    const std::string other(m_bytes.size(), '\x33');
    WriteFile(QStringLiteral("A/t/phone.bin"), m_bytes);
    WriteFile(QStringLiteral("B/t/phone.bin"), other);
    {
        const ScopedWorkingFolder inA(base + "/A");
        TForm1 dying(&dialogs);
        dying.show();
        ASSERT_TRUE(dying.OpenFile(QStringLiteral("t/phone.bin")));
        EXPECT_EQ(dying.DocumentPath(), a);
        EXPECT_EQ(dying.Save.FileName, a);
        EXPECT_EQ(dying.Status->PanelText(0), a);
        TypeAt(dying, 0, "c3");
        dying.CloseForSignal();
    }
    // From here on "t/phone.bin" means the file in B. A record that held the relative name would
    // lead there.
    const ScopedWorkingFolder inB(base + "/B");
    dialogs.questions.clear();
    dialogs.QueueAnswer(Answer::Recover);
    TForm1 window(&dialogs);
    window.show();
    ASSERT_TRUE(window.StartUp());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.startsWith("Recover the unsaved edits of " + a + " from "))
        << dialogs.questions[0].text.toStdString();
    // Had the record been checked against B's file, its different content would have been reported
    // as a change.
    EXPECT_FALSE(dialogs.questions[0].text.contains("changed on disk"));

    // With the list emptied, the one request counted below is the Save dialog's.
    dialogs.requests.clear();
    dialogs.Choose(a);
    QTest::mouseClick(window.SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].initialFileName, a);
    EXPECT_EQ(ReadFile(a), Edited());
    EXPECT_EQ(ReadFile(b), other);
    QFile::remove(QString::fromStdString(base + "/A/t/phone.bak"));
}

TEST_F(WindowFileSafetyTest, ADocumentWithoutItsRecordIsOfferedAsOfAnUnknownFile)
{
    DieWithUnsavedEdits();
    // The names are collected before the loop begins, so removing a file doesn't disturb the
    // listing. Of the pair only the document is left, with its time set back by an hour.
    for (const std::string &name : Documents()) {
        const fs::path path = fs::path(m_dir.path().toStdString()) / "quorvane" / "documents" / name;
        if (name.ends_with(".record"))
            fs::remove(path);
        else
            fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    }
    dialogs.questions.clear();
    dialogs.QueueAnswer(Answer::Recover);
    TForm1 window(&dialogs);
    window.show();
    ASSERT_TRUE(window.StartUp());

    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.startsWith("Recover unsaved edits of an unknown file from "))
        << dialogs.questions[0].text.toStdString();
    EXPECT_TRUE(window.He->Modified());
    // The path of the image was in the record. Without it the edits can be recovered, but the
    // window has no file name to show.
    EXPECT_EQ(window.Status->PanelText(0), "Untitled");
    // Saved under a name the user gives, and the image is never touched.
    dialogs.Choose(Path("named.bin"));
    QTest::mouseClick(window.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(ReadFile(Path("named.bin")), Edited());
    EXPECT_EQ(ReadFile(m_source), std::string(m_bytes.begin(), m_bytes.end()));
    window.CloseWithoutQuestion();
}

TEST_F(WindowFileSafetyTest, AnImageChangedSinceTheEditsIsSaidAndNotOverwrittenUnasked)
{
    DieWithUnsavedEdits();
    // Rewritten in place by another program, its time put back.
    const auto time = fs::last_write_time(m_source.toStdString());
    // Size and modification time equal those of the file the edits were made on, so neither can
    // give the change away. Byte 1 differs while the edit is in byte 0, which makes an overwrite
    // visible in either byte.
    std::string newer(m_bytes.begin(), m_bytes.end());
    newer[1] = '\x5A';
    { std::ofstream(m_source.toStdString(), std::ios::binary | std::ios::trunc) << newer; }
    fs::last_write_time(m_source.toStdString(), time);

    dialogs.questions.clear();
    dialogs.QueueAnswer(Answer::Recover);
    TForm1 window(&dialogs);
    window.show();
    ASSERT_TRUE(window.StartUp());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.contains("phone.bin changed on disk since"))
        << dialogs.questions[0].text.toStdString();

    // The No is for the overwrite question, which comes up although the user has just chosen this
    // very file in the dialog.
    dialogs.QueueAnswer(Answer::No);
    dialogs.Choose(m_source);
    QTest::mouseClick(window.SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[1].text, "phone.bin changed on disk since it was read.\nOverwrite it with the document?");
    EXPECT_EQ(ReadFile(m_source), newer);
    // A refused overwrite isn't a save, so the document must still count as modified.
    EXPECT_TRUE(window.He->Modified());
    window.CloseWithoutQuestion();
}

// On a nearly full file system: the edit that fails names the folder, and
// the user hears once that the edits are not protected.
TEST_F(WindowFileSafetyTest, AFullStateFolderIsSaidOnceAndNamed)
{
    // The result is empty where no such folder can be had, and then the test is skipped.
    const auto full = NearlyFullFolder();
    if (!full)
        GTEST_SKIP() << kNoFullFolder;
    const fs::path state = *full / "state";
    fs::create_directory(state);
    m_env.Set("XDG_STATE_HOME", state.string());
    const QString folder = QString::fromStdString((state / "quorvane" / "documents").string() + "/");
    auto window = std::make_unique<TForm1>(&dialogs);
    window->show();
    // The image is opened while there is still space, so that the edits are the first thing to
    // fail.
    ASSERT_TRUE(window->OpenFile(m_source));
    const fs::path filler = *full / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'x');
        // The flush after each block is needed because the stream buffers its output and would
        // otherwise notice a full disk late. The loop ends with the first block that doesn't fit.
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    dialogs.messages.clear();
    // The application's error box shows what an edit raises; here it is
    // caught on its way there.
    QStringList editErrors;
    // Two edits are needed to tell "once" from "each time": both must raise the error, but the
    // message about protection may appear only for the first.
    for (const int offset : {0, 1}) {
        try {
            TypeAt(*window, offset, "c");
        } catch (const std::exception &error) {
            editErrors.push_back(QString::fromUtf8(error.what()));
        }
        // Runs whatever the failed edit has queued in the event loop, so a message shown that way
        // is counted too.
        QCoreApplication::processEvents();
    }

    EXPECT_EQ(editErrors, QStringList(2, "The document in " + folder + " cannot be changed: No space left on device"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The folder " + folder +
                                            " is full.\nUnsaved edits are not protected against a crash until "
                                            "space is freed there.");
    // Space is freed before the window closes, and the state folder is removed only after the
    // window is gone, so the small file system is left without traces of this test.
    fs::remove(filler);
    window->CloseWithoutQuestion();
    window.reset();
    fs::remove_all(state);
}

TEST_F(WindowFileSafetyTest, ExportNeverReplacesTheOpenImage)
{
    ASSERT_TRUE(form->OpenFile(m_source));
    const QString link = Path("link.bin");
    fs::create_symlink(m_source.toStdString(), link.toStdString());
    // The link has another name but leads to the same file, so comparing paths as text would let
    // the export through.
    for (const QString &target : {m_source, link}) {
        SCOPED_TRACE(target.toStdString());
        dialogs.Choose(target);
        QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(dialogs.messages[0].text.contains("an export never replaces its own input"))
            << dialogs.messages[0].text.toStdString();
        // A refused export must also leave the progress bar at zero.
        EXPECT_EQ(form->Bar1->value(), 0);
        dialogs.messages.clear();
        EXPECT_EQ(ReadFile(m_source), std::string(m_bytes.begin(), m_bytes.end()));
    }
    // Any other name takes the export.
    dialogs.Choose(Path("fields.txt"));
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(ReadFile(Path("fields.txt")).empty());
}

} // namespace
} // namespace quorvane::testing
