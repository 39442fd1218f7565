#pragma once
// The 16 display colours that foreColor and backColor index, as 0x00BBGGRR.

#include <array>

inline constexpr std::array<unsigned, 16> ColorTable = {
    0x000000, 0x000080, 0x0000FF, 0x008000, 0x00FF00, 0x800000, 0xFF0000, 0x008080,
    0x00FFFF, 0x800080, 0xFF00FF, 0x808000, 0xFFFF00, 0x808080, 0xC0C0C0, 0xFFFFFF,
};

// The entries nearest a text and a background colour (0x00BBGGRR), by the
// squared distance of red, green and blue; never one entry for both, so that
// the text stays readable (a tie goes to the lower index).
struct ColorIndices {
    int fore = 0;
    int back = 0;
};
constexpr ColorIndices NearestColorIndices(unsigned text, unsigned background) {
    const auto distance = [](unsigned a, unsigned b) {
        long sum = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const long d =
                static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
            sum += d * d;
        }
        return sum;
    };
    const auto nearest = [&](unsigned colour, int unlike) {
        int best = -1;
        for (int i = 0; i < static_cast<int>(ColorTable.size()); ++i)
            if (i != unlike &&
                (best < 0 || distance(ColorTable[static_cast<std::size_t>(i)], colour) <
                                 distance(ColorTable[static_cast<std::size_t>(best)], colour)))
                best = i;
        return best;
    };
    ColorIndices indices;
    indices.back = nearest(background, -1);
    indices.fore = nearest(text, indices.back);
    return indices;
}

// The colour the program's own notices are drawn in, for the text and
// background colours chosen (valid indices): one of a few that read well on
// a light or a dark background, and never the text colour, so that no line
// a peer sends looks like a notice.
constexpr int NoticeColorIndex(int fore, int back) {
    const unsigned c = ColorTable[static_cast<std::size_t>(back)];
    const unsigned brightness = 299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c >> 16);
    constexpr std::array<int, 3> onLight = {3, 5, 9}; // green, navy, purple
    constexpr std::array<int, 3> onDark = {12, 8, 4}; // cyan, yellow, lime
    const std::array<int, 3>& choices = brightness >= 128 * 1000 ? onLight : onDark;
    for (int index : choices)
        if (index != fore && index != back)
            return index;
    return choices[2]; // not reached: two indices rule out at most two choices
}
