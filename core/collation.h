#pragma once
// The alphabetical order of every list and of the alphabetized file: the root collation of the
// Unicode Collation Algorithm as ICU gives it. Texts compare by their primary keys (letters
// without case or accents: É sorts with E, Ä with A, Ά with Α), ties by ICU's tertiary
// comparison, and what still ties keeps its original order (the callers sort stably). A search
// matches a row when the typed text's primary key begins the row's key.
//
// A primary key here is the sequence of the text's primary weights, each written whole as its
// bytes (ICU's weights are prefix-free, so comparing the bytes compares the weights). Leading
// spaces are not part of it. Most characters of a glossary map to one weight of their own that
// no neighbour changes (no contraction, no context): their weights come from a table built from
// ICU once, and a text made only of them never reaches ICU. Any other text is taken through
// ICU's collation elements.

#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>

namespace lexi {

class TextView;

using CollationKey = QVarLengthArray<std::uint8_t, 96>;

// Appends the primary key of text (leading spaces skipped) to key, stopping once key holds at
// least limit bytes (a negative limit takes the whole key).
bool AppendPrimaryKey(QStringView text, CollationKey& key, qsizetype limit = -1);
// Both return false when the text went through ICU: key then holds the whole key, whatever
// limit.
bool AppendPrimaryKey(const TextView& text, CollationKey& key, qsizetype limit = -1);
// The first sixteen bytes of the text's primary key packed into two numbers (the first byte
// highest, 0 after the end of the key), read from the table; false when the text needs ICU.
bool PrimaryHeads(const TextView& text, std::uint64_t& head, std::uint64_t& head2);
// The same, computed through ICU for every character: what the table must agree with.
void AppendPrimaryKeyByIcu(QStringView text, CollationKey& key);

// ICU's comparison at tertiary strength (accents, then case), leading spaces skipped.
int CompareTertiary(QStringView a, QStringView b);

// <0, 0, >0: the full order of two texts, primary keys first.
int CollateTexts(QStringView a, QStringView b);

// <0, 0, >0: the primary keys of two texts compared.
int ComparePrimary(const TextView& a, const TextView& b);

// <0 when key sorts before the first prefix.size() bytes of ... : the comparison of a row's key
// with a typed key in a prefix search. 0 when prefix begins key (and, when exact, is all of it).
int ComparePrimaryPrefix(const TextView& row, const CollationKey& prefix, bool exact);

// Whether the character of Windows-1252 byte b has a weight of the table; only for the tests.
bool HasTableWeight(unsigned char b);

// Opens ICU's collation and builds the tables now rather than at the first comparison: the
// start does it on a thread of its own while the window system is reached.
void PrepareCollation();

}  // namespace lexi
