// Sequences of the document's editing steps against a byte vector: after
// every step the size, the bytes read directly and the bytes seen through
// the read window must match the model.
#include "fuzz_check.h"
#include "fuzz_targets.h"
#include "hexeditor/document/document_store.h"

#include <algorithm>
#include <span>
#include <vector>

namespace quorvane::fuzz {

namespace {

// Hands out the fuzzer's bytes front to back, both as choices and as document content. Past the
// end each read gives 0, so a step whose input runs out still finishes with defined values, and
// the step loop stops at its next Empty() test.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    [[nodiscard]] bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::int32_t Below(std::int32_t bound) // 0 .. bound - 1; bound > 0
    {
        // Two bytes give 0 to 65535, so the remainder is never negative. At most 64 steps of 40
        // bytes make a document of 2560 bytes, so every position in it can be drawn.
        const auto value = static_cast<std::int32_t>(Byte() | Byte() << 8);
        return value % bound;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

constexpr std::int32_t kRow = 16;

void CheckWindow(DocumentStore &store, const std::vector<std::uint8_t> &model, std::int32_t pos)
{
    // For pos 37 the row starts at 32. In a 40-byte document the window is asked for 32 to 47, but
    // only 32 to 39 are compared, since the model has nothing beyond.
    const std::int32_t row = pos - pos % kRow;
    store.EnsureCache(row, kRow);
    const auto end = std::min<std::int32_t>(row + kRow, static_cast<std::int32_t>(model.size()));
    for (std::int32_t p = row; p < end; ++p)
        Check(store.CachedByte(p) == model[static_cast<std::size_t>(p)], "read window differs from the model");
}

} // namespace

// Each step takes one byte to pick the action and further bytes for its parameters, then applies
// the same change to the store and to the model. The size is checked after every step; contents
// are compared in the two reading steps and once more over the whole document at the end. A
// mismatch leaves by the exception from Check, so a return is always 0.
int DocumentEdits(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    DocumentStore store;
    store.CreateEmptyFile("Untitled");
    std::vector<std::uint8_t> model;

    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        // The size before the edit. The model can stand in for the store here because the previous
        // step ended by checking that both sizes agree.
        const auto docSize = static_cast<std::int32_t>(model.size());
        switch (in.Byte() % 6) {
        case 0: { // insert inside or at the end
            const std::int32_t count = in.Below(40) + 1;
            // The bound docSize + 1 lets pos equal docSize, an insertion at the end, and keeps the
            // bound above zero for an empty document.
            const std::int32_t pos = in.Below(docSize + 1);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
            std::ranges::generate(bytes, [&] { return in.Byte(); });
            store.InternalInsertBuffer(bytes.data(), count, pos);
            model.insert(model.begin() + pos, bytes.begin(), bytes.end());
            break;
        }
        case 1: { // append
            const std::int32_t count = in.Below(40) + 1;
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
            std::ranges::generate(bytes, [&] { return in.Byte(); });
            store.InternalAppendBuffer(bytes.data(), count);
            model.insert(model.end(), bytes.begin(), bytes.end());
            break;
        }
        case 2: { // delete a range
            // Below divides by its bound, so an empty document has to leave before a position is
            // drawn.
            if (docSize == 0)
                break;
            const std::int32_t start = in.Below(docSize);
            // The end is exclusive. With docSize 10 and start 7, Below(3) gives 0 to 2 and the end
            // is 8 to 10: at least one byte goes, and the range stays inside the document.
            const std::int32_t end = start + 1 + in.Below(docSize - start);
            store.InternalDeleteRange(start, end);
            store.DataSizeChanged();
            model.erase(model.begin() + start, model.begin() + end);
            break;
        }
        case 3: { // overwrite one byte, keeping the window in step
            if (docSize == 0)
                break;
            const std::int32_t pos = in.Below(docSize);
            const std::uint8_t value = in.Byte();
            store.WriteByte(pos, value);
            // A later look through the window compares CachedByte with the model, so the window
            // needs the new value as well as the store.
            store.UpdateCacheByte(pos, value);
            store.MarkByteChanged(pos);
            model[static_cast<std::size_t>(pos)] = value;
            Check(store.IsByteChanged(pos, false), "an overwritten byte is not marked");
            break;
        }
        case 4: // look through the read window
            if (docSize > 0)
                CheckWindow(store, model, in.Below(docSize));
            break;
        default: { // read a run directly
            if (docSize == 0)
                break;
            const std::int32_t pos = in.Below(docSize);
            // With docSize 10 and pos 7 the count is 1 to 3, so the run is never empty and ends at
            // the last byte at the latest.
            const std::int32_t count = 1 + in.Below(docSize - pos);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
            store.ReadBuffer(bytes.data(), pos, count);
            Check(std::ranges::equal(bytes, std::span(model).subspan(static_cast<std::size_t>(pos),
                                                                     static_cast<std::size_t>(count))),
                  "bytes read differ from the model");
            break;
        }
        }
        Check(store.GetDataSize() == static_cast<std::int32_t>(model.size()), "size differs from the model");
        Check(store.ModifiedBytesSize() <= store.GetDataSize(), "change marks beyond the document");
    }

    std::vector<std::uint8_t> all(model.size());
    // An empty vector may have a null data pointer, so an empty document is compared without a
    // read.
    if (!all.empty())
        store.ReadBuffer(all.data(), 0, static_cast<std::int32_t>(all.size()));
    Check(all == model, "final document differs from the model");
    return 0;
}

} // namespace quorvane::fuzz

#ifdef QUORVANE_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return quorvane::fuzz::DocumentEdits(data, size);
}
#endif
