#pragma once
// The application's standard error box: an error that leaves an event
// handler ends that handler, its message is shown in a message box, and the
// window goes on taking input.

#include "platform/toolkit/dialogs.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

class QWidget;

namespace quorvane {

// Runs one handler. Returns false when it ended with an error, which has
// then been shown.
bool RunHandler(Dialogs &dialogs, QWidget *parent, const std::function<void()> &handler);

// Shows a caught error in the standard error box: its message for a standard
// exception, a general one otherwise.
void ShowHandlerError(Dialogs &dialogs, QWidget *parent, const std::exception_ptr &error);

// The file errors the window reports, with the platform's wording.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot open file NAME", and on a second line why, when known.
[[nodiscard]] FileError CannotOpenFile(const std::string &name, const std::string &reason = {});
// "Cannot create file NAME", and on a second line why, when known.
[[nodiscard]] FileError CannotCreateFile(const std::string &name, const std::string &reason = {});

} // namespace quorvane
