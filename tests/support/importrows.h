#pragma once
// An imported file as lines of text, every field of every row with the bytes made ready, to
// compare what two ways of reading the same file give.

#include <QString>
#include <QStringList>

#include "core/importer.h"

namespace lexitest {

inline QString Shown(const lexi::GlossaryText& t) {
    return QString::fromLatin1(t.bytes().toByteArray().toHex());
}

// Every field of a row, the bytes made ready included, as one line.
inline QString Described(const lexi::ImportRow& r) {
    QString s = QString::number(r.line) + u'|' + r.term + u'|' + r.definition + u'|' + r.refs.join(u'#') +
                u'|' + r.problem;
    if (r.ready)
        s += QStringLiteral("|ready ") + Shown(r.ready->term) + u' ' + Shown(r.ready->capitals) + u' ' +
             Shown(r.ready->stored) + u' ' + QString::number(r.ready->refsLowered);
    return s;
}

// The fault and its line, then every row.
inline QStringList Described(const lexi::ImportFile& f) {
    QStringList out{f.error + u'@' + QString::number(f.errorLine)};
    for (const lexi::ImportRow& r : f.rows) out << Described(r);
    return out;
}

}  // namespace lexitest
