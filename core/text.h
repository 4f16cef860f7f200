#pragma once
// Text rules shared by the loader, the lists, the display and the writers. Trimming in this
// program means spaces (byte 32) only; upper-casing is one character at a time, so a text
// never changes its length when folded (list prefixes and search lengths depend on it).

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace lexi {

QString TrimSpaces(QStringView s);
QString LTrimSpaces(QStringView s);
// Characters as a reader counts them: one written as two halves (an emoji, a rare CJK
// character) is one.
int CharacterCount(QStringView s);
// The first n of those characters, none cut in half.
QString FirstCharacters(QStringView s, int n);
QString RTrimSpaces(QStringView s);

// Upper case, character by character, without leaving Windows-1252: a letter whose capital
// the set does not hold (the micro sign, the sharp s) stays as it is, and so does every
// character outside the set.
QString FoldUpperWindows1252(QStringView s);
// Upper case as the open glossary's encoding has it: the rule above for a Windows-1252
// glossary, FoldUpperUnicode for a UTF-8 one.
QString FoldUpper(QStringView s);
// The same, sharing the text itself when it is upper case already (no copy is made).
QString FoldUpperShared(const QString& s);
// Upper case by Unicode's rules, one character for one (a character whose capital is more than
// one character, such as the sharp s, stays as it is): the texts of a UTF-8 glossary.
QString FoldUpperUnicode(QStringView s);
// Lower case by the same rules.
QString FoldLower(QStringView s);

// The collation of every sorted list and of the alphabetized file (see collation.h), leading
// spaces not counted. Returns <0, 0, >0.
int CollateCompare(QStringView a, QStringView b);

// Every "{{" becomes "{" and every "}}" becomes "}".
QString UndoubleBraces(QString text);

// A name as a menu item's or a button's caption shows it: every "&" doubled, so that the
// name's own ampersands are shown and none of them marks the next character as an access key.
QString EscapeAccessKeys(QString name);

// Windows-1252 bytes <-> text. Decoding is total (the five bytes that Windows-1252 leaves
// undefined map to the control characters of the same value) so reading and writing back
// a file keeps every byte. Encoding writes "?" for a character the set cannot hold.
QString DecodeCp1252(QByteArrayView bytes);

// The UTF-8 byte-order mark, which marks a UTF-8 data, help or credits file.
inline constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
bool StartsWithUtf8Mark(QByteArrayView bytes);
// A help or credits file's text: UTF-8 after the mark (a damaged sequence shown as U+FFFD),
// Windows-1252 without it.
QString DecodeTextFile(QByteArrayView bytes);
// The offset of the first byte that does not begin a valid UTF-8 sequence (an overlong form, a
// surrogate, beyond U+10FFFF, cut short), or -1 when every byte is valid.
qsizetype FirstInvalidUtf8(QByteArrayView bytes);
QByteArray EncodeCp1252(QStringView text);

// The index of the first character of text that Windows-1252 cannot hold, which EncodeCp1252
// would write as "?"; -1 when every character has its byte. A character written as two halves
// (outside the Basic Multilingual Plane) is found at its first half.
qsizetype FirstOutsideCp1252(QStringView text);
// The character at index i named for a message, whole: "'Ω' (U+03A9)", "'😀' (U+1F600)" for
// a character written as two halves; one that cannot be shown by its code alone ("U+0007").
QString CharacterNameAt(QStringView text, qsizetype i);

}  // namespace lexi
