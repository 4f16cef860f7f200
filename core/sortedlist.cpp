#include "sortedlist.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "collation.h"
#include "text.h"

namespace lexi {

namespace {
bool KeyLess(const SortedList::Entry& a, const SortedList::Entry& b) {
    return CompareTexts(a.text(), b.text()) < 0;
}

void PackHeads(const CollationKey& key, SortedList::KeyHeads& h) {
    for (qsizetype k = 0; k < 8; ++k) h.head = (h.head << 8) | (k < key.size() ? key[k] : 0);
    for (qsizetype k = 8; k < 16; ++k) h.head2 = (h.head2 << 8) | (k < key.size() ? key[k] : 0);
}
}  // namespace

SortedList::SortedList(QObject* parent) : QAbstractListModel(parent) {}

void SortedList::clear() {
    mKept.clear();
    mHeads = {};  // its memory too, not only its rows
    if (mEntries.isEmpty()) return;
    beginResetModel();
    mEntries.clear();
    endResetModel();
}

void SortedList::keep(const GlossaryText::Buffer& buffer) {
    // Most rows share one buffer (the data file's), and rows added together often share one.
    if (!buffer || (!mKept.isEmpty() && mKept.last() == buffer)) return;
    mKept.push_back(buffer);
}

QString SortedList::key(int row) const {
    const TextView t = mEntries[row].text();
    return TextView(t.data(), t.bytes().size(), t.spaced(), true, t.utf8()).toString();
}

SortedList::KeyHeads SortedList::headsOf(const TextView& text) {
    KeyHeads h;
    if (PrimaryHeads(text, h.head, h.head2)) return h;
    h = {};
    CollationKey key;
    AppendPrimaryKey(text, key);
    PackHeads(key, h);
    return h;
}

void SortedList::PrefixKey::set(const std::uint8_t* bytes, qsizetype size) {
    key.resize(size);
    if (size) std::memcpy(key.data(), bytes, std::size_t(size));
    heads = {};
    PackHeads(key, heads);
}

int SortedList::comparePrefix(int row, const PrefixKey& prefix, bool exact) const {
    if (hasHeads()) {
        // Only the prefix's own bytes of the row's heads count; the prefix's heads hold zeros
        // after its end, and no key holds a zero byte, so a row whose key ends first compares
        // lower there, as it does in the whole comparison.
        const KeyHeads& r = mHeads[std::size_t(row)];
        const qsizetype n = prefix.key.size();
        const std::uint64_t all = ~std::uint64_t(0);
        const std::uint64_t mask = n >= 8 ? all : n == 0 ? 0 : all << (64 - 8 * n);
        const std::uint64_t mask2 = n >= 16 ? all : n <= 8 ? 0 : all << (64 - 8 * (n - 8));
        const std::uint64_t head = r.head & mask, head2 = r.head2 & mask2;
        if (head != prefix.heads.head) return head < prefix.heads.head ? -1 : 1;
        if (head2 != prefix.heads.head2) return head2 < prefix.heads.head2 ? -1 : 1;
        // The row's key begins with the prefix; when exact, it must end there too.
        if (n < 16) {
            if (!exact) return 0;
            const std::uint64_t next = n < 8 ? r.head >> (56 - 8 * n) : r.head2 >> (56 - 8 * (n - 8));
            return (next & 0xFF) == 0 ? 0 : 1;
        }
        if (n == 16 && !exact) return 0;
    }
    return ComparePrimaryPrefix(mEntries[row].text(), prefix.key, exact);
}

void SortedList::sortEntries(QVector<Entry>& entries, std::vector<KeyHeads>* heads) {
    // The first sixteen bytes of each entry's primary key, packed into two numbers, settle most
    // comparisons; the rest of the key is read again only on a tie, except for a text that
    // needs ICU, whose whole key is kept for the sort. The sort moves small slots and each entry
    // is moved once afterwards.
    struct Slot {
        std::uint64_t head;
        std::uint64_t head2;
        TextView text;
        std::uint32_t index;
        std::uint32_t keyAt;
        std::uint32_t keySize;  // kFromTable: the key is read from the text again
    };
    static constexpr std::uint32_t kFromTable = 0xFFFFFFFF;
    std::vector<Slot> slots;
    slots.reserve(entries.size());
    std::vector<std::uint8_t> keys;
    CollationKey key;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The texts lie all over the file's bytes, mostly out of the cache: asking for those a
        // few entries ahead lets their reading overlap.
        if (i + 8 < entries.size()) __builtin_prefetch(entries[i + 8].text().data());
        Slot slot{0, 0, entries[i].text(), std::uint32_t(i), 0, kFromTable};
        if (!PrimaryHeads(slot.text, slot.head, slot.head2)) {
            key.clear();
            AppendPrimaryKey(slot.text, key);
            SortedList::KeyHeads h;
            PackHeads(key, h);
            slot.head = h.head;
            slot.head2 = h.head2;
            slot.keyAt = std::uint32_t(keys.size());
            slot.keySize = std::uint32_t(key.size());
            keys.insert(keys.end(), key.begin(), key.end());
        }
        slots.push_back(slot);
    }
    auto fullKey = [&](const Slot& s, CollationKey& out) -> QByteArrayView {
        if (s.keySize != kFromTable)
            return QByteArrayView(reinterpret_cast<const char*>(keys.data()) + s.keyAt, s.keySize);
        AppendPrimaryKey(s.text, out);
        return QByteArrayView(reinterpret_cast<const char*>(out.data()), out.size());
    };
    // Texts whose heads tie, compared beyond them: by the rest of the primary key, then as tied
    // texts are.
    auto tiedLess = [&](const Slot& a, const Slot& b) {
        const TextView &ta = a.text, &tb = b.text;
        int c = 0;
        if (a.keySize == kFromTable && b.keySize == kFromTable) {
            // Keys that end within their heads are equal.
            if (a.head2 & 0xFF) c = ComparePrimary(ta, tb);
        } else {
            CollationKey ka, kb;
            const QByteArrayView x = fullKey(a, ka), y = fullKey(b, kb);
            const qsizetype n = qMin(x.size(), y.size());
            c = n == 0 ? 0 : std::memcmp(x.data(), y.data(), size_t(n));
            if (c == 0) c = x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
        }
        if (c != 0) return c < 0;
        return CompareTiedTexts(ta, tb) < 0;
    };
    // First by the first head alone, with a radix sort, which is stable: entries whose heads
    // tie stay in their order. Then each run of tying heads, stably by the rest. The result is
    // that of one stable sort by the whole comparison, since the head decides it wherever it
    // differs.
    struct Head {
        std::uint64_t head;
        std::uint32_t index;
    };
    std::vector<Head> order;
    order.reserve(slots.size());
    for (const Slot& slot : slots) order.push_back(Head{slot.head, slot.index});
    {
        constexpr int kBits = 11;
        constexpr std::uint64_t kMask = (1u << kBits) - 1;
        std::vector<Head> scratch(order.size());
        std::vector<std::uint32_t> count(std::size_t(1) << kBits);
        for (int shift = 0; shift < 64; shift += kBits) {
            std::fill(count.begin(), count.end(), 0);
            for (const Head& h : order) ++count[(h.head >> shift) & kMask];
            // A digit every head shares (the high bits of short keys, often) moves nothing.
            if (std::find(count.begin(), count.end(), std::uint32_t(order.size())) != count.end()) continue;
            std::uint32_t at = 0;
            for (std::uint32_t& c : count) at += std::exchange(c, at);
            for (const Head& h : order) scratch[count[(h.head >> shift) & kMask]++] = h;
            order.swap(scratch);
        }
    }
    for (std::size_t run = 0; run < order.size();) {
        std::size_t end = run + 1;
        while (end < order.size() && order[end].head == order[run].head) ++end;
        // A run is most often one text many times over (an acronym used in many definitions):
        // equal in every way, it stays in the entries' order.
        auto sameAsFirst = [&](const Head& h) {
            const TextView &a = slots[order[run].index].text, &b = slots[h.index].text;
            return a.upper() == b.upper() && a.utf8() == b.utf8() && a.spaced() == b.spaced() &&
                   a.bytes() == b.bytes();
        };
        if (end - run > 1 &&
            !std::all_of(order.begin() + qsizetype(run) + 1, order.begin() + qsizetype(end), sameAsFirst))
            std::stable_sort(order.begin() + qsizetype(run), order.begin() + qsizetype(end),
                             [&](const Head& a, const Head& b) {
                                 const Slot &x = slots[a.index], &y = slots[b.index];
                                 if (x.head2 != y.head2) return x.head2 < y.head2;
                                 return tiedLess(x, y);
                             });
        run = end;
    }
    QVector<Entry> sorted;
    sorted.reserve(entries.size());
    for (const Head& h : order) sorted.push_back(std::move(entries[h.index]));
    entries = std::move(sorted);
    if (heads) {
        heads->clear();
        // Room for the rows of a session's edits, so that inserting one does not double it.
        heads->reserve(order.size() + order.size() / 64 + 16);
        for (const Head& h : order) heads->push_back({slots[h.index].head, slots[h.index].head2});
    }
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

void SortedList::mergeSorted(const QVector<Entry>& sorted, const QVector<GlossaryText::Buffer>& owners,
                             std::vector<KeyHeads> heads) {
    for (const GlossaryText::Buffer& b : owners) keep(b);
    if (mEntries.isEmpty() && !sorted.isEmpty() && heads.size() == std::size_t(sorted.size()))
        mHeads = std::move(heads);
    else if (!sorted.isEmpty())
        mHeads = {};
    beginResetModel();
    mEntries = mergeEntries(mEntries, sorted);
    endResetModel();
}

int SortedList::add(const QString& text, std::int32_t data) {
    return add(GlossaryText::fromText(text), data);
}

int SortedList::add(const GlossaryText& text, std::int32_t data) {
    const int row = equalRange(text).second;
    insertAt(row, text, data);
    return row;
}

void SortedList::insertAt(int row, const GlossaryText& text, std::int32_t data) {
    keep(text.buffer());
    const Entry entry(text, data);
    if (hasHeads())
        mHeads.insert(mHeads.begin() + row, headsOf(entry.text()));
    else
        mHeads = {};
    beginInsertRows(QModelIndex(), row, row);
    mEntries.insert(row, entry);
    endInsertRows();
}

void SortedList::removeAt(int row) {
    if (hasHeads())
        mHeads.erase(mHeads.begin() + row);
    else
        mHeads = {};
    beginRemoveRows(QModelIndex(), row, row);
    mEntries.remove(row);
    endRemoveRows();
}

std::pair<int, int> SortedList::equalRange(const TextView& text) const {
    const Entry probe(text, 0);
    const auto r = std::equal_range(mEntries.begin(), mEntries.end(), probe, KeyLess);
    return {int(r.first - mEntries.begin()), int(r.second - mEntries.begin())};
}

void SortedList::setText(int row, const QString& text) {
    if (!validRow(row)) return;
    const GlossaryText t = GlossaryText::fromText(text);
    keep(t.buffer());
    mEntries[row] = Entry(t, mEntries[row].data());
    if (hasHeads()) mHeads[std::size_t(row)] = headsOf(mEntries[row].text());
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

void SortedList::beginFill() { beginResetModel(); }

void SortedList::append(const QString& text, std::int32_t data) {
    const GlossaryText t = GlossaryText::fromText(text);
    keep(t.buffer());
    mEntries.push_back(Entry(t, data));
    mHeads = {};
}

void SortedList::endFill() {
    // Entries already present come first among equals, and appended ones keep their order.
    // No heads: the one list filled this way (the gathered bookmarks) is never walked by them.
    sortEntries(mEntries);
    mHeads = {};
    endResetModel();
}

int SortedList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant SortedList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validRow(index.row())) return {};
    if (role == Qt::DisplayRole) return mEntries[index.row()].text().toString();
    if (role == Qt::UserRole) return mEntries[index.row()].data();
    if (role == Qt::AccessibleDescriptionRole && mDescribe) return mDescribe(index.row());
    return {};
}

}  // namespace lexi
