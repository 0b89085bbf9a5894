// The window's command line: what is opened, printed or refused.

#include "app/command_line.h"

#include "platform/toolkit/status_bar.h"
#include "shell/window/window_fixture.h"
#include "support/qt_printers.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// argv as a program gets it, from strings the test owns.
struct Argv {
    explicit Argv(std::vector<std::string> args) : m_args(std::move(args))
    {
        for (auto &a : m_args)
            m_pointers.push_back(a.data());
        m_pointers.push_back(nullptr);
    }
    [[nodiscard]] int Count() const { return static_cast<int>(m_args.size()); }
    [[nodiscard]] char **Values() { return m_pointers.data(); }
    [[nodiscard]] QStringList Decoded() const
    {
        QStringList list;
        for (const auto &a : m_args)
            list.push_back(QString::fromLocal8Bit(a.c_str()));
        return list;
    }

private:
    std::vector<std::string> m_args;
    std::vector<char *> m_pointers;
};

CommandLine Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "quorvane");
    Argv argv(std::move(args));
    return ParseCommandLine(argv.Decoded(), argv.Count(), argv.Values());
}

TEST(CommandLineTest, OneOptionalFileHelpAndVersion)
{
    using Action = CommandLine::Action;
    const struct {
        const char *name;
        std::vector<std::string> args;
        Action action;
        QString file;
        QString text; // the start of it
    } cases[] = {
        {"nothing", {}, Action::Run, {}, {}},
        {"a file", {"/data/phone.bin"}, Action::Run, "/data/phone.bin", {}},
        {"a file that looks like an option", {"--", "--help"}, Action::Run, "--help", {}},
        {"help", {"--help"}, Action::Help, {}, "Usage: quorvane [options] [FILE]\n"},
        {"short help with a file", {"a.bin", "-h"}, Action::Help, {}, "Usage: quorvane"},
        {"version", {"--version"}, Action::Version, {}, "quorvane 0.03\n"},
        {"short version", {"-v"}, Action::Version, {}, "quorvane 0.03\n"},
        {"two files", {"a.bin", "b.bin"}, Action::Error, {}, "Only one FILE can be opened; unexpected argument 'b.bin'."},
        {"unknown option", {"--bogus", "a.bin"}, Action::Error, {}, "Unknown option 'bogus'."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.file, c.file);
        EXPECT_TRUE(line.text.startsWith(c.text)) << line.text.toStdString();
    }
}

TEST(CommandLineTest, BeforeTheApplicationOnlyHelpAndVersionAreAnswered)
{
    // Errors wait for the full parse, which knows the toolkit's own options.
    std::string program = "quorvane";
    for (const char *option : {"--bogus", "-platform"}) {
        std::string arg = option;
        char *argv[] = {program.data(), arg.data(), nullptr};
        EXPECT_EQ(ParseCommandLine(2, argv).action, CommandLine::Action::Run) << option;
    }
    std::string version = "--version";
    char *argv[] = {program.data(), version.data(), nullptr};
    EXPECT_EQ(ParseCommandLine(2, argv).action, CommandLine::Action::Version);
}

class StartUpTest : public testing::WindowTest {};

TEST_F(StartUpTest, AFileNamedInAnotherEncodingOpensFromTheCommandLine)
{
    // "é" in Latin-1: one byte that is not UTF-8, as names copied from old
    // FAT cards or Windows shares often are.
    const std::string raw = QFile::encodeName(QFileInfo(Path(QStringLiteral("x"))).absolutePath()).toStdString() + "/x\xE9-latin1.bin";
    const auto bytes = testing::ImageBuilder(64).Bytes();
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), 64);
    // The fixture's folder is removed through QString names, which cannot
    // spell this one: the test removes it by its bytes.
    const struct RemoveRaw {
        std::string name;
        ~RemoveRaw() { std::remove(name.c_str()); }
    } removeRaw{raw};

    Argv argv({"quorvane", raw});
    const CommandLine line = ParseCommandLine(argv.Count(), argv.Values());
    ASSERT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.nativeFile.toStdString(), raw);
    // The decoded name cannot reach the file: that was the fault.
    EXPECT_FALSE(QFile::exists(line.file));

    EXPECT_TRUE(form->OpenFile(line.file, line.nativeFile));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form->Status->PanelText(0), line.file);
    EXPECT_EQ(form->Status->PanelText(1), "64bytes");
}

// The built program itself: help and version need no display, usage errors
// give status 2 and a line naming the problem.
TEST(CommandLineProcessTest, PrintsWithoutADisplayAndRefusesTwoFiles)
{
    const auto run = [](const QStringList &args, const QString &platform) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUORVANE_APP), args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return std::tuple{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                          QString::fromUtf8(process.readAllStandardError())};
    };
    // xcb without a display would abort: the answer must come before it.
    auto [status, out, err] = run({QStringLiteral("--version")}, QStringLiteral("xcb"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "quorvane 0.03\n");
    std::tie(status, out, err) = run({QStringLiteral("--help")}, QStringLiteral("xcb"));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.startsWith("Usage: quorvane [options] [FILE]\n")) << out.toStdString();

    std::tie(status, out, err) = run({QStringLiteral("a.bin"), QStringLiteral("b.bin")}, QStringLiteral("offscreen"));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "");
    // The toolkit may warn first (a missing XDG_RUNTIME_DIR); ours is the end.
    EXPECT_TRUE(err.endsWith("quorvane: Only one FILE can be opened; unexpected argument 'b.bin'.\n"
                             "Try 'quorvane --help'.\n"))
        << err.toStdString();
}

} // namespace
} // namespace quorvane
