#include "findindex.h"

#include <QThread>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__linux__) && defined(__GLIBC__)
#include <pthread.h>
#include <sched.h>
#define LEXI_FIND_CORES 1
#endif
#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#include <unistd.h>
#define LEXI_FIND_PAGES 1
#endif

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
        // Every letter and digit the bytes fold to, numbered from 1 in the order of the characters.
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < mFolded[b].size; ++i)
                if (mFolded[b].wordBits & (1u << i))
                    mLetters.push_back(mPool[std::size_t(mFolded[b].start + i)]);
        std::sort(mLetters.begin(), mLetters.end());
        mLetters.erase(std::unique(mLetters.begin(), mLetters.end()), mLetters.end());
        Q_ASSERT(mLetters.size() < kEscape);  // see LetterBits
        for (int b = 0; b < 256; ++b) {
            const Entry& e = mFolded[b];
            mSpelling[b].start = int(mSpellings.size());
            mSpelling[b].size = e.size;
            for (int i = 0; i < e.size; ++i)
                mSpellings.push_back(e.wordBits & (1u << i) ? letterOf(mPool[std::size_t(e.start + i)])
                                                            : kSeparator);
            if (e.size == 1 && e.wordBits == 1)
                mKind[b] = mSpellings[std::size_t(mSpelling[b].start)];
            else if (e.wordBits == 0)
                mKind[b] = kSeparator;
            else
                mKind[b] = kSeveral;
        }
    }
    // What most bytes are, for the index's build: the number of the one letter or digit a byte
    // folds to, or kSeparator (no letter or digit), or kSeveral (look at spelling()).
    static constexpr std::uint8_t kSeparator = 0, kSeveral = 0xFF;
    // A letter or digit that no byte folds to (of a UTF-8 text) is this, then its code point
    // as three digits in base 127, each 1 to 127: every letter is still a run of numbers from 1
    // to 0x7F, and no letter's run begins another's, so a word's beginning is still a prefix.
    static constexpr std::uint8_t kEscape = 0x7F;
    template <class Out>
    void spellLetter(char32_t c, Out& out) const {
        if (const std::uint8_t l = c < 0x10000 ? letterOf(char16_t(c)) : 0; l != 0) {
            out.push_back(l);
            return;
        }
        out.push_back(kEscape);
        out.push_back(std::uint8_t(c / (127 * 127) + 1));
        out.push_back(std::uint8_t(c / 127 % 127 + 1));
        out.push_back(std::uint8_t(c % 127 + 1));
    }
    std::uint8_t kind(std::uint8_t b) const { return mKind[b]; }
    // What a byte folds to, as letter numbers and kSeparator for what separates words.
    std::basic_string_view<std::uint8_t> spelling(std::uint8_t b) const {
        return {mSpellings.data() + mSpelling[b].start, std::size_t(mSpelling[b].size)};
    }
    // The number of a folded letter or digit, or 0 for a character no byte folds to.
    std::uint8_t letterOf(char16_t c) const {
        const auto at = std::lower_bound(mLetters.begin(), mLetters.end(), c);
        return at != mLetters.end() && *at == c ? std::uint8_t(at - mLetters.begin() + 1) : 0;
    }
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
    std::array<std::uint8_t, 256> mKind{};
    std::array<Entry, 256> mFolded{};
    std::array<Entry, 256> mSpelling{};
    std::vector<char16_t> mPool;
    std::vector<char16_t> mLetters;
    std::vector<std::uint8_t> mSpellings;
    std::vector<std::pair<char16_t, std::uint8_t>> mHigh;
};

const ByteFolding& Folding() {
    static const ByteFolding folding;
    return folding;
}

// What a character that no byte of Windows-1252 decodes to folds to (a character of a UTF-8
// text, or typed): folded on its own the first time a thread meets it, then looked up. A letter
// or digit beyond the Basic Multilingual Plane marks both of its halves.
Folded FoldRareCharacter(char32_t c) {
    struct Entry {
        QString chars;
        std::uint32_t wordBits = 0;
    };
    thread_local std::unordered_map<char32_t, Entry> cache;
    auto [at, added] = cache.try_emplace(c);
    Entry& e = at->second;
    if (added) {
        const QString f = FoldSlowly(QString::fromUcs4(&c, 1));
        for (qsizetype k = 0; k < f.size();) {
            const qsizetype from = k;
            char32_t u = f.at(k++).unicode();
            if (QChar::isHighSurrogate(u) && k < f.size() && f.at(k).isLowSurrogate())
                u = QChar::surrogateToUcs4(char16_t(u), f.at(k++).unicode());
            if (k > 32) break;
            e.chars.append(f.mid(from, k - from));
            if (QChar::isLetterOrNumber(u))
                for (qsizetype b = from; b < k; ++b) e.wordBits |= 1u << b;
        }
    }
    return {reinterpret_cast<const char16_t*>(e.chars.utf16()), int(e.chars.size()), e.wordBits};
}

// What any character folds to.
Folded FoldCharacter(char32_t c) {
    const ByteFolding& folding = Folding();
    if (c < 0x10000)
        if (const int b = folding.byteOf(char16_t(c)); b >= 0) return folding.byte(std::uint8_t(b));
    return FoldRareCharacter(c);
}

// The character of UTF-8 bytes at i, i moved past it; a byte that begins no character is
// read as U+FFFD on its own (the loader lets no such byte in, but a text is never trusted).
char32_t NextCharacter(QByteArrayView bytes, qsizetype& i) {
    const auto b0 = std::uint8_t(bytes[i++]);
    if (b0 < 0x80) return b0;
    const int more = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
    if (more < 0 || i + more > bytes.size()) return 0xFFFD;
    char32_t c = b0 & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        const auto b = std::uint8_t(bytes[i + k]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (b & 0x3F);
    }
    i += more;
    return c;
}

// The character of UTF-16 text at i, a pair of halves as one, i moved past it.
char32_t NextCharacter(std::u16string_view text, std::size_t& i) {
    const char16_t c = text[i++];
    if (QChar::isHighSurrogate(c) && i < text.size() && QChar::isLowSurrogate(text[i]))
        return QChar::surrogateToUcs4(c, text[i++]);
    return c;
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
void SplitBytes(QByteArrayView bytes, bool utf8, OnWord onWord) {
    const ByteFolding& folding = Folding();
    WordSplitter split;
    if (utf8) {
        for (qsizetype i = 0; i < bytes.size();) {
            const qsizetype from = i;
            const char32_t c = NextCharacter(bytes, i);
            split.add(FoldCharacter(c), i, from, onWord);
        }
    } else {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            split.add(folding.byte(std::uint8_t(bytes[i])), i + 1, i, onWord);
    }
    split.finish(onWord);
}

template <class OnWord>
void SplitText(QStringView text, OnWord onWord) {
    const ByteFolding& folding = Folding();
    WordSplitter split;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype from = i;
        const char16_t c = text[i].unicode();
        if (const int b = folding.byteOf(c); b >= 0) {
            ++i;
            split.add(folding.byte(std::uint8_t(b)), i, from, onWord);
            continue;
        }
        // A character no byte decodes to (typed, or of a UTF-8 text): folded on its own.
        char32_t whole = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            whole = QChar::surrogateToUcs4(c, text[++i].unicode());
        ++i;
        split.add(FoldRareCharacter(whole), i, from, onWord);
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
qsizetype FirstHit(QByteArrayView bytes, bool utf8, const std::vector<Word>& words) {
    qsizetype hit = -1;
    SplitBytes(bytes, utf8, [&](Word word, qsizetype start, const qsizetype*) {
        if (hit < 0 && MatchedLength(word, words) > 0) hit = start;
    });
    return hit;
}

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

void* TakePages(std::size_t bytes, Pages pages) {
    if (bytes == 0) return nullptr;
#ifdef LEXI_FIND_PAGES
    const int populate = pages == Pages::AtOnce ? MAP_POPULATE : 0;
    void* p = mmap(nullptr, PageBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate,
                   -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#else
    Q_UNUSED(pages);
    void* p = std::calloc(bytes, 1);
    if (!p) throw std::bad_alloc();
#endif
    return p;
}

void GivePages(void* p, std::size_t bytes) {
    if (!p) return;
#ifdef LEXI_FIND_PAGES
    munmap(p, PageBytes(bytes));
#else
    Q_UNUSED(bytes);
    std::free(p);
#endif
}

std::size_t PageBytes(std::size_t bytes) {
#ifdef LEXI_FIND_PAGES
    static const auto page = std::size_t(sysconf(_SC_PAGESIZE));
#else
    constexpr std::size_t page = 4096;
#endif
    return (bytes + page - 1) / page * page;
}

namespace {

// The pages of [p, p + bytes) taken now, where the system can, for memory about to be written;
// where it does not know the advice, they are taken as they are touched.
void TouchPages(void* p, std::size_t bytes) {
#if defined(LEXI_FIND_PAGES) && defined(MADV_POPULATE_WRITE)
    if (bytes > 0) madvise(p, bytes, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
#endif
}

// How often an item holds a word is counted up to this.
constexpr std::uint32_t kCountMask = (1u << 15) - 1;

// A posting while the index is built, packed: the distance from the item before in the word's
// list << 16 | whether the term holds the word << 15 | the count. Items are 16-bit (kMaxItems).
static_assert(kMaxItems < (1 << 16));
constexpr std::uint32_t kRawInTerm = 1u << 15;

// A posting in the index: (distance << 2 | in the term << 1 | held more than once), then, when
// held more than once, the count less 2; each number in 7-bit groups, the lowest first, the
// high bit of a byte saying that another follows.
// At most 6 bytes: the head has 18 bits and the count fewer than 16, 3 bytes each.
constexpr std::uint32_t kLongestPosting = 6;
int NumberSize(std::uint32_t v) { return v < (1u << 7) ? 1 : v < (1u << 14) ? 2 : v < (1u << 21) ? 3 : 4; }
std::uint32_t PostingHead(std::uint32_t packed) {
    return (packed >> 16) << 2 | (packed & kRawInTerm ? 2u : 0u) | ((packed & kCountMask) > 1 ? 1u : 0u);
}
int PostingSize(std::uint32_t packed) {
    const std::uint32_t count = packed & kCountMask;
    return NumberSize(PostingHead(packed)) + (count > 1 ? NumberSize(count - 2) : 0);
}
std::uint8_t* PutNumber(std::uint8_t* out, std::uint32_t v) {
    while (v >= 0x80) {
        *out++ = std::uint8_t(v | 0x80);
        v >>= 7;
    }
    *out++ = std::uint8_t(v);
    return out;
}
inline std::uint32_t GetNumber(const std::uint8_t*& in) {
    std::uint32_t v = *in++;
    if (v < 0x80) return v;
    v &= 0x7F;
    for (int shift = 7;; shift += 7) {
        const std::uint32_t b = *in++;
        v |= (b & 0x7F) << shift;
        if (b < 0x80) return v;
    }
}

// Twice as large at least, for arrays that grow as the build goes: few copies, and few
// mappings made and dropped (each drop interrupts every core the threads run on).
template <class T>
void MakeRoom(PageArray<T>& a, std::size_t needed) {
    if (needed > a.size()) a.grow(std::max({needed, a.size() * 2, std::size_t(4096)}));
}

// The words of a run of items, as letter numbers (ByteFolding::kind), found again through an
// open hash table, and their postings in the order of the items, packed as the index keeps
// them as soon as each is complete: each word's list is a chain of pieces, each twice as large
// as the one before up to a limit, so that the lists take little more than they will in the
// index and nothing is written twice before it. A text is first spelt out as
// letter numbers, 0 between words; its words are then found 64 letters at a time from a mask of
// the places that hold a letter, so that the work per character has no branch to guess; a word
// is compared and hashed as two eight-letter blocks (nearly every word has at most 16 letters).
// Everything it holds is its own and goes with it. Two of them are read at once, side by side:
// each on cache lines of its own, so that neither thread's writes slow the other's reads.
class alignas(128) PartReader {
public:
    PartReader(const FindSnapshot& items, std::uint32_t from, std::uint32_t to)
        : mItems(items), mFrom(from), mTo(to) {}

    // What the words are, how many there are, and each one's letters.
    std::uint32_t wordCount() const { return mWords; }
    std::size_t postingCount() const { return mPostingCount; }
    std::string_view word(std::uint32_t w) const {
        return {mLetters.data() + mWordStart[w], std::size_t(mWordStart[w + 1] - mWordStart[w])};
    }
    // The words' numbers in sorted order.
    const PageArray<std::uint32_t>& order() const { return mOrder; }
    // The last item that holds a word, and what the word's list takes.
    std::uint32_t lastItem(std::uint32_t w) const { return mInfo[w].lastItem; }
    std::uint32_t listBytes(std::uint32_t w) const { return mInfo[w].bytes; }
    // What the first posting of word w takes once its distance is counted from item after.
    int firstPostingSize(std::uint32_t w, std::uint32_t after = 0) const {
        return PostingSize(mInfo[w].firstPacked - (after << 16));
    }

    void read() {
        // A glossary too small for two halves leaves the second empty: nothing to set up.
        if (mFrom >= mTo) return;
        const ByteFolding& folding = Folding();
        std::size_t byteCount = 0, longest = 0;
        for (std::uint32_t k = mFrom; k < mTo; ++k) {
            const std::size_t t = std::size_t(mItems[k].term.bytes().size());
            const std::size_t d = std::size_t(mItems[k].definition.bytes().size());
            byteCount += t + d;
            longest = std::max({longest, t, d});
        }
        int widest = 1;
        for (int b = 0; b < 256; ++b)
            widest = std::max(widest, int(folding.spelling(std::uint8_t(b)).size()));
        // The spelling, padded with separators to whole masks and a block beyond for the loads.
        mSpelt = PageArray<std::uint8_t>((longest * std::size_t(widest) + 64) / 64 * 64 + 64, Pages::AtOnce);
        mStarts = PageArray<std::uint32_t>(mSpelt.size() / 2 + 1, Pages::AtOnce);
        mEnds = PageArray<std::uint32_t>(mSpelt.size() / 2 + 1, Pages::AtOnce);
        mKeys = PageArray<Key>(mSpelt.size() / 2 + 1, Pages::AtOnce);
        // Only what the lists use is touched; a glossary of unusual texts grows it.
        mPool = PageArray<std::uint8_t>(byteCount / 2 + 65536);
        mPoolUsed = 8;  // 0 is no piece
        mTable = PageArray<Slot>(1u << 12, Pages::AtOnce);
        for (mItem = mFrom; mItem < mTo; ++mItem) {
            readText(folding, mItems[mItem].term, kRawInTerm);
            readText(folding, mItems[mItem].definition, 0);
        }
        std::vector<std::uint8_t>().swap(mWide);
        mSpelt = {};
        mStarts = {};
        mEnds = {};
        mKeys = {};
        mTable = {};
        // Each word's last posting is complete now.
        for (std::uint32_t w = 0; w < mWords; ++w) {
            complete(w);
            if (mInfo[w].piece != 0) closePiece(mInfo[w], 0);
        }
    }

    // The words sorted on their first eight letters as one number, the rest read on a tie.
    void sortWords() {
        struct Key {
            std::uint64_t head;
            std::uint32_t word;
        };
        PageArray<Key> keys(mWords, Pages::AtOnce);
        for (std::uint32_t w = 0; w < mWords; ++w) {
            std::uint64_t head = 0;
            const std::string_view s = word(w);
            for (std::size_t i = 0; i < 8; ++i) head = head << 8 | (i < s.size() ? std::uint8_t(s[i]) : 0u);
            keys[w] = {head, w};
        }
        std::sort(keys.data(), keys.data() + mWords, [this](const Key& a, const Key& b) {
            if (a.head != b.head) return a.head < b.head;
            const std::string_view x = word(a.word), y = word(b.word);
            return (x.size() > 8 ? x.substr(8) : std::string_view()) <
                   (y.size() > 8 ? y.substr(8) : std::string_view());
        });
        mOrder = PageArray<std::uint32_t>(mWords, Pages::AtOnce);
        for (std::uint32_t r = 0; r < mWords; ++r) mOrder[r] = keys[r].word;
    }

    // The postings written into the words' lists: word w's from out + at[rank[w]], the first
    // one's distance counted from after[rank[w]] (the last item of the parts before).
    void write(std::uint8_t* out, const PageArray<std::uint32_t>& rank, const std::uint32_t* at,
               const std::uint32_t* after) const {
        for (std::uint32_t w = 0; w < mWords; ++w) {
            const Info& info = mInfo[w];
            std::uint8_t* o = Put(out + at[rank[w]], info.firstPacked - (after[rank[w]] << 16));
            for (std::uint32_t p = info.first; p != 0;) {
                std::uint32_t header[2];  // the next piece, the bytes this one holds
                std::memcpy(header, mPool.data() + p, sizeof header);
                std::memcpy(o, mPool.data() + p + sizeof header, header[1]);
                o += header[1];
                p = header[0];
            }
        }
    }

private:
    struct Slot {
        std::uint64_t first, second;  // the word's first two blocks
        std::uint32_t length;
        std::uint32_t word;  // its number + 1; 0 for an empty slot
    };
    // A word of the text being read: where it is, its blocks and hash.
    struct Key {
        std::uint64_t first, second, hash;
        std::uint32_t start, length;
    };
    // A word: the last item that held it and that item's posting (packed, still counting),
    // the bytes of its list's postings that are complete, and the first of them, kept apart
    // (its distance is counted again when the list follows another part's). The others are
    // in pieces of mPool: the first piece, the last and where in it the next posting goes and
    // where it ends. A piece begins with the place of the next (0 for none) and the bytes it
    // holds, then the postings.
    struct Info {
        std::uint32_t lastItem;
        std::uint32_t packed;
        std::uint32_t bytes;
        std::uint32_t firstPacked;
        std::uint32_t first, piece, tail, end;
    };
    static constexpr std::uint32_t kPieceHeader = 8, kFirstPiece = 32, kLargestPiece = 4096;
    static std::uint8_t* Put(std::uint8_t* out, std::uint32_t packed) {
        out = PutNumber(out, PostingHead(packed));
        return (packed & kCountMask) > 1 ? PutNumber(out, (packed & kCountMask) - 2) : out;
    }
    // Word w's posting of its last item, complete, put at the end of its list.
    void complete(std::uint32_t w) {
        Info& info = mInfo[w];
        ++mPostingCount;
        if (info.bytes == 0) {
            info.firstPacked = info.packed;
            info.bytes = std::uint32_t(PostingSize(info.packed));
        } else {
            if (info.end - info.tail < kLongestPosting) newPiece(info);
            const auto tail = std::uint32_t(Put(mPool.data() + info.tail, info.packed) - mPool.data());
            info.bytes += tail - info.tail;
            info.tail = tail;
        }
    }
    void newPiece(Info& info) {
        const std::uint32_t size =
            info.piece == 0 ? kFirstPiece : std::min(2 * (info.end - info.piece), kLargestPiece);
        if (mPoolUsed + size > mPool.size()) {
            // Only the part in use is copied: the rest was never touched.
            PageArray<std::uint8_t> bigger(std::max(mPoolUsed + size, mPool.size() * 2));
            std::memcpy(bigger.data(), mPool.data(), mPoolUsed);
            mPool = std::move(bigger);
            mPoolTouched = PageBytes(mPoolUsed);
        }
        const auto at = std::uint32_t(mPoolUsed);
        mPoolUsed += size;
        if (mPoolUsed > mPoolTouched) {
            // The pieces are written at random: their pages taken a run at a time.
            const std::size_t from = mPoolTouched;
            mPoolTouched = std::min(mPool.bytes(), PageBytes(mPoolUsed) + kPoolRun);
            TouchPages(mPool.data() + from, mPoolTouched - from);
        }
        if (info.piece == 0)
            info.first = at;
        else
            closePiece(info, at);
        info.piece = at;
        info.tail = at + kPieceHeader;
        info.end = at + size;
    }
    void closePiece(const Info& info, std::uint32_t next) {
        const std::uint32_t header[2] = {next, info.tail - info.piece - kPieceHeader};
        std::memcpy(mPool.data() + info.piece, header, sizeof header);
    }

    static std::uint64_t HashOf(std::uint64_t first, std::uint64_t second, int length) {
        std::uint64_t h = (first ^ std::uint64_t(length)) * 0x9E3779B97F4A7C15ull;
        return (h ^ (h >> 29) ^ second) * 0xFF51AFD7ED558CCDull;
    }
    static std::uint64_t Block(const std::uint8_t* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    // The blocks' first n letters (n up to 8); the blocks are read as they lie in memory.
    static std::uint64_t Keep(std::uint64_t block, int n) {
        std::uint64_t keep;
        std::memcpy(&keep, kKeep + 8 - n, 8);
        return block & keep;
    }
    static constexpr std::uint8_t kKeep[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0,    0,    0,    0,    0,    0,    0,    0};
    // The places of a block that hold a letter (letter numbers are below 0x80), as bits 0 to 7.
    static std::uint64_t LetterBits(std::uint64_t block) {
        const std::uint64_t high = (block + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull;
        if constexpr (std::endian::native == std::endian::little)
            return ((high >> 7) * 0x0102040810204080ull) >> 56;
        else
            return ((high >> 7) * 0x8040201008040201ull) >> 56;
    }

    // A UTF-8 text spelt out into mWide, and the arrays of a text made large enough for it.
    std::size_t spellUtf8(const ByteFolding& folding, QByteArrayView bytes) {
        mWide.clear();
        for (qsizetype i = 0; i < bytes.size();) {
            const char32_t c = NextCharacter(bytes, i);
            if (c < 0x80) {
                const std::uint8_t k = folding.kind(std::uint8_t(c));
                if (k != ByteFolding::kSeveral) {
                    mWide.push_back(k);
                    continue;
                }
            }
            const Folded f = FoldCharacter(c);
            for (std::size_t k = 0; k < std::size_t(f.size);) {
                const bool letter = f.wordBits & (1u << k);
                const char32_t u = NextCharacter(std::u16string_view(f.chars, std::size_t(f.size)), k);
                if (letter)
                    folding.spellLetter(u, mWide);
                else
                    mWide.push_back(ByteFolding::kSeparator);
            }
        }
        const std::size_t n = mWide.size();
        if ((n + 64) / 64 * 64 + 64 > mSpelt.size()) {
            mSpelt = PageArray<std::uint8_t>((n + 64) / 64 * 64 + 64, Pages::AtOnce);
            mStarts = PageArray<std::uint32_t>(mSpelt.size() / 2 + 1, Pages::AtOnce);
            mEnds = PageArray<std::uint32_t>(mSpelt.size() / 2 + 1, Pages::AtOnce);
            mKeys = PageArray<Key>(mSpelt.size() / 2 + 1, Pages::AtOnce);
        }
        if (n > 0) std::memcpy(mSpelt.data(), mWide.data(), n);
        return n;
    }

    void readText(const ByteFolding& folding, const GlossaryText& text, std::uint32_t inTerm) {
        const QByteArrayView bytes = text.bytes();
        std::uint8_t* out = mSpelt.data();
        if (text.utf8()) {
            out += spellUtf8(folding, bytes);
        } else {
            // Spelt out: most bytes are one letter or a separator.
            for (const char byte : bytes) {
                const std::uint8_t c = folding.kind(std::uint8_t(byte));
                if (c != ByteFolding::kSeveral) {
                    *out++ = c;
                } else {
                    for (const std::uint8_t l : folding.spelling(std::uint8_t(byte))) *out++ = l;
                }
            }
        }
        const std::size_t n = std::size_t(out - mSpelt.data());
        const std::size_t padded = (n + 64) / 64 * 64;
        std::memset(out, 0, padded + 64 - n);
        // Where words begin and end (the first separator after each), 64 places at a time.
        std::size_t words = 0, ends = 0;
        std::uint64_t before = 0;  // whether the place before the 64 holds a letter
        for (std::size_t base = 0; base < padded; base += 64) {
            std::uint64_t m = 0;
            for (int k = 0; k < 8; ++k)
                m |= LetterBits(Block(mSpelt.data() + base + 8 * std::size_t(k))) << (8 * k);
            std::uint64_t begins = m & ~(m << 1 | before);
            std::uint64_t stops = ~m & (m << 1 | before);
            before = m >> 63;
            for (; begins; begins &= begins - 1)
                mStarts[words++] = std::uint32_t(base) + std::uint32_t(std::countr_zero(begins));
            for (; stops; stops &= stops - 1)
                mEnds[ends++] = std::uint32_t(base) + std::uint32_t(std::countr_zero(stops));
        }
        // The words' blocks and hashes first, their slots asked for ahead of the look-ups, then
        // their numbers, their records asked for ahead of the counting: the tables are larger
        // than the nearest caches, and the text's words do not wait for one another.
        const std::size_t mask = mTable.size() - 1;
        for (std::size_t w = 0; w < words; ++w) {
            const int length = int(std::min<std::uint32_t>(mEnds[w] - mStarts[w], FindIndex::kMaxWordLength));
            const std::uint8_t* letters = mSpelt.data() + mStarts[w];
            Key& k = mKeys[w];
            k.first = Keep(Block(letters), std::min(length, 8));
            k.second = Keep(Block(letters + 8), std::clamp(length - 8, 0, 8));
            k.hash = HashOf(k.first, k.second, length);
            k.start = mStarts[w];
            k.length = std::uint32_t(length);
            __builtin_prefetch(mTable.data() + (std::size_t(k.hash >> 32) & mask));
        }
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint32_t id = wordNumber(mKeys[w]);
            mStarts[w] = id;
            __builtin_prefetch(mInfo.data() + id);
        }
        for (std::size_t w = 0; w < words; ++w) count(mStarts[w], inTerm);
    }

    // The number of a word (kept to its first kMaxWordLength letters), a new one if need be.
    std::uint32_t wordNumber(const Key& k) {
        const std::size_t mask = mTable.size() - 1;
        const std::uint8_t* letters = mSpelt.data() + k.start;
        const int length = int(k.length);
        for (std::size_t slot = std::size_t(k.hash >> 32) & mask;; slot = (slot + 1) & mask) {
            const Slot& e = mTable[slot];
            if (e.word == 0) {
                const std::uint32_t id = newWord(letters, length);
                mTable[slot] = {k.first, k.second, k.length, id + 1};
                if (std::size_t(mWords) * 2 > mTable.size()) growTable();
                return id;
            }
            if (e.first == k.first && e.second == k.second && e.length == k.length &&
                (length <= 16 || std::memcmp(mLetters.data() + mWordStart[e.word - 1] + 16, letters + 16,
                                             std::size_t(length - 16)) == 0))
                return e.word - 1;
        }
    }

    void count(std::uint32_t id, std::uint32_t inTerm) {
        // The word's posting for this item, counting; the first occurrence in the item
        // completes the one of the item before, if any.
        Info& info = mInfo[id];
        if (info.lastItem != mItem) {
            if (info.lastItem != 0) complete(id);
            info.packed = (mItem - info.lastItem) << 16;
            info.lastItem = mItem;
        }
        info.packed = (info.packed + ((info.packed & kCountMask) < kCountMask ? 1 : 0)) | inTerm;
    }

    std::uint32_t newWord(const std::uint8_t* letters, int length) {
        const std::uint32_t id = mWords++;
        MakeRoom(mLetters, mLetterCount + std::size_t(length));
        std::memcpy(mLetters.data() + mLetterCount, letters, std::size_t(length));
        mLetterCount += std::size_t(length);
        MakeRoom(mWordStart, std::size_t(mWords) + 1);
        mWordStart[mWords] = std::uint32_t(mLetterCount);
        MakeRoom(mInfo, mWords);
        mInfo[id] = {};
        return id;
    }

    void growTable() {
        PageArray<Slot> bigger(mTable.size() * 2, Pages::AtOnce);
        const std::size_t mask = bigger.size() - 1;
        for (std::size_t k = 0; k < mTable.size(); ++k) {
            const Slot& e = mTable[k];
            if (e.word == 0) continue;
            std::size_t slot = std::size_t(HashOf(e.first, e.second, int(e.length)) >> 32) & mask;
            while (bigger[slot].word != 0) slot = (slot + 1) & mask;
            bigger[slot] = e;
        }
        mTable = std::move(bigger);
    }

    const FindSnapshot& mItems;
    const std::uint32_t mFrom, mTo;
    std::uint32_t mItem = 0;

    PageArray<std::uint8_t> mSpelt;
    std::vector<std::uint8_t> mWide;  // a UTF-8 text's spelling, before it goes to mSpelt
    PageArray<std::uint32_t> mStarts, mEnds;
    PageArray<Key> mKeys;
    PageArray<Slot> mTable;
    std::uint32_t mWords = 0;
    PageArray<char> mLetters;
    std::size_t mLetterCount = 0;
    PageArray<std::uint32_t> mWordStart;
    PageArray<Info> mInfo;
    PageArray<std::uint32_t> mOrder;
    PageArray<std::uint8_t> mPool;  // the lists' pieces
    std::size_t mPoolUsed = 0, mPoolTouched = 0;
    static constexpr std::size_t kPoolRun = 64 * 1024;
    std::size_t mPostingCount = 0;
};

// A new thread kept off the core this one runs on, where the process may use others: a new
// thread otherwise often starts on its parent's core and stays there, the two sharing one core
// while another is idle (seen on Linux with the process on two cores).
void KeepOffThisCore(std::thread& thread) {
#ifdef LEXI_FIND_CORES
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    const int here = sched_getcpu();
    if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2) return;
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
#else
    Q_UNUSED(thread);
#endif
}

// first here and second on a thread of its own at the same time when together, else one after
// the other here; what either throws is thrown here once both are done.
template <class First, class Second>
void BothHalves(bool together, First first, Second second) {
    if (!together) {
        first();
        second();
        return;
    }
    std::exception_ptr failed;
    std::thread beside([&second, &failed] {
        try {
            second();
        } catch (...) {
            failed = std::current_exception();
        }
    });
    KeepOffThisCore(beside);
    try {
        first();
    } catch (...) {
        beside.join();
        throw;
    }
    beside.join();
    if (failed) std::rethrow_exception(failed);
}

// A typed word as letter numbers, cut as the index's words are; empty when it holds a
// character that no word of the data file can hold.
std::string LettersOf(Word typed) {
    const ByteFolding& folding = Folding();
    std::basic_string<std::uint8_t> letters;
    for (std::size_t i = 0; i < typed.size() && letters.size() < FindIndex::kMaxWordLength;)
        folding.spellLetter(NextCharacter(typed, i), letters);
    letters.resize(std::min<std::size_t>(letters.size(), FindIndex::kMaxWordLength));
    return std::string(letters.begin(), letters.end());
}

}  // namespace

FindIndex::FindIndex(const FindSnapshot& items) {
    mItemCount = items.empty() ? 0 : int(items.size()) - 1;
    const auto n = std::uint32_t(mItemCount);
    // A large glossary is read in two halves at once, the second on a thread of its own; the
    // halves' lists put one after the other keep every word's items in order.
    const bool halves = n >= 4096 && QThread::idealThreadCount() > 1;
    const std::uint32_t middle = halves ? 1 + n / 2 : n + 1;
    PartReader parts[2] = {PartReader(items, 1, middle), PartReader(items, middle, n + 1)};
    {
        BothHalves(
            halves,
            [&parts] {
                parts[0].read();
                parts[0].sortWords();
            },
            [&parts] {
                parts[1].read();
                parts[1].sortWords();
            });
    }
    // The halves' sorted words merged: each half's words ranked in the whole.
    PageArray<std::uint32_t> rank[2] = {PageArray<std::uint32_t>(parts[0].wordCount(), Pages::AtOnce),
                                        PageArray<std::uint32_t>(parts[1].wordCount(), Pages::AtOnce)};
    std::size_t letterCount = 0;
    std::uint32_t words = 0;
    {
        std::uint32_t i = 0, j = 0;
        const std::uint32_t ni = parts[0].wordCount(), nj = parts[1].wordCount();
        while (i < ni || j < nj) {
            const int c =
                i == ni   ? 1
                : j == nj ? -1
                          : parts[0].word(parts[0].order()[i]).compare(parts[1].word(parts[1].order()[j]));
            if (c <= 0) {
                rank[0][parts[0].order()[i]] = words;
                letterCount += parts[0].word(parts[0].order()[i++]).size();
            }
            if (c >= 0) {
                rank[1][parts[1].order()[j]] = words;
                if (c > 0) letterCount += parts[1].word(parts[1].order()[j]).size();
                ++j;
            }
            ++words;
        }
    }
    mWordCount = words;
    mPostingCount = parts[0].postingCount() + parts[1].postingCount();
    mLetters = PageArray<char>(letterCount, Pages::AtOnce);
    mWordStart = PageArray<std::uint32_t>(std::size_t(words) + 1, Pages::AtOnce);
    // Each word's letters, the last item of the first half that holds it, and the bytes each
    // half's part of its list takes.
    PageArray<std::uint32_t> after(words, Pages::AtOnce), firstBytes(words, Pages::AtOnce);
    mListStart = PageArray<std::uint32_t>(std::size_t(words) + 1, Pages::AtOnce);
    for (std::uint32_t w = 0; w < parts[0].wordCount(); ++w) {
        const std::uint32_t r = rank[0][w];
        const std::string_view s = parts[0].word(w);
        mWordStart[r + 1] = std::uint32_t(s.size());
        after[r] = parts[0].lastItem(w);
        firstBytes[r] = parts[0].listBytes(w);
    }
    for (std::uint32_t w = 0; w < parts[1].wordCount(); ++w) {
        const std::uint32_t r = rank[1][w];
        mWordStart[r + 1] = std::uint32_t(parts[1].word(w).size());
        mListStart[r + 1] = parts[1].listBytes(w) - std::uint32_t(parts[1].firstPostingSize(w)) +
                            std::uint32_t(parts[1].firstPostingSize(w, after[r]));
    }
    for (std::uint32_t r = 0; r < words; ++r) {
        mWordStart[r + 1] += mWordStart[r];
        mListStart[r + 1] += mListStart[r] + firstBytes[r];
    }
    for (int k = 0; k < 2; ++k)
        for (std::uint32_t w = 0; w < parts[k].wordCount(); ++w) {
            const std::string_view s = parts[k].word(w);
            std::memcpy(mLetters.data() + mWordStart[rank[k][w]], s.data(), s.size());
        }
    // The second half's part of each list follows the first's.
    PageArray<std::uint32_t> secondAt(words, Pages::AtOnce);
    for (std::uint32_t r = 0; r < words; ++r) secondAt[r] = mListStart[r] + firstBytes[r];
    const PageArray<std::uint32_t> none(words);
    mPostings = PageArray<std::uint8_t>(mListStart[words], Pages::AtOnce);
    BothHalves(
        halves, [&] { parts[0].write(mPostings.data(), rank[0], mListStart.data(), none.data()); },
        [&] { parts[1].write(mPostings.data(), rank[1], secondAt.data(), after.data()); });
}

std::size_t FindIndex::memoryBytes() const {
    return mLetters.bytes() + mWordStart.bytes() + mListStart.bytes() + mPostings.bytes() +
           mScratch.words.bytes() + mScratch.termWords.bytes() + mScratch.occurrences.bytes();
}

std::string_view FindIndex::word(std::uint32_t w) const {
    return {mLetters.data() + mWordStart[w], std::size_t(mWordStart[w + 1] - mWordStart[w])};
}

std::pair<std::uint32_t, std::uint32_t> FindIndex::wordsBeginningWith(std::string_view p) const {
    std::uint32_t lo = 0, hi = mWordCount;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (word(mid) < p)
            lo = mid + 1;
        else
            hi = mid;
    }
    const std::uint32_t first = lo;
    hi = mWordCount;
    // The words beginning with the prefix follow one another from the first.
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (word(mid).substr(0, p.size()) == p)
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
    std::vector<std::string> letters;
    for (Word w : words) {
        letters.push_back(LettersOf(w));
        // A word no word of the glossary can begin with: nothing holds every word.
        if (letters.back().empty()) return r;
    }
    const std::size_t n = std::size_t(mItemCount) + 1;
    Scratch& s = mScratch;
    if (s.words.size() != n) {
        s.words = PageArray<std::uint32_t>(n);
        s.termWords = PageArray<std::uint32_t>(n);
        s.occurrences = PageArray<std::int32_t>(n);
    } else {
        std::memset(s.words.data(), 0, n * sizeof(std::uint32_t));
        std::memset(s.termWords.data(), 0, n * sizeof(std::uint32_t));
        std::memset(s.occurrences.data(), 0, n * sizeof(std::int32_t));
    }
    // An item counts as holding word k only when it holds every word before it; a second word
    // of the index that begins with the same typed word adds its occurrences.
    for (std::uint32_t k = 0; k < letters.size(); ++k) {
        const auto [first, last] = wordsBeginningWith(letters[k]);
        for (std::uint32_t w = first; w < last; ++w) {
            const std::uint8_t* p = mPostings.data() + mListStart[w];
            const std::uint8_t* end = mPostings.data() + mListStart[w + 1];
            std::uint32_t item = 0;
            while (p != end) {
                const std::uint32_t head = GetNumber(p);
                const std::uint32_t count = head & 1 ? GetNumber(p) + 2 : 1;
                item += head >> 2;
                std::uint32_t& held = s.words[item];
                if (held == k) held = k + 1;
                if (held != k + 1) continue;
                s.occurrences[item] += std::int32_t(count);
                if ((head & 2) && s.termWords[item] == k) s.termWords[item] = k + 1;
            }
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

namespace {

// What the threads' allocators keep of the memory freed, given back to the system.
void GiveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

BackgroundFindIndex::BackgroundFindIndex(FindSnapshot items) {
    std::promise<std::shared_ptr<const FindIndex>> built;
    mBuilding = built.get_future();
    mWorking = std::async(std::launch::async, [items = std::move(items), built = std::move(built)]() mutable {
        try {
            built.set_value(std::make_shared<const FindIndex>(items));
        } catch (...) {
            built.set_exception(std::current_exception());
        }
        // A search may use the index from here: the snapshot goes afterwards, on this thread,
        // and what the build freed with it, so that the first search does not wait for them.
        FindSnapshot().swap(items);
        GiveBackFreedMemory();
    });
}

BackgroundFindIndex::~BackgroundFindIndex() {
    if (mWorking.valid()) mWorking.wait();
}

bool BackgroundFindIndex::ready() const {
    return mIndex || mBuilding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const FindIndex& BackgroundFindIndex::index() {
    if (!mIndex) mIndex = mBuilding.get();
    return *mIndex;
}

namespace {

// The excerpt of text (bytes or characters) around hit, as FindExcerpt gives it: where it
// begins and ends. A UTF-16 text is cut between the halves of no character.
template <class Text>
std::pair<qsizetype, qsizetype> ExcerptBounds(const Text& text, qsizetype hit, int width) {
    qsizetype start = std::max<qsizetype>(0, hit - width / 3);
    // Cut at a space where the excerpt does not begin with the definition.
    if (start > 0) {
        qsizetype s = start;
        while (s < hit && text[s - 1] != ' ') ++s;
        start = s;
    }
    qsizetype end = std::min(text.size(), start + width);
    if (end < text.size()) {
        qsizetype e = end;
        while (e > hit + 1 && text[e] != ' ') --e;
        if (e > hit + 1) end = e;
    }
    if constexpr (std::is_same_v<Text, QString>) {
        if (start > 0 && text[start].isLowSurrogate()) --start;
        if (end < text.size() && text[end].isLowSurrogate()) ++end;
    }
    return {start, end};
}

}  // namespace

QString FindExcerpt(const GlossaryItem& item, const QStringList& words, int width) {
    const QByteArrayView bytes = item.definitionText().bytes();
    const bool utf8 = item.definitionText().utf8();
    const qsizetype hit = std::max<qsizetype>(FirstHit(bytes, utf8, Views(words)), 0);
    QString text;
    bool before = false, after = false;
    if (utf8) {
        // The width counts characters: one definition decoded, the hit's byte as a character.
        const QString whole = QString::fromUtf8(bytes);
        const auto [start, end] = ExcerptBounds(whole, QString::fromUtf8(bytes.first(hit)).size(), width);
        text = whole.sliced(start, end - start);
        before = start > 0;
        after = end < whole.size();
    } else {
        const auto [start, end] = ExcerptBounds(bytes, hit, width);
        text = DecodeCp1252(bytes.sliced(start, end - start));
        before = start > 0;
        after = end < bytes.size();
    }
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = u' ';
    text = TrimSpaces(text);
    if (before) text.prepend(QStringLiteral("..."));
    if (after) text.append(QStringLiteral("..."));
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
