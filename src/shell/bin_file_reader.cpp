/*
 * Opens a file for binary reading once its kind and size have been checked, and keeps either its
 * size or the reason for the failure.
 */
#include "shell/bin_file_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace quorvane {

bool BinFileReader::Fail(std::string reason)
{
    // Returns false in every case, so that Open can record the reason and leave in one statement.
    m_errorText = std::move(reason);
    if (m_stream.is_open())
        m_stream.close();
    return false;
}

std::string BinFileReader::TooLargeText(std::int64_t size)
{
    return "The file holds " + std::to_string(size) + " bytes; the editor opens files of at most " +
           std::to_string(kMaxDocumentFileSize) + " bytes (2 GiB - 1).";
}

std::string BinFileReader::GrewTooLargeText()
{
    return "The file is larger than " + std::to_string(kMaxDocumentFileSize) +
           " bytes (2 GiB - 1), the most the editor opens.";
}

bool BinFileReader::Open(const std::string &path)
{
    m_errorText.clear();
    // Stays -1 after a failure, and also for an opened pipe or device, whose length is not known
    // beforehand.
    m_size = -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(std::generic_category().message(errno));
    // A folder opens for reading on Linux and fails only at the first read.
    if (S_ISDIR(st.st_mode))
        return Fail(std::generic_category().message(EISDIR));
    // Only a regular file's st_size tells its length, so other kinds pass without this check.
    if (S_ISREG(st.st_mode) && st.st_size > kMaxDocumentFileSize)
        return Fail(TooLargeText(st.st_size));
    // Streams need not set errno; clearing it keeps an older error from being reported, and EIO
    // serves when none was set.
    errno = 0;
    m_stream.open(path, std::ios::binary);
    if (!m_stream.is_open())
        return Fail(std::generic_category().message(errno != 0 ? errno : EIO));
    if (S_ISREG(st.st_mode))
        m_size = st.st_size;
    return true;
}

} // namespace quorvane
