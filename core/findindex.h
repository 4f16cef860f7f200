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
#include <cstring>
#include <future>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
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

// Memory of its own for the index and its build: whole pages taken from the system and given
// back to it when freed, so that neither stays with the allocator of the thread that built the
// index once the window that used it is gone. Elements are plain numbers, zero when taken.
// Zeroed memory for bytes (nullptr for none); throws std::bad_alloc when there is none. Its
// pages are taken as they are first touched, or at once for memory about to be written whole:
// one call instead of a fault a page, and no page read before it is written (which is shared
// zeros until then, and costs a second fault and a flush of every thread's view of it).
enum class Pages { OnTouch, AtOnce };
void* TakePages(std::size_t bytes, Pages pages = Pages::OnTouch);
void GivePages(void* p, std::size_t bytes);
// What bytes take in whole pages.
std::size_t PageBytes(std::size_t bytes);

template <class T>
class PageArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PageArray() = default;
    explicit PageArray(std::size_t size, Pages pages = Pages::OnTouch)
        : mData(static_cast<T*>(TakePages(size * sizeof(T), pages))), mSize(size) {}
    ~PageArray() { GivePages(mData, mSize * sizeof(T)); }
    PageArray(PageArray&& o) noexcept
        : mData(std::exchange(o.mData, nullptr)), mSize(std::exchange(o.mSize, 0)) {}
    PageArray& operator=(PageArray&& o) noexcept {
        std::swap(mData, o.mData);
        std::swap(mSize, o.mSize);
        return *this;
    }

    T* data() { return mData; }
    const T* data() const { return mData; }
    std::size_t size() const { return mSize; }
    T& operator[](std::size_t i) { return mData[i]; }
    const T& operator[](std::size_t i) const { return mData[i]; }
    // What it takes from the system (whole pages).
    std::size_t bytes() const { return PageBytes(mSize * sizeof(T)); }
    // Larger, keeping the elements; the new ones are zero.
    void grow(std::size_t size);

private:
    T* mData = nullptr;
    std::size_t mSize = 0;
};

template <class T>
void PageArray<T>::grow(std::size_t size) {
    if (size <= mSize) return;
    PageArray<T> bigger(size);
    if (mSize > 0) std::memcpy(bigger.data(), mData, mSize * sizeof(T));
    *this = std::move(bigger);
}

// Every word of the glossary, folded and sorted, and for each one the items that hold it, in
// order: for each item its distance from the one before in the list, whether the term holds the
// word and how often the item holds it, packed in as few bytes as the numbers need. The words'
// lists follow one another, so that the words beginning with a typed word are a run whose lists
// are one slice.
//
// The letters and digits the data file's characters fold to are few: each is kept as one byte,
// numbered in the order of its character, so that the words are short byte strings that sort
// as their characters do.
class FindIndex {
public:
    // Words longer than this are indexed by their beginning; a typed word is cut the same way.
    static constexpr int kMaxWordLength = 64;

    FindIndex() = default;
    explicit FindIndex(const FindSnapshot& items);

    int itemCount() const { return mItemCount; }
    int wordCount() const { return int(mWordCount); }
    std::size_t postingCount() const { return mPostingCount; }
    std::size_t memoryBytes() const;

    // The items whose term or definition holds every word (see FindWords), ranked; rows gives
    // each item's row of the terms list for the alphabetical order (items[i].row).
    FindResults search(const QStringList& words, const QVector<GlossaryItem>& rows, int limit) const;

private:
    // The run of sorted words that begin with prefix (letter numbers), as [first, last).
    std::pair<std::uint32_t, std::uint32_t> wordsBeginningWith(std::string_view prefix) const;
    std::string_view word(std::uint32_t w) const;

    int mItemCount = 0;
    std::uint32_t mWordCount = 0;
    std::size_t mPostingCount = 0;
    PageArray<char> mLetters;             // the sorted words one after the other
    PageArray<std::uint32_t> mWordStart;  // word w is mLetters[mWordStart[w], mWordStart[w + 1])
    PageArray<std::uint32_t> mListStart;  // its items are mPostings[mListStart[w], mListStart[w + 1])
    PageArray<std::uint8_t> mPostings;

    // The working arrays of a search, one element per item, kept to spare an allocation a
    // keystroke (the index is searched on one thread at a time).
    struct Scratch {
        PageArray<std::uint32_t> words, termWords;  // how many of the typed words, in order
        PageArray<std::int32_t> occurrences;
    };
    mutable Scratch mScratch;
};

// An index built on another thread, from a snapshot of the items taken on this one; index()
// waits for it the first time. The destructor waits for a build under way. What the build
// used is given back to the system after the index is ready, on the same thread (Linux).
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
    std::future<void> mWorking;  // the build, then giving back what it used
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
