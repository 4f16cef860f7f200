#include "importer.h"

#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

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

// The text of UTF-8 bytes without a byte-order mark; nullopt when they are not UTF-8, with the
// line of the first bad byte.
std::optional<QString> DecodeUtf8(QByteArrayView bytes, int* badLine) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (!decode.hasError()) return text;
    // The first byte sequence that does not decode: the line it is on.
    const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
    *badLine = 1 + int(QStringView(text).left(bad < 0 ? text.size() : bad).count(u'\n'));
    return std::nullopt;
}

// A message of the editor as one line of the report.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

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

bool IsBlankRecord(const QStringList& fields) { return fields.size() == 1 && fields[0].isEmpty(); }

ImportFile ReadCsv(const QString& text) {
    ImportFile out;
    qsizetype i = 0;
    int line = 1;
    const qsizetype n = text.size();
    bool first = true;
    while (i < n) {
        const int recordLine = line;
        QStringList fields;
        QString field;
        bool recordEnded = false;
        while (!recordEnded) {
            if (i < n && text[i] == u'"') {
                // A quoted field: "" is a quote; commas and line breaks are the field's own.
                const int quoteLine = line;
                ++i;
                for (;;) {
                    // The text up to the next quote goes in as one piece.
                    const qsizetype quote = text.indexOf(u'"', i);
                    if (quote < 0) {
                        out.error = QStringLiteral("the quoted field that begins here is never closed");
                        out.errorLine = quoteLine;
                        return out;
                    }
                    const QStringView piece = QStringView(text).sliced(i, quote - i);
                    line += int(piece.count(u'\n'));
                    field += piece;
                    i = quote + 1;
                    if (i < n && text[i] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                    out.error = QStringLiteral(
                        "text follows a closing quote (a quote within a field is written twice)");
                    out.errorLine = line;
                    return out;
                }
            } else {
                const qsizetype from = i;
                while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                    if (text[i] == u'"') {
                        out.error = QStringLiteral("a quote within a field that is not in quotes");
                        out.errorLine = line;
                        return out;
                    }
                    ++i;
                }
                field = QStringView(text).sliced(from, i - from).toString();
            }
            fields << field;
            field.clear();
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            // The record's end: CR LF, LF, a lone CR, or the end of the file.
            if (i < n && text[i] == u'\r') ++i;
            if (i < n && text[i] == u'\n') ++i;
            ++line;
            recordEnded = true;
        }
        const bool header = first && IsHeader(fields);
        first = false;
        if (header || IsBlankRecord(fields)) continue;
        out.rows << RowOfFields(recordLine, fields, QStringLiteral("CSV"));
    }
    return out;
}

ImportFile ReadTsv(const QString& text) {
    ImportFile out;
    const QStringList lines = text.split(u'\n');
    for (int k = 0; k < lines.size(); ++k) {
        QString l = lines[k];
        if (l.endsWith(u'\r')) l.chop(1);
        if (l.isEmpty()) continue;
        const QStringList fields = l.split(u'\t');
        if (k == 0 && IsHeader(fields)) continue;
        out.rows << RowOfFields(k + 1, fields, QStringLiteral("TSV"));
    }
    return out;
}

// TBX-Basic in DCA style: one conceptEntry a row; its crossReference refs, the definition of
// its first langSec and the term of the first termSec that is not an acronym.
ImportFile ReadTbx(QByteArrayView bytes) {
    ImportFile out;
    QXmlStreamReader xml(bytes.toByteArray());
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
                out.rows << *entry;
                entry.reset();
            }
        }
    }
    if (xml.hasError()) {
        out.error = xml.errorString();
        out.errorLine = int(xml.lineNumber());
        out.rows.clear();
    }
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
        control =
            control || c.unicode() < 32 || c.unicode() == 127 || c == QChar(0x2028) || c == QChar(0x2029);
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

ImportFile ReadImportFile(ImportFormat format, QByteArrayView bytes) {
    if (format == ImportFormat::Tbx) return ReadTbx(bytes);
    int badLine = 0;
    const std::optional<QString> text = DecodeUtf8(bytes, &badLine);
    if (!text) {
        ImportFile out;
        out.error = QStringLiteral("the file is not UTF-8 text");
        out.errorLine = badLine;
        return out;
    }
    ImportFile out = format == ImportFormat::Csv ? ReadCsv(*text) : ReadTsv(*text);
    if (!out.error.isEmpty()) out.rows.clear();  // half a file imports nothing
    return out;
}

CheckedRow CheckImportRow(const ImportRow& row, bool permitLowerCase) {
    CheckedRow out;
    out.line = row.line;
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
    out.draft = ItemDraft{term, ComposeStoredDefinition(definition, refs)};
    return out;
}

int ExistingTermCount(const QVector<GlossaryItem>& items, const QVector<CheckedRow>& rows) {
    QSet<QString> terms;
    for (int i = 1; i < items.size(); ++i) terms.insert(TermKey(items[i].term()));
    int n = 0;
    for (const CheckedRow& r : rows)
        if (r.draft && terms.contains(TermKey(r.draft->term))) ++n;
    return n;
}

ImportPlan PlanImport(const QVector<GlossaryItem>& items, const QVector<CheckedRow>& rows,
                      DuplicateChoice choice) {
    ImportPlan plan;
    plan.items = items;
    QHash<QString, int> existing;  // the first item of each term that was there before
    for (int i = int(items.size()) - 1; i >= 1; --i) existing.insert(TermKey(items[i].term()), i);
    auto note = [&plan](int line, const QString& text) { plan.notes.push_back({line, text}); };
    for (const CheckedRow& r : rows) {
        for (const QString& c : r.changes) note(r.line, c);
        if (!r.draft) {
            note(r.line, QStringLiteral("left out: ") + r.refusal);
            ++plan.leftOut;
            continue;
        }
        const auto there = existing.constFind(TermKey(r.draft->term));
        if (there != existing.constEnd() && choice != DuplicateChoice::KeepBoth) {
            if (choice == DuplicateChoice::KeepExisting) {
                note(r.line, QStringLiteral("left out: the glossary has the term ") + r.draft->term +
                                 QStringLiteral(" already, kept as it is"));
                ++plan.leftOut;
            } else {
                ReviseItem(plan.items, *there, *r.draft);
                note(r.line, QStringLiteral("replaced the item ") + r.draft->term +
                                 QStringLiteral(" of the glossary"));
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
            note(r.line, QStringLiteral("added beside the item ") + r.draft->term +
                             QStringLiteral(" of the glossary"));
        ComposeItem(plan.items, *r.draft);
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
