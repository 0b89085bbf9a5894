/*
 * Turns the program's arguments into a CommandLine and prints the answers that need no window. The
 * overload taking only argv decodes it and runs the full parse, but keeps just a help or version
 * result and reports anything else as Run. The full parse, given the decoded arguments, is the one
 * whose errors and file count. PrintCommandLineText then turns a result other than Run into output
 * and an exit status.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

#ifndef QUORVANE_VERSION
// Has to be a string literal, since the version text joins it to its neighbours at compile time.
#define QUORVANE_VERSION "0.03"
#endif

namespace quorvane {

namespace {

constexpr int kUsageStatus = 2;

// The raw argument that decodes to `file`: decoding is lossy for names that
// are not UTF-8, so the bytes are taken from argv rather than re-encoded.
QByteArray NativeArgument(const QString &file, int argc, char **argv)
{
    // Starts after the program name, and the first argument that decodes to the same text wins. If
    // none does, the name is encoded afresh.
    for (int i = 1; i < argc; ++i) {
        if (QFile::decodeName(argv[i]) == file)
            return QByteArray(argv[i]);
    }
    return QFile::encodeName(file);
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments, int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds, exports and edits the configuration fields of GSM phone memory images (BIN files)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The BIN file to open at start."),
                                 QStringLiteral("[FILE]"));

    CommandLine line;
    // parse() only reports a failure, where process() would print and exit by itself. An unknown
    // option is caught here, so it wins over --help, while --help wins over --version and over
    // surplus files.
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::Error;
        line.text = parser.errorText();
        return line;
    }
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        // The parser names the program by the application object, which may
        // not exist yet, and then by its full path; the help names it as typed.
        line.text = parser.helpText().replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                                              QStringLiteral("Usage: quorvane"));
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.text = QStringLiteral("quorvane " QUORVANE_VERSION "\n");
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.action = CommandLine::Action::Error;
        line.text = QStringLiteral("Only one FILE can be opened; unexpected argument '%1'.").arg(files.at(1));
        return line;
    }
    if (!files.isEmpty()) {
        line.file = files.front();
        line.nativeFile = NativeArgument(line.file, argc, argv);
    }
    return line;
}

CommandLine ParseCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QFile::decodeName(argv[i]));
    CommandLine line = ParseCommandLine(arguments, argc, argv);
    // An error here may be nothing but an option meant for the toolkit, such as -platform, which
    // the toolkit has not yet removed from argv.
    if (line.action != CommandLine::Action::Help && line.action != CommandLine::Action::Version)
        line.action = CommandLine::Action::Run;
    return line;
}

int PrintCommandLineText(const CommandLine &line)
{
    if (line.action == CommandLine::Action::Error) {
        std::fprintf(stderr, "quorvane: %s\nTry 'quorvane --help'.\n", QFile::encodeName(line.text).constData());
        return kUsageStatus;
    }
    std::fputs(line.text.toUtf8().constData(), stdout);
    // Output may sit in the buffer until the flush, so a failed write, as on a full disk, can
    // first show here and must not end in status 0.
    return std::fflush(stdout) == 0 ? 0 : kUsageStatus;
}

} // namespace quorvane
