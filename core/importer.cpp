#include "importer.h"

#include <QHash>
#include <QStringDecoder>
#include <QThread>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <future>
#include <memory>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "fieldrules.h"
#include "gathered.h"
#include "journal.h"
#include "recovery.h"
#include "text.h"
#include "xref.h"

namespace lexi {

namespace {

const QString kSeeAlsoSeparator = QStringLiteral("; ");

QStringList SplitSeeAlso(const QString& seeAlso) {
    QStringList refs;
    if (TrimSpaces(seeAlso).isEmpty()) return refs;
    for (const QString& r : seeAlso.split(kSeeAlsoSeparator)) refs << r;
    return refs;
}

// The line of the first byte sequence of bytes that is not UTF-8.
int LineOfBadUtf8(QByteArrayView bytes) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
    return 1 + int(QStringView(text).left(bad < 0 ? text.size() : bad).count(u'\n'));
}

// A message of the editor as one line of the report.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

// ---- rows read straight into the items' bytes ----

// Eight bytes at a time: a byte 1 in each place, and the high bit of each.
constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;

// The Windows-1252 byte of a character, or -1 when the set has none for it. The bytes 0x80 to
// 0x9F hold the typographic characters (the euro sign, the dashes, the curly quotes).
int Cp1252ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    static const std::array<char16_t, 32> high = [] {
        std::array<char16_t, 32> t{};
        for (int k = 0; k < 32; ++k) {
            const char b = char(0x80 + k);
            const char16_t u = DecodeCp1252(QByteArrayView(&b, 1))[0].unicode();
            t[std::size_t(k)] = u >= 0x100 ? u : 0;  // an undefined byte reads back as itself
        }
        return t;
    }();
    if (c < 0x100 || c > 0xFFFF) return -1;
    for (int k = 0; k < 32; ++k)
        if (high[std::size_t(k)] == c) return 0x80 + k;
    return -1;
}

template <typename View>
View TrimmedSpaces(View t) {
    qsizetype s = 0, e = t.size();
    while (s < e && t[s] == ' ') ++s;
    while (e > s && t[e - 1] == ' ') --e;
    return t.sliced(s, e - s);
}

// The rows whose fields the rules leave as they are (but for letter case), put as Windows-1252
// into one buffer while the file is read. A row that anything else in the rules would change
// or refuse is left to them, so that the report says exactly what it says for a row read as
// text.
class ReadyRows {
public:
    ReadyRows() = default;

    // The row of rows at index row from its fields as the file gives them (UTF-8 bytes or
    // UTF-16 text, of which refs holds the cross-references); false when the rules are needed.
    template <typename View>
    bool add(int row, View term, View definition, const QVarLengthArray<View, 8>& refs) {
        term = TrimmedSpaces(term);
        definition = TrimmedSpaces(definition);
        if (term.isEmpty() || definition.isEmpty() || refs.size() > 64) return false;
        qsizetype room = 2 * term.size() + definition.size() + 1;
        for (const View& r : refs) room += r.size() + 2;
        if (mBlocks.empty() || mUsed + room > mBlocks.back().size()) {
            mBlocks.emplace_back(qMax(kBlockBytes, room), Qt::Uninitialized);
            mUsed = 0;
        }
        QByteArray& block = mBlocks.back();
        char* const start = block.data() + mUsed;
        char* w = start;
        Placed p;
        p.row = row;
        bool small = false;
        if (!put(Kind::Term, term, w, small) || !termSeparates(start, w)) return false;
        p.termSize = w - start;
        if (small) {
            for (const char* t = start; t < start + p.termSize; ++t)
                *w++ = (*t >= 'a' && *t <= 'z') ? char(*t - 32) : *t;
            p.capitals = true;
        }
        char* const stored = w;
        bool braces = false;
        if (!put(Kind::Definition, definition, w, braces) || (braces && !bracesPaired(stored, w)))
            return false;
        if (!refs.isEmpty()) *w++ = ' ';
        for (qsizetype k = 0; k < refs.size(); ++k) {
            const View ref = TrimmedSpaces(refs[k]);
            if (ref.isEmpty()) return false;
            *w++ = '{';
            bool capitals = false;
            if (!put(Kind::Reference, ref, w, capitals)) return false;
            *w++ = '}';
            if (capitals) p.refsLowered |= std::uint64_t(1) << k;
        }
        p.stored = stored - block.constData();
        p.storedSize = w - stored;
        p.term = start - block.constData();
        p.block = int(mBlocks.size()) - 1;
        mUsed = w - block.constData();
        mPlaced.push_back(p);
        return true;
    }

    // The rows added get their texts, in the blocks now that they are written.
    void finish(QVector<ImportRow>& rows) {
        if (mPlaced.empty()) return;
        mBlocks.back().resize(mUsed);
        mBlocks.back().squeeze();
        std::vector<GlossaryText::Buffer> buffers;
        buffers.reserve(mBlocks.size());
        for (QByteArray& b : mBlocks) buffers.push_back(std::make_shared<const QByteArray>(std::move(b)));
        for (const Placed& p : mPlaced) {
            const GlossaryText::Buffer& buffer = buffers[std::size_t(p.block)];
            ImportRow::Ready& r = rows[p.row].ready.emplace();
            r.term = GlossaryText(buffer, p.term, p.termSize);
            if (p.capitals) r.capitals = GlossaryText(buffer, p.term + p.termSize, p.termSize);
            r.stored = GlossaryText(buffer, p.stored, p.storedSize);
            r.refsLowered = p.refsLowered;
        }
    }

private:
    enum class Kind { Term, Definition, Reference };

    // The rows' bytes are written into blocks of this size (or a row's, when larger), never
    // moved as they fill: the bytes of a large file are many megabytes, and blocks of the same
    // moderate size are memory that the allocator hands out again once an earlier import's
    // are freed, where one buffer of the file's size would be new memory every time.
    static constexpr qsizetype kBlockBytes = 1 << 20;

    struct Placed {
        int row = 0, block = 0;
        qsizetype term = 0, termSize = 0, stored = 0, storedSize = 0;
        bool capitals = false;
        std::uint64_t refsLowered = 0;
    };

    // One character into the buffer, unless the paste rule would change it (a control
    // character, a brace outside the definition) or the file cannot hold it. flag tells of a
    // to z in a term (capitals unless lower case is permitted), of A to Z in a cross-reference
    // (written in lower case, as the rule writes it) and of a brace in a definition.
    static bool putCharacter(Kind kind, char32_t c, char*& w, bool& flag) {
        if (c < 0x80) {
            if (c < 32 || c == 127) return false;
            if (c == '{' || c == '}') {
                if (kind != Kind::Definition) return false;
                flag = true;
            } else if (kind == Kind::Term && c >= 'a' && c <= 'z') {
                flag = true;
            } else if (kind == Kind::Reference && c >= 'A' && c <= 'Z') {
                flag = true;
                c += 32;
            }
            *w++ = char(c);
            return true;
        }
        if (c < 0xA0) return false;  // the C1 control characters
        const int b = Cp1252ByteOf(c);
        if (b < 0) return false;
        *w++ = char(b);
        return true;
    }

    static bool put(Kind kind, QStringView text, char*& w, bool& flag) {
        const char16_t* p = text.utf16();
        const char16_t* const end = p + text.size();
        while (p < end) {
            if (kind == Kind::Definition) {
                // Four characters at a time, as the bytes are taken eight at a time.
                constexpr std::uint64_t kOnes16 = 0x0001000100010001, kHighs16 = 0x8000800080008000;
                while (end - p >= 4) {
                    std::uint64_t x;
                    std::memcpy(&x, p, 8);
                    const std::uint64_t below = (x - kOnes16 * 0x20) & ~x & kHighs16;
                    const std::uint64_t above = ((x + kOnes16 * (0x7FFF - 'z')) | x) & kHighs16;
                    if (below | above) break;
                    for (int k = 0; k < 4; ++k) *w++ = char(p[k]);
                    p += 4;
                }
                if (p == end) break;
            }
            if (!putCharacter(kind, *p++, w, flag)) return false;
        }
        return true;
    }

    // The bytes are valid UTF-8 (the file is checked whole first).
    static bool put(Kind kind, QByteArrayView text, char*& w, bool& flag) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* const end = p + text.size();
        while (p < end) {
            if (kind == Kind::Definition) {
                // Sixteen or eight characters at a time while none is a control character or
                // comes after "z" (the braces, DEL, all beyond ASCII): such text goes in as it is.
#ifdef __SSE2__
                // As signed bytes, all beyond ASCII are below a space.
                const __m128i space = _mm_set1_epi8(0x20), z = _mm_set1_epi8('z');
                while (end - p >= 16) {
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(x, space), _mm_cmpgt_epi8(x, z))))
                        break;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), x);
                    w += 16;
                    p += 16;
                }
#endif
                while (end - p >= 8) {
                    std::uint64_t x;
                    std::memcpy(&x, p, 8);
                    const std::uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
                    const std::uint64_t above = ((x + kOnes * (127 - 'z')) | x) & kHighs;
                    if (below | above) break;
                    std::memcpy(w, p, 8);
                    w += 8;
                    p += 8;
                }
                if (p == end) break;
            } else {
                // A term or a cross-reference eight characters at a time while all are from a
                // space to "z" (no brace, nothing beyond ASCII): a to z told of in a term, A to Z
                // told of and put in lower case in a cross-reference.
                while (end - p >= 8) {
                    std::uint64_t x;
                    std::memcpy(&x, p, 8);
                    const std::uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
                    const std::uint64_t above = ((x + kOnes * (127 - 'z')) | x) & kHighs;
                    if (below | above) break;
                    // Each byte is now 0x20 to 0x7A, so adding to it carries into no other.
                    if (kind == Kind::Term) {
                        if ((x + kOnes * (0x80 - 'a')) & kHighs) flag = true;
                    } else if (const std::uint64_t capitals =
                                   (x + kOnes * (0x80 - 'A')) & ~(x + kOnes * (0x80 - 'Z' - 1)) & kHighs) {
                        flag = true;
                        x += capitals >> 2;  // 0x20 in each capital's byte
                    }
                    std::memcpy(w, &x, 8);
                    w += 8;
                    p += 8;
                }
                if (p == end) break;
            }
            const unsigned char b = *p;
            if (b < 0x80) {
                if (!putCharacter(kind, b, w, flag)) return false;
                ++p;
                continue;
            }
            // Two or three bytes reach every character of the set; four bytes none.
            if (b >= 0xC2 && b < 0xE0 && end - p >= 2) {
                if (!putCharacter(kind, (char32_t(b & 0x1F) << 6) | (p[1] & 0x3F), w, flag)) return false;
                p += 2;
            } else if (b >= 0xE0 && b < 0xF0 && end - p >= 3) {
                const char32_t c = (char32_t(b & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
                if (!putCharacter(kind, c, w, flag)) return false;
                p += 3;
            } else {
                return false;
            }
        }
        return true;
    }

    // The term holds no " - " and does not end in " -", which would split its line elsewhere.
    static bool termSeparates(const char* from, const char* to) {
        const QByteArrayView t(from, to - from);
        return !t.contains(QByteArrayView(" - ")) && !t.endsWith(QByteArrayView(" -"));
    }

    // Every run of braces in the definition is of even length: literal braces, doubled.
    static bool bracesPaired(const char* from, const char* to) {
        for (const char* c = from; c < to;) {
            if (*c != '{' && *c != '}') {
                ++c;
                continue;
            }
            const char* e = c;
            while (e < to && *e == *c) ++e;
            if ((e - c) % 2 != 0) return false;
            c = e;
        }
        return true;
    }

    std::vector<QByteArray> mBlocks;
    qsizetype mUsed = 0;  // of the last block
    std::vector<Placed> mPlaced;
};

ImportRow RowOfFields(int line, const QStringList& fields, const QString& formatName) {
    ImportRow row;
    row.line = line;
    row.term = fields.value(0);
    row.definition = fields.value(1);
    row.refs = SplitSeeAlso(fields.value(2));
    if (fields.size() > 3)
        row.problem = QString::number(fields.size()) + QStringLiteral(" fields where a ") + formatName +
                      QStringLiteral(" row has at most 3 (term, definition, see also)");
    return row;
}

bool IsHeader(const QStringList& fields) {
    return fields.size() >= 2 &&
           fields[0].trimmed().compare(QStringLiteral("Term"), Qt::CaseInsensitive) == 0 &&
           fields[1].trimmed().compare(QStringLiteral("Definition"), Qt::CaseInsensitive) == 0;
}

QStringList TextOfFields(const QVarLengthArray<QByteArrayView, 4>& fields) {
    QStringList text;
    for (const QByteArrayView f : fields) text << QString::fromUtf8(f);
    return text;
}

// A record of fields (UTF-8, a quoted field's doubled quotes undone) as a row of out: ready
// when the rules take it as it is, else as text for the rules.
void AddRecord(ImportFile& out, ReadyRows& ready, int line, const QVarLengthArray<QByteArrayView, 4>& fields,
               const QString& formatName) {
    if (fields.size() <= 3) {
        QVarLengthArray<QByteArrayView, 8> refs;
        if (fields.size() > 2 && !TrimmedSpaces(fields[2]).isEmpty()) {
            // "See also" split at "; ", as SplitSeeAlso splits it.
            QByteArrayView rest = fields[2];
            for (qsizetype at; (at = rest.indexOf(QByteArrayView("; "))) >= 0; rest = rest.sliced(at + 2))
                refs.push_back(rest.first(at));
            refs.push_back(rest);
        }
        if (ready.add(int(out.rows.size()), fields.value(0), fields.value(1), refs)) {
            ImportRow row;
            row.line = line;
            out.rows.push_back(std::move(row));
            return;
        }
    }
    out.rows.push_back(RowOfFields(line, TextOfFields(fields), formatName));
}

// Whether any of the eight bytes in x is byte.
constexpr bool HasByte(std::uint64_t x, unsigned char byte) {
    const std::uint64_t y = x ^ (kOnes * byte);
    return ((y - kOnes) & ~y & kHighs) != 0;
}

// The first byte of data from i on (or n) that may end an unquoted CSV field or be wrong in
// it (a comma, a quote, a control character): eight bytes at a time while there is none.
qsizetype NextSpecialByte(const char* data, qsizetype i, qsizetype n) {
    for (; n - i >= 8; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, data + i, 8);
        if (((x - kOnes * 0x20) & ~x & kHighs) != 0 || HasByte(x, ',') || HasByte(x, '"')) break;
    }
    while (i < n && data[i] != ',' && data[i] != '"' && static_cast<unsigned char>(data[i]) >= 0x20) ++i;
    return i;
}

int newlinesIn(QByteArrayView b) {
    int n = 0;
    for (const char *p = b.data(), *end = p + b.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
        ++n;
    return n;
}

// A CSV or TSV file, or a part of one from a record's start to the next part's: its rows,
// their lines counted from the part's first, and how many lines the part passes.
struct TextPart {
    ImportFile out;
    int lines = 0;
};

// fileStart: the text is the file's start, where a header row may be.
TextPart ReadCsv(QByteArrayView text, bool fileStart) {
    TextPart part;
    ImportFile& out = part.out;
    ReadyRows ready;
    const char* const data = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    bool first = fileStart;
    QVarLengthArray<QByteArrayView, 4> fields;
    QVarLengthArray<QByteArray, 4> undoubled;  // the fields written with doubled quotes
    while (i < n) {
        const int recordLine = line;
        fields.clear();
        undoubled.clear();
        for (;;) {
            if (i < n && data[i] == '"') {
                // A quoted field: "" is a quote; commas and line breaks are the field's own.
                const int quoteLine = line;
                const qsizetype from = ++i;
                bool doubled = false;
                for (;;) {
                    const void* q = std::memchr(data + i, '"', size_t(n - i));
                    if (!q) {
                        out.error = QStringLiteral("the quoted field that begins here is never closed");
                        out.errorLine = quoteLine;
                        return part;
                    }
                    const qsizetype quote = static_cast<const char*>(q) - data;
                    line += newlinesIn(text.sliced(i, quote - i));
                    i = quote + 1;
                    if (i < n && data[i] == '"') {
                        doubled = true;
                        ++i;
                        continue;
                    }
                    break;
                }
                const QByteArrayView raw = text.sliced(from, i - 1 - from);
                if (doubled) {
                    undoubled.push_back(raw.toByteArray().replace("\"\"", "\""));
                    fields.push_back(undoubled.back());
                } else {
                    fields.push_back(raw);
                }
                if (i < n && data[i] != ',' && data[i] != '\r' && data[i] != '\n') {
                    out.error = QStringLiteral(
                        "text follows a closing quote (a quote within a field is written twice)");
                    out.errorLine = line;
                    return part;
                }
            } else {
                const qsizetype from = i;
                i = NextSpecialByte(data, i, n);
                while (i < n && data[i] != ',' && data[i] != '\r' && data[i] != '\n') {
                    if (data[i] == '"') {
                        out.error = QStringLiteral("a quote within a field that is not in quotes");
                        out.errorLine = line;
                        return part;
                    }
                    ++i;
                }
                fields.push_back(text.sliced(from, i - from));
            }
            if (i < n && data[i] == ',') {
                ++i;
                continue;
            }
            // The record's end: CR LF, LF, a lone CR, or the end of the file.
            if (i < n && data[i] == '\r') ++i;
            if (i < n && data[i] == '\n') ++i;
            ++line;
            break;
        }
        const bool header = first && IsHeader(TextOfFields(fields));
        first = false;
        if (header || (fields.size() == 1 && fields[0].isEmpty())) continue;
        AddRecord(out, ready, recordLine, fields, QStringLiteral("CSV"));
    }
    ready.finish(out.rows);
    part.lines = line - 1;
    return part;
}

TextPart ReadTsv(QByteArrayView text, bool fileStart) {
    TextPart part;
    ImportFile& out = part.out;
    ReadyRows ready;
    const qsizetype n = text.size();
    QVarLengthArray<QByteArrayView, 4> fields;
    int k = 0;  // the line's index
    for (qsizetype pos = 0; pos <= n; ++k) {
        const void* nl = std::memchr(text.data() + pos, '\n', size_t(n - pos));
        const qsizetype end = nl ? static_cast<const char*>(nl) - text.data() : n;
        QByteArrayView l = text.sliced(pos, end - pos);
        pos = end + 1;
        if (l.endsWith('\r')) l.chop(1);
        if (l.isEmpty()) continue;
        fields.clear();
        for (qsizetype tab; (tab = l.indexOf('\t')) >= 0; l = l.sliced(tab + 1))
            fields.push_back(l.first(tab));
        fields.push_back(l);
        if (k == 0 && fileStart && IsHeader(TextOfFields(fields))) continue;
        AddRecord(out, ready, k + 1, fields, QStringLiteral("TSV"));
    }
    ready.finish(out.rows);
    part.lines = k - 1;
    return part;
}

// Fixed bytes of markup, their line ends counted when compiled.
template <std::size_t N>
struct Fixed {
    consteval Fixed(const char (&literal)[N]) { std::copy_n(literal, N, bytes); }
    static constexpr qsizetype size = qsizetype(N) - 1;
    char bytes[N]{};
    consteval int newlines() const { return int(std::count(bytes, bytes + size, '\n')); }
};

// The form this program's own export writes, read straight from its bytes: a strict subset of
// XML (elements and attributes without a namespace prefix but xml:lang and the default
// namespace, the five predefined entities and character references, comments, the XML
// declaration alone at the start). It makes exactly the rows ReadTbx makes; on anything outside
// that subset it reads nothing and says so, and ReadTbx reads the file instead, so that a TBX of
// another tool and a damaged file are read and reported as they always are. Nothing is
// resolved beyond the five entities and nothing grows but with the input.
//
// A large file is read in parts side by side, each from the start of a conceptEntry (or the
// file's start) to the next part's. A part does not know the elements opened before it: it
// keeps the end tags that close them, and the parts are put together only when those match the
// elements the parts before left open, exactly as one reading would have matched them.
class DirectTbx {
public:
    // Where the part stands in the file: the first part holds the root's start; a later part
    // starts between two entries, within elements it has not seen open.
    enum class Part { Whole, First, Later };

    // An end tag of a later part that closes an element opened before the part; after it,
    // the part goes on at.
    struct Closing {
        QByteArrayView tag;
        const char* at = nullptr;
    };

    DirectTbx(QByteArrayView file, qsizetype from, qsizetype to, Part part)
        : mStart(file.data()),
          mP(file.data() + from),
          mEnd(file.data() + to),
          mLineFrom(mP),
          mPart(part),
          mSeenRoot(part == Part::Later) {}

    // Room for the rows of rowsBytes of the file as the export writes it, whose entries take
    // kLeastEntryBytes or more: the list grown a row at a time would be copied again and again.
    // Rows beyond a glossary's items are refused, so no more are reserved.
    bool read(qsizetype rowsBytes) {
        mOut.rows.reserve(qMin<qsizetype>(rowsBytes / kLeastEntryBytes + 1, kMaxItems + 1));
        if (!QByteArrayView(mP, mEnd - mP).isValidUtf8() || !document()) return false;
        mReady.finish(mOut.rows);
        mLine += newlinesIn(mLineFrom, mEnd);
        return true;
    }

    ImportFile& out() { return mOut; }
    int newlines() const { return mLine - 1; }
    const std::vector<QByteArrayView>& leftOpen() const { return mOpen; }
    const std::vector<Closing>& closings() const { return mClosings; }

    // What follows the root in the file from at on is spaces and comments alone.
    static bool onlyMiscFrom(QByteArrayView file, const char* at) {
        DirectTbx rest(file, at - file.data(), file.size(), Part::Later);
        rest.misc();
        return !rest.mFailed && rest.mP == rest.mEnd;
    }

private:
    // An entry with one letter for its id and its term, and no definition.
    static constexpr qsizetype kLeastEntryBytes = 220;

    // A text as the reader gives it: bytes of the file where nothing needed decoding, else of
    // mScratch (which moves as it grows, hence the offsets).
    struct Field {
        bool scratch = false;
        qsizetype start = 0, size = 0;
    };

    QByteArrayView view(const Field& f) const {
        return f.scratch ? QByteArrayView(mScratch.constData() + f.start, f.size)
                         : QByteArrayView(mStart + f.start, f.size);
    }

    // The characters the file may hold raw: no control character but tab and line feed (a
    // carriage return would need the line ends normalized: such a file goes to the reader).
    static bool plain(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n'; }
    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
    static constexpr bool nameStart(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool nameChar(char c) {
        // Looked up: the names are most of the markup's bytes.
        static constexpr auto table = [] {
            std::array<bool, 256> t{};
            for (int b = 0; b < 256; ++b)
                t[std::size_t(b)] = nameStart(char(b)) || (b >= '0' && b <= '9') || b == '-' || b == '.';
            return t;
        }();
        return table[uchar(c)];
    }

    // A name or value against a literal, its length known when compiled.
    template <qsizetype N>
    static bool is(QByteArrayView v, const char (&literal)[N]) {
        return v.size() == N - 1 && std::memcmp(v.data(), literal, N - 1) == 0;
    }

    // Eight bytes at a time: a byte of x that equals c gives its high bit.
    static std::uint64_t bytesEqual(std::uint64_t x, char c) {
        const std::uint64_t y = x ^ (kOnes * uchar(c));
        return ~(((y & ~kHighs) + ~kHighs) | y) & kHighs;
    }

    static int newlinesIn(const char* from, const char* to) {
        int n = 0;
#ifdef __SSE2__
        // Sixteen bytes a step, counted in each byte for up to 255 steps, then summed.
        const __m128i newline = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
        while (to - from >= 16) {
            __m128i counts = zero;
            for (int k = 0; k < 255 && to - from >= 16; ++k, from += 16)
                counts = _mm_sub_epi8(
                    counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), newline));
            const __m128i sums = _mm_sad_epu8(counts, zero);
            n += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
        }
#endif
        // Four words a step, their counts added in each byte (at most 4) before they are summed.
        for (; to - from >= 32; from += 32) {
            std::uint64_t x[4];
            std::memcpy(x, from, 32);
            const std::uint64_t sum = (bytesEqual(x[0], '\n') >> 7) + (bytesEqual(x[1], '\n') >> 7) +
                                      (bytesEqual(x[2], '\n') >> 7) + (bytesEqual(x[3], '\n') >> 7);
            n += int((sum * kOnes) >> 56);
        }
        for (; to - from >= 8; from += 8) {
            std::uint64_t x;
            std::memcpy(&x, from, 8);
            n += int(((bytesEqual(x, '\n') >> 7) * kOnes) >> 56);  // the high bits summed
        }
        for (; from < to; ++from) n += *from == '\n';
        return n;
    }

    // The first byte from c on that text needs to look at: "<", "&", "]", a control character
    // (tab and line feed too) or any beyond ASCII. Most of a definition is none of them.
    const char* skipPlain(const char* c) const {
#ifdef __SSE2__
        // As signed bytes, the control characters and all beyond ASCII are below a space.
        const __m128i space = _mm_set1_epi8(0x20), lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'),
                      bracket = _mm_set1_epi8(']');
        for (; mEnd - c >= 16; c += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
            const __m128i stop =
                _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(x, space), _mm_cmpeq_epi8(x, lt)),
                             _mm_or_si128(_mm_cmpeq_epi8(x, amp), _mm_cmpeq_epi8(x, bracket)));
            if (const int m = _mm_movemask_epi8(stop)) return c + std::countr_zero(unsigned(m));
        }
#endif
        for (; mEnd - c >= 8; c += 8) {
            std::uint64_t x;
            std::memcpy(&x, c, 8);
            const std::uint64_t stop = ((x - kOnes * 0x20) & ~x & kHighs) | (x & kHighs) |
                                       bytesEqual(x, '<') | bytesEqual(x, '&') | bytesEqual(x, ']');
            if (stop) return c + std::countr_zero(stop) / 8;
        }
        return c;
    }

    bool at(QByteArrayView s) const { return mEnd - mP >= s.size() && QByteArrayView(mP, s.size()) == s; }
    template <qsizetype N>
    bool at(const char (&literal)[N]) const {
        return mEnd - mP >= N - 1 && std::memcmp(mP, literal, N - 1) == 0;
    }
    // The indentation between tags: sixteen bytes a step.
    void skipIndentation() {
#ifdef __SSE2__
        const __m128i blank = _mm_set1_epi8(' '), newline = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t');
        for (; mEnd - mP >= 16; mP += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mP));
            const unsigned spaces = unsigned(_mm_movemask_epi8(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(x, blank), _mm_cmpeq_epi8(x, newline)), _mm_cmpeq_epi8(x, tab))));
            if (spaces != 0xFFFF) {
                mP += std::countr_zero(~spaces);
                return;
            }
        }
#endif
        skipSpace();
    }
    void skipSpace() {
        while (mP < mEnd && space(*mP)) ++mP;
    }

    QByteArrayView name() {
        const char* s = mP;
        if (mP == mEnd || !nameStart(*mP)) return {};
        while (mP < mEnd && nameChar(*mP)) ++mP;
        return QByteArrayView(s, mP - s);
    }

    // A comment, mP just after "<!--".
    bool comment() {
        const QByteArrayView rest(mP, mEnd - mP);
        const qsizetype close = rest.indexOf(QByteArrayView("--"));
        if (close < 0 || close + 2 >= rest.size() || rest[close + 2] != '>') return false;
        for (qsizetype k = 0; k < close; ++k)
            if (!plain(uchar(rest[k])) || (uchar(rest[k]) == 0xEF && !character(mP + k))) return false;
        mP += close + 3;
        return true;
    }

    // What may stand outside the root: spaces and comments.
    void misc() {
        for (;;) {
            skipSpace();
            if (!at("<!--")) return;
            mP += 4;
            if (!comment()) {
                mFailed = true;
                return;
            }
        }
    }

    // A character of three bytes from 0xEF: U+FFFE and U+FFFF are not characters of XML.
    bool character(const char* c) const {
        return !(mEnd - c >= 3 && uchar(c[1]) == 0xBF && (uchar(c[2]) == 0xBE || uchar(c[2]) == 0xBF));
    }

    // A reference, mP on its "&": appended to mScratch when collecting.
    bool reference(bool collect) {
        const char* s = mP + 1;
        const char* semi = s;
        while (semi < mEnd && semi - s < 12 && *semi != ';') ++semi;
        if (semi == mEnd || *semi != ';') return false;
        const QByteArrayView r(s, semi - s);
        char c = 0;
        char32_t code = 0;
        if (is(r, "amp"))
            c = '&';
        else if (is(r, "lt"))
            c = '<';
        else if (is(r, "gt"))
            c = '>';
        else if (is(r, "quot"))
            c = '"';
        else if (is(r, "apos"))
            c = '\'';
        else if (r.size() >= 2 && r[0] == '#') {
            const bool hex = r[1] == 'x';
            const QByteArrayView digits = r.sliced(hex ? 2 : 1);
            if (digits.isEmpty()) return false;
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    return false;
                code = code * (hex ? 16 : 10) + char32_t(v);
                if (code > 0x10FFFF) return false;
            }
            const bool valid = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
                               (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
            if (!valid) return false;
        } else {
            return false;
        }
        mP = semi + 1;
        if (!collect) return true;
        if (c) {
            mScratch.append(c);
        } else {
            char u[4];
            int n;
            if (code < 0x80)
                u[0] = char(code), n = 1;
            else if (code < 0x800)
                u[0] = char(0xC0 | (code >> 6)), u[1] = char(0x80 | (code & 0x3F)), n = 2;
            else if (code < 0x10000)
                u[0] = char(0xE0 | (code >> 12)), u[1] = char(0x80 | ((code >> 6) & 0x3F)),
                u[2] = char(0x80 | (code & 0x3F)), n = 3;
            else
                u[0] = char(0xF0 | (code >> 18)), u[1] = char(0x80 | ((code >> 12) & 0x3F)),
                u[2] = char(0x80 | ((code >> 6) & 0x3F)), u[3] = char(0x80 | (code & 0x3F)), n = 4;
            mScratch.append(u, n);
        }
        return true;
    }

    // Character data up to the next "<"; its references checked, and kept in mScratch when
    // collecting. False on anything the subset has not.
    bool text(bool collect) {
        const char* run = mP;
        auto flush = [&] {
            if (collect && mP > run) mScratch.append(run, mP - run);
        };
        while ((mP = skipPlain(mP)) < mEnd) {
            const unsigned char c = uchar(*mP);
            if (c == '<') break;
            if (c == '&') {
                flush();
                if (!reference(collect)) return false;
                run = mP;
                continue;
            }
            if (!plain(c)) return false;
            if (c == ']' && at("]]>")) return false;
            if (c == 0xEF && !character(mP)) return false;
            ++mP;
        }
        flush();
        return true;
    }

    // The content of an element whose text is wanted, up to and with its end tag: text,
    // references and comments, no element inside.
    bool elementText(QByteArrayView elementName, Field& out) {
        const char* s = mP;
        // Most often one run of plain text: the file's own bytes.
        const char* lt = s;
        bool simple = true;
        while ((lt = skipPlain(lt)) < mEnd) {
            const unsigned char b = uchar(*lt);
            if (b == '<') break;
            if (b == '&' || b == ']' || b == 0xEF || !plain(b)) {
                simple = false;
                break;
            }
            ++lt;
        }
        if (lt == mEnd) return false;
        if (simple && lt + 1 < mEnd && lt[1] == '/') {
            out = Field{false, s - mStart, lt - s};
            mP = lt;
        } else {
            out = Field{true, mScratch.size(), 0};
            for (;;) {
                if (!text(true)) return false;
                if (!at("<!--")) break;
                mP += 4;
                if (!comment()) return false;
            }
            out.size = mScratch.size() - out.start;
        }
        if (!at("</")) return false;
        mP += 2;
        if (name() != elementName) return false;
        skipSpace();
        if (mP == mEnd || *mP != '>') return false;
        ++mP;
        return true;
    }

    // A start tag, mP after its "<": its name, its type attribute, whether it closes itself.
    bool startTag(QByteArrayView& tag, QByteArrayView& type, bool& empty) {
        tag = name();
        if (tag.isEmpty()) return false;
        QVarLengthArray<QByteArrayView, 8> names;
        for (;;) {
            const char* before = mP;
            skipSpace();
            if (mP == mEnd) return false;
            if (*mP == '>') {
                ++mP;
                empty = false;
                return true;
            }
            if (at("/>")) {
                mP += 2;
                empty = true;
                return true;
            }
            if (mP == before) return false;  // attributes are apart
            QByteArrayView attribute = name();
            if (attribute.isEmpty()) return false;
            if (at(":")) {
                if (!is(attribute, "xml")) return false;
                ++mP;
                if (!is(name(), "lang")) return false;
                attribute = QByteArrayView(attribute.data(), mP - attribute.data());
            }
            if (names.size() == 8 || std::find(names.begin(), names.end(), attribute) != names.end())
                return false;
            names.push_back(attribute);
            skipSpace();
            if (!at("=")) return false;
            ++mP;
            skipSpace();
            if (mP == mEnd || (*mP != '"' && *mP != '\'')) return false;
            const char quote = *mP++;
            const char* v = mP;
            for (; mEnd - mP >= 8; mP += 8) {
                std::uint64_t x;
                std::memcpy(&x, mP, 8);
                if (((x - kOnes * 0x20) & ~x & kHighs) | (x & kHighs) | bytesEqual(x, '<') |
                    bytesEqual(x, '&') | bytesEqual(x, quote))
                    break;
            }
            while (mP < mEnd && *mP != quote) {
                const unsigned char c = uchar(*mP);
                // Values whose reading needs neither a reference nor space normalized.
                if (c < 0x20 || c == '<' || c == '&' || (c == 0xEF && !character(mP))) return false;
                ++mP;
            }
            if (mP == mEnd) return false;
            const QByteArrayView value(v, mP - v);
            ++mP;
            if (is(attribute, "xmlns") && !is(value, "urn:iso:std:iso:30042:ed-2")) return false;
            if (is(attribute, "type")) type = value;
        }
    }

    bool document() {
        if (mPart != Part::Later && !prolog()) return false;
        std::vector<QByteArrayView>& open = mOpen;
        bool rootClosed = false;
        while (mP < mEnd) {
            if (*mP != '<') {
                // Most text between tags is the indentation.
                skipIndentation();
                if (mP < mEnd && *mP != '<' && !text(false)) return false;
                continue;
            }
            if (mSeenRoot && !mInEntry && entryAsWritten()) continue;
            ++mP;
            if (mP == mEnd) return false;
            if (*mP == '/') {
                ++mP;
                const QByteArrayView tag = name();
                skipSpace();
                if (mP == mEnd || *mP != '>') return false;
                ++mP;
                if (open.empty()) {
                    if (mPart != Part::Later) return false;
                    mClosings.push_back({tag, mP});  // matched when the parts are put together
                } else {
                    if (tag != open.back()) return false;
                    open.pop_back();
                }
                endElement(tag);
                if (open.empty() && mPart != Part::Later) {
                    rootClosed = true;
                    break;
                }
                continue;
            }
            if (*mP == '!') {
                if (!at("!--")) return false;  // a document type, CDATA
                mP += 3;
                if (!comment()) return false;
                continue;
            }
            QByteArrayView tag, type;
            bool empty = false;
            if (!startTag(tag, type, empty)) return false;
            bool consumed = false;
            if (!startElement(tag, type, empty, consumed)) return false;
            if (consumed) continue;
            if (empty) {
                endElement(tag);
                if (open.empty() && mPart != Part::Later) {
                    rootClosed = true;
                    break;
                }
            } else {
                open.push_back(tag);
            }
        }
        // A part ends between entries; the first one within the root.
        if (mPart != Part::Whole) return !mInEntry && mP == mEnd && (mPart == Part::Later || !rootClosed);
        if (!rootClosed) return false;
        misc();
        return !mFailed && mP == mEnd;
    }

    // The declaration and what stands before the root.
    bool prolog() {
        if (at("\xEF\xBB\xBF")) mP += 3;
        if (at("<?xml")) {
            static const char* const declarations[] = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                                                       "<?xml version=\"1.0\"?>"};
            bool known = false;
            for (const char* d : declarations)
                if (at(QByteArrayView(d))) {
                    mP += qstrlen(d);
                    known = true;
                    break;
                }
            if (!known) return false;
        }
        misc();
        return !mFailed && at("<");
    }

    // The first byte from c on that a text or a value in double quotes needs to look at: the
    // bytes a, b and c given, a control character (tab and line feed too) or 0xEF (the first
    // byte of U+FFFE and U+FFFF). Other bytes beyond ASCII are valid UTF-8 and taken as they are.
    template <char A, char B, char C>
    const char* skipTo(const char* c) const {
#ifdef __SSE2__
        const __m128i a = _mm_set1_epi8(A), b = _mm_set1_epi8(B), cc = _mm_set1_epi8(C),
                      ef = _mm_set1_epi8(char(0xEF)), control = _mm_set1_epi8(0x1F);
        for (; mEnd - c >= 16; c += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
            const __m128i stop =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)),
                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cc), _mm_cmpeq_epi8(x, ef)),
                                          _mm_cmpeq_epi8(_mm_min_epu8(x, control), x)));
            if (const int m = _mm_movemask_epi8(stop)) return c + std::countr_zero(unsigned(m));
        }
#endif
        for (; c < mEnd; ++c) {
            const unsigned char u = uchar(*c);
            if (u == uchar(A) || u == uchar(B) || u == uchar(C) || u == 0xEF || u < 0x20) return c;
        }
        return c;
    }

    // Whether the F.size bytes at p are those of F: sixteen bytes a step, the last step
    // overlapping the one before, where a call to memcmp would cost more than the comparing.
    template <Fixed F>
    static bool same(const char* p) {
#ifdef __SSE2__
        if constexpr (F.size >= 16) {
            const auto differ = [p](qsizetype at) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(F.bytes + at));
                return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF;
            };
            for (qsizetype at = 0; at + 16 < F.size; at += 16)
                if (differ(at)) return false;
            return !differ(F.size - 16);
        }
#endif
        if constexpr (F.size >= 8 && F.size <= 16) {
            std::uint64_t x, y, u, v;
            std::memcpy(&x, p, 8);
            std::memcpy(&y, F.bytes, 8);
            std::memcpy(&u, p + F.size - 8, 8);
            std::memcpy(&v, F.bytes + F.size - 8, 8);
            return ((x ^ y) | (u ^ v)) == 0;
        }
        return std::memcmp(p, F.bytes, std::size_t(F.size)) == 0;
    }

    // The fixed bytes F expected at p, passed with the line ends among them.
    template <Fixed F>
    bool expect(const char*& p) {
        if (mEnd - p < F.size || !same<F>(p)) return false;
        p += F.size;
        mEntryNewlines += std::integral_constant<int, F.newlines()>::value;
        return true;
    }

    // A value in double quotes from p, up to and with its quote, as startTag takes it.
    bool valueAsWritten(const char*& p) {
        for (;;) {
            p = skipTo<'"', '<', '&'>(p);
            if (p == mEnd || uchar(*p) < 0x20 || *p == '<' || *p == '&') return false;
            if (uchar(*p) == 0xEF && !character(p)) return false;
            if (*p++ == '"') return true;
        }
    }

    // An element's text from p, up to and with end, which must follow it: the file's bytes
    // where nothing in it needs decoding, else decoded into mScratch a run at a time.
    template <Fixed End>
    bool textAsWritten(const char*& p, Field& f) {
        const char* run = p;
        f = Field{false, p - mStart, 0};
        for (;;) {
            p = skipTo<'<', '&', ']'>(p);
            if (p == mEnd) return false;
            const unsigned char c = uchar(*p);
            if (c == '<') break;
            if (c == '&') {
                if (!f.scratch) f = Field{true, mScratch.size(), 0};
                mScratch.append(run, p - run);
                const char* const at = std::exchange(mP, p);
                const bool read = reference(true);
                p = run = std::exchange(mP, at);
                if (!read) return false;
                continue;
            }
            if (c == '\n')
                ++mEntryNewlines;
            else if (c == ']'    ? mEnd - p >= 3 && p[1] == ']' && p[2] == '>'
                     : c == 0xEF ? !character(p)
                                 : c != '\t')
                return false;
            ++p;
        }
        if (f.scratch) {
            mScratch.append(run, p - run);
            f.size = mScratch.size() - f.start;
        } else {
            f.size = p - run;
        }
        return expect<End>(p);
    }

    // An entry as this program's export writes it, mP on its "<": its tags matched as whole
    // byte strings at the places the export puts them, the texts scanned sixteen bytes a step,
    // the line ends counted on the way. It makes the row the reading tag by tag makes; on
    // anything else (another indentation or attribute, a comment, an element the export does
    // not write) it leaves mP where it was, and the entry is read tag by tag. Most of a large
    // file is such entries, and most of its reading their markup.
    bool entryAsWritten() {
        const char* p = mP;
        mEntryNewlines = 0;
        if (!expect<"<conceptEntry id=\"">(p) || !valueAsWritten(p) || !expect<">\n        <">(p))
            return false;
        mScratch.resize(0);
        mTerm = mDefinition = Field{};
        mRefs.clear();
        while (expect<"ref type=\"crossReference\" target=\"">(p)) {
            Field f;
            if (!valueAsWritten(p) || !expect<">">(p) || !textAsWritten<"</ref>\n        <">(p, f))
                return false;
            mRefs.push_back(f);
        }
        if (!expect<"langSec xml:lang=\"">(p) || !valueAsWritten(p) || !expect<">\n          <">(p))
            return false;
        if (expect<"descrip type=\"definition\">">(p)) {
            if (!textAsWritten<"</descrip>\n          <">(p, mDefinition)) return false;
        }
        do {
            Field note;
            if (!expect<"termSec>\n            <term>">(p) ||
                !textAsWritten<"</term>\n            <termNote type=\"termType\">">(p, mTermOfSec) ||
                !textAsWritten<"</termNote>\n          </termSec>\n        ">(p, note))
                return false;
            mInAcronymTermSec = is(view(note), "acronym");
            if (!mInAcronymTermSec && mTerm.size == 0) mTerm = mTermOfSec;
        } while (expect<"  <">(p));
        if (!expect<"</langSec>\n      </conceptEntry>">(p)) return false;
        expect<"\n      ">(p);  // before the next entry
        // The entry's line is that of its start tag, which holds no line end.
        mLine += newlinesIn(mLineFrom, mP);
        mEntryLine = mLine;
        mLine += mEntryNewlines;
        mP = mLineFrom = p;
        addEntry();
        return true;
    }

    // As ReadTbx takes the start of an element; consumed when its text has been read with its end.
    bool startElement(QByteArrayView tag, QByteArrayView type, bool empty, bool& consumed) {
        if (!mSeenRoot) {
            mSeenRoot = true;
            return is(tag, "tbx");
        }
        if (is(tag, "conceptEntry")) {
            if (mInEntry) return false;  // nested entries: the reader's way is the reference
            mInEntry = true;
            mScratch.resize(0);
            mTerm = mDefinition = Field{};
            mRefs.clear();
            mLine += newlinesIn(mLineFrom, mP);
            mLineFrom = mP;
            mEntryLine = mLine;
            return true;
        }
        if (!mInEntry) return true;
        const bool wanted = (is(tag, "ref") && is(type, "crossReference")) ||
                            (is(tag, "descrip") && is(type, "definition")) || is(tag, "term") ||
                            (is(tag, "termNote") && is(type, "termType"));
        if (is(tag, "termSec")) {
            mInAcronymTermSec = false;
            mTermOfSec = Field{};
            return true;
        }
        if (!wanted) return true;
        Field f;
        if (!empty && !elementText(tag, f)) return false;
        consumed = true;
        if (is(tag, "ref")) {
            mRefs.push_back(f);
        } else if (is(tag, "descrip")) {
            if (mDefinition.size == 0) mDefinition = f;
        } else if (is(tag, "term")) {
            mTermOfSec = f;
        } else {
            mInAcronymTermSec = is(view(f), "acronym");
        }
        return true;
    }

    void endElement(QByteArrayView tag) {
        if (!mInEntry) return;
        if (is(tag, "termSec")) {
            if (!mInAcronymTermSec && mTerm.size == 0) mTerm = mTermOfSec;
        } else if (is(tag, "conceptEntry")) {
            mInEntry = false;
            addEntry();
        }
    }

    // The row of the entry just read.
    void addEntry() {
        QVarLengthArray<QByteArrayView, 8> refs;
        for (const Field& r : mRefs) refs.push_back(view(r));
        const int index = int(mOut.rows.size());
        if (mReady.add(index, view(mTerm), view(mDefinition), refs)) {
            ImportRow row;
            row.line = mEntryLine;
            mOut.rows.push_back(std::move(row));
        } else {
            ImportRow row;
            row.line = mEntryLine;
            row.term = QString::fromUtf8(view(mTerm));
            row.definition = QString::fromUtf8(view(mDefinition));
            for (const QByteArrayView r : refs) row.refs << QString::fromUtf8(r);
            mOut.rows.push_back(std::move(row));
        }
    }

    const char* const mStart;
    const char* mP;
    const char* const mEnd;
    const char* mLineFrom;  // the newlines before it are counted in mLine
    int mLine = 1;          // of the part
    const Part mPart;
    bool mFailed = false;
    bool mSeenRoot = false;
    std::vector<QByteArrayView> mOpen;  // the elements open, the root first
    std::vector<Closing> mClosings;
    bool mInEntry = false;
    bool mInAcronymTermSec = false;
    int mEntryLine = 0;
    Field mTerm, mDefinition, mTermOfSec;
    std::vector<Field> mRefs;
    int mEntryNewlines = 0;  // in the entry read as written, so far
    QByteArray mScratch;
    ReadyRows mReady;
    ImportFile mOut;
};

// TBX-Basic in DCA style: one conceptEntry a row; its crossReference refs, the definition of
// its first langSec and the term of the first termSec that is not an acronym.
ImportFile ReadTbx(QByteArrayView bytes) {
    ImportFile out;
    ReadyRows ready;
    // The reader decodes the bytes where they are, without a copy of the file.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    bool seenRoot = false;
    std::optional<ImportRow> entry;
    bool inAcronymTermSec = false;
    QString termOfSec;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // Entities declared in a document type could pull in other files or swell without
            // end; TBX needs none.
            out.error = QStringLiteral("a document type declaration is not accepted in a TBX file");
            out.errorLine = int(xml.lineNumber());
            out.rows.clear();
            return out;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (!seenRoot) {
                seenRoot = true;
                if (name != u"tbx") {
                    out.error =
                        QStringLiteral("not a TBX file: its root element is <") + name.toString() + u'>';
                    out.errorLine = int(xml.lineNumber());
                    return out;
                }
            } else if (name == u"conceptEntry") {
                entry = ImportRow{};
                entry->line = int(xml.lineNumber());
            } else if (!entry) {
                continue;
            } else if (name == u"ref" &&
                       xml.attributes().value(QLatin1StringView("type")) == u"crossReference") {
                entry->refs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == u"descrip" &&
                       xml.attributes().value(QLatin1StringView("type")) == u"definition") {
                const QString d = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (entry->definition.isEmpty()) entry->definition = d;
            } else if (name == u"termSec") {
                inAcronymTermSec = false;
                termOfSec.clear();
            } else if (name == u"term") {
                termOfSec = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == u"termNote" &&
                       xml.attributes().value(QLatin1StringView("type")) == u"termType") {
                inAcronymTermSec =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements) == QStringLiteral("acronym");
            }
        } else if (token == QXmlStreamReader::EndElement && entry) {
            const QStringView name = xml.name();
            if (name == u"termSec") {
                if (!inAcronymTermSec && entry->term.isEmpty()) entry->term = termOfSec;
            } else if (name == u"conceptEntry") {
                QVarLengthArray<QStringView, 8> refs;
                for (const QString& r : entry->refs) refs.push_back(r);
                if (ready.add(int(out.rows.size()), QStringView(entry->term), QStringView(entry->definition),
                              refs)) {
                    ImportRow row;
                    row.line = entry->line;
                    out.rows.push_back(std::move(row));
                } else {
                    out.rows.push_back(std::move(*entry));
                }
                entry.reset();
            }
        }
    }
    if (xml.hasError()) {
        out.error = xml.errorString();
        out.errorLine = int(xml.lineNumber());
        out.rows.clear();
        return out;
    }
    ready.finish(out.rows);
    return out;
}

// The paste rule would let the text through as it is: no control character, no brace the
// field refuses, every letter already in the field's case. Most fields of a file are such, and
// need no copy.
bool PassesUnchanged(int field, QStringView text, const FieldSwitches& switches) {
    const FieldKind kind = KindOfField(field);
    const bool bracesPass = kind == FieldKind::Definition && switches.insertingBraces;
    const bool noSmall = kind == FieldKind::Term && !switches.permitLowerCase;
    const bool noCapitals = kind == FieldKind::CrossReference;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 32 || (c >= 127 && c < 160) || c == 0x2028 || c == 0x2029) return false;
        if ((c == u'{' || c == u'}') && !bracesPass) return false;
        if (noSmall && c >= u'a' && c <= u'z') return false;
        if (noCapitals && c >= u'A' && c <= u'Z') return false;
    }
    return true;
}

// The field through the paste rule of its box; what the rule changed, in a few words. The
// box holds the field's text and all of it is replaced, so a text longer than the box's
// typing limit is kept whole, as the editor keeps a stored one: the limit is for typing.
QString ThroughRule(int field, const QString& given, const FieldSwitches& switches, QStringList& changes,
                    const QString& what) {
    if (PassesUnchanged(field, given, switches)) return given;
    const FieldEdit e = FilterPastedText(field, given, BoxState{given, 0, int(given.size())}, switches);
    const QString text = e.outcome == EditOutcome::Refused ? QString() : e.inserted;
    if (e.outcome != EditOutcome::Changed) return text;
    bool control = false, brace = false;
    for (QChar c : given) {
        // The characters the paste rule makes spaces, the C1 controls (U+0080 to U+009F) too.
        const char16_t u = c.unicode();
        control = control || u < 32 || (u >= 127 && u < 160) || u == 0x2028 || u == 0x2029;
        brace = brace || ((c == u'{' || c == u'}') && KindOfField(field) != FieldKind::Definition);
    }
    if (control) changes << what + QStringLiteral(": line breaks and control characters made spaces");
    if (brace) changes << what + QStringLiteral(": braces left out");
    if (!control && !brace)
        changes << what + (KindOfField(field) == FieldKind::Term ? QStringLiteral(": put in capitals")
                                                                 : QStringLiteral(": put in lower case"));
    return text;
}

}  // namespace

ImportFormat ImportFormatOf(const QString& fileName, QByteArrayView bytes) {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QStringLiteral(".csv"))) return ImportFormat::Csv;
    if (lower.endsWith(QStringLiteral(".tsv")) || lower.endsWith(QStringLiteral(".tab")))
        return ImportFormat::Tsv;
    if (lower.endsWith(QStringLiteral(".tbx")) || lower.endsWith(QStringLiteral(".xml")))
        return ImportFormat::Tbx;
    QByteArrayView b = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    qsizetype s = 0;
    while (s < b.size() && (b[s] == ' ' || b[s] == '\t' || b[s] == '\r' || b[s] == '\n')) ++s;
    if (s < b.size() && b[s] == '<') return ImportFormat::Tbx;
    const qsizetype eol = b.indexOf('\n');
    return b.first(eol < 0 ? b.size() : eol).contains('\t') ? ImportFormat::Tsv : ImportFormat::Csv;
}

ImportFile ReadTbxWithXmlReader(QByteArrayView bytes) { return ReadTbx(bytes); }

namespace {

// A file of this size or more is read in parts side by side, on as many threads as the
// process may use, at most kMaxParts.
constexpr qsizetype kPartBytes = 1 << 20;
constexpr int kMaxParts = 4;

int PartsFor(qsizetype size, int parts) {
    if (parts > 0) return parts;
    return size < kPartBytes ? 1 : std::clamp(QThread::idealThreadCount(), 1, kMaxParts);
}

// read(k) for every part k < count, the first on this thread, each other on one of its own.
template <typename Read>
void ReadSideBySide(std::size_t count, const Read& read) {
    std::vector<std::future<void>> others;
    for (std::size_t k = 1; k < count; ++k)
        others.push_back(std::async(std::launch::async, [&read, k] { read(k); }));
    read(0);
    for (std::future<void>& f : others) f.get();
}

// The rows of a later part after those of the parts before, their lines counted on from
// linesBefore. The list grows in place, as the rows are relocatable: the rows before are not
// moved one by one, nor is a second list made.
void AppendPart(QVector<ImportRow>& rows, QVector<ImportRow>& part, int linesBefore) {
    static_assert(std::is_nothrow_move_constructible_v<ImportRow>, "the rows would be copied");
    for (ImportRow& r : part) r.line += linesBefore;
    rows.append(std::move(part));
}

// Whether bytes hold an odd number of quotes: sixteen bytes a step, each lane's parity kept.
bool OddQuotes(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    unsigned odd = 0;
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    __m128i lanes = _mm_setzero_si128();
    for (; end - p >= 16; p += 16)
        lanes =
            _mm_xor_si128(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), quote));
    odd = unsigned(std::popcount(unsigned(_mm_movemask_epi8(lanes))));
#endif
    for (; p < end; ++p) odd += *p == '"';
    return odd % 2 != 0;
}

// Where the parts of a CSV file start: each just after a line end with an even number of
// quotes before it. In a file that reads without a fault that is a record's end, since a quote
// outside a quoted field is a fault and a quoted field's own quotes are doubled. Where the
// file has a fault the guess may be wrong, but then the part before it does not read: its
// quoted field is not closed within it, or the fault itself is in it.
std::vector<qsizetype> CsvPartStarts(QByteArrayView text, int parts) {
    std::vector<qsizetype> starts{0};
    const qsizetype n = text.size();
    qsizetype counted = 0;  // the quotes before it are odd or not
    bool odd = false;
    for (int k = 1; k < parts; ++k) {
        qsizetype at = qMax(n * k / parts, counted);
        odd = odd != OddQuotes(text.sliced(counted, at - counted));
        for (; at < n && (odd || text[at] != '\n'); ++at)
            if (text[at] == '"') odd = !odd;
        if (n - at < 2) break;
        starts.push_back(++at);
        counted = at;
    }
    return starts;
}

// Where the parts of a TSV file start: each just after a line end.
std::vector<qsizetype> TsvPartStarts(QByteArrayView text, int parts) {
    std::vector<qsizetype> starts{0};
    for (int k = 1; k < parts; ++k) {
        const qsizetype at = text.indexOf('\n', qMax(text.size() * k / parts, starts.back()));
        if (at < 0 || text.size() - at < 2) break;
        starts.push_back(at + 1);
    }
    return starts;
}

// A CSV or TSV file (valid UTF-8, without its byte-order mark) read in parts side by side when
// it is large, with exactly the rows and the fault one reading of it gives. A part is read as
// the file would be from there on; when every part reads without a fault, each one started
// where a record starts (see CsvPartStarts) and the rows are the parts' with their lines
// counted on. When any part does not, the file is read again whole, so that the fault and its
// line are what they are without parts.
ImportFile ReadText(ImportFormat format, QByteArrayView text, int parts) {
    const auto read = format == ImportFormat::Csv ? ReadCsv : ReadTsv;
    const auto whole = [&] {
        if (text.isValidUtf8()) return read(text, true).out;
        ImportFile out;
        out.error = QStringLiteral("the file is not UTF-8 text");
        out.errorLine = LineOfBadUtf8(text);
        return out;
    };
    parts = PartsFor(text.size(), parts);
    const std::vector<qsizetype> starts =
        parts < 2 ? std::vector<qsizetype>{0}
                  : (format == ImportFormat::Csv ? CsvPartStarts(text, parts) : TsvPartStarts(text, parts));
    if (starts.size() < 2) return whole();
    // Each part is split at a line end, so it is UTF-8 when the file is.
    std::vector<TextPart> done(starts.size());
    std::vector<char> utf8(starts.size());
    ReadSideBySide(starts.size(), [&](std::size_t k) {
        const QByteArrayView part =
            text.sliced(starts[k], (k + 1 < starts.size() ? starts[k + 1] : text.size()) - starts[k]);
        utf8[k] = part.isValidUtf8();
        if (utf8[k]) done[k] = read(part, k == 0);
    });
    for (std::size_t k = 0; k < done.size(); ++k)
        if (!utf8[k] || !done[k].out.error.isEmpty()) return whole();
    ImportFile out = std::move(done[0].out);
    int linesBefore = done[0].lines;
    for (std::size_t k = 1; k < done.size(); ++k) {
        AppendPart(out.rows, done[k].out.rows, linesBefore);
        linesBefore += done[k].lines;
    }
    return out;
}

// The rows of the parts read, in order, when their elements nest as one reading of the whole
// file would have found them: each part's closings match what the parts before left open, the
// root closes in the last part that closes anything, and only spaces and comments follow it.
std::optional<ImportFile> JoinedParts(QByteArrayView bytes,
                                      const std::vector<std::unique_ptr<DirectTbx>>& parts) {
    std::vector<QByteArrayView> open;
    const char* rootEnd = nullptr;
    for (const auto& part : parts) {
        for (const DirectTbx::Closing& c : part->closings()) {
            if (rootEnd || open.empty() || open.back() != c.tag) return std::nullopt;
            open.pop_back();
            if (open.empty()) rootEnd = c.at;
        }
        if (rootEnd) {
            if (!part->leftOpen().empty()) return std::nullopt;
        } else {
            open.insert(open.end(), part->leftOpen().begin(), part->leftOpen().end());
        }
    }
    if (!rootEnd || !DirectTbx::onlyMiscFrom(bytes, rootEnd)) return std::nullopt;
    ImportFile out = std::move(parts[0]->out());
    int linesBefore = parts[0]->newlines();
    for (std::size_t k = 1; k < parts.size(); ++k) {
        AppendPart(out.rows, parts[k]->out().rows, linesBefore);
        linesBefore += parts[k]->newlines();
    }
    return out;
}

}  // namespace

std::optional<ImportFile> ReadTbxDirectly(QByteArrayView bytes, int parts) {
    parts = PartsFor(bytes.size(), parts);
    // Each part but the first starts at a conceptEntry; a start tag found in a comment or
    // within an entry makes the part before it fail, and the file is read whole.
    std::vector<qsizetype> starts{0};
    for (int k = 1; k < parts; ++k) {
        const qsizetype from = qMax(bytes.size() * k / parts, starts.back() + 1);
        if (from >= bytes.size()) break;
        const qsizetype at = bytes.indexOf(QByteArrayView("<conceptEntry"), from);
        if (at < 0) break;
        starts.push_back(at);
    }
    if (starts.size() > 1) {
        using Part = DirectTbx::Part;
        std::vector<std::unique_ptr<DirectTbx>> readers;
        for (std::size_t k = 0; k < starts.size(); ++k)
            readers.push_back(std::make_unique<DirectTbx>(
                bytes, starts[k], k + 1 < starts.size() ? starts[k + 1] : bytes.size(),
                k ? Part::Later : Part::First));
        std::vector<char> read(readers.size());
        // The first part's list takes the other parts' rows.
        ReadSideBySide(readers.size(), [&](std::size_t k) {
            read[k] = readers[k]->read(k ? (k + 1 < starts.size() ? starts[k + 1] : bytes.size()) - starts[k]
                                         : bytes.size());
        });
        if (std::find(read.begin(), read.end(), false) == read.end())
            if (std::optional<ImportFile> joined = JoinedParts(bytes, readers)) return joined;
    }
    DirectTbx whole(bytes, 0, bytes.size(), DirectTbx::Part::Whole);
    if (!whole.read(bytes.size())) return std::nullopt;
    return std::move(whole.out());
}

ImportFile ReadImportFile(ImportFormat format, QByteArrayView bytes, int parts) {
    if (format == ImportFormat::Tbx) {
        if (std::optional<ImportFile> direct = ReadTbxDirectly(bytes, parts)) return std::move(*direct);
        return ReadTbx(bytes);
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    if (bytes.isEmpty()) return {};
    ImportFile out = ReadText(format, bytes, parts);
    if (!out.error.isEmpty()) out.rows.clear();  // half a file imports nothing
    return out;
}

CheckedRow CheckImportRow(const ImportRow& row, bool permitLowerCase) {
    CheckedRow out;
    out.line = row.line;
    if (row.ready) {
        // What the paste rule would change in such a row is the letter case, said as it says it.
        const ImportRow::Ready& r = *row.ready;
        const bool capitals = !r.capitals.isEmpty() && !permitLowerCase;
        if (capitals) out.changes << QStringLiteral("term: put in capitals");
        for (int k = 0; k < 64; ++k)
            if (r.refsLowered & (std::uint64_t(1) << k))
                out.changes << QStringLiteral("cross-reference ") + QString::number(k + 1) +
                                   QStringLiteral(": put in lower case");
        out.item = GlossaryItem(r.stored, (capitals ? r.capitals : r.term).withSpace(true));
        return out;
    }
    if (!row.problem.isEmpty()) {
        out.refusal = row.problem;
        return out;
    }
    const FieldSwitches switches{permitLowerCase, false};
    // The definition keeps its doubled braces, a literal brace as the editor's box holds one.
    const FieldSwitches definitionSwitches{permitLowerCase, true};
    const QString term =
        TrimSpaces(ThroughRule(kTermField, row.term, switches, out.changes, QStringLiteral("term")));
    const QString definition = TrimSpaces(ThroughRule(kDefinitionField, row.definition, definitionSwitches,
                                                      out.changes, QStringLiteral("definition")));
    QStringList refs;
    for (int k = 0; k < row.refs.size(); ++k) {
        const QString what = QStringLiteral("cross-reference ") + QString::number(k + 1);
        const QString ref = TrimSpaces(
            ThroughRule(kFirstXRefField + qMin(k, kMaxXRefs - 1), row.refs[k], switches, out.changes, what));
        if (ref.isEmpty()) {
            out.changes << what + QStringLiteral(": empty, left out");
            continue;
        }
        if (const auto problem = CheckXRefForAccept(kFirstXRefField, ref)) {
            out.refusal = what + QStringLiteral(": ") + OneLine(problem->text);
            return out;
        }
        refs << ref;
    }
    if (term.isEmpty()) {
        out.refusal = QStringLiteral("the term is missing");
        return out;
    }
    if (definition.isEmpty()) {
        out.refusal = QStringLiteral("the definition is missing");
        return out;
    }
    if (const auto problem = CheckTermForAccept(term)) {
        out.refusal = QStringLiteral("term: ") + OneLine(problem->text);
        return out;
    }
    if (const auto problem = CheckDefinitionForAccept(definition)) {
        out.refusal = QStringLiteral("definition: ") + OneLine(problem->text);
        return out;
    }
    out.item = GlossaryItem(ComposeStoredDefinition(definition, refs), QString(u' ' + term));
    return out;
}

namespace {
// The term as TermKey gives it, read from the bytes.
QString KeyOf(const GlossaryItem& item) { return item.termText().trimmed().inUpperCase().toString(); }
}  // namespace

int ExistingTermCount(const QVector<GlossaryItem>& items, const QVector<CheckedRow>& rows) {
    QSet<QString> terms;
    for (int i = 1; i < items.size(); ++i) terms.insert(KeyOf(items[i]));
    int n = 0;
    if (terms.isEmpty()) return n;
    for (const CheckedRow& r : rows)
        if (r.item && terms.contains(KeyOf(*r.item))) ++n;
    return n;
}

ImportPlan PlanImport(const QVector<GlossaryItem>& items, const QVector<CheckedRow>& rows,
                      DuplicateChoice choice) {
    ImportPlan plan;
    plan.items = items;
    plan.items.reserve(qMin(items.size() + rows.size(), qsizetype(kMaxItems) + 1));
    QHash<QString, int> existing;  // the first item of each term that was there before
    for (int i = int(items.size()) - 1; i >= 1; --i) existing.insert(KeyOf(items[i]), i);
    auto note = [&plan](int line, const QString& text) { plan.notes.push_back({line, text}); };
    for (const CheckedRow& r : rows) {
        for (const QString& c : r.changes) note(r.line, c);
        if (!r.item) {
            note(r.line, QStringLiteral("left out: ") + r.refusal);
            ++plan.leftOut;
            continue;
        }
        // Into an empty glossary (a round trip) no key is needed.
        const auto there = existing.isEmpty() ? existing.constEnd() : existing.constFind(KeyOf(*r.item));
        const auto termOf = [&r] { return r.item->term().mid(1); };
        if (there != existing.constEnd() && choice != DuplicateChoice::KeepBoth) {
            if (choice == DuplicateChoice::KeepExisting) {
                note(r.line, QStringLiteral("left out: the glossary has the term ") + termOf() +
                                 QStringLiteral(" already, kept as it is"));
                ++plan.leftOut;
            } else {
                GlossaryItem& old = plan.items[*there];
                old = GlossaryItem(r.item->definitionText(), r.item->termText(), old.row);
                note(r.line,
                     QStringLiteral("replaced the item ") + termOf() + QStringLiteral(" of the glossary"));
                ++plan.replaced;
            }
            continue;
        }
        if (GlossaryIsFull(plan.items)) {
            note(r.line, QStringLiteral("left out: the glossary holds ") + FormatCount(kMaxItems) +
                             QStringLiteral(" items, as many as it can"));
            ++plan.leftOut;
            continue;
        }
        if (there != existing.constEnd())
            note(r.line,
                 QStringLiteral("added beside the item ") + termOf() + QStringLiteral(" of the glossary"));
        plan.items.push_back(*r.item);
        ++plan.added;
    }
    std::stable_sort(plan.notes.begin(), plan.notes.end(),
                     [](const ImportNote& a, const ImportNote& b) { return a.line < b.line; });
    return plan;
}

QString NoteLine(const ImportNote& note) {
    return QStringLiteral("line ") + QString::number(note.line) + QStringLiteral(": ") + note.text;
}

QString ImportSummary(const ImportPlan& plan) {
    auto count = [](int n, const QString& one, const QString& many) {
        return FormatCount(n) + u' ' + (n == 1 ? one : many);
    };
    return count(plan.added, QStringLiteral("item added, "), QStringLiteral("items added, ")) +
           FormatCount(plan.replaced) + QStringLiteral(" replaced, ") +
           count(plan.leftOut, QStringLiteral("row left out."), QStringLiteral("rows left out."));
}

QString AcceptImport(ImportPlan& plan) {
    const std::optional<JournalEntry> entry = BatchEntry(gItems, plan.items);
    if (!entry) return {};
    if (const QString refusal = RecordAcceptedChange(*entry); !refusal.isEmpty()) return refusal;
    gItems = std::move(plan.items);
    return {};
}

}  // namespace lexi
