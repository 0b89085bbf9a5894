/*
 * Runs event handlers so that an exception ends only the handler, then turns the caught exception
 * into text for an error message. The same file builds the file errors, whose text reaches the
 * user through what() when a handler throws them.
 */
#include "platform/toolkit/error_box.h"

#include <QString>
#include <exception>

namespace quorvane {

bool RunHandler(Dialogs &dialogs, QWidget *parent, const std::function<void()> &handler)
{
    std::exception_ptr error;
    try {
        handler();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the catch block: the message box runs its own event loop.
    ShowHandlerError(dialogs, parent, error);
    return false;
}

void ShowHandlerError(Dialogs &dialogs, QWidget *parent, const std::exception_ptr &error)
{
    // Stays as the message when the thrown object is not a std::exception. The pointer must hold
    // an exception, since rethrowing a null one is undefined.
    QString message = QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    dialogs.ShowMessage(parent, MessageKind::Error, message);
}

namespace {
FileError MakeFileError(const char *what, const std::string &name, const std::string &reason)
{
    std::string text = what + name;
    // An empty reason leaves one line, without a trailing line break.
    if (!reason.empty())
        text += "\n" + reason;
    return FileError(text);
}
} // namespace

FileError CannotOpenFile(const std::string &name, const std::string &reason)
{
    return MakeFileError("Cannot open file ", name, reason);
}

FileError CannotCreateFile(const std::string &name, const std::string &reason)
{
    return MakeFileError("Cannot create file ", name, reason);
}

} // namespace quorvane
