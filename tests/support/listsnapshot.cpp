#include "listsnapshot.h"

#include "core/model.h"
#include "core/state.h"

using namespace lexi;

namespace lexitest {

namespace {
QVector<std::pair<QString, int>> RowsOf(const SortedList& l) {
    QVector<std::pair<QString, int>> rows;
    for (int r = 0; r < l.count(); ++r) rows.push_back({l.text(r), l.itemData(r)});
    return rows;
}

QVector<std::pair<QString, int>> AcronymsOf(const QVector<AcronymRef>& list) {
    QVector<std::pair<QString, int>> out;
    for (const AcronymRef& a : list) out.push_back({a.text.toString(), a.item});
    return out;
}
}  // namespace

ListSnapshot TakeListSnapshot() {
    ListSnapshot s;
    s.terms = RowsOf(Lists().listTerms);
    s.acronyms = RowsOf(Lists().listAcronym);
    s.xrefs = RowsOf(Lists().listXRef);
    if (const SortedList::KeyHeads* heads = Lists().listXRef.keyHeads())
        for (int r = 0; r < Lists().listXRef.count(); ++r)
            s.xrefHeads.push_back({heads[r].head, heads[r].head2});
    for (const RowInfo& r : gTermRows) s.termRows.push_back({r.marked, r.item});
    s.termAcronyms = AcronymsOf(gTermAcronyms);
    s.defAcronyms = AcronymsOf(gDefAcronyms);
    for (const GlossaryItem& i : std::as_const(gItems)) s.itemRows.push_back(i.row);
    s.statTerms = gStats.terms;
    s.statAcronyms = gStats.acronyms;
    s.statXRefs = gStats.xRefs;
    return s;
}

QString FirstDifference(const ListSnapshot& a, const ListSnapshot& b, const QString& first,
                        const QString& second) {
    auto rows = [&](const char* name, const QVector<std::pair<QString, int>>& x,
                    const QVector<std::pair<QString, int>>& y) -> QString {
        for (qsizetype r = 0; r < qMax(x.size(), y.size()); ++r) {
            const QString l = r < x.size() ? QStringLiteral("%1=%2").arg(x[r].first).arg(x[r].second) : "-";
            const QString m = r < y.size() ? QStringLiteral("%1=%2").arg(y[r].first).arg(y[r].second) : "-";
            if (l != m)
                return QStringLiteral("%1 row %2: %3 %4, %5 %6").arg(name).arg(r).arg(first, l, second, m);
        }
        return {};
    };
    for (const QString& d :
         {rows("listTerms", a.terms, b.terms), rows("listAcronym", a.acronyms, b.acronyms),
          rows("listXRef", a.xrefs, b.xrefs), rows("term acronyms", a.termAcronyms, b.termAcronyms),
          rows("definition acronyms", a.defAcronyms, b.defAcronyms)})
        if (!d.isEmpty()) return d;
    if (a.xrefHeads != b.xrefHeads)
        return QStringLiteral("listXRef's key heads differ (%1 %2 rows, %3 %4)")
            .arg(first)
            .arg(a.xrefHeads.size())
            .arg(second)
            .arg(b.xrefHeads.size());
    if (a.termRows != b.termRows) return QStringLiteral("gTermRows differ");
    if (a.itemRows != b.itemRows) return QStringLiteral("the items' rows differ");
    return QStringLiteral("the statistics differ: %1/%2/%3 against %4/%5/%6")
        .arg(a.statTerms)
        .arg(a.statAcronyms)
        .arg(a.statXRefs)
        .arg(b.statTerms)
        .arg(b.statAcronyms)
        .arg(b.statXRefs);
}

}  // namespace lexitest
