#pragma once

// The window's command line: --help, --version and one optional FILE.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvane {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Run: the file to open at start, empty for none. `file` is for
    // showing; `nativeFile` holds the bytes the file system knows it by,
    // which a QString cannot always carry (a name that is not UTF-8).
    QString file;
    QByteArray nativeFile;
    // Help, Version and Error: what to print (Error: on standard error).
    QString text;
};

// `argv` is what the program was started with, after the toolkit took its
// own options; `arguments` the same decoded, program name first.
[[nodiscard]] CommandLine ParseCommandLine(const QStringList &arguments, int argc, char **argv);

// The same from argv alone, before the application object exists: --help and
// --version then need no display. Any other outcome is left to the full
// parse, which knows the toolkit's options.
[[nodiscard]] CommandLine ParseCommandLine(int argc, char **argv);

// Prints what the action asks for; returns the process's exit status.
[[nodiscard]] int PrintCommandLineText(const CommandLine &line);

} // namespace quorvane
