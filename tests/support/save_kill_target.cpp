// The victim of tools/kill-loop.sh: a document store that fills its whole
// document with one byte value after another and saves each over the image,
// with a backup, until it is killed. It says on standard output where it
// is, so the loop knows what the image and the next start must show:
//   modified V   the document holds V everywhere and is not saved yet
//   saved V      the image holds V everywhere
// With --collect it plays the next start instead: it prints the leftover
// documents ("leftover IMAGE VALUE", VALUE the byte the document holds, or
// "mixed") and discards them.
#include "hexeditor/document_store.h"
#include "hexeditor/recovery.h"
#include "platform/posix/document_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using quorvane::DocumentFolder;
using quorvane::DocumentStore;

int Collect()
{
    for (quorvane::Leftover &leftover : quorvane::CollectLeftovers(DocumentFolder::Locate())) {
        std::ifstream in(leftover.documentPath, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string value = "mixed";
        if (!bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [&](char c) { return c == bytes[0]; }))
            value = std::to_string(static_cast<unsigned char>(bytes[0]));
        std::cout << "leftover " << (leftover.record ? leftover.record->imagePath : "?") << ' ' << value << '\n';
        DocumentFolder::RemoveDocument(leftover.documentPath);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--collect") == 0)
        return Collect();
    if (argc != 3) {
        std::cerr << "usage: save_kill_target IMAGE FIRST-VALUE | --collect\n";
        return 2;
    }
    const std::string image = argv[1];
    int value = std::stoi(argv[2]);
    DocumentStore store;
    const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    store.LoadFromFile(fd, image);
    ::close(fd);
    // The first save of a store names the document; from the second on the
    // backup rule applies.
    store.SetModified(true);
    if (!store.SaveToFile(image))
        return 1;
    const std::int32_t size = store.GetDataSize();
    std::vector<std::uint8_t> fill(DocumentStore::kCopyChunk);
    for (;; value = (value + 1) % 256) {
        std::fill(fill.begin(), fill.end(), static_cast<std::uint8_t>(value));
        for (std::int32_t pos = 0; pos < size; pos += static_cast<std::int32_t>(fill.size()))
            store.WriteBuffer(fill.data(), pos, std::min<std::int32_t>(size - pos, static_cast<std::int32_t>(fill.size())));
        store.SetModified(true);
        std::cout << "modified " << value << std::endl;
        if (!store.SaveToFile(image)) {
            std::cerr << store.SaveErrorText() << '\n';
            return 1;
        }
        std::cout << "saved " << value << std::endl;
    }
}
