#include "writer.h"

#include <QBuffer>
#include <new>

#include "files.h"
#include "prefs.h"
#include "sortedlist.h"
#include "state.h"
#include "text.h"

namespace lexi {

namespace {
// Encoded text is handed to the device in pieces of about this size, so that a large glossary
// is never held as one more copy of itself.
constexpr qsizetype kWriteChunk = 256 * 1024;

// The item order of the alphabetized file: the rows of a sorted list of the trimmed terms.
QVector<SortedList::Entry> SortedTerms(const QVector<GlossaryItem>& items) {
    QVector<SortedList::Entry> order;
    order.reserve(items.size());
    for (int i = 1; i < items.size(); ++i)
        order.push_back(SortedList::makeEntry(items[i].termText().trimmed(), i));
    SortedList::sortEntries(order);
    return order;
}

bool WriteAlphabetized(QIODevice& out, const QVector<GlossaryItem>& items,
                       const QVector<SortedList::Entry>& order, const PrefRow& prefs) {
    // The items hold the file's own bytes: they are copied out as they are, after the mark of a
    // UTF-8 file.
    const bool utf8 = GlossaryEncoding() == TextEncoding::Utf8;
    QByteArray bytes;
    bytes.reserve(kWriteChunk + 4096);
    if (utf8) bytes += QByteArrayView(kUtf8Mark, 3);
    auto flush = [&out, &bytes] {
        const bool ok = out.write(bytes) == bytes.size();
        bytes.resize(0);
        return ok;
    };
    // A text held in the other encoding (none should be) is written in the file's.
    auto put = [&bytes, utf8](const TextView& t) {
        if (t.utf8() == utf8)
            bytes += t.bytes();
        else
            bytes += utf8 ? t.toString().toUtf8() : EncodeCp1252(t.toString());
    };
    for (const SortedList::Entry& e : order) {
        put(e.text());
        bytes += QByteArrayView(" - ");
        put(items[e.data()].definitionText().trimmed());
        bytes += QByteArrayView("\r\n");
        if (bytes.size() >= kWriteChunk && !flush()) return false;
    }
    if (!flush()) return false;
    QByteArray trailer(1, kFieldEnd);
    trailer.append(reinterpret_cast<const char*>(prefs.data()), 8);
    return out.write(trailer) == trailer.size();
}
}  // namespace

QByteArray AlphabetizedGlossary(const QVector<GlossaryItem>& items, const PrefRow& prefs) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteAlphabetized(buffer, items, SortedTerms(items), prefs);
    return bytes;
}

SaveOutcome SaveAlphabetized(const QString& dataFile, const QVector<GlossaryItem>& items,
                             const PrefRow& prefs) {
    if (items.size() <= 1) return SaveOutcome::NothingToSave;
    try {
        const QVector<SortedList::Entry> order = SortedTerms(items);
        // Written whole to a temporary file, which replaces the old one only when every byte
        // (the trailer included) is written: a failure at any point leaves the old file.
        const bool written = WriteAppFileWith(
            dataFile, [&](QIODevice& out) { return WriteAlphabetized(out, items, order, prefs); });
        return written ? SaveOutcome::Saved : SaveOutcome::WriteFailed;
    } catch (const std::bad_alloc&) {
        return SaveOutcome::OutOfMemory;
    }
}

int TrailerStart(QByteArrayView tail) {
    int count = 0;
    qsizetype i = tail.size() - 1;
    while (count < 8 && i >= 0 && !(static_cast<unsigned char>(tail[i]) & 8)) {
        ++count;
        --i;
    }
    if (i < 0) return -1;  // no line end or Ctrl-Z before these bytes
    const char before = tail[i];
    if (before == kFieldEnd) return count;
    // After a line end only a whole trailer (one this update appended before) or none: a few
    // bytes there are the text of a last line that has no line end.
    if (before == '\n' && (count == 0 || count == 8)) return count;
    return -1;
}

void UpdatePrefsTrailer() {
    // Without a loaded glossary gPrefs holds no glossary's preferences (see gGlossaryLoaded).
    if (!gGlossaryLoaded || gReadOnlyMode) return;
    PackEditSwitches(gPrefs[0]);
    if (gCurGlos < 0 || gCurGlos >= gGlossaries.size()) return;
    const QString name = gGlossaries[gCurGlos].dataFile;
    if (!FileExists(name)) return;
    qint64 size = 0;
    const auto tail = ReadAppFileTail(name, 9, &size);
    if (!tail) return;
    const int count = TrailerStart(*tail);
    if (count < 0) return;
    QByteArray prefs(8, '\0');
    for (int k = 0; k < 8; ++k) prefs[k] = char(gPrefs[0][7 - k]);
    // In place: the glossary itself is not written again for eight bytes. A failure is passed
    // over (nothing reads the trailer back), and leaves the file as it was.
    OverwriteAppFileEnd(name, size - count, prefs);
}

}  // namespace lexi
