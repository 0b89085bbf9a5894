// The one-pass field index against the plain scans, on images built from the
// input.
#include "fuzz_check.h"
#include "fuzz_targets.h"
#include "shell/fields/field_index.h"
#include "shell/fields/field_scanner.h"

#include <vector>

namespace quorvane::fuzz {

int FieldIndex(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // With bit 0 of the first byte set, every seventh byte becomes the marker
    // 0x40, so that headers are common and the fuzzer reaches matches quickly.
    std::vector<std::uint8_t> image(data + 1, data + size);
    if ((data[0] & 1) != 0) {
        for (std::size_t p = 2; p < image.size(); p += 7)
            image[p] = kFieldMarker;
    }
    const FieldScanner scanner(image);
    const quorvane::FieldIndex index(image);

    std::int32_t scanOffset = -7;
    std::int32_t indexOffset = -7;
    Check(scanner.SearchFieldZero(scanOffset) == index.SearchFieldZero(indexOffset), "SearchFieldZero length");
    Check(scanOffset == indexOffset, "SearchFieldZero offset");

    // Every id whose header bytes stand somewhere in the image (the only ids
    // either side can find), and a few numbers that pack unusually.
    const auto agree = [&](std::int32_t id) {
        scanOffset = indexOffset = -7;
        Check(scanner.SearchField(static_cast<std::uint16_t>(id), scanOffset) ==
                  index.SearchField(static_cast<std::uint16_t>(id), indexOffset),
              "SearchField length");
        Check(scanOffset == indexOffset, "SearchField offset");
        Check(scanner.LocateField(id) == index.LocateField(id), "LocateField");
    };
    for (std::size_t p = 0; p + 1 < image.size(); ++p)
        agree(static_cast<std::int32_t>((image[p] | image[p + 1] << 8) >> 2));
    for (const std::int32_t id : {0, 1, 251, 1000, 16383, 16384, -1, -16384, INT32_MIN, INT32_MAX})
        agree(id);
    return 0;
}

} // namespace quorvane::fuzz

#ifdef QUORVANE_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return quorvane::fuzz::FieldIndex(data, size);
}
#endif
