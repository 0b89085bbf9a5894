#pragma once
// A made-up phone memory image for demonstrations and screenshots: a text
// header, a few field records (the IMEI record among them), erased flash and
// some pseudo-random data. Always the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::demo {

inline std::string DemoImage()
{
    std::string image(8192, '\xFF');
    auto put = [&image](std::size_t at, std::string_view bytes) { image.replace(at, bytes.size(), bytes); };
    put(0x000, std::string_view("QUORVANE DEMO FLASH IMAGE  v0.03\0\0\0\0", 36));
    put(0x030, "Telmiro GSM 900/1800 EEPROM dump");
    // Field 0: 00 00 40 08 and nine bytes of IMEI 490154203237518.
    put(0x060, std::string_view("\x00\x00\x40\x08\x08\x49\x10\x45\x02\x23\x73\x15\x08", 13));
    // Field 1 (04 00 40), four bytes; field 251 (EC 03 40), eight bytes.
    put(0x074, std::string_view("\x04\x00\x40\x03\x12\x34\x56\x78", 8));
    put(0x084, std::string_view("\xEC\x03\x40\x07" "ABCDEFGH", 12));
    std::uint32_t state = 0x2545F491;
    for (std::size_t i = 0x100; i < 0x400; ++i) {
        state = state * 1664525u + 1013904223u;
        image[i] = static_cast<char>(state >> 24);
    }
    for (std::size_t i = 0x400; i < 0x500; ++i)
        image[i] = static_cast<char>(i & 0xFF);
    put(0x520, "Operator: QUORVANE NET  PIN 0000  SIM lock off");
    image.resize(0x1F37); // the last row is a short one
    return image;
}

} // namespace quorvane::demo
