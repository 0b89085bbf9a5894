/*
 * Puts the working folder in front of a relative path by text alone, without asking whether the
 * file exists.
 */
#include "platform/posix/absolute_path.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace quorvane {

std::string AbsolutePath(const std::string &path)
{
    if (path.empty() || path.front() == '/')
        return path;
    // getcwd allocates what the folder's name needs, however long.
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder || folder.get()[0] != '/')
        return path;
    std::string_view rest = path;
    while (rest.starts_with("./")) {
        rest.remove_prefix(2);
        // Extra slashes go too: ".//a" must become "a", not "/a".
        while (rest.starts_with('/'))
            rest.remove_prefix(1);
    }
    std::string result = folder.get();
    // Only the root folder already ends in a slash.
    if (result.back() != '/')
        result += '/';
    result += rest;
    return result;
}

} // namespace quorvane
