#pragma once
// Writing the glossary's data file back.

#include <QByteArray>
#include <QString>
#include <QVector>

#include "state.h"

namespace lexi {

// The data file as the alphabetized save writes it: one line per item in the order of a sorted
// list of the trimmed terms (the trimmed term, " - ", the trimmed definition, CR LF), then a
// Ctrl-Z and the eight preference bytes, byte 0 first. items[0] holds nothing.
QByteArray AlphabetizedGlossary(const QVector<GlossaryItem>& items, const PrefRow& prefs);

enum class SaveOutcome { Saved, NothingToSave, WriteFailed, OutOfMemory };

// Writes the alphabetized file as dataFile in the program directory, streamed to a temporary
// file that replaces the old one only when the whole file, trailer included, was written. On
// any failure the old file is left byte for byte. A glossary without items is not written.
SaveOutcome SaveAlphabetized(const QString& dataFile, const QVector<GlossaryItem>& items,
                             const PrefRow& prefs);

// Packs the editor switches into preference byte 2 and brings the preference trailer of the
// current glossary's data file up to date: bytes 7..0 of row 0 overwrite a trailer that
// follows a Ctrl-Z or a line end, or are appended after a last line that ends in a line end.
// A file whose text runs to its last byte without a line end is left alone, so the update
// can never overwrite or extend the text of an item.
void UpdatePrefsTrailer();

// How many of these last bytes of a file (at most nine) form its trailer (0: append at the
// end), or -1 when the file ends in text and must not be touched.
int TrailerStart(QByteArrayView tail);

}  // namespace lexi
