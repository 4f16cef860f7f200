#include "text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "collation.h"
#include "glossarytext.h"

namespace lexi {

QString TrimSpaces(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b).toString();
}

int CharacterCount(QStringView s) {
    int n = int(s.size());
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

QString FirstCharacters(QStringView s, int n) {
    qsizetype keep = 0;
    for (int k = 0; k < n && keep < s.size(); ++k)
        keep += s[keep].isHighSurrogate() && keep + 1 < s.size() && s[keep + 1].isLowSurrogate() ? 2 : 1;
    // A lone first half at the cut is left out too: what follows could never complete it.
    if (keep > 0 && keep < s.size() && s[keep - 1].isHighSurrogate()) --keep;
    return s.left(keep).toString();
}

QString LTrimSpaces(QStringView s) {
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ') ++b;
    return s.mid(b).toString();
}

QString RTrimSpaces(QStringView s) {
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ') --e;
    return s.left(e).toString();
}

// Case mapping that stays inside Windows-1252: a character of the set becomes its capital
// (or small letter) only when that one is in the set too. The Unicode mapping would take the
// micro sign (0xB5) to a Greek capital mu, which a file can only hold as "?"; the sharp s
// (0xDF) has no one-letter capital; the other letters of the set pair up with letters of the
// set. Any other character stays as it is, which also keeps every text at its length.
namespace {

struct CaseTables {
    std::array<char16_t, 256> upper{};
    std::array<char16_t, 256> lower{};
};

constexpr CaseTables MakeCaseTables() {
    CaseTables t;
    for (char16_t c = 0; c < 256; ++c) t.upper[c] = t.lower[c] = c;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        t.upper[c] = char16_t(c - 32);
        t.lower[c - 32] = c;
    }
    // Latin-1 small letters 0xE0..0xFE and their capitals 0x20 below, except the division and
    // multiplication signs at 0xF7 and 0xD7.
    for (char16_t c = 0xE0; c <= 0xFE; ++c) {
        if (c == 0xF7) continue;
        t.upper[c] = char16_t(c - 32);
        t.lower[c - 32] = c;
    }
    t.upper[0xFF] = 0x0178;  // y diaeresis; its capital is byte 0x9F of the set
    return t;
}

constexpr CaseTables kCase = MakeCaseTables();

// The letters of Windows-1252 beyond Latin-1 (bytes 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F).
inline char16_t UpperBeyondLatin1(char16_t c) {
    switch (c) {
        case 0x0161:
            return 0x0160;  // s caron
        case 0x0153:
            return 0x0152;  // oe
        case 0x017E:
            return 0x017D;  // z caron
        default:
            return c;
    }
}

inline char16_t LowerBeyondLatin1(char16_t c) {
    switch (c) {
        case 0x0160:
            return 0x0161;
        case 0x0152:
            return 0x0153;
        case 0x017D:
            return 0x017E;
        case 0x0178:
            return 0x00FF;
        default:
            return c;
    }
}

inline char16_t UpChar(QChar ch) {
    const char16_t c = ch.unicode();
    return c < 256 ? kCase.upper[c] : UpperBeyondLatin1(c);
}

inline char16_t LowChar(QChar ch) {
    const char16_t c = ch.unicode();
    return c < 256 ? kCase.lower[c] : LowerBeyondLatin1(c);
}

}  // namespace

QString FoldUpperWindows1252(QStringView s) {
    QString out(s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) d[i] = QChar(UpChar(s[i]));
    return out;
}

QString FoldUpper(QStringView s) {
    return GlossaryEncoding() == TextEncoding::Utf8 ? FoldUpperUnicode(s) : FoldUpperWindows1252(s);
}

QString FoldUpperShared(const QString& s) {
    if (GlossaryEncoding() == TextEncoding::Utf8) {
        QString up = FoldUpperUnicode(s);
        return up == s ? s : up;
    }
    for (qsizetype i = 0; i < s.size(); ++i)
        if (UpChar(s[i]) != s[i].unicode()) return FoldUpperWindows1252(s);
    return s;
}

namespace {
// One character for one, by Unicode's simple case mapping; a character whose mapping would
// leave or enter the planes beyond the Basic Multilingual Plane stays as it is, so that a text
// keeps its length.
QString FoldCaseUnicode(QStringView s, bool upper) {
    auto map = [upper](char32_t c) { return upper ? QChar::toUpper(c) : QChar::toLower(c); };
    QString out(s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, s[i + 1]);
            const char32_t to = map(code);
            const char32_t keep = QChar::requiresSurrogates(to) ? to : code;
            d[i] = QChar::highSurrogate(keep);
            d[i + 1] = QChar::lowSurrogate(keep);
            ++i;
            continue;
        }
        const char32_t to = map(char32_t(c.unicode()));
        d[i] = QChar::requiresSurrogates(to) ? c : QChar(char16_t(to));
    }
    return out;
}
}  // namespace

QString FoldUpperUnicode(QStringView s) { return FoldCaseUnicode(s, true); }

QString FoldLower(QStringView s) {
    if (GlossaryEncoding() == TextEncoding::Utf8) return FoldCaseUnicode(s, false);
    QString out(s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) d[i] = QChar(LowChar(s[i]));
    return out;
}

int CollateCompare(QStringView a, QStringView b) { return CollateTexts(a, b); }

namespace {
// The first of the next two braces brace in a row at or after from; the text's size if none.
qsizetype NextPair(QStringView text, QChar brace, qsizetype from) {
    qsizetype p = text.indexOf(brace, from);
    while (p >= 0 && (p + 1 == text.size() || text[p + 1] != brace)) p = text.indexOf(brace, p + 1);
    return p < 0 ? text.size() : p;
}
}  // namespace

// The pairs are taken from the left, so "{{{" keeps two braces and "{{{{" two. Reducing a "{{"
// leaves a "{" in place and so never joins two "}" (nor reducing "}}" two "{"): the two kinds
// of pairs are reduced in the same pass, the text between them moved once within itself. The
// next pair of each kind is searched for again only once it has been reduced.
QString UndoubleBraces(QString text) {
    const qsizetype n = text.size();
    qsizetype open = NextPair(text, u'{', 0), close = NextPair(text, u'}', 0);
    if (open == n && close == n) return text;  // nothing to reduce: the text is shared, not copied
    // Only what lies before the reading position is written over, and no search looks there.
    QChar* d = text.data();
    qsizetype r = 0, w = 0;
    for (;;) {
        const qsizetype p = qMin(open, close);
        const qsizetype keep = (p == n ? n : p + 1) - r;  // up to the pair's first brace
        if (w != r) std::memmove(d + w, d + r, size_t(keep) * sizeof(QChar));
        w += keep;
        if (p == n) break;
        r = p + 2;
        if (p == open)
            open = NextPair(text, u'{', r);
        else
            close = NextPair(text, u'}', r);
    }
    text.truncate(w);
    return text;
}

// Bytes 0x80..0x9F of Windows-1252; 0 marks the five undefined ones.
static constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString DecodeCp1252(QByteArrayView bytes) {
    // Latin-1 everywhere but 0x80..0x9F, which are patched afterwards.
    QString out = QString::fromLatin1(bytes);
    const char* b = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if ((c & 0xE0) == 0x80 && kHigh[c - 0x80] != 0) out[i] = QChar(kHigh[c - 0x80]);
    }
    return out;
}

QByteArray EncodeCp1252(QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            d[i] = char(c);
            continue;
        }
        char r = '?';
        if (c >= 0x80 && c < 0xA0) {
            r = kHigh[c - 0x80] == 0 ? char(c) : '?';  // the undefined bytes read back as themselves
        } else {
            for (int k = 0; k < 32; ++k)
                if (kHigh[k] == c) {
                    r = char(0x80 + k);
                    break;
                }
        }
        d[i] = r;
    }
    return out;
}

bool StartsWithUtf8Mark(QByteArrayView bytes) { return bytes.startsWith(QByteArrayView(kUtf8Mark, 3)); }

QString DecodeTextFile(QByteArrayView bytes) {
    return StartsWithUtf8Mark(bytes) ? QString::fromUtf8(bytes.sliced(3)) : DecodeCp1252(bytes);
}

qsizetype FirstInvalidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII 32 bytes at a time.
        while (i + 32 <= n) {
            std::uint64_t w[4];
            std::memcpy(w, p + i, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) != 0) break;
            i += 32;
        }
        while (i < n && p[i] < 0x80) ++i;
        if (i == n) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        char32_t code = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, code = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, code = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, code = c & 0x07, min = 0x10000;
        } else {
            return i;
        }
        if (i + len > n) return i;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += len;
    }
    return -1;
}

QString EscapeAccessKeys(QString name) { return name.replace(u'&', QStringLiteral("&&")); }

static bool HasCp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    if (c < 0xA0) return kHigh[c - 0x80] == 0;  // an undefined byte reads back as itself
    return std::find(kHigh.begin(), kHigh.end(), c) != kHigh.end();
}

qsizetype FirstOutsideCp1252(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!HasCp1252Byte(text[i].unicode())) return i;
    return -1;
}

QString CharacterNameAt(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
        return QStringLiteral("'") + text.mid(i, 2).toString() + QStringLiteral("' (U+") +
               QString::number(uint(code), 16).toUpper() + u')';
    }
    // The second half of a pair whose first half came before i is still that character.
    if (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) return CharacterNameAt(text, i - 1);
    const QString code = QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    if (c.isSurrogate() || !c.isPrint()) return QStringLiteral("U+") + code;
    return QStringLiteral("'") + c + QStringLiteral("' (U+") + code + u')';
}

}  // namespace lexi
