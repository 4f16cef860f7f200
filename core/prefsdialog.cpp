#include "prefsdialog.h"

namespace lexi {

namespace {
// Boxes 0 to 6 live in byte 0, boxes 7 and 8 in byte 1.
constexpr std::array<PrefBit, kPrefBoxCount> kBoxBits{{
    {0, 1},    // extract acronyms from terms
    {0, 2},    // meld them into the terms list
    {0, 4},    // extract acronyms from definitions
    {0, 16},   // meld them into the terms list
    {0, 32},   // save the most recent position
    {0, 64},   // save the bookmarks
    {0, 128},  // brief instructions before the F-keys
    {1, 4},    // confirm before printing
    {1, 16},   // confirm before quitting
}};

// Byte 1: the two mode bits and bit value 8 go; with them the confirmations (4, 16) go too
// when the boxes are written.
constexpr std::uint8_t kKeepOnBoxClick = 227;     // 1, 2, 32, 64, 128
constexpr std::uint8_t kKeepOnOptionClick = 244;  // 4, 16, 32, 64, 128
}  // namespace

PrefBit PrefBoxBit(int box) {
    if (box < 0 || box >= kPrefBoxCount) return {};
    return kBoxBits[std::size_t(box)];
}

PrefChoices FactoryPrefChoices() {
    PrefChoices c;
    c.boxes.fill(true);
    c.boxes[1] = c.boxes[3] = false;
    c.option = 0;
    return c;
}

PrefChoices PrefChoicesFromRow(const PrefRow& row) {
    PrefChoices c;
    for (int n = 0; n < kPrefBoxCount; ++n) {
        const PrefBit b = kBoxBits[std::size_t(n)];
        c.boxes[std::size_t(n)] = (row[std::size_t(b.byte)] & b.value) != 0;
    }
    c.option = (row[1] & 3) % 3;
    return c;
}

std::uint8_t PrefByte0FromBoxes(const PrefChoices& c) {
    int v = 0;
    for (int n = 0; n < 7; ++n)
        if (c.boxes[std::size_t(n)]) v += kBoxBits[std::size_t(n)].value;
    return std::uint8_t(v);
}

std::uint8_t PrefByte1FromBoxes(std::uint8_t old, const PrefChoices& c) {
    int v = old & kKeepOnBoxClick;
    if (c.boxes[7]) v += 4;
    if (c.boxes[8]) v += 16;
    return std::uint8_t(v);
}

std::uint8_t PrefByte1FromOption(std::uint8_t old, int option) {
    if (option < 0 || option >= kPrefOptionCount) option = 0;
    return std::uint8_t((old & kKeepOnOptionClick) + option);
}

bool PrefBoxEnabled(int box, const PrefChoices& c) {
    switch (box) {
        case 1:
            return c.boxes[0];
        case 3:
            return c.boxes[2];
        case 6:
            return c.option == 0;
        default:
            return true;
    }
}

PrefKeyAction PrefKeyActionFor(QChar letter) {
    // Only the letters A to Z: the dotless i (U+0131) and the long s (U+017F) upper-case to I and S.
    if (letter.unicode() > 127) return {};
    switch (letter.toUpper().unicode()) {
        case 'A':
            return {PrefKeyKind::SelectOption, 0};
        case 'I':
            return {PrefKeyKind::SelectOption, 1};
        case 'D':
            return {PrefKeyKind::SelectOption, 2};
        case 'E':
            return {PrefKeyKind::ToggleBox, 0};
        case 'M':
            return {PrefKeyKind::ToggleBox, 1};
        case 'X':
            return {PrefKeyKind::ToggleBox, 2};
        case 'L':
            return {PrefKeyKind::ToggleBox, 3};
        case 'S':
            return {PrefKeyKind::ToggleBox, 4};
        case 'B':
            return {PrefKeyKind::ToggleBox, 5};
        case 'N':
            return {PrefKeyKind::ToggleBox, 6};
        case 'R':
            return {PrefKeyKind::ToggleBox, 7};
        case 'U':
            return {PrefKeyKind::ToggleBox, 8};
        case 'F':
            return {PrefKeyKind::Default, -1};
        case 'P':
            return {PrefKeyKind::Process, -1};
        case 'W':
            return {PrefKeyKind::Withdraw, -1};
        default:
            return {};
    }
}

}  // namespace lexi
