#include "writer.h"

#include <QFile>

#include "files.h"
#include "sortedlist.h"
#include "state.h"
#include "text.h"

namespace lexi {

QByteArray AlphabetizedGlossary(const QVector<GlossaryItem>& items, const PrefRow& prefs) {
    SortedList order;
    order.beginFill();
    for (int i = 1; i < items.size(); ++i) order.append(TrimSpaces(items[i].Term), i);
    order.endFill();
    QString text;
    for (int r = 0; r < order.count(); ++r)
        text += order.text(r) + QStringLiteral(" - ") + TrimSpaces(items[order.itemData(r)].Definition) +
                QStringLiteral("\r\n");
    QByteArray bytes = EncodeCp1252(text);
    bytes += kFieldEnd;
    bytes.append(reinterpret_cast<const char*>(prefs.data()), 8);
    return bytes;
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
    if (!gGlossaryLoaded) return;
    std::uint8_t& b2 = gPrefs[0][2];
    b2 = std::uint8_t((b2 & 0xF0) | (gEditSwitches[0] ? 1 : 0) | (gEditSwitches[1] ? 2 : 0) |
                      (gEditSwitches[2] ? 4 : 0));
    if (gCurGlos < 0 || gCurGlos >= gGlossaries.size()) return;
    const QString name = gGlossaries[gCurGlos].DataFile;
    if (!FileExists(name)) return;
    QFile f(AppPath(name));
    if (!f.open(QIODevice::ReadWrite)) return;
    const qint64 size = f.size();
    const qint64 tailStart = qMax<qint64>(0, size - 9);
    if (!f.seek(tailStart)) return;
    const QByteArray tail = f.read(size - tailStart);
    if (tail.size() != size - tailStart) return;
    const int count = TrailerStart(tail);
    if (count < 0) return;
    QByteArray prefs(8, '\0');
    for (int k = 0; k < 8; ++k) prefs[k] = char(gPrefs[0][7 - k]);
    if (!f.seek(size - count)) return;
    f.write(prefs);
    f.close();
}

}  // namespace lexi
