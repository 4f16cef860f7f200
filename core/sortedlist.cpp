#include "sortedlist.h"

#include <algorithm>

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

int SortedList::add(const QString& text, std::int32_t data) {
    Entry e{text, FoldUpper(text), data};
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
    mEntries[row].key = FoldUpper(text);
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

void SortedList::beginFill() {
    beginResetModel();
    mFillStart = mEntries.size();
}

void SortedList::append(const QString& text, std::int32_t data) {
    mEntries.push_back(Entry{text, FoldUpper(text), data});
}

void SortedList::endFill() {
    // Entries already present come first among equals, and appended ones keep their order.
    std::stable_sort(mEntries.begin(), mEntries.end(), KeyLess);
    mFillStart = -1;
    endResetModel();
}

int SortedList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SortedList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validRow(index.row())) return {};
    if (role == Qt::DisplayRole) return mEntries[index.row()].text;
    if (role == Qt::UserRole) return mEntries[index.row()].data;
    return {};
}

}  // namespace lexi
