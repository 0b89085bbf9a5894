/*
 * Resolves typed text to a byte offset inside a document, either absolute or counted from the
 * cursor. A leading sign is taken off before TextToInt sees the text, because it marks a distance
 * and not a signed number. The result carries either an offset or an error sentence, never both.
 */
#include "shell/fields/offset_entry.h"

#include "shell/fields/number_text.h"

namespace quorvane {

namespace {

constexpr const char *kHint =
    "Type an offset: decimal (4660), hexadecimal ($1234, 0x1234 or x1234), or +N or -N from the cursor.";

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

OffsetEntry ParseOffsetEntry(std::string_view text, std::int64_t cursor, std::int64_t size)
{
    OffsetEntry entry;
    if (size <= 0) {
        entry.error = "The document is empty: there is no offset to go to.";
        return entry;
    }
    // Trailing blanks must go too, since TextToInt accepts nothing after the digits.
    text = TrimBlanks(text);
    int direction = 0;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        direction = text.front() == '+' ? 1 : -1;
        text.remove_prefix(1);
        // One sign only: "+-5" and "- 5" are typing slips, not distances.
        if (text.empty() || text.front() == '+' || text.front() == '-' || text.front() == ' ') {
            entry.error = kHint;
            return entry;
        }
    }
    const std::optional<std::int32_t> number = TextToInt(text);
    // An absolute hexadecimal number reads as two's complement ("$FFFFFFFF"
    // is -1); a distance is a magnitude, so a negative one is no distance.
    if (!number || (direction != 0 && *number < 0)) {
        entry.error = kHint;
        return entry;
    }
    // Computed in 64 bits so that a large distance cannot wrap: with the cursor at 100, "-$10"
    // gives 100 - 16 = 84.
    const std::int64_t target = direction == 0 ? *number : cursor + direction * std::int64_t{*number};
    // This also stops an absolute "$FFFFFFFF", which arrives as -1. The size itself is refused:
    // 256 bytes end at offset 255.
    if (target < 0 || target >= size) {
        entry.error = "The offset must lie between 0 and " + std::to_string(size - 1) + " ($" +
                      HexText(static_cast<std::uint32_t>(size - 1), 1) + ").";
        return entry;
    }
    entry.offset = static_cast<std::int32_t>(target);
    return entry;
}

} // namespace quorvane
