#pragma once

// Running one command over many images: each image is read in turn, a
// failed read is reported and the run goes on, and
// the run's status is the worst of all (0 all good, 1 some field not found,
// 2 some error).

#include "shell/memory_image.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quorvane::cli {

// Gets the image's path as given and its bytes (offsets 0 to ImageSize - 1);
// returns that image's status.
using ImageTask = std::function<int(const std::string &path, std::span<const std::uint8_t> image)>;

[[nodiscard]] int ForEachImage(const std::vector<std::string> &paths, const ImageTask &task);

// Folds one more status into a run's status.
[[nodiscard]] int WorstStatus(int a, int b);

} // namespace quorvane::cli
