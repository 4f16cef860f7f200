#include "findindex.h"

#include <QThread>
#include <algorithm>
#include <array>
#include <string_view>

#include "gathered.h"
#include "text.h"

namespace lexi {

namespace {

using Word = std::u16string_view;

QString DropMarks(QString s) {
    s.removeIf([](QChar c) { return c.isMark(); });
    return s;
}

// Compatibility decomposition takes accents off and ligatures apart; the upper case of Qt's
// special casing makes "ß" "SS"; folding after it gives one form for every case.
QString FoldSlowly(const QString& s) {
    QString t = s.normalized(QString::NormalizationForm_KD).toUpper();
    t = DropMarks(t.normalized(QString::NormalizationForm_KD));
    return DropMarks(t.toCaseFolded());
}

// What one character of the source folds to: its characters and which of them are letters or
// digits (bit i for character i).
struct Folded {
    const char16_t* chars = nullptr;
    int size = 0;
    std::uint32_t wordBits = 0;
};

// The folding of every byte of the data file's encoding, made once: the glossary's texts are
// all of these characters, so folding them costs a look-up.
class ByteFolding {
public:
    ByteFolding() {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            mCodeUnit[b] = DecodeCp1252(QByteArrayView(&byte, 1)).at(0).unicode();
            const QString f = FoldSlowly(QString(QChar(mCodeUnit[b])));
            mFolded[b].start = int(mPool.size());
            mFolded[b].size = int(std::min<qsizetype>(f.size(), 32));
            for (int i = 0; i < mFolded[b].size; ++i) {
                mPool.push_back(f.at(i).unicode());
                if (f.at(i).isLetterOrNumber()) mFolded[b].wordBits |= 1u << i;
            }
        }
        for (int b = 0x80; b < 0xA0; ++b)
            if (mCodeUnit[b] >= 0x100) mHigh.push_back({mCodeUnit[b], std::uint8_t(b)});
        for (int b = 0; b < 256; ++b) {
            const Entry& e = mFolded[b];
            if (e.size == 1 && e.wordBits == 1)
                mKind[b] = mPool[std::size_t(e.start)];
            else if (e.wordBits == 0)
                mKind[b] = kSeparator;
            else
                mKind[b] = kSeveral;
        }
    }
    // What most bytes are, for the index's build: the one letter or digit a byte folds to, or
    // kSeparator (no letter or digit), or kSeveral (look at byte()).
    static constexpr char16_t kSeparator = 0, kSeveral = 0xFFFF;
    char16_t kind(std::uint8_t b) const { return mKind[b]; }
    Folded byte(std::uint8_t b) const {
        const Entry& e = mFolded[b];
        return {mPool.data() + e.start, e.size, e.wordBits};
    }
    // The byte that decodes to c, or -1 for a character the encoding does not hold.
    int byteOf(char16_t c) const {
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return c;
        for (const auto& [unit, b] : mHigh)
            if (unit == c) return b;
        return -1;
    }

private:
    struct Entry {
        int start = 0;
        int size = 0;
        std::uint32_t wordBits = 0;
    };
    std::array<char16_t, 256> mCodeUnit{};
    std::array<char16_t, 256> mKind{};
    std::array<Entry, 256> mFolded{};
    std::vector<char16_t> mPool;
    std::vector<std::pair<char16_t, std::uint8_t>> mHigh;
};

const ByteFolding& Folding() {
    static const ByteFolding folding;
    return folding;
}

// Splits a text into words as it is folded: each word goes to onWord with the source index of
// its first character and, for each folded character kept, the source index just after the
// character it came from. Words are kept to FindIndex::kMaxWordLength characters.
class WordSplitter {
public:
    template <class OnWord>
    void add(const Folded& f, qsizetype sourceEnd, qsizetype sourceStart, OnWord& onWord) {
        for (int i = 0; i < f.size; ++i) {
            if (f.wordBits & (1u << i)) {
                if (mLength == 0) mStart = sourceStart;
                if (mLength < FindIndex::kMaxWordLength) {
                    mChars[mLength] = f.chars[i];
                    mEnds[mLength] = sourceEnd;
                    ++mLength;
                }
                ++mFullLength;
            } else {
                finish(onWord);
            }
        }
    }
    template <class OnWord>
    void finish(OnWord& onWord) {
        if (mFullLength > 0) onWord(Word(mChars.data(), std::size_t(mLength)), mStart, mEnds.data());
        mLength = 0;
        mFullLength = 0;
    }

private:
    std::array<char16_t, FindIndex::kMaxWordLength> mChars{};
    std::array<qsizetype, FindIndex::kMaxWordLength> mEnds{};
    int mLength = 0;
    qsizetype mFullLength = 0;
    qsizetype mStart = 0;
};

template <class OnWord>
void SplitBytes(QByteArrayView bytes, OnWord onWord) {
    const ByteFolding& folding = Folding();
    WordSplitter split;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        split.add(folding.byte(std::uint8_t(bytes[i])), i + 1, i, onWord);
    split.finish(onWord);
}

template <class OnWord>
void SplitText(QStringView text, OnWord onWord) {
    const ByteFolding& folding = Folding();
    WordSplitter split;
    QString slow;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype from = i;
        const char16_t c = text[i].unicode();
        if (const int b = folding.byteOf(c); b >= 0) {
            ++i;
            split.add(folding.byte(std::uint8_t(b)), i, from, onWord);
            continue;
        }
        // A character the data file cannot hold (typed, or in a note): folded on its own.
        i += QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        slow = FoldSlowly(text.mid(from, i - from).toString());
        Folded f{reinterpret_cast<const char16_t*>(slow.utf16()), int(std::min<qsizetype>(slow.size(), 32)),
                 0};
        for (int k = 0; k < f.size; ++k)
            if (slow.at(k).isLetterOrNumber()) f.wordBits |= 1u << k;
        split.add(f, i, from, onWord);
    }
    split.finish(onWord);
}

Word View(const QString& s) {
    return Word(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}

// The length of the longest of words that begins word, or 0.
int MatchedLength(Word word, const std::vector<Word>& words) {
    int best = 0;
    for (Word w : words)
        if (word.size() >= w.size() && word.substr(0, w.size()) == w) best = std::max(best, int(w.size()));
    return best;
}

std::vector<Word> Views(const QStringList& words) {
    std::vector<Word> v;
    v.reserve(std::size_t(words.size()));
    for (const QString& w : words)
        if (!w.isEmpty()) v.push_back(View(w).substr(0, FindIndex::kMaxWordLength));
    return v;
}

// The first source index of a word of bytes that begins with one of words, or -1.
qsizetype FirstHit(QByteArrayView bytes, const std::vector<Word>& words) {
    qsizetype hit = -1;
    SplitBytes(bytes, [&](Word word, qsizetype start, const qsizetype*) {
        if (hit < 0 && MatchedLength(word, words) > 0) hit = start;
    });
    return hit;
}

// The posting of an item in a word's list: the item, whether its term holds the word, and how
// many times the item holds it (counted up to kCountMask).
constexpr std::uint32_t kInTerm = 1u << 15;
constexpr std::uint32_t kCountMask = kInTerm - 1;
constexpr int kItemShift = 16;

}  // namespace

QString FoldForFind(QStringView text) {
    QString out;
    out.reserve(text.size());
    const ByteFolding& folding = Folding();
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (const int b = folding.byteOf(c); b >= 0) {
            const Folded f = folding.byte(std::uint8_t(b));
            out.append(reinterpret_cast<const QChar*>(f.chars), f.size);
            ++i;
            continue;
        }
        const qsizetype from = i;
        i += QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        out += FoldSlowly(text.mid(from, i - from).toString());
    }
    return out;
}

QStringList FindWords(QStringView typed) {
    QStringList words;
    SplitText(typed, [&](Word w, qsizetype, const qsizetype*) {
        words.push_back(QString(reinterpret_cast<const QChar*>(w.data()), qsizetype(w.size())));
    });
    return words;
}

QVector<WordHit> FindWordHits(QStringView text, const QStringList& words) {
    QVector<WordHit> hits;
    const std::vector<Word> sought = Views(words);
    if (sought.empty()) return hits;
    SplitText(text, [&](Word word, qsizetype start, const qsizetype* ends) {
        if (const int n = MatchedLength(word, sought); n > 0) hits.push_back({start, ends[n - 1] - start});
    });
    return hits;
}

FindSnapshot SnapshotItems(const QVector<GlossaryItem>& items) {
    FindSnapshot s(std::size_t(items.size()));
    for (qsizetype i = 1; i < items.size(); ++i)
        s[std::size_t(i)] = {items[i].termText(), items[i].definitionText()};
    return s;
}

namespace {

// The words of the items from..to-1 and their postings, in the order met; then the words
// sorted (order: the words' numbers in sorted order).
struct Part {
    std::vector<char16_t> chars;
    std::vector<std::uint32_t> starts{0};
    std::size_t words = 0;
    std::vector<std::uint32_t> postingWord, posting;
    std::vector<std::uint32_t> order;
    Word word(std::uint32_t id) const { return Word(chars.data() + starts[id], starts[id + 1] - starts[id]); }
};

Part ReadPart(const FindSnapshot& items, std::size_t from, std::size_t to) {
    const ByteFolding& folding = Folding();
    std::size_t byteCount = 0;
    for (std::size_t k = from; k < to; ++k)
        byteCount += std::size_t(items[k].term.bytes().size() + items[k].definition.bytes().size());
    // std::size_t(source.term.bytes().size() + source.definition.bytes().size());
    // The words as they are met, found again through an open hash table of (hash, word + 1).
    Part part;
    std::vector<char16_t>& chars = part.chars;
    std::vector<std::uint32_t>& starts = part.starts;
    std::vector<std::uint64_t> table(1u << 12, 0);
    std::size_t& words = part.words;
    // The postings in the order of the items, with the word of each; a word's last posting.
    std::vector<std::uint32_t>& postingWord = part.postingWord;
    std::vector<std::uint32_t>& posting = part.posting;
    postingWord.reserve(byteCount / 6);
    posting.reserve(byteCount / 6);
    std::vector<std::uint32_t> lastItem;
    std::vector<std::uint32_t> lastPosting;

    std::array<char16_t, FindIndex::kMaxWordLength> word{};
    int length = 0;
    bool inWord = false;
    std::uint32_t hash = 2166136261u;
    std::uint32_t item = 0;
    bool inTerm = false;
    auto grow = [&] {
        std::vector<std::uint64_t> bigger(table.size() * 2, 0);
        const std::size_t mask = bigger.size() - 1;
        for (const std::uint64_t e : table) {
            if (e == 0) continue;
            std::size_t slot = (e >> 32) & mask;
            while (bigger[slot] != 0) slot = (slot + 1) & mask;
            bigger[slot] = e;
        }
        table.swap(bigger);
    };
    auto endWord = [&] {
        if (!inWord) return;
        const Word w(word.data(), std::size_t(length));
        const std::size_t mask = table.size() - 1;
        std::uint32_t id = 0;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint64_t e = table[slot];
            if (e == 0) {
                id = std::uint32_t(words++);
                table[slot] = (std::uint64_t(hash) << 32) | (id + 1);
                chars.insert(chars.end(), w.begin(), w.end());
                starts.push_back(std::uint32_t(chars.size()));
                lastItem.push_back(0);
                lastPosting.push_back(0);
                if (words * 2 > table.size()) grow();
                break;
            }
            id = std::uint32_t(e) - 1;
            if (std::uint32_t(e >> 32) == hash &&
                Word(chars.data() + starts[id], starts[id + 1] - starts[id]) == w)
                break;
        }
        if (lastItem[id] != item) {
            lastItem[id] = item;
            lastPosting[id] = std::uint32_t(posting.size());
            postingWord.push_back(id);
            posting.push_back(item << kItemShift);
        }
        std::uint32_t& p = posting[lastPosting[id]];
        if ((p & kCountMask) < kCountMask) ++p;
        if (inTerm) p |= kInTerm;
        length = 0;
        inWord = false;
        hash = 2166136261u;
    };
    // A word is hashed on the characters it keeps (see kMaxWordLength).
    auto addLetter = [&](char16_t c) {
        inWord = true;
        if (length < FindIndex::kMaxWordLength) {
            word[std::size_t(length++)] = c;
            hash = (hash ^ c) * 16777619u;
        }
    };

    for (item = std::uint32_t(from); item < std::uint32_t(to); ++item) {
        for (const bool term : {true, false}) {
            inTerm = term;
            const FindSource& source = items[item];
            const QByteArrayView bytes = term ? source.term.bytes() : source.definition.bytes();
            for (const char byte : bytes) {
                const char16_t c = folding.kind(std::uint8_t(byte));
                if (c == ByteFolding::kSeparator) {
                    endWord();
                } else if (c != ByteFolding::kSeveral) {
                    addLetter(c);
                } else {
                    const Folded f = folding.byte(std::uint8_t(byte));
                    for (int k = 0; k < f.size; ++k) {
                        if (f.wordBits & (1u << k))
                            addLetter(f.chars[k]);
                        else
                            endWord();
                    }
                }
            }
            endWord();
        }
    }
    part.order.resize(words);
    for (std::uint32_t k = 0; k < words; ++k) part.order[k] = k;
    std::sort(part.order.begin(), part.order.end(),
              [&part](std::uint32_t a, std::uint32_t b) { return part.word(a) < part.word(b); });
    return part;
}

}  // namespace

FindIndex::FindIndex(const FindSnapshot& items) {
    mItemCount = items.empty() ? 0 : int(items.size()) - 1;
    // Large glossaries are read in a few parts at once, each a run of items; the parts' lists
    // put one after the other keep every word's items in order.
    const std::size_t n = std::size_t(mItemCount);
    const std::size_t parts =
        n < 4096 ? 1 : std::clamp<std::size_t>(std::size_t(std::max(1, QThread::idealThreadCount())), 1, 4);
    std::vector<std::future<Part>> others;
    for (std::size_t k = 1; k < parts; ++k)
        others.push_back(std::async(std::launch::async, ReadPart, std::cref(items), 1 + n * k / parts,
                                    1 + n * (k + 1) / parts));
    std::vector<Part> read;
    read.push_back(ReadPart(items, 1, 1 + n / parts));
    for (std::future<Part>& f : others) read.push_back(f.get());

    // The parts' sorted words merged into one sorted vocabulary: each part's words ranked in it.
    std::vector<std::vector<std::uint32_t>> rank(read.size());
    std::vector<std::size_t> at(read.size(), 0);
    for (std::size_t k = 0; k < read.size(); ++k) rank[k].resize(read[k].words);
    mWordStart.assign(1, 0);
    for (;;) {
        std::size_t least = read.size();
        for (std::size_t k = 0; k < read.size(); ++k)
            if (at[k] < read[k].words &&
                (least == read.size() ||
                 read[k].word(read[k].order[at[k]]) < read[least].word(read[least].order[at[least]])))
                least = k;
        if (least == read.size()) break;
        const Word w = read[least].word(read[least].order[at[least]]);
        const auto r = std::uint32_t(mWordStart.size() - 1);
        mChars.insert(mChars.end(), w.begin(), w.end());
        mWordStart.push_back(std::uint32_t(mChars.size()));
        for (std::size_t k = 0; k < read.size(); ++k)
            if (at[k] < read[k].words && read[k].word(read[k].order[at[k]]) == w)
                rank[k][read[k].order[at[k]++]] = r;
    }
    mChars.shrink_to_fit();
    mWordStart.shrink_to_fit();
    const std::size_t words = mWordStart.size() - 1;
    mListStart.assign(words + 1, 0);
    std::size_t total = 0;
    for (std::size_t k = 0; k < read.size(); ++k) {
        for (const std::uint32_t id : read[k].postingWord) ++mListStart[rank[k][id] + 1];
        total += read[k].posting.size();
    }
    for (std::size_t r = 0; r < words; ++r) mListStart[r + 1] += mListStart[r];
    mPostings.resize(total);
    std::vector<std::uint32_t> next(mListStart.begin(), mListStart.end() - 1);
    for (std::size_t k = 0; k < read.size(); ++k) {
        const Part& part = read[k];
        for (std::size_t p = 0; p < part.posting.size(); ++p)
            mPostings[next[rank[k][part.postingWord[p]]]++] = part.posting[p];
        read[k] = Part();
    }
}

std::size_t FindIndex::memoryBytes() const {
    return mChars.capacity() * sizeof(char16_t) +
           (mWordStart.capacity() + mListStart.capacity() + mPostings.capacity()) * sizeof(std::uint32_t) +
           (mScratch.words.capacity() + mScratch.termWords.capacity()) * sizeof(std::uint32_t) +
           mScratch.occurrences.capacity() * sizeof(std::int32_t);
}

std::pair<int, int> FindIndex::wordsBeginningWith(Word p) const {
    auto at = [this](int w) {
        return Word(mChars.data() + mWordStart[std::size_t(w)],
                    mWordStart[std::size_t(w) + 1] - mWordStart[std::size_t(w)]);
    };
    int lo = 0, hi = wordCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (at(mid) < p)
            lo = mid + 1;
        else
            hi = mid;
    }
    int first = lo;
    hi = wordCount();
    // The words beginning with the prefix follow one another from the first.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (at(mid).substr(0, p.size()) == p)
            lo = mid + 1;
        else
            hi = mid;
    }
    return {first, lo};
}

FindResults FindIndex::search(const QStringList& typed, const QVector<GlossaryItem>& rows, int limit) const {
    FindResults r;
    r.words = typed;
    const std::vector<Word> words = Views(typed);
    if (words.empty() || mItemCount == 0) return r;
    const std::size_t n = std::size_t(mItemCount) + 1;
    Scratch& s = mScratch;
    s.words.assign(n, 0);
    s.termWords.assign(n, 0);
    s.occurrences.assign(n, 0);
    // An item counts as holding word k only when it holds every word before it; a second word
    // of the index that begins with the same typed word adds its occurrences.
    for (std::uint32_t k = 0; k < words.size(); ++k) {
        const auto [first, last] = wordsBeginningWith(words[k]);
        const std::uint32_t* p = mPostings.data() + mListStart[std::size_t(first)];
        const std::uint32_t* end = mPostings.data() + mListStart[std::size_t(last)];
        for (; p != end; ++p) {
            const std::uint32_t item = *p >> kItemShift;
            std::uint32_t& held = s.words[item];
            if (held == k) held = k + 1;
            if (held != k + 1) continue;
            s.occurrences[item] += std::int32_t(*p & kCountMask);
            if ((*p & kInTerm) && s.termWords[item] == k) s.termWords[item] = k + 1;
        }
    }
    const auto all = std::uint32_t(words.size());
    for (int item = 1; item <= mItemCount; ++item)
        if (s.words[std::size_t(item)] == all) r.items.push_back(item);
    r.total = int(r.items.size());
    auto rowOf = [&rows](int item) { return item < rows.size() ? rows[item].row : 0; };
    auto better = [&](int a, int b) {
        const bool ta = s.termWords[std::size_t(a)] == all, tb = s.termWords[std::size_t(b)] == all;
        if (ta != tb) return ta;
        const std::int32_t oa = s.occurrences[std::size_t(a)], ob = s.occurrences[std::size_t(b)];
        if (oa != ob) return oa > ob;
        const int ra = rowOf(a), rb = rowOf(b);
        return ra != rb ? ra < rb : a < b;
    };
    if (limit >= 0 && r.items.size() > std::size_t(limit)) {
        std::nth_element(r.items.begin(), r.items.begin() + limit, r.items.end(), better);
        r.items.resize(std::size_t(limit));
    }
    std::sort(r.items.begin(), r.items.end(), better);
    return r;
}

BackgroundFindIndex::BackgroundFindIndex(FindSnapshot items)
    : mBuilding(std::async(std::launch::async,
                           [items = std::move(items)] { return std::make_shared<const FindIndex>(items); })) {
}

BackgroundFindIndex::~BackgroundFindIndex() {
    if (mBuilding.valid()) mBuilding.wait();
}

bool BackgroundFindIndex::ready() const {
    return mIndex || mBuilding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const FindIndex& BackgroundFindIndex::index() {
    if (!mIndex) mIndex = mBuilding.get();
    return *mIndex;
}

QString FindExcerpt(const GlossaryItem& item, const QStringList& words, int width) {
    const QByteArrayView bytes = item.definitionText().bytes();
    const qsizetype hit = std::max<qsizetype>(FirstHit(bytes, Views(words)), 0);
    qsizetype start = std::max<qsizetype>(0, hit - width / 3);
    // Cut at a space where the excerpt does not begin with the definition.
    if (start > 0) {
        qsizetype s = start;
        while (s < hit && bytes[s - 1] != ' ') ++s;
        start = s;
    }
    qsizetype end = std::min(bytes.size(), start + width);
    if (end < bytes.size()) {
        qsizetype e = end;
        while (e > hit + 1 && bytes[e] != ' ') --e;
        if (e > hit + 1) end = e;
    }
    QString text = DecodeCp1252(bytes.sliced(start, end - start));
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = u' ';
    text = TrimSpaces(text);
    if (start > 0) text.prepend(QStringLiteral("..."));
    if (end < bytes.size()) text.append(QStringLiteral("..."));
    return text;
}

QString FoundCountText(const FindResults& results) {
    if (results.words.isEmpty()) return QString();
    const int shown = int(results.items.size());
    if (shown < results.total)
        return QStringLiteral("first ") + FormatCount(shown) + QStringLiteral(" of ") +
               FormatCount(results.total) + QStringLiteral(" shown");
    return FormatCount(results.total) +
           (results.total == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

void FindResultModel::setResults(FindResults results) {
    beginResetModel();
    mResults = std::move(results);
    mTerms = QVector<QString>(qsizetype(mResults.items.size()));
    mExcerpts = QVector<QString>(qsizetype(mResults.items.size()));
    endResetModel();
}

int FindResultModel::item(int row) const {
    return row >= 0 && std::size_t(row) < mResults.items.size() ? mResults.items[std::size_t(row)] : 0;
}

int FindResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(mResults.items.size());
}

int FindResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant FindResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return QVariant();
    const int row = index.row();
    const int i = item(row);
    if (i < 1 || i >= gItems.size()) return QVariant();
    if (index.column() == 0) {
        if (mTerms[row].isNull()) mTerms[row] = LTrimSpaces(gItems[i].term());
        return mTerms[row];
    }
    if (mExcerpts[row].isNull()) mExcerpts[row] = FindExcerpt(gItems[i], mResults.words);
    return mExcerpts[row];
}

}  // namespace lexi
