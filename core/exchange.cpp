#include "exchange.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <list>
#include <mutex>
#include <new>
#include <span>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "collation.h"
#include "files.h"
#include "gathered.h"
#include "glossarytext.h"
#include "journal.h"
#include "model.h"
#include "search.h"
#include "state.h"
#include "text.h"
#include "xref.h"

namespace lexi {

std::optional<ExportFormat> ExportFormatNamed(QStringView name) {
    const QString n = name.toString().toLower();
    if (n == u"csv") return ExportFormat::Csv;
    if (n == u"tsv") return ExportFormat::Tsv;
    if (n == u"tbx") return ExportFormat::Tbx;
    if (n == u"html") return ExportFormat::Html;
    return std::nullopt;
}

QString ExportFormatSuffix(ExportFormat format) {
    switch (format) {
        case ExportFormat::Csv:
            return QStringLiteral("csv");
        case ExportFormat::Tsv:
            return QStringLiteral("tsv");
        case ExportFormat::Tbx:
            return QStringLiteral("tbx");
        case ExportFormat::Html:
            return QStringLiteral("html");
    }
    return {};
}

ExportHeader HeaderOfGlossary(int index) {
    ExportHeader h;
    if (index < 0 || index >= gGlossaries.size()) return h;
    const GlossaryEntry& e = gGlossaries[index];
    h.title = TrimSpaces(e.title);
    h.credits = TrimSpaces(e.creditsText);
    if (h.credits.isEmpty() && !e.creditsFile.isEmpty())
        h.credits = TrimSpaces(ReadCreditsFile(e.creditsFile).value_or(QString()));
    return h;
}

namespace {

// The items, read only: a write access would copy them first if they are shared, and the
// lookups and the ids read them from several threads at once.
const QVector<GlossaryItem>& Items() { return gItems; }

// The items in the order of the terms list (the all-terms list holds each item once).
QVector<int> ItemsInListOrder() {
    const SortedList& xref = Lists().listXRef;
    QVector<int> order;
    if (xref.count() == gItems.size() - 1) {
        order.reserve(xref.count());
        for (int r = 0; r < xref.count(); ++r) order << xref.itemData(r);
    } else {
        for (int i = 1; i < gItems.size(); ++i) order << i;
    }
    return order;
}

// The items hold the data file's Windows-1252 bytes; the exports work on them directly, as
// decoding every definition into a string of its own and encoding it again took most of an
// export's time. Braces and blanks are single bytes in both, so splitting on the bytes finds
// what splitting the decoded text finds.

// Without blanks at either end (at the end only, unless front).
QByteArrayView TrimmedBytes(QByteArrayView b, bool front = true) {
    qsizetype s = 0, e = b.size();
    while (front && s < e && b[s] == ' ') ++s;
    while (e > s && b[e - 1] == ' ') --e;
    return b.sliced(s, e - s);
}

void TrimTrailing(QByteArray& b) {
    qsizetype e = b.size();
    while (e > 0 && b[e - 1] == ' ') --e;
    b.truncate(e);
}

// The next single brace ch at or after from, a doubled one stepped over (as FindSingle).
qsizetype FindSingleByte(QByteArrayView s, char ch, qsizetype from) {
    qsizetype p = s.indexOf(ch, from);
    while (p >= 0 && p + 1 < s.size() && s[p + 1] == ch) p = s.indexOf(ch, p + 2);
    return p;
}

// An item's definition as the term editor splits it (SplitStoredDefinition, then trimmed):
// the text without its cross-references, doubled braces kept, and every cross-reference
// (a fifth and later ones too). The editor joins the trimmed text before a reference to what
// follows it and searches the joined text again from its start; that search finds nothing
// before the join (its braces pair among themselves), so one pass from left to right gives
// the same text. The text is the pieces between the references, each without its trailing
// blanks and the first without its leading ones too, joined as they are: it is written from
// the item's bytes, never copied. Every view points into the item's bytes.
struct ItemFields {
    QVarLengthArray<QByteArrayView, 8> text;  // pieces, none empty
    struct Ref {
        QByteArrayView raw;    // between the braces, blanks kept: what the lookup compares
        QByteArrayView shown;  // trimmed, never empty
    };
    QVarLengthArray<Ref, 8> refs;
    bool hasText() const { return !text.isEmpty(); }
    bool textHolds(char c) const {
        return std::any_of(text.begin(), text.end(), [c](QByteArrayView p) { return p.contains(c); });
    }
};

void SplitItem(QByteArrayView stored, ItemFields& out, bool withText = true) {
    const QByteArrayView d = TrimmedBytes(stored);
    out.text.clear();
    out.refs.clear();
    auto piece = [&out, withText](QByteArrayView p) {
        if (!withText) return;
        const QByteArrayView kept = out.text.isEmpty() ? TrimmedBytes(p) : TrimmedBytes(p, false);
        if (!kept.isEmpty()) out.text.push_back(kept);
    };
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = FindSingleByte(d, '{', pos);
        if (open < 0) break;
        const qsizetype close = FindSingleByte(d, '}', open + 1);
        if (close < 0) break;
        const QByteArrayView raw = d.sliced(open + 1, close - open - 1);
        if (const QByteArrayView shown = TrimmedBytes(raw); !shown.isEmpty())
            out.refs.push_back({raw, shown});
        piece(d.sliced(pos, open - pos));
        pos = close + 1;
    }
    piece(d.sliced(pos));
}

// The definition as the display shows it (RemoveCrossReferences, braces undoubled, trimmed),
// into out: the same pass as there, on the bytes.
// The pairs of braces it meets are those SplitItem meets (blanks, which it trims first, hold no
// brace), so refs, when given, receives the same references.
void ShownText(QByteArrayView all, QByteArray& out, QVarLengthArray<ItemFields::Ref, 8>* refs = nullptr) {
    out.resize(0);  // keeps the memory for the next item (clear() would give it back)
    if (refs) refs->clear();
    qsizetype restBegin = 0, restEnd = all.size();
    for (;;) {
        const QByteArrayView rest = all.sliced(restBegin, restEnd - restBegin);
        const qsizetype open = FindSingleByte(rest, '{', 0);
        if (open < 0) break;
        const qsizetype close = FindSingleByte(rest, '}', open + 1);
        if (close < 0) break;
        if (refs) {
            const QByteArrayView raw = rest.sliced(open + 1, close - open - 1);
            if (const QByteArrayView shown = TrimmedBytes(raw); !shown.isEmpty())
                refs->push_back({raw, shown});
        }
        if (out.isEmpty() && open == 0) {
            restBegin += close + 1;
            while (restBegin < restEnd && all[restBegin] == ' ') ++restBegin;
            while (restEnd > restBegin && all[restEnd - 1] == ' ') --restEnd;
            continue;
        }
        out += rest.first(open);
        TrimTrailing(out);
        out += ' ';
        restBegin += close + 1;
        while (restBegin < restEnd && all[restBegin] == ' ') ++restBegin;
    }
    out += all.sliced(restBegin, restEnd - restBegin);
    // A join always puts a blank between two pieces, so no pair of braces spans one and the
    // pairs can be reduced afterwards, taken from the left.
    // Most texts hold no brace once their references are out.
    if (out.contains('{') || out.contains('}')) {
        qsizetype w = 0;
        char* b = out.data();
        for (qsizetype r = 0; r < out.size(); ++r) {
            b[w++] = b[r];
            if ((b[r] == '{' || b[r] == '}') && r + 1 < out.size() && b[r + 1] == b[r]) ++r;
        }
        out.truncate(w);
    }
    const QByteArrayView trimmed = TrimmedBytes(out);
    if (trimmed.size() == out.size()) return;
    const qsizetype front = trimmed.data() - out.constData(), size = trimmed.size();
    out.remove(0, front);
    out.truncate(size);
}

// The most threads an export builds its items (and gathers its references) on.
constexpr int kMaxBuilders = 4;

// A hash of a short text for the exports' open tables, which take tens of thousands of ids and
// references of a few dozen bytes each: inline, where a general hash's call and set-up cost
// more than the hashing itself.
std::uint32_t QuickHash(QByteArrayView b) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ std::uint64_t(b.size());
    const char* p = b.data();
    qsizetype n = b.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, std::size_t(n));
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 29;
    return std::uint32_t(h ^ (h >> 32));
}

// Where each cross-reference of the items lands, looked up before the items are written: the
// references gathered in the order of the items (which is the order of their bytes in the
// data file, so that they are read from memory in a row; in a large glossary, in runs of the
// items side by side), then all looked up in one walk through the list. of() gives the
// targets of an item's references, in their order.
class Targets {
public:
    // parts: how many threads gather the references, each from a run of the items.
    explicit Targets(int parts = 1) : mFirst(gItems.size() + 1, 0) {
        const int items = int(gItems.size()) - 1;
        parts = items < 4096 ? 1 : std::max(parts, 1);
        std::vector<Gathered> gathered(static_cast<std::size_t>(parts));
        auto gather = [items, parts, &gathered](int k) {
            gathered[std::size_t(k)] =
                Gather(1 + qsizetype(items) * k / parts, 1 + qsizetype(items) * (k + 1) / parts);
        };
        {
            std::vector<std::future<void>> others;
            for (int k = 1; k < parts; ++k) others.push_back(std::async(std::launch::async, gather, k));
            gather(0);
            for (std::future<void>& f : others) f.get();
        }
        // The parts joined: their texts one after the other (a text two parts hold is looked
        // up twice), each reference's text and each item's first reference moved along.
        QVector<QByteArrayView> texts;
        for (int k = 0; k < parts; ++k) {
            const Gathered& g = gathered[std::size_t(k)];
            const int textsBefore = int(texts.size()), refsBefore = int(mText.size());
            texts += g.texts;
            for (const int t : g.text) mText.push_back(textsBefore + t);
            for (qsizetype i = 0; i < g.first.size(); ++i) mFirst[g.from + i] = refsBefore + g.first[i];
        }
        mFirst[gItems.size()] = int(mText.size());
        const SortedList& xref = Lists().listXRef;
        mTargets = CrossReferenceRows(texts);
        for (int& t : mTargets) t = t < 0 ? 0 : xref.itemData(t);
    }
    // The number of references item has.
    qsizetype count(int item) const { return mFirst[item + 1] - mFirst[item]; }
    // Reads where item's references are kept into the cache.
    void prefetch(int item) const { __builtin_prefetch(&mFirst[item]); }
    // The target of reference k of item (0 when there is none).
    int of(int item, qsizetype k) const {
        const qsizetype at = mFirst[item] + k;
        return at < mFirst[item + 1] ? mTargets[mText[at]] : 0;
    }

private:
    // The references of the items from to end - 1, in their order.
    struct Gathered {
        qsizetype from = 0;
        QVector<int> first;             // of each item, in text
        QVector<int> text;              // each reference's text, in texts
        QVector<QByteArrayView> texts;  // each different text once, in bytes
        // The different texts copied one after the other as they are met, while their bytes
        // are in the cache: keyed and compared later, they are read from here in a row instead
        // of from all over the data file.
        QByteArray bytes;
    };
    static Gathered Gather(qsizetype from, qsizetype end) {
        // Many references repeat (the first words of a term are often referred to): each
        // different text is looked up once, found again through a table of hashes open at
        // twice the references.
        Gathered g;
        g.from = from;
        g.first.reserve(end - from);
        g.bytes.reserve(32 * (end - from));
        QVector<std::pair<qsizetype, qsizetype>> spans;  // of each different text in bytes
        QVector<std::uint32_t> hashes;                   // of each different text
        auto textAt = [&g, &spans](int t) {
            return QByteArrayView(g.bytes.constData() + spans[t].first, spans[t].second);
        };
        ItemFields x;
        int slots = 1 << 12;
        std::vector<std::pair<std::uint32_t, int>> table(std::size_t(slots), {0, -1});  // hash, text
        for (qsizetype item = from; item < end; ++item) {
            g.first.push_back(int(g.text.size()));
            SplitItem(Items()[item].definitionText().bytes(), x, false);
            for (const ItemFields::Ref& r : x.refs) {
                if (2 * spans.size() >= slots) {
                    slots *= 2;
                    table.assign(std::size_t(slots), {0, -1});
                    for (int t = 0; t < spans.size(); ++t) insert(table, hashes[t], t);
                }
                const std::uint32_t hash = Hash(r.raw);
                int at = int(hash) & (slots - 1);
                for (; table[std::size_t(at)].second >= 0; at = (at + 1) & (slots - 1))
                    if (table[std::size_t(at)].first == hash &&
                        textAt(table[std::size_t(at)].second) == r.raw)
                        break;
                if (table[std::size_t(at)].second < 0) {
                    table[std::size_t(at)] = {hash, int(spans.size())};
                    spans.push_back({g.bytes.size(), r.raw.size()});
                    hashes.push_back(hash);
                    g.bytes.append(r.raw.data(), r.raw.size());
                }
                g.text.push_back(table[std::size_t(at)].second);
            }
        }
        // The bytes grow no more: the views can point into them.
        g.texts.reserve(spans.size());
        for (int t = 0; t < spans.size(); ++t) g.texts.push_back(textAt(t));
        return g;
    }
    static std::uint32_t Hash(QByteArrayView b) { return QuickHash(b); }
    static void insert(std::vector<std::pair<std::uint32_t, int>>& table, std::uint32_t hash, int text) {
        const int mask = int(table.size()) - 1;
        int at = int(hash) & mask;
        while (table[std::size_t(at)].second >= 0) at = (at + 1) & mask;
        table[std::size_t(at)] = {hash, text};
    }

    QVector<int> mFirst;    // of each item's references in mText
    QVector<int> mText;     // each reference's text, in texts
    QVector<int> mTargets;  // each text's target
};

// Fetches every cache line of size bytes from data (the last one too, wherever they begin).
void PrefetchBytes(const char* data, qsizetype size) {
    if (size <= 0) return;
    const auto first = reinterpret_cast<std::uintptr_t>(data) & ~std::uintptr_t(63);
    const auto last = reinterpret_cast<std::uintptr_t>(data + size - 1);
    for (std::uintptr_t at = first; at <= last; at += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(at));
}

// Reads an item's bytes into the cache while earlier items are written: in the order of the
// list the items lie all over the data file, and waiting for each one's bytes in turn took a
// good part of an export's time.
void Prefetch(const QVector<int>& order, qsizetype i) {
    constexpr qsizetype kItemAhead = 32, kBytesAhead = 8;
    if (i + kItemAhead < order.size())
        PrefetchBytes(reinterpret_cast<const char*>(&Items()[order[i + kItemAhead]]), sizeof(GlossaryItem));
    if (i + kBytesAhead >= order.size()) return;
    const GlossaryItem& item = Items()[order[i + kBytesAhead]];
    const QByteArrayView t = item.termText().bytes(), d = item.definitionText().bytes();
    PrefetchBytes(t.data(), t.size());
    PrefetchBytes(d.data(), d.size());
}

// What each input byte becomes in an export: its UTF-8 bytes, or the escape a format needs,
// at most eight bytes (so that a byte is written with one copy of eight).
//
// Most text goes out as it is: the bytes from 0x20 to 0x7F other than a few the format escapes.
// Those are found sixteen at a time and the runs between them copied whole; a byte below 0x20
// or from 0x80 on, or one of the escaped ones, goes through the table.
struct ByteMap {
    std::array<std::array<char, 8>, 256> out{};
    std::array<std::uint8_t, 256> size{};
    // The bytes from 0x20 to 0x7F that do not go out as they are (at most kMarked).
    static constexpr int kMarked = 6;
    std::array<char, kMarked> marked{};
    int markedCount = 0;
    void set(int b, QByteArrayView s) {
        std::copy(s.begin(), s.end(), out[b].begin());
        size[b] = std::uint8_t(s.size());
    }
    // After the last set().
    void findMarked() {
        markedCount = 0;
        for (int b = 0x20; b < 0x80; ++b)
            if (size[b] != 1 || out[b][0] != char(b)) {
                Q_ASSERT(markedCount < kMarked);
                marked[markedCount++] = char(b);
            }
    }
};

enum class Escape {
    Markup,      // XML and HTML text and attributes: & < > " ' escaped; a control other than
                 // the tab (which XML 1.0 cannot hold) as a space
    Field,       // a TSV field or an unquoted CSV one: tab, CR and LF as spaces
    QuotedField  // a quoted CSV field: the same, quotes doubled (RFC 4180)
};

// Items cannot hold a line break (each is one line of the data file), and the term editor
// lets no tab into an item; a tab that a data file holds all the same is written as a space,
// as the editor's rules turn it on the way back in: a glossary list of translation tools has no
// quoting (a field is the text up to the next tab), and spreadsheets drop a tab from a field.
ByteMap MakeByteMap(Escape escape, bool fromUtf8) {
    ByteMap m;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        if (fromUtf8 || b < 0x80)
            m.set(b, QByteArrayView(&byte, 1));
        else
            m.set(b, DecodeCp1252(QByteArrayView(&byte, 1)).toUtf8());
    }
    if (escape == Escape::Markup) {
        for (int b = 0; b < 0x20; ++b)
            if (b != '\t') m.set(b, " ");
        m.set('&', "&amp;");
        m.set('<', "&lt;");
        m.set('>', "&gt;");
        m.set('"', "&quot;");
        m.set('\'', "&#39;");
    } else {
        for (const char c : {'\t', '\r', '\n'}) m.set(c, " ");
        if (escape == Escape::QuotedField) m.set('"', "\"\"");
    }
    m.findMarked();
    return m;
}

const ByteMap& MapFor(Escape escape, bool fromUtf8 = false) {
    static const ByteMap maps[6] = {
        MakeByteMap(Escape::Markup, false),      MakeByteMap(Escape::Field, false),
        MakeByteMap(Escape::QuotedField, false), MakeByteMap(Escape::Markup, true),
        MakeByteMap(Escape::Field, true),        MakeByteMap(Escape::QuotedField, true)};
    return maps[int(escape) + (fromUtf8 ? 3 : 0)];
}

// Text given as characters (the header) as UTF-8, escaped as markup.
QByteArray Escaped(const QString& s) {
    const ByteMap& map = MapFor(Escape::Markup, true);
    QByteArray out;
    for (const char c : s.toUtf8()) {
        const auto b = static_cast<std::uint8_t>(c);
        out.append(map.out[b].data(), map.size[b]);
    }
    return out;
}

// Memory for a part of the output built whole before it is written: mapped for it alone, in
// huge pages where the system gives them, so that the megabytes an export fills fault in a few
// pieces of 2 MB instead of thousands of pages of 4 kB. Pages it never reaches cost nothing, so
// the room asked for may be generous; should it fall short all the same, the mapping grows.
class PartMemory {
public:
    PartMemory() = default;
    explicit PartMemory(qsizetype size) { grow(size); }
    PartMemory(PartMemory&& o) noexcept
        : mData(std::exchange(o.mData, nullptr)), mSize(std::exchange(o.mSize, 0)) {}
    PartMemory& operator=(PartMemory&& o) noexcept {
        std::swap(mData, o.mData);
        std::swap(mSize, o.mSize);
        return *this;
    }
    ~PartMemory() {
        if (mData) ::munmap(mData, std::size_t(mSize));
    }
    char* data() const { return mData; }
    qsizetype size() const { return mSize; }
    // At least size bytes of room, the bytes held kept.
    void grow(qsizetype size) {
        if (size <= mSize) return;
        // Memory smaller than a huge page stays in small pages: a huge page is cleared whole
        // when first touched, which for a header of a few kilobytes cost more than it saved.
        constexpr qsizetype kHuge = 2 * 1024 * 1024, kSmall = 4096;
        const qsizetype unit = size >= kHuge ? kHuge : kSmall;
        const qsizetype rounded = (size + unit - 1) / unit * unit;
        void* p = mData ? ::mremap(mData, std::size_t(mSize), std::size_t(rounded), MREMAP_MAYMOVE)
                        : ::mmap(nullptr, std::size_t(rounded), PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        // Only advice: without huge pages the memory works the same, a little slower.
        if (unit == kHuge) ::madvise(p, std::size_t(rounded), MADV_HUGEPAGE);
        mData = static_cast<char*>(p);
        mSize = rounded;
    }

private:
    char* mData = nullptr;
    qsizetype mSize = 0;
};

// The output: a buffer written out in pieces of about a megabyte, so that an export of any
// size needs little memory and few writes; or a part that keeps all it is given, built on its
// own (on another thread) and written out whole after what comes before it.
class ExportWriter {
public:
    explicit ExportWriter(QIODevice& out) : mOut(&out), mMemory(kPiece + 8 * 1024) {}
    // A writer that keeps all it is given; expected is the size it will likely reach.
    explicit ExportWriter(qsizetype expected) : mOut(nullptr), mMemory(expected + 8 * 1024) {}
    // The same in memory that held an earlier part, so that its pages are not faulted in anew.
    ExportWriter(PartMemory memory, qsizetype expected) : mOut(nullptr), mMemory(std::move(memory)) {
        mMemory.grow(expected + 8 * 1024);
    }
    // The memory of a keeping writer, once what it holds is out.
    PartMemory takeMemory() {
        mUsed = 0;
        return std::move(mMemory);
    }

    // The format's own markup, UTF-8 as it is.
    // Inline, so that the format's fixed strings, whose sizes the compiler knows, are copied
    // without a call: an item takes a dozen of them.
    Q_ALWAYS_INLINE void raw(QByteArrayView s) {
        if (s.isEmpty()) return;  // an empty view may have no data at all, even for memcpy
        char* d = room(s.size());
        std::memcpy(d, s.data(), size_t(s.size()));
        mUsed += s.size();
    }
    Q_ALWAYS_INLINE void raw(QLatin1StringView s) { raw(QByteArrayView(s.data(), s.size())); }
    // Glossary text (the data file's bytes, upper-cased first when upper) escaped for the
    // format. A UTF-8 glossary's bytes are already what the file holds; only the escapes apply.
    void text(QByteArrayView bytes, Escape escape, bool upper = false) {
        if (!mUtf8) return put(bytes, MapFor(escape), upper);
        if (!upper) return put(bytes, MapFor(escape, true), false);
        const QByteArray capitals = FoldUpperUnicode(QString::fromUtf8(bytes)).toUtf8();
        put(capitals, MapFor(escape, true), false);
    }
    bool finish() { return flush(); }
    // Writes out what a keeping writer holds, with one write, after what this one was given.
    void append(const ExportWriter& part) {
        flush();
        if (mOk && part.mUsed > 0) mOk = mOut->write(part.mMemory.data(), part.mUsed) == part.mUsed;
    }

private:
    static constexpr qsizetype kPiece = 1024 * 1024;

    Q_ALWAYS_INLINE char* room(qsizetype n) {
        if (mUsed + n > mMemory.size()) [[unlikely]]
            makeRoom(n);
        return mMemory.data() + mUsed;
    }
    Q_NEVER_INLINE void makeRoom(qsizetype n) {
        if (!mOut) {
            mMemory.grow(std::max(2 * mMemory.size(), mUsed + n));
            return;
        }
        flush();
        mMemory.grow(n);
    }
    void put(QByteArrayView bytes, const ByteMap& map, bool upper) {
        // Eight bytes are copied for each input byte, the size decides how many count.
        char* d = room(8 * bytes.size() + 8);
        const char* const start = d;
        const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const auto* const end = s + bytes.size();
        const std::uint8_t* up = Collation().upperByte.data();
        if (upper)
            for (; s != end; ++s) {
                const std::uint8_t c = up[*s];
                std::memcpy(d, map.out[c].data(), 8);
                d += map.size[c];
            }
        else
            d = Translate(s, end, d, map);
        mUsed += d - start;
        if (mOut && mUsed >= kPiece) flush();
    }
    // The bytes from s to end through map into d; returns the end of what was written.
    static char* Translate(const std::uint8_t* s, const std::uint8_t* end, char* d, const ByteMap& map) {
#ifdef __SSE2__
        __m128i marks[ByteMap::kMarked];
        for (int k = 0; k < map.markedCount; ++k) marks[k] = _mm_set1_epi8(map.marked[k]);
        const __m128i below = _mm_set1_epi8(0x20);
        while (end - s >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            // Signed, the bytes from 0x80 on are below 0x20 too.
            __m128i hit = _mm_cmplt_epi8(v, below);
            for (int k = 0; k < map.markedCount; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, marks[k]));
            const unsigned mask = unsigned(_mm_movemask_epi8(hit));
            if (mask == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
                s += 16;
                d += 16;
                continue;
            }
            // The plain bytes before the first one the table must give, then that one.
            const int plain = __builtin_ctz(mask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
            s += plain;
            d += plain;
            std::memcpy(d, map.out[*s].data(), 8);
            d += map.size[*s];
            ++s;
        }
#endif
        for (; s != end; ++s) {
            std::memcpy(d, map.out[*s].data(), 8);
            d += map.size[*s];
        }
        return d;
    }
    bool flush() {
        if (!mOut) return true;
        if (mOk && mUsed > 0) mOk = mOut->write(mMemory.data(), mUsed) == mUsed;
        mUsed = 0;
        return mOk;
    }

    QIODevice* mOut;  // null for a writer that keeps all
    PartMemory mMemory;
    qsizetype mUsed = 0;
    bool mOk = true;
    const bool mUtf8 = GlossaryEncoding() == TextEncoding::Utf8;
};

// A stable id for each item, in one buffer: "c" and the term, each character other than a
// letter or digit written as "_" and its code in hex; a term that several items share gets
// ".2", ".3", ... after the first in list order.
class IdTable {
public:
    // eachTerm, when given, is shown every item's trimmed term as its id is spelled (while its
    // bytes are in the cache).
    explicit IdTable(const QVector<int>& order,
                     const std::function<void(int item, QByteArrayView term)>& eachTerm = {})
        : mIds(gItems.size()) {
        std::array<std::array<char, 8>, 256> spelled{};
        std::array<std::uint8_t, 256> spelledSize{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const char16_t code = DecodeCp1252(QByteArrayView(&byte, 1))[0].unicode();
            const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
            const QByteArray s = plain ? QByteArray(1, byte) : '_' + QByteArray::number(code, 16).toUpper();
            std::copy(s.begin(), s.end(), spelled[b].begin());
            spelledSize[b] = std::uint8_t(s.size());
        }
        // The ids without their numbers, in the order of the items (the order of their bytes
        // in the data file): at most five bytes for each byte of a term and "c", so that the
        // buffer never moves and the ids can point into it.
        qsizetype termBytes = 0;
        for (int i = 1; i < gItems.size(); ++i) termBytes += Items()[i].termText().bytes().size();
        mText.resize(5 * termBytes + gItems.size() + 8);
        char* d = mText.data();
        const bool utf8 = GlossaryEncoding() == TextEncoding::Utf8;
        // Each id once in a table open at twice the items, by a hash of its bytes: the items
        // whose id another item has too are marked, which is seldom.
        int slots = 16;
        while (slots < 2 * gItems.size()) slots *= 2;
        std::vector<std::pair<std::uint32_t, int>> table(std::size_t(slots), {0, 0});  // hash, item
        std::vector<bool> shared(std::size_t(gItems.size()), false);
        bool anyShared = false;
        for (int item = 1; item < gItems.size(); ++item) {
            char* const start = d;
            *d++ = 'c';
            // The terms lie a line apart, too far for the processor to see the next coming.
            if (item + 8 < gItems.size()) {
                const QByteArrayView ahead = Items()[item + 8].termText().bytes();
                PrefetchBytes(ahead.data(), ahead.size());
            }
            const QByteArrayView term = TrimmedBytes(Items()[item].termText().bytes());
            if (eachTerm) eachTerm(item, term);
            if (utf8) {
                // Each character by its code, as a Windows-1252 term's are, so that a glossary
                // converted to UTF-8 keeps its ids.
                for (const uint code : QString::fromUtf8(term).toUcs4()) {
                    const QByteArray s = code < 0x80 ? QByteArray(spelled[code].data(), spelledSize[code])
                                                     : '_' + QByteArray::number(code, 16).toUpper();
                    std::memcpy(d, s.constData(), std::size_t(s.size()));
                    d += s.size();
                }
            } else {
                for (const char c : term) {
                    const auto b = static_cast<std::uint8_t>(c);
                    std::memcpy(d, spelled[b].data(), 8);
                    d += spelledSize[b];
                }
            }
            const QByteArrayView id(start, d - start);
            mIds[item] = id;
            const std::uint32_t hash = QuickHash(id);
            for (int at = int(hash) & (slots - 1);; at = (at + 1) & (slots - 1)) {
                auto& [h, other] = table[std::size_t(at)];
                if (other == 0) {
                    table[std::size_t(at)] = {hash, item};
                    break;
                }
                if (h == hash && mIds[other] == id) {
                    shared[std::size_t(other)] = shared[std::size_t(item)] = true;
                    anyShared = true;
                    break;
                }
            }
        }
        if (!anyShared) return;
        // A term that several items share: the second and later in list order numbered.
        QHash<QByteArrayView, int> seen;
        for (const int item : order) {
            if (!shared[std::size_t(item)]) continue;
            const int n = ++seen[mIds[item]];
            if (n == 1) continue;
            mNumbered.push_back(mIds[item].toByteArray() + '.' + QByteArray::number(n));
            mIds[item] = mNumbered.back();
        }
    }
    // Empty for an item that is no item.
    QByteArrayView of(int item) const {
        return item > 0 && item < mIds.size() ? mIds[item] : QByteArrayView();
    }
    void prefetch(int item) const {
        if (item > 0 && item < mIds.size()) __builtin_prefetch(mIds.constData() + item);
    }

private:
    QByteArray mText;
    std::list<QByteArray> mNumbered;  // never moved
    QVector<QByteArrayView> mIds;
};

// The acronyms of each item's term, in the order the term holds them: for each item the
// first of them in gTermAcronyms, and for each of those the next one of the same item.
struct TermAcronyms {
    QVector<int> first, next;
    TermAcronyms() : first(gItems.size(), 0), next(gTermAcronyms.size(), 0) {
        for (int k = int(gTermAcronyms.size()) - 1; k >= 1; --k) {
            const int item = std::as_const(gTermAcronyms)[k].item;
            if (item <= 0 || item >= first.size()) continue;
            next[k] = first[item];
            first[item] = k;
        }
    }
};

// The ids a piece of the items writes, gathered for the whole piece before its first item: its
// items' own ids and those their references land on, in the order they are written. The
// tables they come from are in the order of the data file, so that looked up item by item in
// the order of the list every lookup waited for memory in turn (a chain of four for a
// reference); gathered in one tight loop, the reads overlap.
class PieceLinks {
public:
    // With acronyms, the acronyms of each item's term too (for TBX).
    PieceLinks(const QVector<int>& order, qsizetype from, qsizetype to, const IdTable& ids,
               const Targets& targets, const TermAcronyms* acronyms = nullptr)
        : mFrom(from), mFirst(to - from + 1, 0), mFirstAcronym(acronyms ? to - from + 1 : 0, 0) {
        mIds.reserve(to - from);
        mTargets.reserve(2 * (to - from));
        for (qsizetype i = from; i < to; ++i) {
            if (i + 16 < to) {
                targets.prefetch(order[i + 16]);
                ids.prefetch(order[i + 16]);
                if (acronyms) __builtin_prefetch(acronyms->first.constData() + order[i + 16]);
            }
            const int item = order[i];
            mIds.push_back(ids.of(item));
            for (qsizetype k = 0, n = targets.count(item); k < n; ++k)
                mTargets.push_back(ids.of(targets.of(item, k)));
            mFirst[i - from + 1] = int(mTargets.size());
            if (!acronyms) continue;
            for (int k = acronyms->first[item]; k > 0; k = acronyms->next[k])
                mAcronyms.push_back(std::as_const(gTermAcronyms)[k].text.view());
            mFirstAcronym[i - from + 1] = int(mAcronyms.size());
        }
    }
    // The acronyms of the term of the item at i (when gathered).
    std::span<const TextView> acronyms(qsizetype i) const {
        const int first = mFirstAcronym[i - mFrom], end = mFirstAcronym[i - mFrom + 1];
        if (first == end) return {};
        return std::span<const TextView>(mAcronyms.constData() + first, std::size_t(end - first));
    }
    // The id of the item at position i of the order.
    QByteArrayView id(qsizetype i) const { return mIds[i - mFrom]; }
    // Where reference k of the item at i lands (empty when it lands on no item).
    QByteArrayView target(qsizetype i, qsizetype k) const {
        const qsizetype at = mFirst[i - mFrom] + k;
        return at < mFirst[i - mFrom + 1] ? mTargets[at] : QByteArrayView();
    }
    // Reads the ids of the item at i into the cache (they lie all over the ids' buffer).
    void prefetch(qsizetype i) const {
        if (i - mFrom >= mIds.size()) return;
        __builtin_prefetch(mIds[i - mFrom].data());
        for (int at = mFirst[i - mFrom]; at < mFirst[i - mFrom + 1]; ++at)
            __builtin_prefetch(mTargets[at].data());
    }

private:
    qsizetype mFrom;
    QVector<int> mFirst, mFirstAcronym;
    QVector<QByteArrayView> mIds, mTargets;
    QVector<TextView> mAcronyms;
};

}  // namespace

QVector<QString> ItemIds() {
    const IdTable table(ItemsInListOrder());
    QVector<QString> ids(gItems.size());
    for (int i = 1; i < gItems.size(); ++i) ids[i] = QString::fromLatin1(table.of(i));
    return ids;
}

bool IsLanguageTag(QStringView tag) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]{1,8}(-[A-Za-z0-9]{1,8})*$"));
    return re.match(tag).hasMatch();
}

namespace {

QByteArrayView TermBytes(int item) { return TrimmedBytes(Items()[item].termText().bytes()); }

// The items' part of a large export is built in pieces on as many threads as the process may
// use (at most kMaxBuilders), each piece into memory of its own, and written out in order by
// this thread as soon as it is built and what comes before it is out: the writes go on while
// the later pieces are built, and only the last piece is left to write at the end. The threads
// only read the items, the ids and the targets. write(w, from, to) writes the items
// order[from] to order[to - 1].
template <typename WriteItems>
void WriteItemsInPieces(ExportWriter& w, const QVector<int>& order, WriteItems write) {
    const qsizetype count = order.size();
    const int builders = std::clamp(QThread::idealThreadCount(), 1, kMaxBuilders);
    if (count < 2048 || builders < 2) {
        write(w, 0, count);
        return;
    }
    constexpr int kPieces = 16;
    struct Piece {
        std::optional<ExportWriter> built;
        std::atomic<int> state{0};  // 0 waiting, 1 built, 2 never to be built (a failure)
    };
    std::array<Piece, kPieces> pieces;
    std::atomic<int> next{0};
    // The memory of the pieces written out, for those still to build: new memory is faulted
    // in and cleared page by page, which cost as much as building a piece's text.
    std::vector<PartMemory> spare;
    std::mutex spareMutex;
    auto from = [count](int p) { return count * p / kPieces; };
    // Builds the next piece no thread has taken; false when none is left.
    auto buildNext = [&]() {
        const int p = next.fetch_add(1);
        if (p >= kPieces) return false;
        // Room for what the piece will likely take, so that its memory seldom grows; the pages
        // it does not reach are never touched.
        qsizetype bytes = 0;
        for (qsizetype i = from(p); i < from(p + 1); ++i) {
            const GlossaryItem& item = Items()[order[i]];
            bytes += item.termText().bytes().size() + item.definitionText().bytes().size();
        }
        const qsizetype expected = 3 * bytes + 1024 * (from(p + 1) - from(p));
        std::optional<PartMemory> reused;
        {
            const std::lock_guard<std::mutex> lock(spareMutex);
            if (!spare.empty()) {
                reused.emplace(std::move(spare.back()));
                spare.pop_back();
            }
        }
        ExportWriter part = reused ? ExportWriter(std::move(*reused), expected) : ExportWriter(expected);
        write(part, from(p), from(p + 1));
        pieces[p].built.emplace(std::move(part));
        pieces[p].state.store(1, std::memory_order_release);
        pieces[p].state.notify_one();
        return true;
    };
    auto help = [&] {
        try {
            while (buildNext()) {
            }
        } catch (...) {
            // The pieces this thread had yet to build will never come: the writer stops there.
            for (Piece& piece : pieces) {
                int waiting = 0;
                if (piece.state.compare_exchange_strong(waiting, 2)) piece.state.notify_one();
            }
            throw;
        }
    };
    std::vector<std::future<void>> helpers;
    for (int k = 1; k < builders; ++k) helpers.push_back(std::async(std::launch::async, help));
    int written = 0;
    auto writeBuilt = [&](bool wait) {
        while (written < kPieces) {
            std::atomic<int>& state = pieces[written].state;
            if (wait) state.wait(0, std::memory_order_acquire);
            if (state.load(std::memory_order_acquire) != 1) return;
            w.append(*pieces[written].built);
            PartMemory memory = pieces[written].built->takeMemory();
            pieces[written].built.reset();
            const std::lock_guard<std::mutex> lock(spareMutex);
            spare.push_back(std::move(memory));
            ++written;
        }
    };
    try {
        do writeBuilt(false);
        while (buildNext());
    } catch (...) {
        next.store(kPieces);
        for (std::future<void>& h : helpers) h.wait();
        throw;
    }
    writeBuilt(true);
    for (std::future<void>& h : helpers) h.get();
}

// RFC 4180: a field holding a comma or a quote is quoted, its quotes doubled.
bool NeedsQuotes(QByteArrayView s) { return s.contains(',') || s.contains('"'); }

bool WriteDelimited(ExportFormat format, QIODevice& out) {
    ExportWriter w(out);
    const bool csv = format == ExportFormat::Csv;
    const QLatin1StringView sep = csv ? QLatin1StringView(",") : QLatin1StringView("\t");
    if (csv) w.raw(QByteArrayView("\xEF\xBB\xBF"));
    w.raw(QLatin1StringView("Term"));
    w.raw(sep);
    w.raw(QLatin1StringView("Definition"));
    w.raw(sep);
    w.raw(QLatin1StringView("See also\r\n"));
    const QVector<int> order = ItemsInListOrder();
    WriteItemsInPieces(w, order, [&](ExportWriter& w, qsizetype from, qsizetype to) {
        ItemFields x;
        for (qsizetype i = from; i < to; ++i) {
            const int item = order[i];
            Prefetch(order, i);
            SplitItem(Items()[item].definitionText().bytes(), x);
            const QByteArrayView term = TermBytes(item);
            if (csv && NeedsQuotes(term)) {
                w.raw(QLatin1StringView("\""));
                w.text(term, Escape::QuotedField);
                w.raw(QLatin1StringView("\""));
            } else {
                w.text(term, Escape::Field);
            }
            w.raw(sep);
            const bool quotedText = csv && (x.textHolds(',') || x.textHolds('"'));
            if (quotedText) w.raw(QLatin1StringView("\""));
            for (const QByteArrayView p : x.text) w.text(p, quotedText ? Escape::QuotedField : Escape::Field);
            if (quotedText) w.raw(QLatin1StringView("\""));
            w.raw(sep);
            // The references joined by "; ", which holds neither a comma nor a quote.
            bool quoted = false;
            if (csv)
                for (const ItemFields::Ref& r : x.refs) quoted = quoted || NeedsQuotes(r.shown);
            if (quoted) w.raw(QLatin1StringView("\""));
            for (qsizetype k = 0; k < x.refs.size(); ++k) {
                if (k) w.raw(QLatin1StringView("; "));
                w.text(x.refs[k].shown, quoted ? Escape::QuotedField : Escape::Field);
            }
            if (quoted) w.raw(QLatin1StringView("\""));
            w.raw(QLatin1StringView("\r\n"));
        }
    });
    return w.finish();
}

// The threads that gather the references while one more makes the ids.
int GatheringParts() { return std::max(1, std::clamp(QThread::idealThreadCount(), 1, kMaxBuilders) - 1); }

bool WriteTbx(const ExportHeader& header, QIODevice& out) {
    ExportWriter w(out);
    const QVector<int> order = ItemsInListOrder();
    // The ids are built while the references are looked up: both only read the items.
    std::future<IdTable> idsLater = std::async(std::launch::async, [&order] { return IdTable(order); });
    const TermAcronyms acronyms;
    const Targets targets(GatheringParts());
    const IdTable ids = idsLater.get();
    const QByteArray lang = Escaped(header.language);
    w.raw(
        QLatin1StringView("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<tbx type=\"TBX-Basic\" style=\"dca\" xml:lang=\""));
    w.raw(lang);
    w.raw(
        QLatin1StringView("\" xmlns=\"urn:iso:std:iso:30042:ed-2\">\n"
                          "  <tbxHeader>\n"
                          "    <fileDesc>\n"
                          "      <titleStmt>\n"
                          "        <title>"));
    w.raw(Escaped(header.title));
    w.raw(
        QLatin1StringView("</title>\n"
                          "      </titleStmt>\n"
                          "      <sourceDesc>\n"
                          "        <p>"));
    w.raw(Escaped(header.credits.isEmpty() ? header.title : header.credits));
    w.raw(
        QLatin1StringView("</p>\n"
                          "      </sourceDesc>\n"
                          "    </fileDesc>\n"
                          "  </tbxHeader>\n"
                          "  <text>\n"
                          "    <body>\n"));
    auto termSec = [](ExportWriter& w, QByteArrayView term, bool upper, QLatin1StringView type) {
        w.raw(QLatin1StringView("          <termSec>\n            <term>"));
        w.text(term, Escape::Markup, upper);
        w.raw(QLatin1StringView("</term>\n            <termNote type=\"termType\">"));
        w.raw(type);
        w.raw(QLatin1StringView("</termNote>\n          </termSec>\n"));
    };
    WriteItemsInPieces(w, order, [&](ExportWriter& w, qsizetype from, qsizetype to) {
        const PieceLinks links(order, from, to, ids, targets, &acronyms);
        ItemFields x;
        for (qsizetype i = from; i < to; ++i) {
            const int item = order[i];
            Prefetch(order, i);
            links.prefetch(i + 8);
            SplitItem(Items()[item].definitionText().bytes(), x);
            w.raw(QLatin1StringView("      <conceptEntry id=\""));
            w.raw(links.id(i));
            w.raw(QLatin1StringView("\">\n"));
            for (qsizetype k = 0; k < x.refs.size(); ++k) {
                const ItemFields::Ref& r = x.refs[k];
                const QByteArrayView target = links.target(i, k);
                if (target.isEmpty()) continue;
                w.raw(QLatin1StringView("        <ref type=\"crossReference\" target=\""));
                w.raw(target);
                w.raw(QLatin1StringView("\">"));
                w.text(r.shown, Escape::Markup);
                w.raw(QLatin1StringView("</ref>\n"));
            }
            w.raw(QLatin1StringView("        <langSec xml:lang=\""));
            w.raw(lang);
            w.raw(QLatin1StringView("\">\n"));
            if (x.hasText()) {
                w.raw(QLatin1StringView("          <descrip type=\"definition\">"));
                for (const QByteArrayView p : x.text) w.text(p, Escape::Markup);
                w.raw(QLatin1StringView("</descrip>\n"));
            }
            termSec(w, TermBytes(item), false, QLatin1StringView("fullForm"));
            // Read where they are (views): a copy of the text would count a use of the data
            // file's buffer, which the threads would take turns to own.
            for (const TextView& a : links.acronyms(i))
                termSec(w, TrimmedBytes(a.bytes()), a.upper(), QLatin1StringView("acronym"));
            w.raw(QLatin1StringView("        </langSec>\n      </conceptEntry>\n"));
        }
    });
    w.raw(QLatin1StringView("    </body>\n  </text>\n</tbx>\n"));
    return w.finish();
}

// The page's styles and script. The script reads the items from the page itself, so no
// glossary text is ever put inside it.
//
// The items stand in groups of kGroupItems, each group laid out only when it comes near the
// screen (content-visibility): an item each made the browser check thousands of boxes at every
// frame, which cost more than a search itself. Print lays out everything.
constexpr qsizetype kGroupItems = 64;

const char* const kPageStyle = R"(
:root{color-scheme:light}
body{font:16px/1.45 Georgia,"Liberation Serif",serif;margin:0 auto;max-width:52em;padding:0 1em 3em;color:#111;background:#fff}
header{position:sticky;top:0;background:#fff;border-bottom:1px solid #999;padding:.5em 0;z-index:1}
h1{font-size:1.5em;margin:.3em 0}
.credits{margin:.2em 0;color:#333}
.letters{display:flex;flex-wrap:wrap;gap:.15em;margin:.4em 0}
.letters a{display:inline-block;min-width:1.6em;text-align:center;padding:.1em .2em;border:1px solid #999;border-radius:3px;text-decoration:none;color:#003a8c}
.letters a:focus,.letters a:hover{background:#003a8c;color:#fff}
.search{margin:.4em 0}
#q{font:inherit;width:20em;max-width:70%;padding:.2em .4em}
#n{margin-left:.6em;color:#333}
a{color:#003a8c}
a:focus{outline:2px solid #c60;outline-offset:1px}
.g{content-visibility:auto;contain-intrinsic-size:auto 320em}
.letter{font-size:1.2em;margin:1.2em 0 .3em;border-bottom:1px solid #ccc}
.e{margin:.7em 0}
.e:target{background:#fff4cc}
.t{font-weight:bold;margin:0}
.d{margin:.1em 0 0 1.5em}
.see{margin:.1em 0 0 1.5em;font-style:italic}
#acronyms{content-visibility:auto;contain-intrinsic-size:auto 50em}
#results{position:fixed;left:0;right:0;bottom:0;overflow:auto;background:#fff;padding:0 max(1em,calc(50% - 26em));z-index:2;contain:strict}
#found .e{margin:0;padding:.35em 0}
#acronyms ul{padding-left:1.2em}
[hidden]{display:none!important}
@media print{
header{position:static;border:0}
.letters,.search,#results{display:none}
.g,#acronyms{content-visibility:visible}
.e{break-inside:avoid}
.e:target{background:none}
a{color:#000;text-decoration:none}
#acronyms{break-before:page}
}
)";

// While a search is typed the matching items are shown as copies in a panel of their own over
// the list, which stays as it was laid out. Only the rows in and near the panel's view exist:
// the others are spaces of their height (measured once shown, estimated before), so that a
// search matching thousands of items costs what one matching a screenful does. Rows already
// shown stay in place while the panel scrolls, so that the focus stays on a link in them.
// Each item's folded words are gathered once, while the browser is idle after the opening; a
// search typed before that is done shows what the items gathered so far hold at once and goes
// through the others in slices, so that typing never waits for the whole glossary.
const char* const kPageScript = R"(
(function(){
var q=document.getElementById('q'),n=document.getElementById('n'),main=document.getElementById('items');
var results=document.getElementById('results'),found=document.getElementById('found');
var header=document.querySelector('header');
var entries=main.getElementsByClassName('e'),total=entries.length;
var keys=new Array(total),indexed=0,matches=[],scanned=0,pats=[],last=null,heights=[],first=0,end=0;
var timer=0,going=0,frame=0,EST=100,SLICE=8;
var above=document.createElement('div'),rows=document.createElement('div'),below=document.createElement('div');
found.append(above,rows,below);
var ascii=/^[\x00-\x7f]*$/,marks=/[\u0300-\u036f]/g,gaps=/[^\p{L}\p{N}]+/gu;
function fold(s){return (ascii.test(s)?s:s.normalize('NFD').replace(marks,'')).toLowerCase();}
function words(s){return fold(s).split(gaps).filter(function(w){return w.length>0;});}
// An item's words, folded, each after a blank: a word typed matches where blank and word are found.
// (Joined, not replaced: a replaced text is kept as a chain of pieces that the first search
// has to copy into one string, which made the first search after the opening ten times slower.)
function indexTo(stop){for(;indexed<stop;indexed++)keys[indexed]=(' '+fold(entries[indexed].textContent)).split(gaps).join(' ');}
// A few milliseconds at a time, so that a key typed meanwhile is not kept waiting.
function idle(d){var t=performance.now();while(indexed<total&&d.timeRemaining()>1&&performance.now()-t<SLICE)indexTo(Math.min(total,indexed+32));if(indexed<total)later();}
function later(){if('requestIdleCallback' in window)requestIdleCallback(idle,{timeout:2000});else setTimeout(function(){indexTo(total);},200);}
function h(i){return heights[i]||EST;}
function row(i){
  var c=entries[matches[i]].cloneNode(true);
  c.setAttribute('data-for',c.id);c.removeAttribute('id');return c;
}
function draw(){
  frame=0;
  var top=results.scrollTop,view=results.clientHeight||600,count=matches.length,i=0,y=0;
  while(i<count&&y+h(i)<top-view)y+=h(i++);
  var from=i;
  while(i<count&&y<top+2*view)y+=h(i++);
  var to=i;
  if(to<=first||from>=end){rows.textContent='';first=end=from;}
  while(end>to){rows.lastChild.remove();end--;}
  while(first<from){rows.firstChild.remove();first++;}
  var f=document.createDocumentFragment();
  for(i=from;i<first;i++)f.appendChild(row(i));
  rows.insertBefore(f,rows.firstChild);
  for(i=Math.max(end,from);i<to;i++)rows.appendChild(row(i));
  first=from;end=to;
  for(var k=0,c=rows.children;k<c.length;k++)heights[first+k]=c[k].offsetHeight;
  y=0;for(i=0;i<first;i++)y+=h(i);
  above.style.height=y+'px';
  y=0;for(i=end;i<count;i++)y+=h(i);
  below.style.height=y+'px';
}
function count(){n.textContent=matches.length+' of '+total+' items'+(scanned<total?', searching':'');}
function stop(){if(timer)clearTimeout(timer);if(going)clearTimeout(going);timer=going=0;}
function close(){
  stop();results.hidden=true;rows.textContent='';matches=[];heights=[];first=end=scanned=0;last=null;n.textContent='';
}
function test(k){for(var j=0;j<pats.length;j++)if(k.indexOf(pats[j])<0)return false;return true;}
// Every item that holds each word typed also holds each word of a search that the words
// typed extend (a word for each of its words that begins with it): such a search looks only
// among the items that one found.
function narrows(prev,ws){
  return prev&&prev.every(function(p){return ws.some(function(w){return w.startsWith(p);});});
}
// The items not yet looked at, for at most a slice of time (or all of them).
function scan(all){
  var t=performance.now();
  while(scanned<total&&(all||performance.now()-t<SLICE)){
    var to=Math.min(total,scanned+256);
    indexTo(to);
    for(;scanned<to;scanned++)if(test(keys[scanned]))matches.push(scanned);
  }
}
function resume(){going=0;scan(false);draw();count();if(scanned<total)going=setTimeout(resume,0);}
function filter(all){
  stop();
  var ws=words(q.value);
  if(!ws.length){close();return;}
  pats=ws.map(function(w){return ' '+w;});
  if(scanned===total&&narrows(last,ws)){matches=matches.filter(function(k){return test(keys[k]);});}
  else{
    matches=[];
    for(scanned=0;scanned<indexed;scanned++)if(test(keys[scanned]))matches.push(scanned);
    scan(all);
  }
  last=ws;heights=[];rows.textContent='';first=end=0;
  if(results.hidden){results.style.top=header.getBoundingClientRect().bottom+'px';results.hidden=false;}
  results.scrollTop=0;draw();count();
  if(scanned<total)going=setTimeout(resume,0);
}
q.addEventListener('input',function(){if(!timer)timer=setTimeout(filter,0);});
q.addEventListener('keydown',function(ev){
  if(ev.key==='Escape'){q.value='';filter();}
  else if(ev.key==='Enter'){filter(true);var a=rows.querySelector('a');if(a)a.focus();}
});
results.addEventListener('scroll',function(){if(!frame)frame=requestAnimationFrame(draw);},{passive:true});
window.addEventListener('resize',function(){if(!results.hidden){results.style.top=header.getBoundingClientRect().bottom+'px';draw();}});
document.addEventListener('keydown',function(ev){
  if(ev.key==='/'&&document.activeElement!==q){ev.preventDefault();q.focus();q.select();}
});
document.addEventListener('click',function(ev){
  var a=ev.target.closest&&ev.target.closest('a[href^="#"]');
  if(a&&results.contains(a)){q.value='';filter();}
});
window.lexiFilter=function(text){q.value=text;filter(true);return n.textContent;};
later();
// What was typed while the page was still coming in.
if(q.value)filter();
})();
)";

// The letter an item is filed under in the letter bar: the term's first character in capitals
// when it is a letter, "#" otherwise.
char32_t LetterOf(QByteArrayView term) {
    if (term.isEmpty()) return u'#';
    if (GlossaryEncoding() == TextEncoding::Utf8) {
        // The first character whole (at most four bytes), one beyond the Basic Multilingual
        // Plane included, in capitals.
        const QList<uint> first = QString::fromUtf8(term.first(std::min<qsizetype>(term.size(), 4))).toUcs4();
        const char32_t c = first.isEmpty() ? U'#' : char32_t(first[0]);
        const QList<uint> upper = FoldUpperUnicode(QString::fromUcs4(&c, 1)).toUcs4();
        const char32_t u = upper.isEmpty() ? c : char32_t(upper[0]);
        return QChar::isLetter(u) ? u : U'#';
    }
    const char16_t c = Collation().upper[static_cast<std::uint8_t>(term[0])];
    return QChar(c).isLetter() ? c : u'#';
}

QByteArray LetterText(char32_t letter) { return QString::fromUcs4(&letter, 1).toUtf8(); }

QByteArray LetterId(char32_t letter) {
    if (letter == u'#') return "L-other";
    if (letter >= u'A' && letter <= u'Z') return "L-" + QByteArray(1, char(letter));
    return "L-_" + QByteArray::number(letter, 16).toUpper();
}

// An acronym of the page's list: its text and its item.
struct Acronym {
    TextView text;
    int item;
};

// Every acronym the terms list or the acronym list shows, in their order. Both lists hold
// them in order already: the acronym list those it lists, the terms list those melded among
// the terms (by the negative of their item), so the two are merged. Among tying texts the
// acronyms of terms come before those of definitions, as in either list.
QVector<Acronym> AcronymsInOrder() {
    const GlossaryLists& L = Lists();
    const unsigned bits = gPrefs[0][0];
    QVector<Acronym> melded, listed, acronyms;
    for (int row = 0; row < L.listTerms.count(); ++row)
        if (const int data = L.listTerms.itemData(row); data < 0)
            melded.push_back({L.listTerms.entryText(row), -data});
    listed.reserve(L.listAcronym.count());
    for (int row = 0; row < L.listAcronym.count(); ++row)
        listed.push_back({L.listAcronym.entryText(row), L.listAcronym.itemData(row)});
    // The list holding the terms' acronyms goes first among ties (the other then holds only
    // those of definitions).
    const bool termsMelded = (bits & 1) && (bits & 2);
    const QVector<Acronym>& first = termsMelded ? melded : listed;
    const QVector<Acronym>& second = termsMelded ? listed : melded;
    // Mostly one of them holds them all (by default every acronym is listed apart).
    if (second.isEmpty()) return first;
    if (first.isEmpty()) return second;
    acronyms.reserve(first.size() + second.size());
    std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(acronyms),
               [](const Acronym& a, const Acronym& b) { return CompareTexts(a.text, b.text) < 0; });
    return acronyms;
}

// The items of the page's acronym list, each linking to its item.
void WriteAcronymList(ExportWriter& w, const QVector<Acronym>& acronyms, const IdTable& ids) {
    for (qsizetype i = 0; i < acronyms.size(); ++i) {
        // The acronyms' texts, their items' terms and their ids lie all over the data file and
        // the ids' buffer.
        if (i + 16 < acronyms.size()) {
            __builtin_prefetch(&Items()[acronyms[i + 16].item]);
            ids.prefetch(acronyms[i + 16].item);
        }
        if (i + 8 < acronyms.size()) {
            __builtin_prefetch(acronyms[i + 8].text.data());
            __builtin_prefetch(Items()[acronyms[i + 8].item].termText().bytes().data());
            __builtin_prefetch(ids.of(acronyms[i + 8].item).data());
        }
        const Acronym& a = acronyms[i];
        const QByteArrayView id = ids.of(a.item);
        if (id.isEmpty()) continue;
        w.raw(QLatin1StringView("<li><a href=\"#"));
        w.raw(id);
        w.raw(QLatin1StringView("\">"));
        w.text(TrimmedBytes(a.text.bytes()), Escape::Markup, a.text.upper());
        w.raw(QLatin1StringView("</a> "));
        w.text(TermBytes(a.item), Escape::Markup);
        w.raw(QLatin1StringView("</li>\n"));
    }
}

bool WriteHtml(const ExportHeader& header, QIODevice& out) {
    ExportWriter w(out);
    const QVector<int> order = ItemsInListOrder();
    // The ids and each item's letter are made while the references are looked up, the
    // letters in the order of the items, in which their terms lie in a row.
    QVector<char32_t> letterOf(gItems.size(), 0);
    std::future<IdTable> idsLater = std::async(std::launch::async, [&order, &letterOf] {
        return IdTable(order,
                       [&letterOf](int item, QByteArrayView term) { letterOf[item] = LetterOf(term); });
    });
    const Targets targets(GatheringParts());
    const IdTable ids = idsLater.get();
    // The acronym list, in order, is built while the items are: it needs only the ids.
    std::future<ExportWriter> acronymsLater = std::async(std::launch::async, [&ids] {
        const QVector<Acronym> acronyms = AcronymsInOrder();
        ExportWriter w(256 * acronyms.size());
        WriteAcronymList(w, acronyms, ids);
        return w;
    });
    // The letter bar, in the order of the list: the first item of each letter gets the
    // letter's heading (a letter met again later, as digits and signs are, gets none).
    QVector<char32_t> letters;
    QSet<char32_t> met;
    QVector<char32_t> headingAt(order.size(), 0);  // by position in the order
    char32_t previous = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const char32_t l = letterOf[order[i]];
        // Most items have the letter of the one before them.
        if (l == previous) continue;
        previous = l;
        if (met.contains(l)) continue;
        met.insert(l);
        letters << l;
        headingAt[i] = l;
    }
    const QByteArray title = Escaped(header.title);
    w.raw(QLatin1StringView("<!DOCTYPE html>\n<html lang=\""));
    w.raw(Escaped(header.language));
    w.raw(
        QLatin1StringView("\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n<title>"));
    w.raw(title);
    w.raw(QLatin1StringView("</title>\n<style>"));
    w.raw(QLatin1StringView(kPageStyle));
    w.raw(QLatin1StringView("</style>\n</head>\n<body>\n<header>\n<h1>"));
    w.raw(title);
    w.raw(QLatin1StringView("</h1>\n"));
    if (!header.credits.isEmpty()) {
        w.raw(QLatin1StringView("<p class=\"credits\">"));
        w.raw(Escaped(header.credits));
        w.raw(QLatin1StringView("</p>\n"));
    }
    w.raw(QLatin1StringView("<nav class=\"letters\" aria-label=\"Letters\">"));
    for (const char32_t l : letters) {
        w.raw(QLatin1StringView("<a href=\"#"));
        w.raw(LetterId(l));
        w.raw(QLatin1StringView("\">"));
        w.raw(LetterText(l));
        w.raw(QLatin1StringView("</a>"));
    }
    w.raw(QLatin1StringView(
        "<a href=\"#acronyms\">Acronyms</a></nav>\n"
        "<p class=\"search\"><label for=\"q\">Search:</label> <input id=\"q\" type=\"search\" "
        "autocomplete=\"off\" spellcheck=\"false\" aria-controls=\"results\" "
        "title=\"Words that begin with what you type; / comes here, Esc empties it\">"
        "<span id=\"n\" role=\"status\" aria-live=\"polite\"></span></p>\n"
        "</header>\n<div id=\"results\" hidden role=\"region\" aria-label=\"Search results\">"
        "<div id=\"found\"></div></div>\n"
        "<main id=\"items\">\n"));
    WriteItemsInPieces(w, order, [&](ExportWriter& w, qsizetype from, qsizetype to) {
        const PieceLinks links(order, from, to, ids, targets);
        ItemFields x;
        QByteArray shown;
        for (qsizetype i = from; i < to; ++i) {
            const int item = order[i];
            Prefetch(order, i);
            links.prefetch(i + 8);
            if (i % kGroupItems == 0)
                w.raw(QLatin1StringView(i ? "</div>\n<div class=\"g\">\n" : "<div class=\"g\">\n"));
            if (const char32_t l = headingAt[i]) {
                w.raw(QLatin1StringView("<h2 class=\"letter\" id=\""));
                w.raw(LetterId(l));
                w.raw(QLatin1StringView("\">"));
                w.raw(LetterText(l));
                w.raw(QLatin1StringView("</h2>\n"));
            }
            const QByteArrayView definition = Items()[item].definitionText().bytes();
            ShownText(definition, shown, &x.refs);
            w.raw(QLatin1StringView("<div class=\"e\" id=\""));
            w.raw(links.id(i));
            w.raw(QLatin1StringView("\"><p class=\"t\">"));
            w.text(TermBytes(item), Escape::Markup);
            w.raw(QLatin1StringView("</p><p class=\"d\">"));
            w.text(shown, Escape::Markup);
            w.raw(QLatin1StringView("</p>"));
            if (!x.refs.isEmpty()) {
                w.raw(QLatin1StringView("<p class=\"see\">See also: "));
                for (qsizetype k = 0; k < x.refs.size(); ++k) {
                    if (k) w.raw(QLatin1StringView("; "));
                    const QByteArrayView target = links.target(i, k);
                    if (target.isEmpty()) {
                        w.text(x.refs[k].shown, Escape::Markup);
                        continue;
                    }
                    w.raw(QLatin1StringView("<a href=\"#"));
                    w.raw(target);
                    w.raw(QLatin1StringView("\">"));
                    w.text(x.refs[k].shown, Escape::Markup);
                    w.raw(QLatin1StringView("</a>"));
                }
                w.raw(QLatin1StringView("</p>"));
            }
            w.raw(QLatin1StringView("</div>\n"));
        }
    });
    if (!order.isEmpty()) w.raw(QLatin1StringView("</div>\n"));
    w.raw(QLatin1StringView("</main>\n<section id=\"acronyms\">\n<h2>Acronyms</h2>\n<ul>\n"));
    w.append(acronymsLater.get());
    w.raw(QLatin1StringView("</ul>\n</section>\n<script>"));
    w.raw(QLatin1StringView(kPageScript));
    w.raw(QLatin1StringView("</script>\n</body>\n</html>\n"));
    return w.finish();
}

}  // namespace

bool WriteExport(ExportFormat format, const ExportHeader& header, QIODevice& out) {
    switch (format) {
        case ExportFormat::Csv:
        case ExportFormat::Tsv:
            return WriteDelimited(format, out);
        case ExportFormat::Tbx:
            return WriteTbx(header, out);
        case ExportFormat::Html:
            return WriteHtml(header, out);
    }
    return false;
}

namespace {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

}  // namespace

QString ExportRefusal(const QString& path, const QString& dataFilePath) {
    const QString refusal = OutsideWriteRefusal(path);
    if (!refusal.isEmpty()) return refusal;
    const QString shown = QFileInfo(path).absoluteFilePath();
    const QString own = QStringLiteral("File ") + shown +
                        QStringLiteral(" is one of the program's own files; an export never replaces it.");
    const std::optional<FileId> target = IdOf(path);
    if (target && target == IdOf(dataFilePath)) return own;
    // The folder of the output, compared as a file too, so that another spelling of the
    // program directory (a link, "..") is still recognized.
    const QFileInfo info(path);
    if (gAppDir.isEmpty() || IdOf(info.absolutePath()) != IdOf(gAppDir)) return {};
    const QString name = info.fileName().toUpper();
    if (name.endsWith(QStringLiteral(".INI"))) return own;
    QStringList names{gDefaultHelpFile, gDefaultCreditsFile};
    for (const GlossaryEntry& e : gGlossaries) {
        names << e.dataFile << e.backupFile << e.iniFile << e.helpFile << e.creditsFile;
        if (!e.dataFile.isEmpty()) names << JournalFileName(e.dataFile);
    }
    for (const QString& n : names)
        if (!n.isEmpty() && n.toUpper() == name) return own;
    return {};
}

QString ExportToFile(ExportFormat format, const ExportHeader& header, const QString& path,
                     const QString& dataFilePath) {
    const QString refusal = ExportRefusal(path, dataFilePath);
    if (!refusal.isEmpty()) return refusal;
    const bool written =
        WriteOutsideFileWith(path, [&](QIODevice& out) { return WriteExport(format, header, out); });
    if (!written)
        return QStringLiteral("File ") + QFileInfo(path).absoluteFilePath() +
               QStringLiteral(" could not be written (the disk may be full). Nothing was changed.");
    return {};
}

}  // namespace lexi
