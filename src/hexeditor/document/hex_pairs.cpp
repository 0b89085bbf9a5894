/*
 * Takes the text apart into characters without its blanks, joins them two by two and hands each
 * pair's value to a callback until the text ends or a pair fails. Pairs ahead of a mistake have
 * been handed over by the time it is found, so the returned error, not the callback, tells whether
 * the whole text was good.
 */
#include "hexeditor/document/hex_pairs.h"

#include "platform/posix/utf8.h"

namespace quorvane {

namespace {

[[nodiscard]] bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

[[nodiscard]] std::optional<int> HexValue(std::string_view symbol)
{
    if (symbol.size() != 1)
        return std::nullopt;
    const char ch = symbol.front();
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return std::nullopt;
}

// The characters other than blanks, one at a time, each as its UTF-8 bytes,
// so that a refusal quotes what the user typed.
class Symbols {
public:
    explicit Symbols(std::string_view text) : m_text(text) {}
    // The next symbol; empty at the end of the text.
    [[nodiscard]] std::string_view Next()
    {
        while (m_at < m_text.size()) {
            const std::size_t start = m_at;
            m_at = CharacterEnd(m_text, m_at);
            // Blanks are single ASCII bytes, which never occur inside a longer UTF-8 character, so
            // the first byte decides.
            if (!IsBlank(m_text[start]))
                return m_text.substr(start, m_at - start);
        }
        return {};
    }

private:
    // A view only: the text must outlive this object and the symbols it returns.
    std::string_view m_text;
    std::size_t m_at = 0;
};

[[nodiscard]] std::string Quoted(std::string_view text)
{
    return "\u201C" + std::string(text) + "\u201D";
}

} // namespace

HexPairsRead ReadHexPairs(std::string_view text, HexWildcards wildcards,
                          const std::function<void(std::optional<std::uint8_t>)> &pair)
{
    const bool wild = wildcards == HexWildcards::Accepted;
    const std::string_view hint = wild ? "; ?? stands for any byte." : ".";
    Symbols symbols(text);
    HexPairsRead read;
    // The count rises in the loop's own step, which the continue below still runs and an error
    // return skips: "0A 1" ends with count 1 and an error.
    for (std::string_view high = symbols.Next(); !high.empty(); high = symbols.Next(), ++read.count) {
        const std::string_view low = symbols.Next();
        if (low.empty()) {
            if (HexValue(high))
                read.error = "The last byte has only one digit.";
            else
                read.error = Quoted(high) + " is not a hex byte" + std::string(high == "?" ? hint : ".");
            return read;
        }
        const std::string both = std::string(high) + std::string(low);
        if (wild && both == "??") {
            pair(std::nullopt);
            continue;
        }
        const auto h = HexValue(high);
        const auto l = HexValue(low);
        if (!h || !l) {
            // A digit beside one wildcard, such as "4?", earns the hint; "?x" does not, having no
            // digit.
            const bool halfWild = both.size() == 2 && both.find('?') != std::string::npos && (h || l);
            read.error = Quoted(both) + " is not a hex byte" + std::string(halfWild ? hint : ".");
            return read;
        }
        // The first digit is the high one: "1B" gives 1 * 16 + 11 = 27.
        pair(static_cast<std::uint8_t>(*h * 16 + *l));
    }
    return read;
}

} // namespace quorvane
