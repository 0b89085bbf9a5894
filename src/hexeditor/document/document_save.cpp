#include "hexeditor/document/document_save.h"

#include "platform/posix/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace quorvane {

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
    // Inside the kernel, which clones it where the file system shares
    // extents (XFS), as a plain copy would.
    if (!writer.CopyFrom(source.Handle()))
        return Fail(writer.ErrorText());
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
        } else if (!writer.CopyFrom(document.Handle(), size, [&](std::int64_t copied) {
                       if (m_progress)
                           m_progress(copied, size);
                   })) {
            // Otherwise the kernel copies it, from the page cache straight
            // into the new file's, and starts writing it out as it goes.
            return Fail(writer.ErrorText());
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
