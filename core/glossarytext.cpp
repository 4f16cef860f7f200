#include "glossarytext.h"

#include <algorithm>
#include <cstring>

#include "text.h"

namespace lexi {

namespace {
ByteCollation MakeCollation() {
    ByteCollation c{};
    std::array<char16_t, 256> distinct{};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString ch = FoldUpper(DecodeCp1252(QByteArrayView(&byte, 1)));
        c.upper[b] = ch[0].unicode();
        distinct[b] = c.upper[b];
        c.upperByte[b] = std::uint8_t(EncodeCp1252(ch)[0]);
    }
    std::sort(distinct.begin(), distinct.end());
    const auto end = std::unique(distinct.begin(), distinct.end());
    for (int b = 0; b < 256; ++b)
        c.rank[b] = std::uint8_t(std::lower_bound(distinct.begin(), end, c.upper[b]) - distinct.begin());
    return c;
}
}  // namespace

const ByteCollation& Collation() {
    static const ByteCollation c = MakeCollation();
    return c;
}

GlossaryText::GlossaryText(Buffer buffer, qsizetype offset, qsizetype size)
    : mBuffer(std::move(buffer)),
      mView(mBuffer ? mBuffer->constData() + offset : nullptr, size, false, false) {}

GlossaryText GlossaryText::fromText(QStringView text) {
    const bool spaced = text.startsWith(u' ');
    if (spaced) text = text.mid(1);
    GlossaryText t;
    if (!text.isEmpty())
        t = GlossaryText(std::make_shared<const QByteArray>(EncodeCp1252(text)), 0, text.size());
    return t.withSpace(spaced);
}

GlossaryText GlossaryText::withSpace(bool spaced) const {
    return GlossaryText(mBuffer, TextView(mView.data(), mView.bytes().size(), spaced, mView.upper()));
}

GlossaryText GlossaryText::inUpperCase() const {
    return GlossaryText(mBuffer, TextView(mView.data(), mView.bytes().size(), mView.spaced(), true));
}

GlossaryText GlossaryText::slice(qsizetype from, qsizetype size) const {
    return GlossaryText(mBuffer, TextView(mView.data() + from, size, false, false));
}

GlossaryText GlossaryText::trimmed() const {
    const QByteArrayView b = bytes();
    qsizetype s = 0, e = b.size();
    while (s < e && b[s] == ' ') ++s;
    while (e > s && b[e - 1] == ' ') --e;
    return GlossaryText(mBuffer, TextView(mView.data() + s, e - s, false, mView.upper()));
}

QString TextView::toString() const {
    const QByteArrayView b = bytes();
    QString out;
    if (!mUpper) {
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
    const std::uint8_t* rank = Collation().rank.data();
    const std::uint8_t kSpaceRank = rank[' '];
    const QByteArrayView ab = a.bytes(), bb = b.bytes();
    const auto* pa = reinterpret_cast<const unsigned char*>(ab.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(bb.data());
    qsizetype na = ab.size(), nb = bb.size();
    if (a.spaced() != b.spaced()) {
        // One side's first character is the space that is not in its bytes.
        if (a.spaced()) {
            if (nb == 0) return 1;
            if (kSpaceRank != rank[*pb]) return kSpaceRank < rank[*pb] ? -1 : 1;
            ++pb;
            --nb;
        } else {
            if (na == 0) return -1;
            if (rank[*pa] != kSpaceRank) return rank[*pa] < kSpaceRank ? -1 : 1;
            ++pa;
            --na;
        }
    }
    const qsizetype n = qMin(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const std::uint8_t ra = rank[pa[i]], rb = rank[pb[i]];
        if (ra != rb) return ra < rb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

std::uint64_t SortHead(const TextView& t, int from) {
    const std::uint8_t* rank = Collation().rank.data();
    const QByteArrayView b = t.bytes();
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    std::uint64_t h = 0;
    int k = 0;  // characters packed
    qsizetype i = from;
    if (t.spaced()) {
        if (from == 0) {
            h = rank[' '];
            k = 1;
        } else {
            i = from - 1;  // the space is character 0, not in the bytes
        }
    }
    const qsizetype take = qBound(qsizetype(0), b.size() - i, qsizetype(8 - k));
    for (qsizetype j = 0; j < take; ++j) h = (h << 8) | rank[p[i + j]];
    const qsizetype packed = k + take;
    return packed == 0 ? 0 : h << (8 * (8 - packed));
}

int ComparePrefixWith(const TextView& t, qsizetype length, QStringView key) {
    const char16_t* upper = Collation().upper.data();
    const QByteArrayView b = t.bytes();
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    qsizetype i = 0;
    while (i < b.size() && p[i] == ' ') ++i;
    const qsizetype take = qMin(length, b.size() - i);
    const qsizetype n = qMin(take, key.size());
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = upper[p[i + k]], d = key[k].unicode();
        if (c != d) return c < d ? -1 : 1;
    }
    return take == key.size() ? 0 : (take < key.size() ? -1 : 1);
}

}  // namespace lexi
