/*
 * Turns a text into the bar and space widths of a Code 39 symbol. The patterns are folded at
 * compile time into bit masks indexed by character code. code39Elements looks each character up
 * there, and append writes its nine widths to the result.
 */
#include "platform/reports/reportbarcode.h"

#include <array>
#include <cstdint>

namespace
{

// Each character's nine elements, bar first: 'w' for a wide one.
struct Symbol {
    char c;
    const char *elements;
};

constexpr Symbol kSymbols[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"},
    {'4', "nnnwwnnnw"}, {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"},
    {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"}, {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"},
    {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"}, {'F', "nnwnwwnnn"},
    {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"},
    {'O', "wnnnwnnwn"}, {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"},
    {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"}, {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"},
    {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"}, {'Z', "nwwnwnnnn"},
    {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
};

// By character code: the wide elements as bits, the first element highest; 0 outside the set.
constexpr std::array<std::uint16_t, 128> kWide = [] {
    std::array<std::uint16_t, 128> table{};
    for (const Symbol &s : kSymbols) {
        std::uint16_t bits = 0;
        // The first element ends up in bit 8: '0', "nnnwwnwnn", becomes 000110100, or 52. Every
        // pattern has wide elements, so 0 is free to mean "not in the set".
        for (int i = 0; i < 9; ++i)
            bits = std::uint16_t(bits << 1 | (s.elements[i] == 'w' ? 1 : 0));
        table[std::size_t(s.c)] = bits;
    }
    return table;
}();

void append(QByteArray &out, std::uint16_t wide)
{
    // The start mark finds the array empty and so gets no space before it.
    if (!out.isEmpty())
        out.append(char(1)); // the space between characters
    for (int i = 8; i >= 0; --i)
        out.append(char(wide >> i & 1 ? 3 : 1));
}

} // namespace

QByteArray code39Elements(QStringView value)
{
    if (value.isEmpty())
        return {};
    QByteArray out;
    // Nine elements and a space for each character and both marks: "AB" reserves 40 and uses 39.
    out.reserve((value.size() + 2) * 10);
    append(out, kWide['*']);
    for (const QChar ch : value) {
        char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        // The range test must come first, because the table ends at 127.
        if (c >= 128 || c == u'*' || kWide[c] == 0)
            return {};
        append(out, kWide[c]);
    }
    append(out, kWide['*']);
    return out;
}
