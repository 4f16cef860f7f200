#include "fieldrules.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <climits>

#include "ports.h"
#include "state.h"
#include "text.h"

namespace lexi {

// ---- fields ----

FieldKind KindOfField(int field) {
    if (field == kTermField) return FieldKind::Term;
    if (field == kDefinitionField) return FieldKind::Definition;
    return FieldKind::CrossReference;
}

QString FieldKindName(int field) {
    switch (KindOfField(field)) {
        case FieldKind::Term:
            return QStringLiteral("TERM");
        case FieldKind::Definition:
            return QStringLiteral("DEFINITION");
        case FieldKind::CrossReference:
            break;
    }
    return QStringLiteral("CROSS-REFERENCE");
}

QString FieldEditorTitle(int field) { return FieldKindName(field) + QStringLiteral(" EDITOR"); }

int TypingLimit(int field) {
    switch (KindOfField(field)) {
        case FieldKind::Term:
            return kTermTypingLimit;
        case FieldKind::Definition:
            return 0;
        case FieldKind::CrossReference:
            break;
    }
    return kXRefTypingLimit;
}

// ---- typing and pasting ----

namespace {

QString TermBracesMessage() {
    return QStringLiteral("CURLY-BRACES CANNOT BE USED WITHIN A TERM.") + gCRLF + gCRLF +
           QStringLiteral("Curly-braces are reserved to bracket cross-references.");
}

QString DefinitionBracesMessage() {
    return QStringLiteral("CURLY-BRACES CANNOT BE KEYED INTO A DEFINITION.") + gCRLF + gCRLF +
           QStringLiteral("Single curly-braces, { and }, are reserved to bracket cross-references.") + gCRLF +
           gCRLF +
           QStringLiteral(
               "Use the {{ or }} button to insert double curly-braces into a Definition.  The double braces "
               "will be converted to single braces for normal viewing and printing.  They will remain "
               "within the Definition.") +
           gCRLF + gCRLF + QStringLiteral("Press F4 to trigger the {{ button.") + gCRLF +
           QStringLiteral("Press F5 to trigger the }} button.");
}

QString XRefBracesMessage() {
    return QStringLiteral("CURLY-BRACES CANNOT BE KEYED INTO A CROSS-REFERENCE.") + gCRLF + gCRLF +
           QStringLiteral("The final cross-reference will be bracketed in curly-braces automatically.");
}

QString BracesMessage(int field) {
    switch (KindOfField(field)) {
        case FieldKind::Term:
            return TermBracesMessage();
        case FieldKind::Definition:
            return DefinitionBracesMessage();
        case FieldKind::CrossReference:
            break;
    }
    return XRefBracesMessage();
}

bool IsBrace(QChar c) { return c == u'{' || c == u'}'; }

bool IsControl(QChar ch) {
    const char16_t c = ch.unicode();
    return c < 32 || (c >= 127 && c < 160) || c == 0x2028 || c == 0x2029;
}

// The letter case a field gives a character as it is typed: only A to Z change, so that what
// the owner types is never turned into a letter the file cannot hold.
QChar CasedForField(int field, QChar c, const FieldSwitches& switches) {
    const char16_t u = c.unicode();
    switch (KindOfField(field)) {
        case FieldKind::Term:
            if (!switches.permitLowerCase && u >= u'a' && u <= u'z') return QChar(char16_t(u - 32));
            break;
        case FieldKind::Definition:
            break;
        case FieldKind::CrossReference:
            if (u >= u'A' && u <= u'Z') return QChar(char16_t(u + 32));
            break;
    }
    return c;
}

// The selection made to lie within the text.
struct Span {
    int start = 0;
    int length = 0;
};

Span SelectionOf(const BoxState& box) {
    const int size = int(box.text.size());
    const int start = qBound(0, box.selectionStart, size);
    return Span{start, qBound(0, box.selectionLength, size - start)};
}

// How many characters may replace the selection: up to the limit, and never so many that a
// text already longer than the limit (a stored one) grows.
int Room(int field, const BoxState& box, Span sel) {
    const int limit = TypingLimit(field);
    if (limit <= 0) return INT_MAX;
    const int selected = CharacterCount(QStringView(box.text).mid(sel.start, sel.length));
    const int rest = CharacterCount(box.text) - selected;
    return qMax(limit - rest, selected);
}

FieldEdit Refusal(const BoxState& box, Span sel) {
    FieldEdit e;
    e.outcome = EditOutcome::Refused;
    e.text = box.text;
    e.caret = sel.start + sel.length;
    return e;
}

FieldEdit Insertion(const BoxState& box, Span sel, QString inserted, bool changed) {
    FieldEdit e;
    e.outcome = changed ? EditOutcome::Changed : EditOutcome::AsTyped;
    e.text = box.text;
    e.text.replace(sel.start, sel.length, inserted);
    e.caret = sel.start + int(inserted.size());
    e.inserted = std::move(inserted);
    return e;
}

}  // namespace

FieldSwitches CurrentFieldSwitches(bool insertingBraces) {
    return FieldSwitches{gEditSwitches[2], insertingBraces};
}

FieldEdit FilterTypedText(int field, QStringView typed, const BoxState& box, const FieldSwitches& switches) {
    const Span sel = SelectionOf(box);
    const bool bracesPass = KindOfField(field) == FieldKind::Definition && switches.insertingBraces;
    if (typed.isEmpty()) return Refusal(box, sel);
    QString inserted;
    inserted.reserve(typed.size());
    for (QChar c : typed) {
        if (IsControl(c)) return Refusal(box, sel);
        if (IsBrace(c) && !bracesPass) {
            FieldEdit e = Refusal(box, sel);
            e.message = BracesMessage(field);
            return e;
        }
        inserted += CasedForField(field, c, switches);
    }
    if (CharacterCount(inserted) > Room(field, box, sel)) {
        FieldEdit e = Refusal(box, sel);
        e.beep = true;
        return e;
    }
    const bool changed = inserted != typed;
    return Insertion(box, sel, std::move(inserted), changed);
}

QString TextTypedByKey(QStringView text, Qt::KeyboardModifiers modifiers, bool altGrIsCtrlAlt) {
    if (text.isEmpty()) return QString();
    for (QChar c : text)
        if (IsControl(c)) return QString();
    const Qt::KeyboardModifiers commands =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (commands == Qt::NoModifier) return text.toString();
    if (altGrIsCtrlAlt && commands == (Qt::ControlModifier | Qt::AltModifier)) return text.toString();
    return QString();
}

FieldEdit FilterPastedText(int field, QStringView pasted, const BoxState& box,
                           const FieldSwitches& switches) {
    const Span sel = SelectionOf(box);
    const bool bracesPass = KindOfField(field) == FieldKind::Definition && switches.insertingBraces;
    QString inserted;
    inserted.reserve(pasted.size());
    bool bracesLeftOut = false;
    for (QChar c : pasted) {
        if (IsBrace(c) && !bracesPass) {
            bracesLeftOut = true;
            continue;
        }
        inserted += IsControl(c) ? QChar(u' ') : CasedForField(field, c, switches);
    }
    bool cut = false;
    const int room = Room(field, box, sel);
    if (CharacterCount(inserted) > room) {
        inserted = FirstCharacters(inserted, room);
        cut = true;
    }
    FieldEdit e = inserted.isEmpty() ? Refusal(box, sel) : Insertion(box, sel, inserted, inserted != pasted);
    e.beep = cut;
    if (bracesLeftOut) e.message = BracesMessage(field);
    return e;
}

void ShowFieldMessage(int field, const QString& text) {
    MsgBox(text, FieldEditorTitle(field), MsgButtons::Ok, MsgIcon::Exclamation);
}

// ---- braces buttons, F4 and F5 ----

QString BracesText(int button) { return button == 0 ? QStringLiteral("{{") : QStringLiteral("}}"); }

int BracesButtonForKey(int key, EditCue editCue) {
    if (editCue == EditCue::Delete) return -1;
    if (key == Qt::Key_F4) return 0;
    if (key == Qt::Key_F5) return 1;
    return -1;
}

FieldEdit InsertBraces(int button, const BoxState& definition) {
    return FilterTypedText(kDefinitionField, BracesText(button), definition, FieldSwitches{false, true});
}

// ---- Force upper-case ----

QString ForceUpperCase(QStringView term) { return FoldUpper(term); }

bool HasLowerCase(QStringView term) { return FoldUpper(term) != term; }

// ---- parentheses check ----

namespace {

QString AcronymQuestion(const QString& group) {
    return QStringLiteral("TEXT WITHIN PARENTHESES WILL BE TREATED AS AN ") + gCRLF +
           QStringLiteral("ACRONYM IF IT IS LESS THAN NINE CHARACTERS LONG.") + gCRLF + gCRLF +
           QStringLiteral("Use [square brackets] to enclose short comments or acronyms") + gCRLF +
           QStringLiteral("that are not appear in the Acronym list.") + gCRLF + gCRLF +
           QStringLiteral("ACCEPT '") + group + QStringLiteral("' FOR INCLUSION IN THE LIST") + gCRLF +
           QStringLiteral("OF ACRONYMS?");
}

}  // namespace

ParenthesesCheck CheckParentheses(int field, const QString& text, bool alreadyChecked, bool warningOn,
                                  EditCue editCue) {
    ParenthesesCheck out;
    out.text = text;
    out.checked = alreadyChecked;
    if (editCue == EditCue::Delete || alreadyChecked || !warningOn) return out;

    QString& t = out.text;
    bool found = false;
    qsizetype start = 0;
    for (;;) {
        qsizetype p = t.indexOf(u'(', start);
        if (p < 0) break;
        // The innermost group before the first ")".
        qsizetype c = t.indexOf(u')', p + 1);
        for (;;) {
            if (c <= p + 1) break;
            const qsizetype inner = t.indexOf(u'(', p + 1);
            if (inner < 0 || inner >= c) break;
            p = inner;
        }
        const qsizetype q = p + 1;
        // An unclosed "(" or an empty "()" ends the check; what follows is not examined.
        if (c < 0 || c == q) break;
        const QString group = FoldUpper(QStringView(t).mid(q, c - q));
        found = true;
        const MsgAnswer answer =
            group.size() <= gMaxAcronymLen
                ? MsgBox(AcronymQuestion(group), FieldEditorTitle(field), MsgButtons::YesNo,
                         MsgIcon::Question, MsgAnswer::Yes, MsgAnswer::Cancel)
                : MsgAnswer::Yes;
        if (answer == MsgAnswer::Cancel) {
            out.withdrawn = true;
            return out;
        }
        if (answer == MsgAnswer::No) {
            const QString after = TrimSpaces(QStringView(t).mid(c + 1));
            if (p == 0) {
                t = after;
                start = 0;
            } else {
                const QString before = TrimSpaces(QStringView(t).left(p));
                t = before + u' ' + after;
                // On at the text that followed the group, which now stands after the joining
                // space: a group right behind the removed one is examined too.
                start = before.size() + 1;
            }
            out.changed = true;
            continue;
        }
        start = c;
    }
    out.checked = found;
    return out;
}

// ---- Accept ----

namespace {

const QString kCannotAccept = QStringLiteral(" CANNOT ACCEPT");

// "THE TERM", "THE DEFINITION", "CROSS-REFERENCE 2".
QString FieldPhrase(int field) {
    switch (KindOfField(field)) {
        case FieldKind::Term:
            return QStringLiteral("THE TERM");
        case FieldKind::Definition:
            return QStringLiteral("THE DEFINITION");
        case FieldKind::CrossReference:
            break;
    }
    return QStringLiteral("CROSS-REFERENCE ") + QString::number(field - kFirstXRefField + 1);
}

FieldProblem Problem(int field, qsizetype position, const QString& text, qsizetype length = 1) {
    return FieldProblem{field, int(position), text, kCannotAccept, int(length)};
}

// The number, counted from 1 in whole characters, of the character at position i.
qsizetype CharacterNumber(QStringView text, qsizetype i) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype number = 1;
    for (qsizetype b = finder.toNextBoundary(); b > 0 && b <= i; b = finder.toNextBoundary()) ++number;
    return number;
}

bool IsLineBreak(QChar ch) {
    const char16_t c = ch.unicode();
    return c == 10 || c == 13 || c == 26 || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool InCp1252(QChar c) {
    // ASCII and the Latin-1 letters and signs are the set's own, without asking the encoder.
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || c == u'?') return true;
    return EncodeCp1252(QStringView(&c, 1)).at(0) != '?';
}

// A whole character as the messages name it: the character in quotes, then its code points,
// "'\u03a9' (U+03A9)", "'e\u0301' (U+0065 U+0301)"; one that cannot be shown (a half of a
// pair standing alone, a control or format character) by its code point alone.
QString CharacterName(QStringView character) {
    QStringList codes;
    QList<char32_t> points;
    for (qsizetype k = 0; k < character.size(); ++k) {
        char32_t code = character[k].unicode();
        // A half standing alone is named as it is, not as the replacement character.
        if (character[k].isHighSurrogate() && k + 1 < character.size() && character[k + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(character[k], character[k + 1]);
            ++k;
        }
        points << code;
        codes << QStringLiteral("U+") + QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
    }
    const bool shown =
        !points.isEmpty() && !QChar::isSurrogate(points.first()) && QChar::isPrint(points.first());
    if (!shown) return codes.join(u' ');
    return u'\'' + character.toString() + QStringLiteral("' (") + codes.join(u' ') + u')';
}

// The characters every field must be able to carry into the file.
std::optional<FieldProblem> CheckFileCharacters(int field, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsLineBreak(text[i]))
            return Problem(
                field, i,
                QStringLiteral("CANNOT ACCEPT: ") + FieldPhrase(field) +
                    QStringLiteral(" HOLDS A LINE BREAK AT CHARACTER ") +
                    QString::number(CharacterNumber(text, i)) + u'.' + gCRLF + gCRLF +
                    QStringLiteral("Each item is one line of the glossary file; a line break would split "
                                   "it.  Replace the line break with a space."));
    }
    // A UTF-8 glossary holds every character, but not half of one.
    for (qsizetype i = 0; GlossaryEncoding() == TextEncoding::Utf8 && i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isSurrogate()) continue;
        return Problem(
            field, i,
            QStringLiteral("CANNOT ACCEPT: ") + FieldPhrase(field) + QStringLiteral(" HOLDS THE CHARACTER ") +
                CharacterName(text.mid(i, 1)) + QStringLiteral(" AT CHARACTER ") +
                QString::number(CharacterNumber(text, i)) + u'.' + gCRLF + gCRLF +
                QStringLiteral("It is half of a character written in two halves, which no file "
                               "can hold alone; it would be saved as a question mark.  Remove it."),
            1);
    }
    for (qsizetype i = 0; GlossaryEncoding() == TextEncoding::Windows1252 && i < text.size(); ++i) {
        if (InCp1252(text[i])) continue;
        const CharacterSpan whole = WholeCharacterAt(text, i);
        return Problem(
            field, whole.start,
            QStringLiteral("CANNOT ACCEPT: ") + FieldPhrase(field) + QStringLiteral(" HOLDS THE CHARACTER ") +
                CharacterName(text.mid(whole.start, whole.length)) + QStringLiteral(" AT CHARACTER ") +
                QString::number(CharacterNumber(text, whole.start)) + u'.' + gCRLF + gCRLF +
                QStringLiteral("The glossary file is written in the Windows-1252 character set, which "
                               "cannot hold this character; it would be saved as a question mark.  "
                               "Replace it with a character of the set.  Or convert the glossary to Unicode "
                               "(Glossary, Edit..., Convert to Unicode.), whose files hold every character."),
            whole.length);
    }
    return std::nullopt;
}

}  // namespace

CharacterSpan WholeCharacterAt(QStringView text, qsizetype i) {
    if (i < 0 || i >= text.size()) return CharacterSpan{qBound(qsizetype(0), i, text.size()), 0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(i);
    const qsizetype start = finder.isAtBoundary() ? i : finder.toPreviousBoundary();
    finder.setPosition(start);
    qsizetype end = finder.toNextBoundary();
    if (end <= start) end = start + 1;
    return CharacterSpan{start, end - start};
}

std::optional<FieldProblem> CheckTermForAccept(QStringView term) {
    if (auto p = CheckFileCharacters(kTermField, term)) return p;
    // Typing never lets a brace into a term; one that came another way (a stored term, a key
    // that slipped past the rules) is refused here too: braces bracket cross-references, and
    // no cross-reference could name such a term.
    for (qsizetype i = 0; i < term.size(); ++i)
        if (IsBrace(term[i]))
            return Problem(kTermField, i,
                           QStringLiteral("CANNOT ACCEPT: THE TERM HOLDS A CURLY-BRACE AT CHARACTER ") +
                               QString::number(CharacterNumber(term, i)) + u'.' + gCRLF + gCRLF +
                               QStringLiteral("Curly-braces are reserved to bracket cross-references.  "
                                              "Delete the brace."));
    // The file holds the term trimmed; only a separator within that text splits the line.
    qsizetype lead = 0;
    while (lead < term.size() && term[lead] == u' ') ++lead;
    const QString trimmed = TrimSpaces(term);
    const qsizetype inner = trimmed.indexOf(u" - ");
    if (inner >= 0)
        return Problem(
            kTermField, lead + inner,
            QStringLiteral("CANNOT ACCEPT: THE TERM CONTAINS \" - \" AT CHARACTER ") +
                QString::number(lead + inner + 1) + u'.' + gCRLF + gCRLF +
                QStringLiteral("In the glossary file a space, a hyphen and a space separate the Term "
                               "from its Definition, so this Term would be split there when the file "
                               "is read again.  Write the hyphen without a space on one side, or use "
                               "another character."));
    if (trimmed.endsWith(u" -"))
        return Problem(
            kTermField, lead + trimmed.size() - 1,
            QStringLiteral("CANNOT ACCEPT: THE TERM ENDS IN \" -\".") + gCRLF + gCRLF +
                QStringLiteral("In the glossary file the Term is followed by \" - \" and its Definition, "
                               "so the hyphen would be read as the separator and become part of the "
                               "Definition.  Remove the hyphen or the space before it."));
    return std::nullopt;
}

std::optional<FieldProblem> CheckDefinitionForAccept(QStringView definition) {
    if (auto p = CheckFileCharacters(kDefinitionField, definition)) return p;
    for (qsizetype i = 0; i < definition.size();) {
        const QChar c = definition[i];
        if (!IsBrace(c)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < definition.size() && definition[end] == c) ++end;
        if ((end - i) % 2 != 0)
            return Problem(
                kDefinitionField, end - 1,
                QStringLiteral("CANNOT ACCEPT: THE DEFINITION HOLDS A SINGLE CURLY-BRACE, ") + c +
                    QStringLiteral(", AT CHARACTER ") + QString::number(end) + u'.' + gCRLF + gCRLF +
                    QStringLiteral("Curly-braces within a Definition must come in doubled pairs, {{ or "
                                   "}}; a single brace would be read as the start or the end of a "
                                   "cross-reference.  Delete the single brace, or use the {{ and }} "
                                   "buttons."));
        i = end;
    }
    return std::nullopt;
}

std::optional<FieldProblem> CheckXRefForAccept(int field, QStringView xref) {
    if (auto p = CheckFileCharacters(field, xref)) return p;
    for (qsizetype i = 0; i < xref.size(); ++i)
        if (IsBrace(xref[i]))
            return Problem(field, i,
                           QStringLiteral("CANNOT ACCEPT: ") + FieldPhrase(field) +
                               QStringLiteral(" HOLDS A CURLY-BRACE AT CHARACTER ") + QString::number(i + 1) +
                               u'.' + gCRLF + gCRLF +
                               QStringLiteral("The final cross-reference will be bracketed in curly-braces "
                                              "automatically; a brace within it would break the "
                                              "cross-reference.  Delete the brace."));
    return std::nullopt;
}

std::optional<FieldProblem> CheckFieldsForAccept(const std::array<QString, kFieldCount>& fields) {
    if (auto p = CheckTermForAccept(fields[kTermField])) return p;
    if (auto p = CheckDefinitionForAccept(fields[kDefinitionField])) return p;
    for (int f = kFirstXRefField; f < kFieldCount; ++f)
        if (auto p = CheckXRefForAccept(f, fields[f])) return p;
    return std::nullopt;
}

void ShowFieldProblem(const FieldProblem& problem) {
    Beep();
    MsgBox(problem.text, problem.title, MsgButtons::Ok, MsgIcon::Stop);
}

}  // namespace lexi
