// The victim of tools/kill-loop.sh: a document store that opens the image as
// the window does (its copy filling behind), fills its whole
// document with one byte value after another and saves each over the image,
// with a backup, until it is killed. It says on standard output where it
// is, so the loop knows what the image and the next start must show:
//   modified V   the document holds V everywhere and is not saved yet
//   saved V      the image holds V everywhere
// With --undo each round saves, takes the edit back with undo and makes more
// edits, so that the document differs from the image again while its
// modified flag stays set. With --collect it plays the next start instead:
// it prints the leftover documents ("leftover IMAGE VALUE", VALUE the byte
// the document holds, or "mixed") and discards them.
#include "hexeditor/document/document_store.h"
#include "hexeditor/document/edit_gate.h"
#include "hexeditor/document/recovery.h"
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

// Fills the whole document with value: one recorded edit, as a replace of
// everything would make it.
void ReplaceAll(DocumentStore &store, std::uint8_t value)
{
    const std::int32_t size = store.GetDataSize();
    const std::vector<std::uint8_t> all(static_cast<std::size_t>(size), value);
    if (!quorvane::BeginEdit(store, quorvane::ekReplaceSelection, size, size, false))
        return;
    store.RecordEdit(quorvane::ekReplaceSelection, 0, size, all.data(), size, quorvane::EditView{});
    store.WriteBuffer(all.data(), 0, size);
    store.FinishEdit(quorvane::EditView{});
}

// Fills the whole document with value chunk by chunk, as many typed edits
// would: no step is recorded, and the modified flag was set before.
void OverwriteAll(DocumentStore &store, std::uint8_t value)
{
    const std::int32_t size = store.GetDataSize();
    std::vector<std::uint8_t> fill(DocumentStore::kCopyChunk, value);
    for (std::int32_t pos = 0; pos < size; pos += static_cast<std::int32_t>(fill.size()))
        store.WriteBuffer(fill.data(), pos, std::min<std::int32_t>(size - pos, static_cast<std::int32_t>(fill.size())));
    store.SetModified(true);
}

bool Save(DocumentStore &store, const std::string &image)
{
    if (store.SaveToFile(image))
        return true;
    std::cerr << store.SaveErrorText() << '\n';
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--collect") == 0)
        return Collect();
    const bool undo = argc == 4 && std::strcmp(argv[1], "--undo") == 0;
    if (argc != 3 && !undo) {
        std::cerr << "usage: save_kill_target [--undo] IMAGE FIRST-VALUE | --collect\n";
        return 2;
    }
    const std::string image = argv[argc - 2];
    int value = std::stoi(argv[argc - 1]);
    DocumentStore store;
    const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    // As the window opens it: at once, the copy filling behind; the first
    // edit (here the modified flag) copies the rest, so a kill before it
    // leaves nothing to offer.
    store.OpenFromFile(fd, image);
    ::close(fd);
    (void)store.FillStep();
    // The first save of a store names the document; from the second on the
    // backup rule applies.
    store.SetModified(true);
    if (!Save(store, image))
        return 1;
    if (!undo) {
        for (;; value = (value + 1) % 256) {
            OverwriteAll(store, static_cast<std::uint8_t>(value));
            std::cout << "modified " << value << std::endl;
            if (!Save(store, image))
                return 1;
            std::cout << "saved " << value << std::endl;
        }
    }
    // A save, then Ctrl+Z and more edits: the document differs from the
    // image again without its modified flag ever changing on the way.
    int previous = store.GetDataSize() > 0 ? store.ReadByte(0) : 0;
    for (;; value = (value + 2) % 256) {
        ReplaceAll(store, static_cast<std::uint8_t>(value));
        std::cout << "modified " << value << std::endl;
        if (!Save(store, image))
            return 1;
        std::cout << "saved " << value << std::endl;
        (void)store.Undo();
        std::cout << "modified " << previous << std::endl;
        previous = (value + 1) % 256;
        OverwriteAll(store, static_cast<std::uint8_t>(previous));
        std::cout << "modified " << previous << std::endl;
    }
}
