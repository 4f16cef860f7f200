#include "sortedlist.h"

#include <algorithm>
#include <vector>

#include "text.h"

namespace lexi {

namespace {
bool KeyLess(const SortedList::Entry& a, const SortedList::Entry& b) {
    return QStringView(a.key).compare(QStringView(b.key), Qt::CaseSensitive) < 0;
}
}  // namespace

SortedList::SortedList(QObject* parent) : QAbstractListModel(parent) {}

void SortedList::clear() {
    if (mEntries.isEmpty()) return;
    beginResetModel();
    mEntries.clear();
    endResetModel();
}

SortedList::Entry SortedList::makeEntry(const QString& text, std::int32_t data) {
    return Entry{text, FoldUpperShared(text), data};
}

void SortedList::sortEntries(QVector<Entry>& entries) {
    // Sorting small (key, index) pairs and moving each entry once is much quicker than
    // moving the entries themselves about during the sort.
    // The first four characters packed into one number settle most comparisons; the full
    // comparison runs only on a tie. Padding with 0 keeps the order of shorter keys right.
    struct Slot {
        std::uint64_t head;
        QStringView key;
        qsizetype index;
    };
    auto head = [](QStringView k) {
        std::uint64_t h = 0;
        for (qsizetype i = 0; i < 4; ++i) h = (h << 16) | (i < k.size() ? k[i].unicode() : 0);
        return h;
    };
    std::vector<Slot> slots;
    slots.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringView k(entries[i].key);
        slots.push_back(Slot{head(k), k, i});
    }
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        if (a.head != b.head) return a.head < b.head;
        return a.key.compare(b.key, Qt::CaseSensitive) < 0;
    });
    QVector<Entry> sorted;
    sorted.reserve(entries.size());
    for (const Slot& s : slots) sorted.push_back(std::move(entries[s.index]));
    entries = std::move(sorted);
}

QVector<SortedList::Entry> SortedList::mergeEntries(const QVector<Entry>& first,
                                                    const QVector<Entry>& second) {
    if (second.isEmpty()) return first;
    if (first.isEmpty()) return second;
    QVector<Entry> out;
    out.reserve(first.size() + second.size());
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(out), KeyLess);
    return out;
}

void SortedList::mergeSorted(const QVector<Entry>& sorted) {
    beginResetModel();
    mEntries = mergeEntries(mEntries, sorted);
    endResetModel();
}

int SortedList::add(const QString& text, std::int32_t data) {
    Entry e = makeEntry(text, data);
    const auto it = std::upper_bound(mEntries.begin(), mEntries.end(), e, KeyLess);
    const int row = int(it - mEntries.begin());
    beginInsertRows(QModelIndex(), row, row);
    mEntries.insert(row, std::move(e));
    endInsertRows();
    return row;
}

void SortedList::setText(int row, const QString& text) {
    if (!validRow(row)) return;
    mEntries[row].text = text;
    mEntries[row].key = FoldUpperShared(text);
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

void SortedList::beginFill() { beginResetModel(); }

void SortedList::append(const QString& text, std::int32_t data) { mEntries.push_back(makeEntry(text, data)); }

void SortedList::endFill() {
    // Entries already present come first among equals, and appended ones keep their order.
    std::stable_sort(mEntries.begin(), mEntries.end(), KeyLess);
    endResetModel();
}

int SortedList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant SortedList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validRow(index.row())) return {};
    if (role == Qt::DisplayRole) return mEntries[index.row()].text;
    if (role == Qt::UserRole) return mEntries[index.row()].data;
    return {};
}

}  // namespace lexi
