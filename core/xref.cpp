#include "xref.h"

#include "fieldrules.h"
#include "model.h"
#include "search.h"
#include "text.h"

namespace lexi {

qsizetype FindSingle(QStringView s, QChar ch, qsizetype from) {
    qsizetype p = s.indexOf(ch, from);
    while (p >= 0 && p + 1 < s.size() && s[p + 1] == ch) p = s.indexOf(ch, p + 2);
    return p;
}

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
        if (close > open + 1)
            out.refs.push_back(rest.sliced(open + 1, close - open - 1).toString());
        else
            ++out.emptyRefs;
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

int CrossReferenceRow(const QString& raw) {
    const int upper = Lists().listXRef.count() - 1;
    if (upper < 0) return -1;
    ListSearchState scratch;
    return FindInList(kXRefList, scratch, FoldUpper(TrimSpaces(raw)), int(raw.size()), upper);
}

// Unlike the display, an empty "{}" is kept (as an empty cross-reference box), and the text
// before a reference is trimmed and joined to what follows it as that stands.
SplitDefinition SplitStoredDefinition(const QString& stored) {
    SplitDefinition out;
    QString d = TrimSpaces(stored);
    for (;;) {
        const qsizetype open = FindSingle(d, u'{', 0);
        if (open < 0) break;
        const qsizetype close = FindSingle(d, u'}', open + 1);
        if (close < 0) break;
        const QString ref = d.mid(open + 1, close - open - 1);
        d = TrimSpaces(QStringView(d).left(open)) + d.mid(close + 1);
        if (out.xrefs.size() < kMaxXRefs)
            out.xrefs.push_back(ref);
        else
            out.beyondFour.push_back(ref);
    }
    out.text = d;
    return out;
}

QString ComposeStoredDefinition(const QString& text, const QStringList& xrefs) {
    QString stored = TrimSpaces(text) + u' ';
    for (const QString& x : xrefs) {
        const QString t = TrimSpaces(x);
        if (!t.isEmpty()) stored += u'{' + t + u'}';
    }
    return TrimSpaces(stored);
}

QString PlainTextOfItem(QStringView term, const QString& definition) {
    const PreparedDefinition prepared = RemoveCrossReferences(definition);
    QStringList refs;
    for (const QString& ref : prepared.refs)
        if (const QString r = TrimSpaces(ref); !r.isEmpty()) refs.push_back(r);
    QString text = TrimSpaces(term) + QStringLiteral(" - ") + TrimSpaces(UndoubleBraces(prepared.text));
    if (!refs.isEmpty()) {
        if (!text.endsWith(u' ')) text += u' ';
        text += QStringLiteral("See also: ") + refs.join(QStringLiteral("; "));
        if (!text.endsWith(u'.')) text += u'.';
    }
    return text;
}

}  // namespace lexi
