#pragma once
// The toolkit's colour value: 32 bits, $00BBGGRR for a plain colour; with the
// top bit set it names a system colour by its index in the low byte, resolved
// from the current palette only when something is drawn.
#include <cstdint>

namespace quorvane {

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor SystemColorFlag = 0x80000000;

// System colour indices, as the system numbers its display elements.
enum class SystemColor : std::uint8_t {
    ScrollBar = 0,
    Background = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkSpace = 12,
    Highlight = 13,
    HighlightText = 14,
    BtnFace = 15,
    BtnShadow = 16,
    GrayText = 17,
    BtnText = 18,
    InactiveCaptionText = 19,
    BtnHighlight = 20,
    DarkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,
    InfoBk = 24,
};

[[nodiscard]] constexpr TColor SystemColorValue(SystemColor index)
{
    return SystemColorFlag | static_cast<TColor>(index);
}

inline constexpr TColor clWindow = SystemColorValue(SystemColor::Window);
inline constexpr TColor clWindowText = SystemColorValue(SystemColor::WindowText);
inline constexpr TColor clBtnFace = SystemColorValue(SystemColor::BtnFace);
inline constexpr TColor clHighlight = SystemColorValue(SystemColor::Highlight);
inline constexpr TColor clHighlightText = SystemColorValue(SystemColor::HighlightText);

[[nodiscard]] constexpr bool IsSystemColor(TColor color)
{
    return (color & SystemColorFlag) != 0;
}

[[nodiscard]] constexpr std::uint8_t RedOf(TColor color) { return color & 0xFF; }
[[nodiscard]] constexpr std::uint8_t GreenOf(TColor color) { return (color >> 8) & 0xFF; }
[[nodiscard]] constexpr std::uint8_t BlueOf(TColor color) { return (color >> 16) & 0xFF; }

[[nodiscard]] constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}

// Works on the stored value: a system colour is not resolved first, so its
// index byte is inverted like any other and the flag is dropped.
[[nodiscard]] constexpr TColor InvertColor(TColor color)
{
    return ~color & 0x00FFFFFF;
}

} // namespace quorvane
