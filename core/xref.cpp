#include "xref.h"

#include "text.h"

namespace lexi {

namespace {
// The next single brace ch at or after from, pairs being counted from from on; a doubled one
// is stepped over. -1 when there is none.
qsizetype FindSingle(QStringView s, QChar ch, qsizetype from) {
    qsizetype p = s.indexOf(ch, from);
    while (p >= 0 && p + 1 < s.size() && s[p + 1] == ch) p = s.indexOf(ch, p + 2);
    return p;
}
}  // namespace

// Each reference removed leaves a text that is searched again from its start. That search
// cannot find anything before the place of the removed reference: the text before it is the
// same as before, less trailing blanks, and held no single opening brace, its doubled ones
// pairing among themselves; and the blank of the join stands between it and the rest. So
// the text is built once from left to right: done holds the part that is finished, rest the
// part not yet searched, and each character is looked at a bounded number of times.
PreparedDefinition RemoveCrossReferences(QString text, bool alwaysJoin) {
    PreparedDefinition out;
    const QStringView all(text);
    QString done;
    qsizetype restBegin = 0, restEnd = all.size();
    for (;;) {
        const QStringView rest = all.sliced(restBegin, restEnd - restBegin);
        const qsizetype open = FindSingle(rest, u'{', 0);
        if (open < 0) break;
        const qsizetype close = FindSingle(rest, u'}', open + 1);
        if (close < 0) break;
        if (close > open + 1) out.refs.push_back(rest.sliced(open + 1, close - open - 1).toString());
        if (done.isEmpty() && open == 0 && !alwaysJoin) {
            // A reference at the very start: the rest after it, trimmed at both ends.
            restBegin += close + 1;
            while (restBegin < restEnd && all[restBegin] == u' ') ++restBegin;
            while (restEnd > restBegin && all[restEnd - 1] == u' ') --restEnd;
            continue;
        }
        // The part before the reference without trailing blanks (which may reach back into
        // the blank of the previous join), one blank, the part after it without leading ones.
        if (done.isEmpty()) done.reserve(all.size());
        done += rest.first(open);
        qsizetype keep = done.size();
        while (keep > 0 && done.at(keep - 1) == u' ') --keep;
        done.truncate(keep);
        done += u' ';
        restBegin += close + 1;
        while (restBegin < restEnd && all[restBegin] == u' ') ++restBegin;
    }
    if (done.isEmpty() && restBegin == 0 && restEnd == all.size()) {
        out.text = std::move(text);  // no reference removed: the text is shared, not copied
    } else {
        done += all.sliced(restBegin, restEnd - restBegin);
        out.text = std::move(done);
    }
    return out;
}

}  // namespace lexi
