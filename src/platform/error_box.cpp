#include "platform/error_box.h"

#include <QString>
#include <exception>

namespace quorvane {

bool RunHandler(Dialogs &dialogs, QWidget *parent, const std::function<void()> &handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Shown outside the catch block so that a message box that itself fails
    // is not taken for the handler's error.
    dialogs.ShowMessage(parent, MessageKind::Error, message);
    return false;
}

namespace {
FileError MakeFileError(const char *what, const std::string &name, const std::string &reason)
{
    std::string text = what + name;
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
