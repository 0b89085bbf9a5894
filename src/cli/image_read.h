#pragma once

// One image as a command of quorvane-cli reads it, and whether its file
// still holds what was read. A file is mapped where it lies, not copied;
// another program may rewrite or cut it meanwhile, which Unchanged() tells
// once the command made its output of the bytes (a cut file reads as zeros
// rather than killing the run). Standard input is read into memory, at most
// what an image holds and one byte more to notice a longer input, so an
// endless input ends the read too.

#include "shell/fields/image_file.h"
#include "shell/fields/memory_image.h"

#include <cstdint>
#include <span>
#include <string>

namespace quorvane::cli {

class ImageRead {
public:
    // Reads IMAGE ("-" for standard input). False, with Error() set, when
    // it cannot be read.
    [[nodiscard]] bool Load(const std::string &path);

    // Offsets 0 to ImageSize - 1, as the window's memory image holds them.
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return m_image.Bytes(); }
    // What to say besides the output: that only the first ImageCapacity
    // bytes of a longer file or input are covered. Empty otherwise.
    [[nodiscard]] const std::string &Note() const { return m_note; }
    [[nodiscard]] const std::string &Error() const { return m_error; }

    // The file still holds what was read; always so for standard input,
    // whose bytes are our own copy. Sets Error() when not.
    [[nodiscard]] bool Unchanged();
    // The last failure was the file changing under the read, or some
    // program holding it open for writing, not an error: one more read may
    // succeed.
    [[nodiscard]] bool Changed() const { return m_changed; }
    [[nodiscard]] bool BeingWritten() const { return m_beingWritten; }

private:
    bool LoadStandardInput();
    bool Fail(std::string error, bool changed, bool beingWritten = false);

    std::string m_path;
    ImageFile m_file;
    MemoryImage m_image;
    std::string m_note;
    std::string m_error;
    bool m_changed = false;
    bool m_beingWritten = false;
};

} // namespace quorvane::cli
