#include "glossarytext.h"

#include <algorithm>
#include <cstring>

#include "collation.h"
#include "text.h"

namespace lexi {

namespace {
ByteCollation MakeCollation() {
    ByteCollation c{};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString ch = FoldUpperWindows1252(DecodeCp1252(QByteArrayView(&byte, 1)));
        c.upper[b] = ch[0].unicode();
        c.upperByte[b] = std::uint8_t(EncodeCp1252(ch)[0]);
    }
    return c;
}
}  // namespace

const ByteCollation& Collation() {
    static const ByteCollation c = MakeCollation();
    return c;
}

namespace {
TextEncoding gEncoding = TextEncoding::Windows1252;
}

TextEncoding GlossaryEncoding() { return gEncoding; }
void SetGlossaryEncoding(TextEncoding encoding) { gEncoding = encoding; }

GlossaryText::GlossaryText(Buffer buffer, qsizetype offset, qsizetype size, bool utf8)
    : mBuffer(std::move(buffer)),
      mView(mBuffer ? mBuffer->constData() + offset : nullptr, size, false, false, utf8) {}

GlossaryText GlossaryText::fromText(QStringView text) { return fromText(text, gEncoding); }

GlossaryText GlossaryText::fromText(QStringView text, TextEncoding encoding) {
    const bool spaced = text.startsWith(u' ');
    if (spaced) text = text.mid(1);
    const bool utf8 = encoding == TextEncoding::Utf8;
    GlossaryText t;
    t.mView = TextView(nullptr, 0, false, false, utf8);
    if (!text.isEmpty()) {
        auto bytes = std::make_shared<const QByteArray>(utf8 ? text.toUtf8() : EncodeCp1252(text));
        const qsizetype size = bytes->size();
        t = GlossaryText(std::move(bytes), 0, size, utf8);
    }
    return t.withSpace(spaced);
}

GlossaryText GlossaryText::withSpace(bool spaced) const {
    return GlossaryText(mBuffer,
                        TextView(mView.data(), mView.bytes().size(), spaced, mView.upper(), mView.utf8()));
}

GlossaryText GlossaryText::inUpperCase() const {
    return GlossaryText(mBuffer,
                        TextView(mView.data(), mView.bytes().size(), mView.spaced(), true, mView.utf8()));
}

GlossaryText GlossaryText::slice(qsizetype from, qsizetype size) const {
    return GlossaryText(mBuffer, TextView(mView.data() + from, size, false, false, mView.utf8()));
}

GlossaryText GlossaryText::slice(qsizetype from, qsizetype size, bool spaced, bool upper) const {
    return GlossaryText(mBuffer, TextView(mView.data() + from, size, spaced, upper, mView.utf8()));
}

GlossaryText GlossaryText::trimmed() const {
    const QByteArrayView b = bytes();
    qsizetype s = 0, e = b.size();
    while (s < e && b[s] == ' ') ++s;
    while (e > s && b[e - 1] == ' ') --e;
    return GlossaryText(mBuffer, TextView(mView.data() + s, e - s, false, mView.upper(), mView.utf8()));
}

QString TextView::toString() const {
    const QByteArrayView b = bytes();
    QString out;
    if (mUtf8) {
        out = QString::fromUtf8(b);
        if (mUpper) out = FoldUpperUnicode(out);
    } else if (!mUpper) {
        out = DecodeCp1252(b);
    } else {
        const ByteCollation& c = Collation();
        out = QString(b.size(), Qt::Uninitialized);
        QChar* d = out.data();
        for (qsizetype i = 0; i < b.size(); ++i) d[i] = QChar(c.upper[static_cast<unsigned char>(b[i])]);
    }
    if (mSpaced) out.prepend(u' ');
    return out;
}

int CompareTexts(const TextView& a, const TextView& b) {
    // The same bytes read the same way: most ties of a sort (an acronym used in many
    // definitions, a term and its row in another list) end here without a key.
    if (a.spaced() == b.spaced() && a.upper() == b.upper() && a.utf8() == b.utf8() && a.bytes() == b.bytes())
        return 0;
    const int c = ComparePrimary(a, b);
    return c != 0 ? c : CompareTiedTexts(a, b);
}

int CompareTiedTexts(const TextView& a, const TextView& b) {
    // Most ties are the same text (an acronym used in many definitions): no need to ask ICU.
    const QByteArrayView ab = a.bytes(), bb = b.bytes();
    qsizetype i = 0, j = 0;
    while (i < ab.size() && ab[i] == ' ') ++i;
    while (j < bb.size() && bb[j] == ' ') ++j;
    if (a.upper() == b.upper() && a.utf8() == b.utf8() && ab.sliced(i) == bb.sliced(j)) return 0;
    if (!a.utf8() && !b.utf8() && (a.upper() || b.upper()) && ab.size() - i == bb.size() - j) {
        const std::uint8_t* up = Collation().upperByte.data();
        bool same = true;
        for (qsizetype k = 0; same && k < ab.size() - i; ++k) {
            auto ca = static_cast<unsigned char>(ab[i + k]), cb = static_cast<unsigned char>(bb[j + k]);
            if (a.upper()) ca = up[ca];
            if (b.upper()) cb = up[cb];
            same = ca == cb;
        }
        if (same) return 0;
    }
    return CompareTertiary(a.toString(), b.toString());
}

}  // namespace lexi
