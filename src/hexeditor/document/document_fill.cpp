#include "hexeditor/document/document_fill.h"

#include "platform/posix/file_clone.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace quorvane {

DocumentFill::DocumentFill(int image, int document, const FileIdentity &identity)
    : m_image(image), m_document(document), m_identity(identity),
      m_copied(static_cast<std::size_t>((identity.size + kChunk - 1) / kChunk), false), m_left(m_copied.size())
{
    m_beingWritten = m_left > 0 && m_lease.Take(m_image) == ReadLease::Outcome::Writers;
    m_failed = m_beingWritten;
}

DocumentFill::~DocumentFill()
{
    CloseImage();
}

void DocumentFill::CloseImage()
{
    // The lease first: it names the descriptor, whose number may be reused.
    m_lease.Release();
    if (m_image >= 0)
        ::close(m_image);
    m_image = -1;
}

bool DocumentFill::ImageUnchanged() const
{
    // Read after the copy: a write whose bytes the copy may have taken had
    // already moved the change time when it began, or broke the lease.
    const auto now = IdentityOfOpenFile(m_image);
    return !m_lease.Broken() && now && *now == m_identity;
}

bool DocumentFill::CopyChunks(std::size_t first, std::size_t count)
{
    if (m_failed)
        return false;
    const std::int64_t start = static_cast<std::int64_t>(first) * kChunk;
    const std::int64_t end = std::min(m_identity.size, static_cast<std::int64_t>(first + count) * kChunk);
    try {
        for (std::int64_t pos = start; pos < end;) {
            const std::size_t got =
                CopyFileRange(m_image, m_document, pos, static_cast<std::size_t>(end - pos));
            // The image is shorter than it was: it changed.
            if (got == 0) {
                m_failed = true;
                return false;
            }
            pos += static_cast<std::int64_t>(got);
        }
    } catch (const std::system_error &) {
        m_failed = true;
        return false;
    }
    if (!ImageUnchanged()) {
        m_failed = true;
        return false;
    }
    for (std::size_t chunk = first; chunk < first + count; ++chunk) {
        if (!m_copied[chunk]) {
            m_copied[chunk] = true;
            --m_left;
        }
    }
    if (m_left == 0)
        CloseImage();
    return true;
}

bool DocumentFill::Ensure(std::int64_t pos, std::int64_t count)
{
    // Chunks copied before a change are the version that was shown.
    if (m_failed)
        return Copied(pos, count);
    if (count <= 0 || m_left == 0)
        return true;
    const auto first = static_cast<std::size_t>(std::max<std::int64_t>(pos, 0) / kChunk);
    const auto last = std::min(static_cast<std::size_t>((pos + count - 1) / kChunk), m_copied.size() - 1);
    // Runs of missing chunks, each copied in one go.
    for (std::size_t chunk = first; chunk <= last;) {
        if (m_copied[chunk]) {
            ++chunk;
            continue;
        }
        std::size_t run = chunk;
        while (run <= last && !m_copied[run])
            ++run;
        if (!CopyChunks(chunk, run - chunk))
            return false;
        chunk = run;
    }
    return true;
}

bool DocumentFill::Step()
{
    if (m_failed || m_left == 0)
        return false;
    while (m_next < m_copied.size() && m_copied[m_next])
        ++m_next;
    if (m_next == m_copied.size()) {
        // Chunks copied out of turn lie behind: start again from the top.
        m_next = 0;
        while (m_copied[m_next])
            ++m_next;
    }
    std::size_t run = m_next;
    while (run < m_copied.size() && run < m_next + kChunksPerStep && !m_copied[run])
        ++run;
    return CopyChunks(m_next, run - m_next) && m_left > 0;
}

bool DocumentFill::Complete()
{
    while (Step()) {
    }
    return !m_failed;
}

bool DocumentFill::Copied(std::int64_t pos, std::int64_t count) const
{
    if (m_left == 0 || count <= 0)
        return true;
    const auto first = static_cast<std::size_t>(std::max<std::int64_t>(pos, 0) / kChunk);
    const auto last = std::min(static_cast<std::size_t>((pos + count - 1) / kChunk), m_copied.size() - 1);
    return std::all_of(m_copied.begin() + static_cast<std::ptrdiff_t>(first),
                       m_copied.begin() + static_cast<std::ptrdiff_t>(last) + 1, [](bool copied) { return copied; });
}

std::int64_t DocumentFill::CopiedBytes() const
{
    if (m_left == 0)
        return m_identity.size;
    const auto chunks = static_cast<std::int64_t>(std::count(m_copied.begin(), m_copied.end(), true));
    // The last chunk may be short.
    std::int64_t bytes = chunks * kChunk;
    if (!m_copied.empty() && m_copied.back())
        bytes -= static_cast<std::int64_t>(m_copied.size()) * kChunk - m_identity.size;
    return bytes;
}

} // namespace quorvane
