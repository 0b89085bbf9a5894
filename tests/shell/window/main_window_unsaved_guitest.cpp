/*
 * Drives the main window through closing, opening and saving while the document holds typed edits,
 * and checks what it asks, which file gets written and what survives. The fixture opens a first
 * file and keeps a second one on disk as the target of opens and drops. A table pairs ways of
 * leaving the document with replies to the question, and one parameterised test derives the
 * expected outcome from the reply. Paths and answers are scripted before the input is sent,
 * because the dialogs come up while that input is handled. The later tests alter the opened file
 * behind the window and count the questions a save then asks.
 */
#include "window_fixture.h"

#include "hexeditor/control/hex_editor.h"
#include "platform/toolkit/status_bar.h"
#include "support/case_names.h"

#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace quorvane::testing {
namespace {

enum class Action { Close, CtrlQ, OpenButton, Drop, CtrlO };

// What the question was answered with; Unmodified: the document was not
// changed and nothing may be asked.
enum class Reply { Save, Discard, Cancel, SaveDialogCancelled, Unmodified };

// CaseNameOf reads the member `name`, so it must keep that name. The texts must differ from each
// other even after spaces turn into '_': "close save" becomes close_save.
struct QuestionCase {
    const char *name;
    Action action;
    Reply reply;
};

class UnsavedTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_first = WriteFile("first.bin", ImageBuilder(64).Bytes());
        m_second = WriteFile("second.bin", ImageBuilder(32).Bytes());
        dialogs.Choose(m_first);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        // The tests edit bytes 3 to 5, so they need the 64 bytes loaded; a failure here keeps the
        // test body from running.
        ASSERT_EQ(form->He->GetDataSize(), 64);
    }
    // Two hex digits make one byte: "ab" at offset 3 turns that byte into 0xAB and leaves the size
    // alone.
    void TypeAt(int offset, const char *digits)
    {
        form->He->SetSelStart(offset);
        QTest::keyClicks(form->He, digits);
    }
    // Qt matches a window's shortcuts while that window is active, so the Ctrl keys are sent after
    // this. It returns void because ASSERT_TRUE needs that; a failure leaves this helper, not its
    // caller.
    void Activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Runs the action; true when it went ahead (the window closed, or the
    // second file was opened).
    bool Run(Action action)
    {
        switch (action) {
        case Action::Close: return form->close();
        case Action::CtrlQ:
            Activate();
            QTest::keyClick(form->He, Qt::Key_Q, Qt::ControlModifier);
            return !form->isVisible();
        case Action::OpenButton:
            dialogs.Choose(m_second);
            QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
            break;
        case Action::CtrlO:
            Activate();
            dialogs.Choose(m_second);
            QTest::keyClick(form->He, Qt::Key_O, Qt::ControlModifier);
            break;
        case Action::Drop: {
            // Both events keep a pointer to this data, so it has to outlive them. The enter event
            // goes first, as in a real drag.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(m_second)});
            QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            QDropEvent drop(QPointF(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &drop);
            break;
        }
        }
        // Opening leaves the window visible, so success is read from the file name in the first
        // status panel.
        return form->Status->PanelText(0) == m_second;
    }

    QString m_first;
    QString m_second;
};

class UnsavedQuestion : public UnsavedTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(UnsavedQuestion, IsAskedOnlyForAModifiedDocument)
{
    const QuestionCase &c = GetParam();
    const std::string onDisk = ReadFile(m_first);
    const QString saved = Path("saved.bin");
    if (c.reply != Reply::Unmodified)
        TypeAt(3, "ab");
    // For "open save" two paths are scripted: the one to save to here, then m_second inside Run.
    switch (c.reply) {
    case Reply::Save:
        dialogs.QueueAnswer(Answer::Save);
        dialogs.Choose(saved);
        break;
    case Reply::SaveDialogCancelled:
        dialogs.QueueAnswer(Answer::Save);
        dialogs.Cancel();
        break;
    case Reply::Discard: dialogs.QueueAnswer(Answer::Discard); break;
    case Reply::Cancel: dialogs.QueueAnswer(Answer::Cancel); break;
    case Reply::Unmodified: break;
    }

    const bool wentAhead = Run(c.action);

    // Cancelling the save dialog counts like Cancel: the edit was not written, so the action must
    // not go on.
    const bool goesAhead = c.reply == Reply::Save || c.reply == Reply::Discard || c.reply == Reply::Unmodified;
    EXPECT_EQ(wentAhead, goesAhead);
    // A queued answer left over would mean that the question never came.
    EXPECT_EQ(dialogs.PendingAnswers(), 0U);
    if (c.reply == Reply::Unmodified) {
        EXPECT_TRUE(dialogs.questions.empty());
    } else {
        ASSERT_EQ(dialogs.questions.size(), 1U);
        EXPECT_EQ(dialogs.questions.front().text, "Save changes to first.bin?");
        EXPECT_EQ(dialogs.questions.front().buttons,
                  (std::vector<Answer>{Answer::Save, Answer::Discard, Answer::Cancel}));
    }
    if (c.reply == Reply::Save) {
        std::string expected = onDisk;
        expected[3] = '\xAB';
        EXPECT_EQ(ReadFile(saved), expected);
    }
    // Holds for Save too, since that reply writes to saved.bin.
    EXPECT_EQ(ReadFile(m_first), onDisk);
    if (!goesAhead) {
        // Everything as it was: the document, its edit and its name.
        EXPECT_TRUE(form->He->Modified());
        // The second file has 32 bytes, so 64 shows that the first document is still loaded.
        EXPECT_EQ(form->He->GetDataSize(), 64);
        EXPECT_EQ(form->Status->PanelText(0), m_first);
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavedQuestion,
    ::testing::Values(QuestionCase{"close save", Action::Close, Reply::Save},
                      QuestionCase{"close discard", Action::Close, Reply::Discard},
                      QuestionCase{"close cancel", Action::Close, Reply::Cancel},
                      QuestionCase{"close save dialog cancelled", Action::Close, Reply::SaveDialogCancelled},
                      QuestionCase{"close unmodified", Action::Close, Reply::Unmodified},
                      QuestionCase{"ctrl q save", Action::CtrlQ, Reply::Save},
                      QuestionCase{"ctrl q discard", Action::CtrlQ, Reply::Discard},
                      QuestionCase{"ctrl q cancel", Action::CtrlQ, Reply::Cancel},
                      QuestionCase{"ctrl q unmodified", Action::CtrlQ, Reply::Unmodified},
                      QuestionCase{"open save", Action::OpenButton, Reply::Save},
                      QuestionCase{"open discard", Action::OpenButton, Reply::Discard},
                      QuestionCase{"open cancel", Action::OpenButton, Reply::Cancel},
                      QuestionCase{"open unmodified", Action::OpenButton, Reply::Unmodified},
                      QuestionCase{"ctrl o discard", Action::CtrlO, Reply::Discard},
                      QuestionCase{"ctrl o cancel", Action::CtrlO, Reply::Cancel},
                      QuestionCase{"drop save", Action::Drop, Reply::Save},
                      QuestionCase{"drop discard", Action::Drop, Reply::Discard},
                      QuestionCase{"drop cancel", Action::Drop, Reply::Cancel},
                      QuestionCase{"drop unmodified", Action::Drop, Reply::Unmodified}),
    CaseNameOf{});

TEST_F(UnsavedTest, CloseWithoutQuestionAsksNothingAndKeepsTheEdit)
{
    TypeAt(3, "ab");
    form->CloseWithoutQuestion();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.questions.empty());
    // The fixture owns the form, so the editor can still be read after the window has closed.
    EXPECT_TRUE(form->He->Modified());
}

TEST_F(UnsavedTest, CtrlSSavesAndTheButtonsNameTheirKeys)
{
    EXPECT_EQ(form->SpeedButton2->toolTip(), "Open (Ctrl+O)");
    EXPECT_EQ(form->SpeedButton3->toolTip(), "Save (Ctrl+S)");
    TypeAt(3, "ab");
    Activate();
    const QString saved = Path("saved.bin");
    dialogs.Choose(saved);
    QTest::keyClick(form->He, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(saved).at(3), '\xAB');
    EXPECT_FALSE(form->He->Modified());
    // Again after undo and redo: the two typed digits go and come back as one.
    QTest::keyClick(form->He, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form->He, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Undo, redo, undo ends with the edit undone. Were each digit a step of its own, one undo
    // would leave 0xA8 instead of the original byte.
    QTest::keyClick(form->He, Qt::Key_Z, Qt::ControlModifier);
    const QString again = Path("again.bin");
    dialogs.Choose(again);
    QTest::keyClick(form->He, Qt::Key_S, Qt::ControlModifier);
    // The filler at index 3 is (3 * 7 + 3) % 251 = 24, or 0x18, which differs from the typed 0xAB.
    const auto original = static_cast<char>(ImageBuilder(64).Bytes()[3]);
    EXPECT_EQ(ReadFile(again).at(3), original);
    // The editor's own Ctrl keys keep their meaning: Ctrl+T still switches panes.
    const int col = form->He->CurrentCol();
    QTest::keyClick(form->He, Qt::Key_T, Qt::ControlModifier);
    EXPECT_NE(form->He->CurrentCol(), col);
}

// --- a file changed on disk since it was read ---------------------------------------

class ChangedOnDisk : public UnsavedTest {
protected:
    // Leave out the answer where no question is expected.
    void SaveTo(const QString &path, std::optional<Answer> answer = std::nullopt)
    {
        if (answer)
            dialogs.QueueAnswer(*answer);
        dialogs.Choose(path);
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    }
    // Truncating rewrites the same inode. The temporary stream closes at the end of the statement,
    // so the bytes are in the file before the next save looks at it.
    void ChangeBehindTheWindow(const std::string &bytes)
    {
        std::ofstream(m_first.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(ChangedOnDisk, SavingOverItAsksAndNoKeepsTheFile)
{
    TypeAt(3, "ab");
    ChangeBehindTheWindow("someone else's bytes");
    SaveTo(m_first, Answer::No);
    ASSERT_EQ(dialogs.questions.size(), 1U);
    EXPECT_EQ(dialogs.questions[0].text,
              "first.bin changed on disk since it was read.\nOverwrite it with the document?");
    EXPECT_EQ(dialogs.questions[0].buttons, (std::vector<Answer>{Answer::Yes, Answer::No}));
    EXPECT_EQ(ReadFile(m_first), "someone else's bytes");
    EXPECT_TRUE(form->He->Modified());

    // Answering No settled nothing, so the same save asks again. The size going from 20 bytes to
    // 64 shows the overwrite.
    SaveTo(m_first, Answer::Yes);
    EXPECT_EQ(ReadFile(m_first).size(), 64U);
    EXPECT_FALSE(form->He->Modified());
    // Written by the window itself: no question the next time.
    TypeAt(4, "cd");
    SaveTo(m_first);
    // Still the two questions from the saves before; this third one added none.
    EXPECT_EQ(dialogs.questions.size(), 2U);
    EXPECT_EQ(ReadFile(m_first).at(4), '\xCD');
}

TEST_F(ChangedOnDisk, AnUnchangedFileOrAnotherNameIsNotAsked)
{
    TypeAt(3, "ab");
    // The file is as it was read, so even saving over its own name asks nothing.
    SaveTo(m_first);
    ChangeBehindTheWindow("changed");
    TypeAt(5, "ef");
    SaveTo(Path("elsewhere.bin"));
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(ReadFile(Path("elsewhere.bin")).size(), 64U);
    EXPECT_EQ(ReadFile(m_first), "changed");
}

TEST_F(ChangedOnDisk, AFileReplacedWithTheSameSizeIsNoticed)
{
    TypeAt(3, "ab");
    const std::string other(64, 'x');
    // Another file renamed over the name: same size, another inode.
    const QString replacement = WriteFile("replacement.bin", other);
    // On POSIX a rename replaces an existing target, so the name now leads to the other file.
    std::filesystem::rename(replacement.toStdString(), m_first.toStdString());
    SaveTo(m_first, Answer::No);
    EXPECT_EQ(dialogs.questions.size(), 1U);
    EXPECT_EQ(ReadFile(m_first), other);
}

TEST_F(ChangedOnDisk, ARewriteInPlaceWithTheTimeSetBackIsNoticed)
{
    TypeAt(3, "ab");
    // Same size, same inode, same modification time: only the change time
    // tells.
    const auto time = std::filesystem::last_write_time(m_first.toStdString());
    ChangeBehindTheWindow(std::string(64, 'y'));
    // Has to follow the rewrite, which would move the modification time again. Setting it back
    // itself updates the change time.
    std::filesystem::last_write_time(m_first.toStdString(), time);
    SaveTo(m_first, Answer::No);
    EXPECT_EQ(dialogs.questions.size(), 1U);
    EXPECT_EQ(ReadFile(m_first), std::string(64, 'y'));
}

} // namespace
} // namespace quorvane::testing
