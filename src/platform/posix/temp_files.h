#pragma once

// Temporary files in the shared temporary folder. Anyone may create names
// there, so a file of ours is always created fresh and private: never
// through a link, never by reusing what stands at the name.

#include "platform/posix/file_stream.h"

#include <string>

namespace quorvane {

// The system's temporary folder with a trailing "/"; raises when there is
// no usable one.
[[nodiscard]] std::string SystemTempDirectory();

// Creates path as a new, empty, owner-only file open for reading and
// writing. Raises std::system_error; its code is std::errc::file_exists
// when anything (a file, a link, a folder) already has that name.
[[nodiscard]] FileStream CreatePrivateFile(const std::string &path);

// True when anything stands at path, a dangling link included.
[[nodiscard]] bool PathTaken(const std::string &path);

} // namespace quorvane
