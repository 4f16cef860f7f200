// The term editor's field rules on what the owner pastes and types: FilterPastedText and
// FilterTypedText into each kind of field, CheckParentheses with the questions answered from
// the input, and the checks of Accept. An edit must be the box's text with the selection
// replaced, hold no control character, no brace where braces are refused, the field's letter
// case and no more than the typing limit; and an item that Accept lets through must come back
// from the data file as the same item, its cross-references as they were.
//
// The input: a byte of field and switches, the selection's start and length, a byte of
// answers, then texts separated by byte 0: the box, the pasted text, and the other fields.
// Text bytes are Windows-1252, except that byte 255 takes the next two bytes as one UTF-16
// code unit, so that any character (a lone surrogate, a line separator) can be pasted.

#include <QVector>

#include "core/fieldrules.h"
#include "core/loader.h"
#include "core/ports.h"
#include "core/state.h"
#include "core/text.h"
#include "core/writer.h"
#include "core/xref.h"
#include "fuzzing.h"

using lexifuzz::Show;

namespace {

// Answers each question from the bits of the input's answer byte, in turn.
class AnsweringPlatform : public lexi::Platform {
public:
    unsigned answers = 0;
    int asked = 0;
    lexi::MsgAnswer messageBox(const lexi::MessageRequest&) override {
        FUZZ_CHECK(++asked < 100000, QString());
        const bool yes = (answers >> (asked % 8)) & 1;
        return yes ? lexi::MsgAnswer::Yes : lexi::MsgAnswer::No;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    [[noreturn]] void endProgram() override { lexifuzz::Fail("the program ended", QString()); }
};

QString Decode(QByteArrayView bytes) {
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 255 && i + 2 < bytes.size()) {
            out += QChar(char16_t(static_cast<unsigned char>(bytes[i + 1]) |
                                  static_cast<unsigned char>(bytes[i + 2]) << 8));
            i += 2;
        } else {
            out += lexi::DecodeCp1252(bytes.sliced(i, 1));
        }
    }
    return out;
}

bool IsControl(QChar ch) {
    const char16_t c = ch.unicode();
    return c < 32 || (c >= 127 && c < 160) || c == 0x2028 || c == 0x2029;
}

void CheckEdit(const lexi::FieldEdit& e, int field, const lexi::BoxState& box, const lexi::FieldSwitches& sw,
               const char* how) {
    const int size = int(box.text.size());
    const int start = qBound(0, box.selectionStart, size);
    const int length = qBound(0, box.selectionLength, size - start);
    const QString what = QStringLiteral("%1 into field %2: ").arg(QLatin1String(how)).arg(field);
    if (e.outcome == lexi::EditOutcome::Refused) {
        FUZZ_CHECK(e.text == box.text, what + Show(e.text));
        return;
    }
    FUZZ_CHECK(!e.inserted.isEmpty(), what);
    FUZZ_CHECK(e.text == QString(box.text).replace(start, length, e.inserted), what + Show(e.text));
    FUZZ_CHECK(e.caret == start + e.inserted.size(), what + QString::number(e.caret));
    const lexi::FieldKind kind = lexi::KindOfField(field);
    const bool bracesPass = kind == lexi::FieldKind::Definition && sw.insertingBraces;
    for (const QChar c : e.inserted) {
        FUZZ_CHECK(!IsControl(c), what + Show(e.inserted));
        FUZZ_CHECK(bracesPass || (c != u'{' && c != u'}'), what + Show(e.inserted));
        if (kind == lexi::FieldKind::Term && !sw.permitLowerCase)
            FUZZ_CHECK(!(c >= u'a' && c <= u'z'), what + Show(e.inserted));
        if (kind == lexi::FieldKind::CrossReference)
            FUZZ_CHECK(!(c >= u'A' && c <= u'Z'), what + Show(e.inserted));
    }
    const int limit = lexi::TypingLimit(field);
    if (limit > 0) FUZZ_CHECK(e.text.size() <= qMax(limit, size), what + QString::number(e.text.size()));
    if (e.beep) FUZZ_CHECK(!e.inserted.back().isHighSurrogate(), what + Show(e.inserted));
}

// An item the checks of Accept let through, stored as the term editor stores it (the term
// trimmed; the definition trimmed, a blank and each cross-reference trimmed in braces), saved
// between two other items as the alphabetized save writes the file, and read back.
void CheckAccepted(const std::array<QString, lexi::kFieldCount>& fields) {
    const QString term = lexi::TrimSpaces(fields[lexi::kTermField]);
    if (term.isEmpty() || lexi::TrimSpaces(fields[lexi::kDefinitionField]).isEmpty())
        return;  // asked for first
    if (lexi::CheckFieldsForAccept(fields)) return;
    QStringList refs;
    QString stored = lexi::TrimSpaces(fields[lexi::kDefinitionField]) + u' ';
    for (int k = lexi::kFirstXRefField; k < lexi::kFieldCount; ++k) {
        const QString x = lexi::TrimSpaces(fields[k]);
        if (x.isEmpty()) continue;
        stored += u'{' + x + u'}';
        refs << x;
    }
    stored = lexi::TrimSpaces(stored);

    QVector<lexi::GlossaryItem> items(1);
    items.push_back(lexi::GlossaryItem{QStringLiteral("first neighbour"), QStringLiteral(" !"), 0});
    items.push_back(lexi::GlossaryItem{stored, u' ' + term, 0});
    items.push_back(lexi::GlossaryItem{QStringLiteral("last neighbour"), QString(u' ') + QChar(0xFF), 0});
    const QByteArray file = lexi::AlphabetizedGlossary(items, lexi::gDefaultPrefs);
    const lexi::ParsedGlossary parsed = lexi::ParseGlossary(file);
    const QString what = Show(term) + QStringLiteral(" - ") + Show(stored);
    FUZZ_CHECK(parsed.items.size() == 4 && !parsed.stoppedEarly,
               QStringLiteral("accepted, but read back as %1 items: ").arg(parsed.items.size() - 1) + what);
    // The three items come back, in whatever order the save put them.
    auto pairs = [](const QVector<lexi::GlossaryItem>& v) {
        QStringList out;
        for (qsizetype k = 1; k < v.size(); ++k) out << v[k].term() + QChar(0) + v[k].definition();
        out.sort();
        return out;
    };
    FUZZ_CHECK(pairs(parsed.items) == pairs(items), QStringLiteral("accepted ") + what +
                                                        QStringLiteral(" read back as ") +
                                                        Show(pairs(parsed.items).join(u'|')));
    const QStringList got = lexi::RemoveCrossReferences(stored).refs;
    FUZZ_CHECK(got == refs, QStringLiteral("cross-references ") + refs.join(u'|') +
                                QStringLiteral(" read back as ") + got.join(u'|'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static AnsweringPlatform* platform = [] {
        auto* p = new AnsweringPlatform;  // lives as long as the run
        lexi::SetPlatform(p);
        return p;
    }();
    lexi::ResetState();
    const int field = (data[0] & 7) % lexi::kFieldCount;
    const lexi::FieldSwitches sw{bool(data[0] & 8), bool(data[0] & 16)};
    const bool warningOn = data[0] & 32;
    const auto editCue = lexi::EditCue(qMin(data[0] >> 6, 2));
    platform->answers = data[3];
    platform->asked = 0;

    QVector<QString> texts;
    for (const QByteArray& piece : lexifuzz::Bytes(data + 4, size - 4).split('\0')) texts << Decode(piece);
    while (texts.size() < 2 + lexi::kFieldCount - 1) texts << QString();
    const lexi::BoxState box{texts[0], data[1], data[2]};

    const lexi::FieldEdit pasted = lexi::FilterPastedText(field, texts[1], box, sw);
    CheckEdit(pasted, field, box, sw, "pasted");
    CheckEdit(lexi::FilterTypedText(field, texts[1], box, sw), field, box, sw, "typed");

    const lexi::ParenthesesCheck paren =
        lexi::CheckParentheses(field, pasted.text, false, warningOn, editCue);
    if (!paren.changed) FUZZ_CHECK(paren.text == pasted.text, Show(paren.text));
    FUZZ_CHECK(paren.text.count(u'(') <= pasted.text.count(u'('), Show(paren.text));

    std::array<QString, lexi::kFieldCount> fields;
    for (int k = 0, t = 2; k < lexi::kFieldCount; ++k) fields[k] = k == field ? paren.text : texts[t++];
    CheckAccepted(fields);
    return 0;
}
