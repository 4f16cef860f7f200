#include "xref.h"

#include "text.h"

namespace lexi {

namespace {
// The next single brace ch at or after from; a doubled one is stepped over.
qsizetype FindSingle(const QString& s, QChar ch, qsizetype from) {
    qsizetype p = s.indexOf(ch, from);
    while (p >= 0 && p + 1 < s.size() && s[p + 1] == ch) p = s.indexOf(ch, p + 2);
    return p;
}
}  // namespace

PreparedDefinition RemoveCrossReferences(QString text, bool alwaysJoin) {
    PreparedDefinition out;
    for (;;) {
        const qsizetype open = FindSingle(text, u'{', 0);
        if (open < 0) break;
        const qsizetype close = FindSingle(text, u'}', open + 1);
        if (close < 0) break;
        const QString inner = text.mid(open + 1, close - open - 1);
        if (!inner.isEmpty()) out.refs.push_back(inner);
        if (open == 0 && !alwaysJoin)
            text = TrimSpaces(QStringView(text).mid(close + 1));
        else
            text = RTrimSpaces(QStringView(text).left(open)) + u' ' +
                   LTrimSpaces(QStringView(text).mid(close + 1));
    }
    out.text = text;
    return out;
}

}  // namespace lexi
