#pragma once
// Exporting the open glossary for other programs: CSV for spreadsheets, TSV for the glossary
// lists of translation tools, TBX-Basic (ISO 30042, DCA style) for terminology tools and one
// self-contained web page for readers. The items go out in the order of the terms list; every
// cross-reference lands where the display sends it (the same search of the all-terms list).
//
// In CSV, TSV and TBX the definition is written as the term editor's definition box holds it:
// the text without its cross-references, with "{{" and "}}" standing for a literal brace as in
// the data file, so that a file read back through the editor's rules gives the same item. The
// cross-references are every one the item holds (a fifth and later ones too), trimmed, empty
// ones left out. A tab (which the term editor never lets into an item) is written as a space in
// CSV and TSV. The web page shows the text as the reader sees it, braces undoubled.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace lexi {

enum class ExportFormat { Csv, Tsv, Tbx, Html };

// "csv", "tsv", "tbx" or "html" (as the command line and the file suffix give it).
std::optional<ExportFormat> ExportFormatNamed(QStringView name);
QString ExportFormatSuffix(ExportFormat format);

// The file and format an owner chose for an export.
struct ExportChoice {
    QString path;
    ExportFormat format = ExportFormat::Csv;
};

// What names the glossary in an export.
struct ExportHeader {
    QString title;
    QString credits;
    QString language = QStringLiteral("en");  // TBX and the page's lang
};

// The header of the glossary in gGlossaries[index]: its title and its credits (the credits
// text, or else the credits file's).
ExportHeader HeaderOfGlossary(int index);

// A stable id for each item (XML id and page anchor): "c" and the term, each character other
// than a letter or digit written as "_" and its code in hex; a term that several items share
// gets ".2", ".3", ... after the first in list order. Indexed by item (element 0 empty).
QVector<QString> ItemIds();

// Writes the export of gItems to out in pieces; false when a write failed.
bool WriteExport(ExportFormat format, const ExportHeader& header, QIODevice& out);

// The language tag must be one XML and TBX accept (letters, digits, hyphens: "en", "de-CH").
bool IsLanguageTag(QStringView tag);

// Why path may not receive an export, or an empty text: the program's own files (the data
// file, its back-up, journal, initialization, help and credits files, any initialization
// file of the program directory) are never replaced by one, nor the file being exported.
QString ExportRefusal(const QString& path, const QString& dataFilePath);

// Exports to path with the atomic writer; the refusal or failure as a sentence, or empty.
QString ExportToFile(ExportFormat format, const ExportHeader& header, const QString& path,
                     const QString& dataFilePath);

}  // namespace lexi
