#pragma once

// A file's name that means the same file from any working folder: what the
// private document's record and the window keep, so that a start from
// another folder finds, names and saves to the file that was opened.
//
// A relative path is put after the working folder as it is now; nothing is
// resolved beyond that (no link is followed, no ".." taken away), since the
// name must stay the one that was opened. Only "./" at the front goes. An
// absolute or empty path, or one when the working folder is unknown, stays
// as it is.

#include <string>

namespace quorvane {

[[nodiscard]] std::string AbsolutePath(const std::string &path);

} // namespace quorvane
