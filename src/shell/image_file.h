#pragma once

// Reading a BIN file for the memory image, all or nothing.

#include "shell/memory_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

struct ImageFileRead {
    bool ok = false;
    // Reason of a failure, from errno (e.g. "No such file or directory").
    std::string errorText;
    // Up to ImageCapacity + 1 bytes: enough for MemoryImage::Fill to notice
    // a file longer than the image holds without reading all of it.
    std::vector<std::uint8_t> bytes;
    // The whole file's length.
    std::int64_t fileSize = 0;
};

[[nodiscard]] ImageFileRead ReadImageFile(const std::string &path);

} // namespace quorvane
