/*
 * Checks the way of a file dialog's settings from the FileDialog object through a
 * FileDialogRequest to a QFileDialog, and the way of the chosen name back into FileName. Execute
 * runs against ScriptedDialogs, which hands out the answers queued beforehand and keeps the
 * requests it got, so no box opens. Only the last test builds real QFileDialog objects, and it
 * does not show them.
 */
#include "platform/toolkit/file_dialog.h"
#include "support/scripted_dialogs.h"

#include <QFileDialog>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The filter is read as description and pattern in turn, split at the bars. Semicolons between
// patterns become spaces, "*.*" becomes "*", which also takes names without a dot, and a
// description with no pattern after it is dropped.
TEST(NameFiltersFromFilter, TurnsDescriptionPatternPairsIntoQtFilters)
{
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"BIN Files|*.bin|ALL Files|*.*", {"BIN Files (*.bin)", "ALL Files (*)"}},
        {"TXT files|*.txt", {"TXT files (*.txt)"}},
        {"Images|*.bin;*.img", {"Images (*.bin *.img)"}},
        {"", {}},
        {"Dangling description", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameFiltersFromFilter(c.filter), c.expected) << c.filter.toStdString();
}

TEST(FileDialog, RequestCarriesTheStoredSettings)
{
    FileDialog save(FileDialogMode::Save);
    save.Filter = "TXT files|*.txt";
    save.DefaultExt = "TXT";
    save.OverwritePrompt = true;
    save.FileName = "/tmp/old.txt";
    const FileDialogRequest request = save.Request();
    EXPECT_EQ(request.mode, FileDialogMode::Save);
    EXPECT_EQ(request.nameFilters, QStringList{"TXT files (*.txt)"});
    EXPECT_EQ(request.defaultSuffix, "TXT");
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(request.initialFileName, "/tmp/old.txt");

    // An open dialog never asks about overwriting, whatever it is told.
    FileDialog open(FileDialogMode::Open);
    open.OverwritePrompt = true;
    EXPECT_FALSE(open.Request().overwritePrompt);
}

TEST(FileDialog, ExecuteAddsTheDefaultExtensionOnlyToNamesWithoutOne)
{
    struct Case {
        QString chosen;
        QString expected;
    };
    // Whatever follows a dot in the last part of the path counts as an extension, so ".v2" and
    // ".BIN" are kept as they are. The dot in "dir.d" belongs to a directory and does not count.
    const Case cases[] = {
        {"/data/image", "/data/image.bin"},
        {"/data/image.bin", "/data/image.bin"},
        {"/data/image.BIN", "/data/image.BIN"},
        {"/data/dump.v2", "/data/dump.v2"},
        {"/data/dir.d/image", "/data/dir.d/image.bin"},
    };
    for (const Case &c : cases) {
        testing::ScriptedDialogs dialogs;
        dialogs.Choose(c.chosen);
        FileDialog dialog(FileDialogMode::Save);
        dialog.DefaultExt = "bin";
        ASSERT_TRUE(dialog.Execute(dialogs, nullptr));
        EXPECT_EQ(dialog.FileName, c.expected);
    }
}

TEST(FileDialog, WithoutDefaultExtensionTheNameStaysAsChosen)
{
    testing::ScriptedDialogs dialogs;
    dialogs.Choose("/data/image");
    FileDialog dialog(FileDialogMode::Open);
    ASSERT_TRUE(dialog.Execute(dialogs, nullptr));
    EXPECT_EQ(dialog.FileName, "/data/image");
}

TEST(FileDialog, CancelLeavesTheLastNameAlone)
{
    testing::ScriptedDialogs dialogs;
    // The two answers are used up in order, one for each Execute below, and neither may touch
    // FileName.
    dialogs.Cancel();
    dialogs.Choose(QStringLiteral(""));
    FileDialog dialog(FileDialogMode::Open);
    dialog.FileName = "/data/kept.bin";
    EXPECT_FALSE(dialog.Execute(dialogs, nullptr));
    EXPECT_FALSE(dialog.Execute(dialogs, nullptr));
    EXPECT_EQ(dialog.FileName, "/data/kept.bin");
    EXPECT_EQ(dialogs.requests.size(), 2u);
}

TEST(ConfigureFileDialog, SetsUpTheQtDialogFromTheRequest)
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.nameFilters = {"BIN Files (*.bin)", "ALL Files (*)"};
    request.defaultSuffix = "bin";
    request.overwritePrompt = true;
    QFileDialog dialog;
    ConfigureFileDialog(dialog, request);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog.nameFilters(), request.nameFilters);
    EXPECT_EQ(dialog.defaultSuffix(), "bin");
    // The Qt option has the opposite sense: asking before an overwrite means that it is off.
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));

    request.mode = FileDialogMode::Open;
    request.overwritePrompt = false;
    request.defaultSuffix.clear();
    // A fresh dialog, so that nothing set for saving can carry over. Opening needs a file that
    // exists, while saving accepts a name that does not exist yet.
    QFileDialog openDialog;
    ConfigureFileDialog(openDialog, request);
    EXPECT_EQ(openDialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(openDialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(openDialog.defaultSuffix().isEmpty());
}

} // namespace
} // namespace quorvane
