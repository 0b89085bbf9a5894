/*
 * Checks that RunHandler turns whatever a handler throws into one error message and a false
 * result, and that the file error helpers build the text such a message shows. ScriptedDialogs
 * records the messages in place of real boxes.
 */
#include "platform/toolkit/error_box.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace quorvane {
namespace {

TEST(RunHandler, AnErrorEndsTheHandlerAndIsShownOnce)
{
    testing::ScriptedDialogs dialogs;
    bool after = false;
    const bool ok = RunHandler(dialogs, nullptr, [&] {
        throw std::out_of_range("Invalid SelEnd");
        after = true;
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(after);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid SelEnd");

    // The next handler runs normally: nothing is left over from the error.
    EXPECT_TRUE(RunHandler(dialogs, nullptr, [] {}));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST(RunHandler, ErrorsThatAreNotStandardExceptionsAreShownToo)
{
    testing::ScriptedDialogs dialogs;
    // An int has no message text of its own, so the test asks only that something is shown.
    EXPECT_FALSE(RunHandler(dialogs, nullptr, [] { throw 42; }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(dialogs.messages[0].text.isEmpty());
}

TEST(FileErrors, NameTheFileAndGiveTheReasonOnTheirOwnLine)
{
    // With no reason given the text ends at the path, without an empty second line.
    EXPECT_STREQ(CannotOpenFile("/data/a.bin").what(), "Cannot open file /data/a.bin");
    EXPECT_STREQ(CannotOpenFile("/data/a.bin", "Permission denied").what(),
                 "Cannot open file /data/a.bin\nPermission denied");
    EXPECT_STREQ(CannotCreateFile("/ro/out.TXT", "Read-only file system").what(),
                 "Cannot create file /ro/out.TXT\nRead-only file system");
}

} // namespace
} // namespace quorvane
