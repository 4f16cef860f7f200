#include "collation.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstring>

#include "glossarytext.h"
#include "text.h"

namespace lexi {

namespace {

// A character's primary weights as bytes, the first in the highest byte; len -1 when the
// character must go through ICU with its neighbours.
struct Weight {
    std::uint32_t bytes = 0;
    std::int8_t len = -1;
};

// The characters of Windows-1252 beyond Latin-1, by code.
constexpr std::array<char16_t, 27> kBeyondLatin1 = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                                    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                                    0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

bool InWindows1252(char16_t c) {
    return c < 256 || std::find(kBeyondLatin1.begin(), kBeyondLatin1.end(), c) != kBeyondLatin1.end();
}

struct Icu {
    UCollator* primary = nullptr;      // shared, used only through its const functions
    UCollator* tertiary = nullptr;     // the same at tertiary strength
    std::array<Weight, 256> byCode{};  // U+0000..U+00FF
    std::array<Weight, kBeyondLatin1.size()> beyond{};
    std::array<Weight, 256> byByte{};  // the character of each Windows-1252 byte
};

// ICU's collation elements of text, their primary weights' bytes appended to key. A 32-bit
// element holds the upper half of a primary weight in its upper 16 bits; a continuation element
// holds the lower half the same way. The weights' bytes are never 0 except at their ends.
void AppendIcuPrimaries(UCollationElements* elements, QStringView text, CollationKey& key) {
    UErrorCode status = U_ZERO_ERROR;
    ucol_setText(elements, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    if (U_FAILURE(status)) return;
    for (;;) {
        const int32_t ce = ucol_next(elements, &status);
        if (ce == UCOL_NULLORDER || U_FAILURE(status)) return;
        const auto p = std::uint32_t(ce) >> 16;
        if (p >> 8) key.push_back(std::uint8_t(p >> 8));
        if (p & 0xFF) key.push_back(std::uint8_t(p));
    }
}

UCollationElements* OpenElements(UCollator* collator) {
    UErrorCode status = U_ZERO_ERROR;
    static const UChar kNone[1] = {0};
    UCollationElements* e = ucol_openElements(collator, kNone, 0, &status);
    if (U_FAILURE(status)) qFatal("Cannot open ICU's collation elements: %s", u_errorName(status));
    return e;
}

Weight WeightOf(UCollationElements* elements, char16_t c, const USet* joiners) {
    Weight w;
    if (uset_contains(joiners, c)) return w;
    CollationKey key;
    AppendIcuPrimaries(elements, QStringView(&c, 1), key);
    if (key.size() > 4) return w;  // an expansion longer than the table holds
    for (const std::uint8_t b : key) w.bytes = (w.bytes << 8) | b;
    if (!key.isEmpty()) w.bytes <<= 8 * (4 - key.size());
    w.len = std::int8_t(key.size());
    return w;
}

Icu* MakeIcu() {
    auto* icu = new Icu;  // lives as long as the program
    UErrorCode status = U_ZERO_ERROR;
    icu->primary = ucol_open("", &status);
    if (U_FAILURE(status)) qFatal("Cannot open ICU's root collation: %s", u_errorName(status));
    ucol_setStrength(icu->primary, UCOL_PRIMARY);
    icu->tertiary = ucol_open("", &status);
    if (U_FAILURE(status)) qFatal("Cannot open ICU's root collation: %s", u_errorName(status));
    ucol_setStrength(icu->tertiary, UCOL_TERTIARY);

    // A character that is not the first of a contraction (or that has a context before it)
    // changes the weights of the characters before it: a text holding one goes through ICU.
    USet* contractions = uset_openEmpty();
    USet* joiners = uset_openEmpty();
    ucol_getContractionsAndExpansions(icu->primary, contractions, nullptr, true, &status);
    if (U_FAILURE(status)) qFatal("Cannot read ICU's contractions: %s", u_errorName(status));
    const int32_t items = uset_getItemCount(contractions);
    for (int32_t i = 0; i < items; ++i) {
        UChar32 start = 0, end = 0;
        UChar s[64];
        UErrorCode itemStatus = U_ZERO_ERROR;
        const int32_t len = uset_getItem(contractions, i, &start, &end, s, 64, &itemStatus);
        if (U_FAILURE(itemStatus) || len <= 0) continue;
        // Only where every character before it can be read from the table: a text with any
        // other character goes through ICU anyway.
        for (int32_t k = 1; k < len && InWindows1252(s[k - 1]); ++k) uset_add(joiners, s[k]);
    }
    UCollationElements* elements = OpenElements(icu->primary);
    for (int c = 0; c < 256; ++c) icu->byCode[c] = WeightOf(elements, char16_t(c), joiners);
    for (size_t k = 0; k < kBeyondLatin1.size(); ++k)
        icu->beyond[k] = WeightOf(elements, kBeyondLatin1[k], joiners);
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const char16_t c = DecodeCp1252(QByteArrayView(&byte, 1))[0].unicode();
        icu->byByte[b] = c < 256 ? icu->byCode[c] : WeightOf(elements, c, joiners);
    }
    ucol_closeElements(elements);
    uset_close(joiners);
    uset_close(contractions);
    return icu;
}

const Icu& TheIcu() {
    static const Icu* icu = MakeIcu();
    return *icu;
}

// The collation elements of this thread (an iterator has a position of its own).
UCollationElements* ThreadElements() {
    struct Owner {
        UCollationElements* elements = OpenElements(TheIcu().primary);
        ~Owner() { ucol_closeElements(elements); }
    };
    thread_local Owner owner;
    return owner.elements;
}

inline const Weight& WeightOfChar(const Icu& icu, char16_t c) {
    static const Weight kNone;
    if (c < 256) return icu.byCode[c];
    for (size_t k = 0; k < kBeyondLatin1.size(); ++k)
        if (kBeyondLatin1[k] == c) return icu.beyond[k];
    return kNone;
}

inline void Push(CollationKey& key, const Weight& w) {
    for (int i = 0; i < w.len; ++i) key.push_back(std::uint8_t(w.bytes >> (24 - 8 * i)));
}

int CompareBytes(const std::uint8_t* a, qsizetype na, const std::uint8_t* b, qsizetype nb) {
    const qsizetype n = qMin(na, nb);
    const int c = n == 0 ? 0 : std::memcmp(a, b, size_t(n));
    if (c != 0) return c < 0 ? -1 : 1;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

QStringView WithoutLeadingSpaces(QStringView s) {
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ') ++b;
    return s.mid(b);
}

// The weights of a text read one at a time from the table, leading spaces skipped; failed()
// once a character needs ICU (the caller then takes the whole text through ICU).
class TableCursor {
public:
    TableCursor(const Icu& icu, const TextView& t)
        : mIcu(&icu),
          mP(reinterpret_cast<const unsigned char*>(t.bytes().data())),
          mEnd(mP + t.bytes().size()),
          mUtf8(t.utf8()) {
        while (mP < mEnd && *mP == ' ') ++mP;
    }
    TableCursor(const Icu& icu, const unsigned char* from, const unsigned char* end, bool utf8)
        : mIcu(&icu), mP(from), mEnd(end), mUtf8(utf8) {}
    // The next weight with a byte, or nullptr at the end or on failure.
    const Weight* next() {
        while (mP < mEnd) {
            const Weight* w = read(mP);
            if (w->len > 0) return w;
            if (w->len < 0) {
                mFailed = true;
                return nullptr;
            }
        }
        return nullptr;
    }
    bool failed() const { return mFailed; }
    // Whether the character after the last weight read needs ICU (it may join that one).
    bool nextJoins() const {
        if (mP >= mEnd) return false;
        const unsigned char* q = mP;
        return read(q)->len < 0;
    }

private:
    // The weight of the character at p, p moved past it.
    const Weight* read(const unsigned char*& p) const {
        if (!mUtf8) return &mIcu->byByte[*p++];
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            return &mIcu->byCode[c];
        }
        static const Weight kNone;
        // Two and three bytes reach the Basic Multilingual Plane, where the table's characters
        // are; anything else goes through ICU.
        if ((c & 0xE0) == 0xC0 && mEnd - p >= 2) {
            const char16_t code = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            return &WeightOfChar(*mIcu, code);
        }
        if ((c & 0xF0) == 0xE0 && mEnd - p >= 3) {
            const char16_t code = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
            return &WeightOfChar(*mIcu, code);
        }
        ++p;
        return &kNone;
    }

    const Icu* mIcu;
    const unsigned char* mP;
    const unsigned char* mEnd;
    bool mUtf8;
    bool mFailed = false;
};

}  // namespace

void AppendPrimaryKeyByIcu(QStringView text, CollationKey& key) {
    AppendIcuPrimaries(ThreadElements(), WithoutLeadingSpaces(text), key);
}

bool AppendPrimaryKey(QStringView text, CollationKey& key, qsizetype limit) {
    const Icu& icu = TheIcu();
    text = WithoutLeadingSpaces(text);
    const qsizetype start = key.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Weight& w = WeightOfChar(icu, text[i].unicode());
        if (w.len < 0) {
            key.resize(start);
            AppendIcuPrimaries(ThreadElements(), text, key);
            return false;
        }
        Push(key, w);
        // The next character could still join this one.
        if (limit >= 0 && key.size() >= limit &&
            (i + 1 == text.size() || WeightOfChar(icu, text[i + 1].unicode()).len >= 0))
            return true;
    }
    return true;
}

bool AppendPrimaryKey(const TextView& text, CollationKey& key, qsizetype limit) {
    if (text.utf8()) return AppendPrimaryKey(QStringView(text.toString()), key, limit);
    const Icu& icu = TheIcu();
    const QByteArrayView b = text.bytes();
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n && p[i] == ' ') ++i;
    const qsizetype start = key.size();
    // Case does not change a primary weight: the bytes are read as they are.
    for (; i < n; ++i) {
        const Weight& w = icu.byByte[p[i]];
        if (w.len < 0) {
            key.resize(start);
            AppendIcuPrimaries(ThreadElements(), WithoutLeadingSpaces(text.toString()), key);
            return false;
        }
        Push(key, w);
        if (limit >= 0 && key.size() >= limit && (i + 1 == n || icu.byByte[p[i + 1]].len >= 0)) return true;
    }
    return true;
}

namespace {
bool PrimaryHeadsUtf8(const TextView& text, std::uint64_t& head, std::uint64_t& head2) {
    const Icu& icu = TheIcu();
    std::uint8_t key[20] = {};
    int k = 0;
    // The ASCII characters first, straight from the table, then the rest through the cursor.
    const QByteArrayView b = text.bytes();
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const auto* end = p + b.size();
    while (p < end && *p == ' ') ++p;
    while (p < end && *p < 0x80 && k < 16) {
        const Weight& w = icu.byCode[*p];
        if (w.len < 0) return false;
        // The next character could join this one.
        if (p + 1 < end && p[1] >= 0x80) break;
        for (int i = 0; i < w.len; ++i) key[k++] = std::uint8_t(w.bytes >> (24 - 8 * i));
        ++p;
    }
    TableCursor chars(icu, p, end, true);
    while (k < 16) {
        const Weight* w = chars.next();
        if (chars.failed()) return false;
        if (!w) break;
        for (int i = 0; i < w->len; ++i) key[k++] = std::uint8_t(w->bytes >> (24 - 8 * i));
    }
    if (chars.nextJoins()) return false;
    head = head2 = 0;
    for (int i = 0; i < 8; ++i) head = (head << 8) | key[i];
    for (int i = 8; i < 16; ++i) head2 = (head2 << 8) | key[i];
    return true;
}
}  // namespace

bool PrimaryHeads(const TextView& text, std::uint64_t& head, std::uint64_t& head2) {
    if (text.utf8()) return PrimaryHeadsUtf8(text, head, head2);
    const Weight* byByte = TheIcu().byByte.data();
    const QByteArrayView b = text.bytes();
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const auto* end = p + b.size();
    while (p < end && *p == ' ') ++p;
    // Room for a whole weight beyond the sixteen bytes kept.
    std::uint8_t key[20] = {};
    int k = 0;
    for (; p < end && k < 16; ++p) {
        const Weight& w = byByte[*p];
        if (w.len == 1) {
            key[k++] = std::uint8_t(w.bytes >> 24);
        } else {
            if (w.len < 0) return false;
            for (int i = 0; i < w.len; ++i) key[k++] = std::uint8_t(w.bytes >> (24 - 8 * i));
        }
    }
    // A character that joins the last one read would change its weights.
    if (p < end && byByte[*p].len < 0) return false;
    std::uint64_t h = 0, h2 = 0;
    for (int i = 0; i < 8; ++i) h = (h << 8) | key[i];
    for (int i = 8; i < 16; ++i) h2 = (h2 << 8) | key[i];
    head = h;
    head2 = h2;
    return true;
}

int CompareTertiary(QStringView a, QStringView b) {
    a = WithoutLeadingSpaces(a);
    b = WithoutLeadingSpaces(b);
    const UCollationResult r =
        ucol_strcoll(TheIcu().tertiary, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                     reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int CollateTexts(QStringView a, QStringView b) {
    CollationKey ka, kb;
    AppendPrimaryKey(a, ka);
    AppendPrimaryKey(b, kb);
    const int c = CompareBytes(ka.data(), ka.size(), kb.data(), kb.size());
    return c != 0 ? c : CompareTertiary(a, b);
}

namespace {
// The bytes of a text's primary key one at a time: kEnd after the last, kThroughIcu once a
// character needs ICU.
class KeyByteCursor {
public:
    static constexpr int kEnd = -1;
    static constexpr int kThroughIcu = -2;
    KeyByteCursor(const Icu& icu, const unsigned char* from, const unsigned char* end, bool utf8)
        : mChars(icu, from, end, utf8) {}
    int next() {
        while (!mWeight || mAt == mWeight->len) {
            mWeight = mChars.next();
            mAt = 0;
            if (!mWeight) return mChars.failed() ? kThroughIcu : kEnd;
        }
        return std::uint8_t(mWeight->bytes >> (24 - 8 * mAt++));
    }
    bool nextJoins() const { return mChars.nextJoins(); }

private:
    TableCursor mChars;
    const Weight* mWeight = nullptr;
    int mAt = 0;
};
}  // namespace

int ComparePrimary(const TextView& a, const TextView& b) {
    const Icu& icu = TheIcu();
    // Equal bytes have equal weights: the keys are read from the character before the first
    // byte that differs (which might join it).
    const auto* pa = reinterpret_cast<const unsigned char*>(a.bytes().data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.bytes().data());
    const auto *ea = pa + a.bytes().size(), *eb = pb + b.bytes().size();
    while (pa < ea && *pa == ' ') ++pa;
    while (pb < eb && *pb == ' ') ++pb;
    const qsizetype n = qMin(ea - pa, eb - pb);
    qsizetype same = 0;
    while (same < n && pa[same] == pb[same]) ++same;
    if (same == ea - pa && same == eb - pb && a.utf8() == b.utf8()) return 0;
    if (a.utf8() != b.utf8()) {
        same = 0;
    } else if (a.utf8()) {
        // Back to the start of the character before the one that differs.
        while (same > 0 && (pa[same] & 0xC0) == 0x80) --same;
        if (same > 0) --same;
        while (same > 0 && (pa[same] & 0xC0) == 0x80) --same;
    } else if (same > 0) {
        --same;
    }
    KeyByteCursor ca(icu, pa + same, ea, a.utf8()), cb(icu, pb + same, eb, b.utf8());
    for (;;) {
        const int x = ca.next(), y = cb.next();
        if (x == KeyByteCursor::kThroughIcu || y == KeyByteCursor::kThroughIcu) break;
        if (x == y) {
            if (x == KeyByteCursor::kEnd) return 0;
            continue;
        }
        // Unless a character that may join the last one follows, the keys differ here.
        if (ca.nextJoins() || cb.nextJoins()) break;
        return x < y ? -1 : 1;
    }
    CollationKey ka, kb;
    AppendPrimaryKey(a, ka);
    AppendPrimaryKey(b, kb);
    return CompareBytes(ka.data(), ka.size(), kb.data(), kb.size());
}

int ComparePrimaryPrefix(const TextView& row, const CollationKey& prefix, bool exact) {
    const Icu& icu = TheIcu();
    TableCursor c(icu, row);
    qsizetype at = 0;
    bool throughIcu = false;
    while (!throughIcu) {
        const Weight* w = c.next();
        if (c.failed()) break;
        if (!w) return at < prefix.size() ? -1 : 0;
        for (int i = 0; i < w->len; ++i, ++at) {
            if (at == prefix.size()) return exact ? 1 : 0;
            const auto byte = std::uint8_t(w->bytes >> (24 - 8 * i));
            if (byte != prefix[at]) {
                // Unless the next character joins this one, the weights differ here.
                if (!c.nextJoins()) return byte < prefix[at] ? -1 : 1;
                throughIcu = true;
                break;
            }
        }
    }
    CollationKey key;
    AppendPrimaryKey(row, key, exact ? -1 : prefix.size());
    const qsizetype n = qMin(key.size(), prefix.size());
    const int d = n == 0 ? 0 : std::memcmp(key.data(), prefix.data(), size_t(n));
    if (d != 0) return d < 0 ? -1 : 1;
    if (key.size() < prefix.size()) return -1;
    return exact && key.size() > prefix.size() ? 1 : 0;
}

void PrepareCollation() { TheIcu(); }

bool HasTableWeight(unsigned char b) { return TheIcu().byByte[b].len >= 0; }

}  // namespace lexi
