#pragma once
// Writing the glossary's data file back.

#include <QByteArray>

namespace lexi {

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
