#pragma once

// Running one command over many images: each image is read in turn into one
// reused memory image, a failed read is reported and the run goes on, and
// the run's status is the worst of all (0 all good, 1 some field not found,
// 2 some error).

#include "shell/memory_image.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvane::cli {

// Gets the image's path as given and its bytes; returns that image's status.
using ImageTask = std::function<int(const std::string &path, const MemoryImage &image)>;

[[nodiscard]] int ForEachImage(const std::vector<std::string> &paths, const ImageTask &task);

// Folds one more status into a run's status.
[[nodiscard]] int WorstStatus(int a, int b);

} // namespace quorvane::cli
