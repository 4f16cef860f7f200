#pragma once
// A generator of large, realistic glossary data files for the benchmarks: capitalised terms of
// one to five words from an invented vocabulary, a third of them with an acronym in
// parentheses, definitions of 15 to 80 words with acronyms of their own, a few doubled braces
// and up to four cross-references that name (a leading part of) other terms of the file. The
// items are written in random order, then the trailer. The same seed gives the same bytes.

#include <QByteArray>
#include <cstdint>

namespace lexibench {

inline constexpr int kDefaultItems = 32767;
inline constexpr std::uint64_t kDefaultSeed = 1;

// The whole data file: item lines in Windows-1252 ending in CR LF, then byte 26 and the eight
// preference bytes 0, 0, 0, 0, 0, 3, 20, 229.
QByteArray MakeGlossary(int items, std::uint64_t seed);

}  // namespace lexibench
