#pragma once
// Cross-references in a definition: "{target}" written in single braces; "{{" and "}}" are
// literal braces and never open or close one. The display removes them; the term editor splits
// a stored definition into its text and references and composes it again.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

namespace lexi {

// The next single brace ch at or after from, pairs being counted from from on; a doubled one
// is stepped over. -1 when there is none.
qsizetype FindSingle(QStringView s, QChar ch, qsizetype from);

struct PreparedDefinition {
    QString text;       // the definition as displayed
    QStringList refs;   // the non-empty texts between the braces, in text order (raw)
    int emptyRefs = 0;  // the "{}" removed, which name nothing
};

// Removes every {..} cross-reference from the text (collecting the references), as the
// display does for cross-reference modes 0 and 1. The two sides of a removed reference are
// joined with one blank, except that a reference at the very start leaves the rest trimmed
// (unless alwaysJoin, as the gathered bookmarks text does). An opening brace without a
// closing one ends the processing and the rest of the text stays as it is.
PreparedDefinition RemoveCrossReferences(QString text, bool alwaysJoin = false);

// The row of the all-terms list (listXRef) that a cross-reference written as raw (the text
// between its braces, blanks kept) lands on, as the F-keys find it: the first term that begins
// with its trimmed text, compared over raw's whole length, or the nearest row when none does.
// -1 when the list is empty.
int CrossReferenceRow(const QString& raw);

// The rows CrossReferenceRow gives each of many cross-references, all found at once: each
// different text keyed once, the keys put in order and the list walked once from its top.
// The texts are the glossary's own bytes (in its encoding) or characters.
QVector<int> CrossReferenceRows(const QVector<QByteArrayView>& raws);
QVector<int> CrossReferenceRows(const QStringList& raws);

// A stored definition split as the term editor shows it: the text without its cross-references
// (doubled braces kept), the first four cross-references, and those beyond the fourth.
struct SplitDefinition {
    QString text;
    QStringList xrefs;
    QStringList beyondFour;
};
SplitDefinition SplitStoredDefinition(const QString& stored);
// The stored form: the trimmed text, one space, then each non-empty trimmed cross-reference in
// single braces; the whole trimmed.
QString ComposeStoredDefinition(const QString& text, const QStringList& xrefs);

// An item as plain text for the clipboard: "TERM - definition", the definition without its
// cross-references and with doubled braces made single, then " See also: A; B." naming the
// cross-references in text order, trimmed, empty ones left out.
QString PlainTextOfItem(QStringView term, const QString& definition);

}  // namespace lexi
