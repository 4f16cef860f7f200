#pragma once
// Everything the lists hold after a load or a change, taken at once, to compare the lists two
// ways of making them give: the rows of each list with their numbers, the rows of the terms,
// the acronyms, the items' rows and the statistics, and the key heads the all-terms list keeps.

#include <QString>
#include <QVector>
#include <utility>

namespace lexitest {

struct ListSnapshot {
    QVector<std::pair<QString, int>> terms, acronyms, xrefs;
    // The heads the all-terms list keeps of its rows (none when it keeps none).
    QVector<std::pair<quint64, quint64>> xrefHeads;
    QVector<std::pair<bool, int>> termRows;
    QVector<std::pair<QString, int>> termAcronyms, defAcronyms;
    QVector<int> itemRows;
    int statTerms = 0, statAcronyms = 0, statXRefs = 0;
    bool operator==(const ListSnapshot&) const = default;
};

ListSnapshot TakeListSnapshot();

// Where a and b first differ, in words (a named as "first", b as "second" unless told).
QString FirstDifference(const ListSnapshot& a, const ListSnapshot& b,
                        const QString& first = QStringLiteral("in place"),
                        const QString& second = QStringLiteral("rebuilt"));

}  // namespace lexitest
