#include "xref.h"

#include <QThread>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <future>
#include <vector>

#include "collation.h"
#include "fieldrules.h"
#include "glossarytext.h"
#include "model.h"
#include "search.h"
#include "text.h"

namespace lexi {

qsizetype FindSingle(QStringView s, QChar ch, qsizetype from) {
    qsizetype p = s.indexOf(ch, from);
    while (p >= 0 && p + 1 < s.size() && s[p + 1] == ch) p = s.indexOf(ch, p + 2);
    return p;
}

// Each reference removed leaves a text that is searched again from its start. That search
// cannot find anything before the place of the removed reference: the text before it is the
// same as before, less trailing blanks, and held no single opening brace, its doubled ones
// pairing among themselves; and the blank of the join stands between it and the rest. So
// the text is built once from left to right: done holds the part that is finished, rest the
// part not yet searched, and each character is looked at a bounded number of times.
PreparedDefinition RemoveCrossReferences(QString text, bool alwaysJoin) {
    PreparedDefinition out;
    const QStringView all(text);
    QString done;
    qsizetype restBegin = 0, restEnd = all.size();
    for (;;) {
        const QStringView rest = all.sliced(restBegin, restEnd - restBegin);
        const qsizetype open = FindSingle(rest, u'{', 0);
        if (open < 0) break;
        const qsizetype close = FindSingle(rest, u'}', open + 1);
        if (close < 0) break;
        if (close > open + 1)
            out.refs.push_back(rest.sliced(open + 1, close - open - 1).toString());
        else
            ++out.emptyRefs;
        if (done.isEmpty() && open == 0 && !alwaysJoin) {
            // A reference at the very start: the rest after it, trimmed at both ends.
            restBegin += close + 1;
            while (restBegin < restEnd && all[restBegin] == u' ') ++restBegin;
            while (restEnd > restBegin && all[restEnd - 1] == u' ') --restEnd;
            continue;
        }
        // The part before the reference without trailing blanks (which may reach back into
        // the blank of the previous join), one blank, the part after it without leading ones.
        if (done.isEmpty()) done.reserve(all.size());
        done += rest.first(open);
        qsizetype keep = done.size();
        while (keep > 0 && done.at(keep - 1) == u' ') --keep;
        done.truncate(keep);
        done += u' ';
        restBegin += close + 1;
        while (restBegin < restEnd && all[restBegin] == u' ') ++restBegin;
    }
    if (done.isEmpty() && restBegin == 0 && restEnd == all.size()) {
        out.text = std::move(text);  // no reference removed: the text is shared, not copied
    } else {
        done += all.sliced(restBegin, restEnd - restBegin);
        out.text = std::move(done);
    }
    return out;
}

int CrossReferenceRow(const QString& raw) {
    const int upper = Lists().listXRef.count() - 1;
    if (upper < 0) return -1;
    ListSearchState scratch;
    return FindInList(kXRefList, scratch, FoldUpper(TrimSpaces(raw)), int(raw.size()), upper);
}

namespace {

// From this many references on, a batch is resolved in parts side by side, one for each thread
// the process may use (at most kMaxParts), none smaller than half this.
constexpr qsizetype kTwoPartsFrom = 8192;
constexpr int kMaxParts = 4;

// One text to look up: its key (in RowBatch's buffer), whether it asks for a whole term, and
// the row it lands on.
struct RowLookup {
    qsizetype keyAt = 0;
    qsizetype keySize = 0;
    bool exact = false;
    int row = -1;
};

// The bytes whose text in capitals is the character of another byte (or of themselves), as
// FoldUpper gives it, a character with a weight of the table of its own: a text made of them
// is keyed from those bytes as FoldUpper's text is keyed from its characters, never through
// ICU. In a UTF-8 glossary only ASCII qualifies.
struct CapitalBytes {
    std::array<bool, 256> windows1252{};
    std::array<bool, 256> ascii{};
    CapitalBytes() {
        const ByteCollation& c = Collation();
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b), upper = char(c.upperByte[b]);
            const QString from = DecodeCp1252(QByteArrayView(&byte, 1));
            const QString to = DecodeCp1252(QByteArrayView(&upper, 1));
            CollationKey key;
            const bool fromTable = to.size() == 1 && AppendPrimaryKey(QStringView(to), key) &&
                                   HasTableWeight(static_cast<unsigned char>(upper));
            windows1252[b] = fromTable && from.size() == 1 && FoldUpperWindows1252(from) == to;
            ascii[b] = fromTable && b < 0x80 && FoldUpperUnicode(from) == to;
        }
    }
};

class RowBatch {
public:
    explicit RowBatch(qsizetype texts) { mLookups.reserve(size_t(texts)); }

    // The key FindInList takes for a reference written as raw: its trimmed text in capitals,
    // compared whole (a compare length of raw's size never cuts it), a whole term asked for
    // when blanks stood around it.
    void add(QStringView raw) {
        const QString text = FoldUpper(TrimSpaces(raw));
        CollationKey key;
        AppendPrimaryKey(text, key);
        push(key, raw.size() > text.size());
    }
    // The same from the bytes, decoded only when a byte needs it.
    void add(QByteArrayView raw, bool utf8) {
        static const CapitalBytes kCapitals;
        const std::array<bool, 256>& capital = utf8 ? kCapitals.ascii : kCapitals.windows1252;
        qsizetype b = 0, e = raw.size();
        while (b < e && raw[b] == ' ') ++b;
        while (e > b && raw[e - 1] == ' ') --e;
        QVarLengthArray<char, 128> upper(e - b);
        const std::uint8_t* up = Collation().upperByte.data();
        for (qsizetype i = b; i < e; ++i) {
            const auto c = static_cast<std::uint8_t>(raw[i]);
            if (!capital[c]) return add(utf8 ? QString::fromUtf8(raw) : DecodeCp1252(raw));
            upper[i - b] = char(up[c]);
        }
        CollationKey key;
        AppendPrimaryKey(TextView(upper.data(), upper.size(), false, false), key);
        push(key, raw.size() > upper.size());
    }

    // Every row at once. With the keys in order, the first row that does not sort before a key
    // is at or after that of the key before it: the list is walked once, in strides that
    // double until they pass it. FindInList ends on that row when it matches (however many
    // rows match after it); otherwise where its bisection stops, which depends only on the
    // number of rows before it. Many references repeat: an equal key lands on the same row.
    void resolve() {
        const SortedList& list = Lists().listXRef;
        const int count = list.count();
        if (count == 0) return;
        // The keys' first sixteen bytes in one array sort them nearly alone (no key holds a
        // zero byte, so a zero after the end puts a key before those it begins).
        struct Head {
            std::uint64_t head, head2;
            int lookup;
        };
        std::vector<Head> order(mLookups.size());
        for (size_t k = 0; k < mLookups.size(); ++k) {
            const RowLookup& l = mLookups[k];
            const std::uint8_t* key = mKeys.data() + l.keyAt;
            std::uint64_t h[2] = {0, 0};
            for (qsizetype i = 0; i < 16; ++i) h[i / 8] = (h[i / 8] << 8) | (i < l.keySize ? key[i] : 0);
            order[k] = {h[0], h[1], int(k)};
        }
        std::sort(order.begin(), order.end(), [this](const Head& a, const Head& b) {
            if (a.head != b.head) return a.head < b.head;
            if (a.head2 != b.head2) return a.head2 < b.head2;
            return keyLess(a.lookup, b.lookup);
        });
        SortedList::PrefixKey key;
        auto compare = [&](int row) { return list.comparePrefix(row, key, false); };
        // Without the rows' heads every comparison reads a row's text.
        const bool readsTexts = !list.keyHeads();
        int low = 0;    // every row before it sorts before the key in hand
        int atLow = 0;  // compare(low), for the key in hand
        const RowLookup* previous = nullptr;
        for (const Head& h : order) {
            RowLookup& l = mLookups[size_t(h.lookup)];
            if (previous && sameKey(*previous, l)) {
                if (previous->exact == l.exact) {
                    l.row = previous->row;
                    continue;
                }
            } else {
                key.set(mKeys.data() + l.keyAt, l.keySize);
                // The rows a few keys ahead will be read soon: their bytes lie all over the
                // items, in the order of the data file, not of the list.
                if (readsTexts && low + 8 < count) __builtin_prefetch(list.entryText(low + 8).data());
                atLow = low < count ? compare(low) : 1;
                if (atLow < 0) {
                    // The first row from low on that does not sort before the key, and its
                    // comparison: strides doubling until one passes it, then halving.
                    int known = low, stride = 1, next = low + 1, atNext = 1;
                    while (next < count && (atNext = compare(next)) < 0) {
                        known = next;
                        stride *= 2;
                        next = known + stride;
                    }
                    int first = known + 1, end = std::min(next, count);
                    int atEnd = next < count ? atNext : 1;
                    while (first < end) {
                        const int m = first + (end - first) / 2;
                        const int c = compare(m);
                        if (c < 0) {
                            first = m + 1;
                        } else {
                            end = m;
                            atEnd = c;
                        }
                    }
                    low = first;
                    atLow = atEnd;
                }
            }
            previous = &l;
            // A row whose key the text's key begins may still be longer than a whole term.
            const bool matches = atLow == 0 && (!l.exact || list.comparePrefix(low, key, true) == 0);
            int high = count - 1;
            l.row = BisectRows(0, high, [low, matches](int row) {
                return row < low ? -1 : matches && row == low ? 0 : 1;
            });
        }
    }
    int row(qsizetype lookup) const { return mLookups[size_t(lookup)].row; }

private:
    void push(const CollationKey& key, bool exact) {
        mLookups.push_back({qsizetype(mKeys.size()), key.size(), exact, -1});
        mKeys.insert(mKeys.end(), key.begin(), key.end());
    }
    bool keyLess(int a, int b) const {
        const RowLookup &x = mLookups[size_t(a)], &y = mLookups[size_t(b)];
        const qsizetype n = std::min(x.keySize, y.keySize);
        const int c = n ? std::memcmp(mKeys.data() + x.keyAt, mKeys.data() + y.keyAt, size_t(n)) : 0;
        return c != 0 ? c < 0 : x.keySize < y.keySize;
    }
    bool sameKey(const RowLookup& x, const RowLookup& y) const {
        return x.keySize == y.keySize &&
               (x.keySize == 0 ||
                std::memcmp(mKeys.data() + x.keyAt, mKeys.data() + y.keyAt, size_t(x.keySize)) == 0);
    }

    std::vector<std::uint8_t> mKeys;
    std::vector<RowLookup> mLookups;
};

// The rows of the n texts given by add(batch, k), in their order. A large batch is resolved
// in parts side by side, each keyed, put in order and walked on its own: they only read the
// list.
template <typename Add>
QVector<int> RowsOf(qsizetype n, Add add) {
    QVector<int> rows(n);
    int* const out = rows.data();
    auto part = [out, &add](qsizetype from, qsizetype to) {
        RowBatch batch(to - from);
        for (qsizetype k = from; k < to; ++k) add(batch, k);
        batch.resolve();
        for (qsizetype k = from; k < to; ++k) out[k] = batch.row(k - from);
    };
    const qsizetype parts = std::min<qsizetype>(
        {std::clamp(QThread::idealThreadCount(), 1, kMaxParts), 2 * n / kTwoPartsFrom, n});
    if (parts < 2) {
        part(0, n);
        return rows;
    }
    std::vector<std::future<void>> others;
    for (qsizetype k = 1; k < parts; ++k)
        others.push_back(std::async(std::launch::async, part, n * k / parts, n * (k + 1) / parts));
    part(0, n / parts);
    for (std::future<void>& f : others) f.get();
    return rows;
}

}  // namespace

QVector<int> CrossReferenceRows(const QVector<QByteArrayView>& raws) {
    const bool utf8 = GlossaryEncoding() == TextEncoding::Utf8;
    return RowsOf(raws.size(), [&raws, utf8](RowBatch& batch, qsizetype k) { batch.add(raws[k], utf8); });
}

QVector<int> CrossReferenceRows(const QStringList& raws) {
    return RowsOf(raws.size(), [&raws](RowBatch& batch, qsizetype k) { batch.add(raws[k]); });
}

// Unlike the display, an empty "{}" is kept (as an empty cross-reference box), and the text
// before a reference is trimmed and joined to what follows it as that stands.
SplitDefinition SplitStoredDefinition(const QString& stored) {
    SplitDefinition out;
    QString d = TrimSpaces(stored);
    for (;;) {
        const qsizetype open = FindSingle(d, u'{', 0);
        if (open < 0) break;
        const qsizetype close = FindSingle(d, u'}', open + 1);
        if (close < 0) break;
        const QString ref = d.mid(open + 1, close - open - 1);
        d = TrimSpaces(QStringView(d).left(open)) + d.mid(close + 1);
        if (out.xrefs.size() < kMaxXRefs)
            out.xrefs.push_back(ref);
        else
            out.beyondFour.push_back(ref);
    }
    out.text = d;
    return out;
}

QString ComposeStoredDefinition(const QString& text, const QStringList& xrefs) {
    QString stored = TrimSpaces(text) + u' ';
    for (const QString& x : xrefs) {
        const QString t = TrimSpaces(x);
        if (!t.isEmpty()) stored += u'{' + t + u'}';
    }
    return TrimSpaces(stored);
}

QString PlainTextOfItem(QStringView term, const QString& definition) {
    const PreparedDefinition prepared = RemoveCrossReferences(definition);
    QStringList refs;
    for (const QString& ref : prepared.refs)
        if (const QString r = TrimSpaces(ref); !r.isEmpty()) refs.push_back(r);
    QString text = TrimSpaces(term) + QStringLiteral(" - ") + TrimSpaces(UndoubleBraces(prepared.text));
    if (!refs.isEmpty()) {
        if (!text.endsWith(u' ')) text += u' ';
        text += QStringLiteral("See also: ") + refs.join(QStringLiteral("; "));
        if (!text.endsWith(u'.')) text += u'.';
    }
    return text;
}

}  // namespace lexi
