#pragma once
// What the controls of the preferences dialog stand for in the two preference bytes they edit:
// nine check boxes (bits of bytes 0 and 1), three option buttons (the cross-reference mode in
// the two low bits of byte 1), which boxes are offered, and the plain letter keys that act
// like the access keys. Kept apart from the window so that the byte formulas stand on their own.

#include <QChar>
#include <array>
#include <cstdint>

#include "state.h"

namespace lexi {

inline constexpr int kPrefBoxCount = 9;     // chkOpts 0..8
inline constexpr int kPrefOptionCount = 3;  // optCurlyBrace 0..2

// What the dialog's controls show: a tick for each check box and the selected option button.
struct PrefChoices {
    std::array<bool, kPrefBoxCount> boxes{};
    int option = 0;
    bool operator==(const PrefChoices&) const = default;
};

// Where check box n keeps its tick: the byte (0 or 1) and the bit value.
struct PrefBit {
    int byte = 0;
    std::uint8_t value = 0;
};
PrefBit PrefBoxBit(int box);

// The state of the controls when the dialog is created, which is also what "De&fault" sets:
// every box ticked but the two melding boxes (1 and 3), braces assigned to the F-keys.
PrefChoices FactoryPrefChoices();

// What the controls show for a row of preference bytes. A mode of 3 reads as 0.
PrefChoices PrefChoicesFromRow(const PrefRow& row);

// Byte 0 as a click on any check box leaves it: the ticks of boxes 0 to 6, bit value 8 clear.
std::uint8_t PrefByte0FromBoxes(const PrefChoices& c);
// Byte 1 as a click on any check box leaves it: bit values 4 and 16 from boxes 7 and 8, bit
// value 8 clear; the cross-reference mode and bit values 32 to 128 are kept from old.
std::uint8_t PrefByte1FromBoxes(std::uint8_t old, const PrefChoices& c);
// Byte 1 as a click on option button n leaves it: the mode n, bit value 8 clear; bit values 4,
// 16 and 32 to 128 are kept from old.
std::uint8_t PrefByte1FromOption(std::uint8_t old, int option);

// Whether check box n is offered: melding only with the matching extraction, the brief
// instructions only while the braces go to the F-keys. The tick of a box that is not offered
// stays as it is and is stored.
bool PrefBoxEnabled(int box, const PrefChoices& c);

// What a plain letter key does while the focus is on a check box or a command button.
enum class PrefKeyKind { None, ToggleBox, SelectOption, Default, Process, Withdraw };
struct PrefKeyAction {
    PrefKeyKind kind = PrefKeyKind::None;
    int index = -1;  // the box or option button
    bool operator==(const PrefKeyAction&) const = default;
};
// letter in either case; anything but the access letters of the dialog gives None.
PrefKeyAction PrefKeyActionFor(QChar letter);

}  // namespace lexi
