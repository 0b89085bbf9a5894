#pragma once

// Running one command over many images: each image is read in turn, a
// failed read is reported and the run goes on, and the run's status is the
// worst of all (0 all good, 1 some field not found, 2 some error).
//
// What a command prints or writes for an image comes from one version of
// its file. The command first makes its whole output from the bytes; only
// when the file is then seen unchanged is the output handed on. A file that
// changed meanwhile is read once more and the output made again; when it
// changed again, the image is refused with "changed while it was read" and
// nothing is printed or written for it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvane::cli {

// A line for standard error: "quorvane-cli: NAME: TEXT".
struct Complaint {
    std::string name;
    std::string text;
};

// What a command made of its images, not yet handed on.
struct ImageOutput {
    int status = 0;
    // For standard output, or the export for its file.
    std::string text;
    // Said on standard error before the text is handed on.
    std::vector<Complaint> notes;
};

using Images = std::span<const std::span<const std::uint8_t>>;

// Reads the images at `paths` (all of them, each failure named) and makes
// the output of their bytes as above. Nothing, after complaining, when an
// image cannot be read or would not hold still.
[[nodiscard]] std::optional<ImageOutput> ReadConsistently(const std::vector<std::string> &paths,
                                                          const std::function<ImageOutput(Images images)> &make);

// Says the notes and prints the text on standard output; returns the
// output's status, or 2 when standard output fails.
[[nodiscard]] int PrintOutput(const ImageOutput &output);

// Makes one image's output from its path as given and its bytes (offsets 0
// to ImageSize - 1).
using ImageTask = std::function<ImageOutput(const std::string &path, std::span<const std::uint8_t> image)>;

// Reads each image consistently, makes its output and prints it.
[[nodiscard]] int ForEachImage(const std::vector<std::string> &paths, const ImageTask &task);

// Folds one more status into a run's status.
[[nodiscard]] int WorstStatus(int a, int b);

} // namespace quorvane::cli
