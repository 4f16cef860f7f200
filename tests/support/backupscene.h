#pragma once
// The glossary the back-up window's tests work on: what is on disk and what is in memory.

#include <QByteArray>

#include "core/state.h"

namespace lexitest {

// On disk: the data file as the owner last saved it, and an older back-up.
inline const QByteArray kOnDisk("Alpha - first\r\nBeta - second\r\n\x1A\xE7\x14\x03\x00\x00\x00\x00\x00", 39);
inline const QByteArray kOldBackup("Alpha - first\r\n");
// In memory: revised, in no order, one term with an acronym that the preferences meld into
// the terms list (it must not become an item of the file).
inline const QByteArray kInMemory(
    "Gamma ray (GR) - radiation  \r\n  alpha - first, revised\r\nBeta - second\r\n");
// The prefs in force while the window works: byte 0 melds term acronyms into the terms list.
inline constexpr lexi::PrefRow kPrefs{231, 21, 3, 1, 2, 4, 5, 6};
// kInMemory as the back-up window writes it: alphabetized terms, byte 26, the prefs 7..0.
inline const QByteArray kWrittenFromMemory = QByteArray(
    "alpha - first, revised\r\nBeta - second\r\nGamma ray (GR) - radiation\r\n\x1A\x06\x05\x04\x02\x01"
    "\x03\x15\xE7");

}  // namespace lexitest
