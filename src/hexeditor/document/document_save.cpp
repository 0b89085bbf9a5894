#include "hexeditor/document/document_save.h"

#include "platform/posix/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

namespace quorvane {

namespace {

// Large enough for the copy to run at the disk's pace, small enough to
// keep memory bounded whatever the document's size.
constexpr std::size_t kChunk = std::size_t{1} << 20;

} // namespace

DocumentSaver::DocumentSaver(WriteFunction write, Progress progress)
    : m_write(std::move(write)), m_progress(std::move(progress))
{
}

bool DocumentSaver::Fail(std::string reason)
{
    m_error = std::move(reason);
    return false;
}

bool DocumentSaver::Backup(const std::string &from, const std::string &to)
{
    // Opening a pipe planted at the image's name must not block the save.
    const int fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(std::generic_category().message(errno));
    const FileStream source(fd);
    struct stat sourceStat {};
    if (::fstat(source.Handle(), &sourceStat) != 0)
        return Fail(std::generic_category().message(errno));
    if (!S_ISREG(sourceStat.st_mode))
        return Fail("Not a regular file");
    SafeFileWriter writer(to, m_write);
    writer.SetAttributeSource(from);
    if (!writer.Open())
        return Fail(writer.ErrorText());
    try {
        const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
        for (std::int64_t pos = 0;;) {
            const std::size_t got = source.ReadSome(chunk.get(), pos, kChunk);
            if (got == 0)
                break;
            if (!writer.Write(chunk.get(), got))
                return Fail(writer.ErrorText());
            pos += static_cast<std::int64_t>(got);
        }
    } catch (const std::exception &error) {
        writer.Abort();
        return Fail(error.what());
    }
    return writer.Commit() || Fail(writer.ErrorText());
}

bool DocumentSaver::Write(const FileStream &document, const std::string &to)
{
    m_notes.clear();
    SafeFileWriter writer(to, m_write);
    if (!writer.Open())
        return Fail(writer.ErrorText());
    try {
        const std::int64_t size = document.Size();
        // Where the document and the target share a file system that clones
        // extents, the new file takes the document's without a byte copied.
        if (writer.CloneFrom(document.Handle())) {
            if (m_progress)
                m_progress(size, size);
            return writer.Commit() || Fail(writer.ErrorText());
        }
        const auto chunk =
            std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(std::min<std::int64_t>(size, kChunk)));
        for (std::int64_t pos = 0; pos < size;) {
            const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size - pos, kChunk));
            document.ReadExact(chunk.get(), pos, count);
            if (!writer.Write(chunk.get(), count))
                return Fail(writer.ErrorText());
            pos += static_cast<std::int64_t>(count);
            if (m_progress)
                m_progress(pos, size);
        }
    } catch (const std::exception &error) {
        writer.Abort();
        return Fail(error.what());
    }
    if (!writer.Commit())
        return Fail(writer.ErrorText());
    m_notes = writer.Notes();
    return true;
}

} // namespace quorvane
