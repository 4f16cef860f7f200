#pragma once
// Finding items by the words of their terms and definitions: the folding that puts letter case
// and accents aside, the words of a typed text, an index of every word of the glossary with the
// items that hold it (built on another thread from a snapshot of the items), its ranked
// search, the excerpt shown beside each item found and the places of the words in a text, for
// highlighting. Qt Core only, so that it can be measured and tested without a window.
//
// A word is a run of letters and digits once folded; anything else (spaces, punctuation, the
// braces of cross-references) separates words, so that the text inside braces is searched as
// well. A typed word matches a word of an item that begins with it.

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <cstdint>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include "state.h"

namespace lexi {

// text with letter case and accents aside: compatibility decomposition, the marks dropped,
// then case folding ("RÉSEAU" and "Reseau" both give "reseau", "ß" gives "ss").
QString FoldForFind(QStringView text);

// The folded words of a typed text, in the order typed.
QStringList FindWords(QStringView typed);

// Where in text a word begins with one of words: the characters of text that the matched
// beginning covers, in order.
struct WordHit {
    qsizetype start = 0;
    qsizetype length = 0;
};
QVector<WordHit> FindWordHits(QStringView text, const QStringList& words);

// The terms and definitions an index is built from: copies of the items' texts, which share
// the bytes of the data file, so that a snapshot is cheap and can be read on another thread
// while the items change on theirs. Element 0 holds nothing, as in gItems.
struct FindSource {
    GlossaryText term;
    GlossaryText definition;
};
using FindSnapshot = std::vector<FindSource>;
FindSnapshot SnapshotItems(const QVector<GlossaryItem>& items);

// The items found, best first: those whose term holds every word, then those where the words
// occur most often, then in the order of the terms list.
struct FindResults {
    QStringList words;
    std::vector<int> items;  // at most the limit asked for
    int total = 0;           // every item found
};

// Every word of the glossary, folded and sorted, and for each one the items that hold it: one
// 32-bit number per item and word (the item, whether the term holds the word, how often the
// item holds it), the items of one word in order and the words' lists one after the other, so
// that the words beginning with a typed word are a run whose lists are one slice.
class FindIndex {
public:
    // Words longer than this are indexed by their beginning; a typed word is cut the same way.
    static constexpr int kMaxWordLength = 64;

    FindIndex() = default;
    explicit FindIndex(const FindSnapshot& items);

    int itemCount() const { return mItemCount; }
    int wordCount() const { return int(mWordStart.size()) - 1; }
    std::size_t postingCount() const { return mPostings.size(); }
    std::size_t memoryBytes() const;

    // The items whose term or definition holds every word (see FindWords), ranked; rows gives
    // each item's row of the terms list for the alphabetical order (items[i].row).
    FindResults search(const QStringList& words, const QVector<GlossaryItem>& rows, int limit) const;

private:
    // The run of sorted words that begin with prefix, as [first, last).
    std::pair<int, int> wordsBeginningWith(std::u16string_view prefix) const;

    int mItemCount = 0;
    std::vector<char16_t> mChars;           // the sorted words one after the other
    std::vector<std::uint32_t> mWordStart;  // word w is mChars[mWordStart[w], mWordStart[w + 1])
    std::vector<std::uint32_t> mListStart;  // its items are mPostings[mListStart[w], mListStart[w + 1])
    std::vector<std::uint32_t> mPostings;

    // The working arrays of a search, one element per item, kept to spare an allocation a
    // keystroke (the index is searched on one thread at a time).
    struct Scratch {
        std::vector<std::uint32_t> words, termWords;  // how many of the typed words, in order
        std::vector<std::int32_t> occurrences;
    };
    mutable Scratch mScratch;
};

// An index built on another thread, from a snapshot of the items taken on this one; index()
// waits for it the first time. The destructor waits for a build under way.
class BackgroundFindIndex {
public:
    explicit BackgroundFindIndex(FindSnapshot items);
    ~BackgroundFindIndex();
    BackgroundFindIndex(const BackgroundFindIndex&) = delete;
    BackgroundFindIndex& operator=(const BackgroundFindIndex&) = delete;

    bool ready() const;
    const FindIndex& index();

private:
    std::future<std::shared_ptr<const FindIndex>> mBuilding;
    std::shared_ptr<const FindIndex> mIndex;
};

// About width characters of the definition around the first place where a word of it begins
// with one of words (the beginning when only the term holds them), cut at spaces, with "..."
// where the definition goes on.
QString FindExcerpt(const GlossaryItem& item, const QStringList& words, int width = 60);

// What the find window says of its results: "37 items", "1 item", or past the rows it lists
// "first 500 of 1,234 shown"; nothing before a word is typed.
QString FoundCountText(const FindResults& results);

// The items found, as the find window lists them: the term (column 0) and the excerpt
// (column 1), read from gItems when a view asks for them. The item of a row is item(row).
class FindResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResults(FindResults results);
    const FindResults& results() const { return mResults; }
    int item(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    FindResults mResults;
    // Each row's texts, made the first time a view shows the row.
    mutable QVector<QString> mTerms, mExcerpts;
};

}  // namespace lexi
