/*
 * Gets one image's bytes from a mapped file or from standard input, and records why a read failed.
 * Load clears the state of the previous attempt before it starts. Load and Unchanged both report
 * failure through Fail, so the error text and the two flags always belong to the same failure.
 */
#include "cli/image_read.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace quorvane::cli {

// Returns false so that callers can record a failure and return it in one statement.
bool ImageRead::Fail(std::string error, bool changed, bool beingWritten)
{
    m_error = std::move(error);
    m_changed = changed;
    m_beingWritten = beingWritten;
    return false;
}

bool ImageRead::Load(const std::string &path)
{
    m_path = path;
    m_note.clear();
    m_error.clear();
    m_changed = false;
    m_beingWritten = false;
    if (path == "-")
        return LoadStandardInput();
    if (!m_file.Open(path) || !m_file.MapImage(m_image))
        return Fail(m_file.ErrorText(), m_file.Changed(), m_file.BeingWritten());
    if (m_image.Outcome() == FillOutcome::Truncated) {
        m_note = "file of " + std::to_string(m_file.Size()) + " bytes; field searches cover only its first " +
                 std::to_string(ImageCapacity) + " bytes";
    }
    return true;
}

bool ImageRead::LoadStandardInput()
{
    // Room for what an image holds and one byte more; pages the input does
    // not reach are never touched.
    constexpr std::size_t kRoom = std::size_t{ImageCapacity} + 1;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kRoom);
    std::size_t got = 0;
    // One read may deliver less than asked, as pipes do, so reading goes on until the input ends
    // or the buffer is full.
    while (got < kRoom) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.get() + got, kRoom - got);
        if (n < 0 && errno == EINTR)
            continue;
        // Not marked as changed, so ImageSet refuses the input at once instead of reading a stream
        // that is already partly consumed.
        if (n < 0)
            return Fail(std::generic_category().message(errno), false);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (m_image.Fill({buffer.get(), got}) == FillOutcome::Truncated) {
        // The total length is unknown here, because reading stops one byte past the capacity.
        m_note = "input of more than " + std::to_string(ImageCapacity) +
                 " bytes; field searches cover only its first " + std::to_string(ImageCapacity) + " bytes";
    }
    return true;
}

bool ImageRead::Unchanged()
{
    if (m_path == "-" || m_file.Unchanged(m_image))
        return true;
    return Fail(m_file.ErrorText(), m_file.Changed(), m_file.BeingWritten());
}

} // namespace quorvane::cli
