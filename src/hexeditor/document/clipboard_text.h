#pragma once

// Bytes as the editor copies them, and copied text as the bytes a paste
// writes, for either pane. The hex pane's text is hex pairs ("0A 1B 2C"),
// read back by the same rules as the Find dialog's hex bytes, without "??".
// The character pane's text is the characters the pane shows under its
// translation, read back as typing each would store it. Text is UTF-8, as
// the clipboard hands it over.

#include "hexeditor/document/char_translation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// "0A 1B 2C": two upper-case digits a byte, one blank between bytes.
[[nodiscard]] std::string HexCopyText(std::span<const std::uint8_t> bytes);

// The characters the character pane shows for the bytes, masked ones
// included, as UTF-8.
[[nodiscard]] std::string CharacterCopyText(std::span<const std::uint8_t> bytes, TTranslationType translation,
                                            bool maskWhiteSpaces, AnsiChar maskChar);

// The bytes of hex text. Nothing when it holds no byte, or anything but hex
// pairs and blanks: a paste writes all of a text or none of it.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> HexPasteBytes(std::string_view text);

// The bytes typing the text's characters in the character pane would store
// under `translation`. Nothing when the text is empty or not UTF-8, or holds
// a character that typing cannot store as itself: a control character (a
// line end too), one outside Windows-1252, one the translation has no byte
// for or would store as a substitute.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> CharacterPasteBytes(std::string_view text,
                                                                           TTranslationType translation);

} // namespace quorvane
