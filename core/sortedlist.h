#pragma once
// A list that keeps its entries in the program's collation and carries one 32-bit number per
// entry: the model behind every sorted list box of the program. A new entry lands after the
// entries whose text it ties with; the row where it landed is reported. Filling many entries
// at once sorts them in one pass instead of inserting them one by one. The entries' texts are
// the glossary's own bytes (GlossaryText), decoded only for the rows a view shows.

#include <QAbstractListModel>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <vector>

#include "collation.h"
#include "glossarytext.h"

namespace lexi {

class SortedList : public QAbstractListModel {
    Q_OBJECT
public:
    // One row: the text's bytes and flags and the row's number, in sixteen bytes. A row does
    // not keep its bytes alive: the list keeps every buffer its rows point into (see keep()).
    class Entry {
    public:
        Entry() = default;
        Entry(const TextView& text, std::int32_t data)
            : mBytes(text.data()),
              mSize(std::uint32_t(text.bytes().size())),
              mSpaced(text.spaced()),
              mUpper(text.upper()),
              mUtf8(text.utf8()),
              mData(data) {}
        TextView text() const { return TextView(mBytes, qsizetype(mSize), mSpaced, mUpper, mUtf8); }
        std::int32_t data() const { return mData; }
        void setData(std::int32_t data) { mData = data; }

    private:
        const char* mBytes = nullptr;
        std::uint32_t mSize : 29 = 0;
        std::uint32_t mSpaced : 1 = 0;
        std::uint32_t mUpper : 1 = 0;
        std::uint32_t mUtf8 : 1 = 0;
        std::int32_t mData = 0;
    };

    explicit SortedList(QObject* parent = nullptr);

    int count() const { return int(mEntries.size()); }
    QString text(int row) const { return mEntries[row].text().toString(); }
    // The upper-cased text.
    QString key(int row) const;
    TextView entryText(int row) const { return mEntries[row].text(); }
    std::int32_t itemData(int row) const { return mEntries[row].data(); }
    bool validRow(int row) const { return row >= 0 && row < count(); }

    void clear();
    // Inserts one entry in order and returns its row.
    int add(const QString& text, std::int32_t data);
    int add(const GlossaryText& text, std::int32_t data);
    // Inserts one entry at row, which must keep the order, and removes the entry of a row.
    void insertAt(int row, const GlossaryText& text, std::int32_t data);
    void removeAt(int row);
    // The rows whose text ties with text: [first, last).
    std::pair<int, int> equalRange(const TextView& text) const;
    // Every entry's number passed through f, without telling the views (the texts shown do not
    // change).
    template <typename F>
    void mapData(F f) {
        for (Entry& e : mEntries) e.setData(f(e.data()));
    }
    // Replaces the text of a row without moving it.
    void setText(int row, const QString& text);

    // Bulk filling: entries appended between beginFill() and endFill() are put in order by
    // one stable sort, which gives exactly the rows that adding them one by one would.
    void beginFill();
    void append(const QString& text, std::int32_t data);
    void endFill();

    // Entries put in order once and merged into the list in one pass: among equal texts the
    // entries already in the list stay first and the merged ones keep their order. The
    // entries' bytes must lie in owners (or in buffers the list keeps already).
    static Entry makeEntry(const TextView& text, std::int32_t data) { return Entry(text, data); }
    // The first sixteen bytes of a text's primary key, packed as PrimaryHeads packs them (the
    // first byte highest, 0 after the end of the key), whether or not the text needs ICU.
    struct KeyHeads {
        std::uint64_t head = 0, head2 = 0;
        bool operator==(const KeyHeads&) const = default;
    };
    static KeyHeads headsOf(const TextView& text);
    // heads, when given, receives the heads of the sorted entries in their new order: the sort
    // computes them anyway.
    static void sortEntries(QVector<Entry>& entries, std::vector<KeyHeads>* heads = nullptr);
    static QVector<Entry> mergeEntries(const QVector<Entry>& first, const QVector<Entry>& second);
    // heads (of sorted, in its order) are kept when the list was empty, for keyHeads().
    void mergeSorted(const QVector<Entry>& sorted, const QVector<GlossaryText::Buffer>& owners,
                     std::vector<KeyHeads> heads = {});
    // The heads of every row, in the rows' order, or null. A list filled with its rows' heads
    // keeps them through the inserts and removals of edits; any other change drops them. They
    // let a walk through the list settle most comparisons without reading the rows' texts,
    // which lie all over the data file.
    const KeyHeads* keyHeads() const {
        return !mEntries.isEmpty() && mHeads.size() == std::size_t(mEntries.size()) ? mHeads.data() : nullptr;
    }
    // A key that rows are compared with in a prefix search, with its first sixteen bytes packed
    // as the rows' heads are.
    struct PrefixKey {
        CollationKey key;
        KeyHeads heads;
        void set(const std::uint8_t* bytes, qsizetype size);
    };
    // ComparePrimaryPrefix(entryText(row), prefix.key, exact), from the row's heads alone
    // whenever they settle it.
    int comparePrefix(int row, const PrefixKey& prefix, bool exact) const;

    // QAbstractListModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // What a screen reader is told about a row besides its text (its accessible description).
    void setRowDescription(std::function<QString(int row)> describe) { mDescribe = std::move(describe); }

private:
    // The buffer stays alive as long as the list, or until the list is cleared.
    void keep(const GlossaryText::Buffer& buffer);

    // Whether mHeads holds the heads of every row (an empty list counts as having them).
    bool hasHeads() const { return mHeads.size() == std::size_t(mEntries.size()); }

    QVector<Entry> mEntries;
    std::vector<KeyHeads> mHeads;
    QVector<GlossaryText::Buffer> mKept;
    std::function<QString(int row)> mDescribe;
};

}  // namespace lexi

Q_DECLARE_TYPEINFO(lexi::SortedList::Entry, Q_RELOCATABLE_TYPE);
