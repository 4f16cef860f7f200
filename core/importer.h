#pragma once
// Importing items from other programs' files: CSV (RFC 4180, UTF-8 with or without a
// byte-order mark, the header "Term,Definition,See also"), TSV (term, tab, definition, tab,
// comment, as translation tools keep a glossary) and TBX-Basic. The readers take any bytes:
// a file they cannot read whole gives the line where it goes wrong and no row at all, so that
// nothing is imported from half a file. Every row then goes through the term editor's rules;
// a row they change or refuse is reported with its line, never dropped without a word.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

#include "itemchanges.h"
#include "state.h"

namespace lexi {

enum class ImportFormat { Csv, Tsv, Tbx };

// The format a file's name says (.csv, .tsv or .tab, .tbx or .xml), else what its first bytes
// look like: markup is TBX, a tab in the first line TSV, anything else CSV.
ImportFormat ImportFormatOf(const QString& fileName, QByteArrayView bytes);

// One row of an imported file: where it starts (line 1 is the first) and its fields as given.
struct ImportRow {
    int line = 0;
    QString term;
    QString definition;
    QStringList refs;  // "See also" split at "; "
    QString problem;   // the row's own shape is wrong (too many fields): it is refused

    // A row that the editor's rules take as it is, or change only in letter case (the common
    // case), is read straight into Windows-1252 bytes that all such rows of the file share, as
    // a loaded glossary's items share the file's bytes; term, definition and refs stay empty.
    struct Ready {
        GlossaryText term;            // trimmed, as given
        GlossaryText capitals;        // the same with a to z in capitals, when it has any
        GlossaryText stored;          // the definition, then its cross-references in braces
        std::uint64_t refsLowered{};  // bit k: cross-reference k + 1 had capitals
    };
    std::optional<Ready> ready;
};

}  // namespace lexi

// Nothing in a row points into the row itself: a list of rows grows without moving each one.
Q_DECLARE_TYPEINFO(lexi::ImportRow, Q_RELOCATABLE_TYPE);

namespace lexi {

struct ImportFile {
    QVector<ImportRow> rows;
    QString error;  // the file cannot be read: nothing of it is imported
    int errorLine = 0;
};

// A large file is read in parts on threads (see ReadTbxDirectly), with the rows and the fault
// one reading gives; parts 0 lets the file's size and the machine's cores say how many.
ImportFile ReadImportFile(ImportFormat format, QByteArrayView bytes, int parts = 0);

// The two readers of TBX that ReadImportFile uses, apart so that each can be held against the
// other. The direct one reads the form this program's export writes, straight from the bytes,
// and gives nothing for a file outside it; the other reads any XML with QXmlStreamReader.
// A large file is read by the direct one in parts on as many threads; parts 0 lets the file's
// size and the machine's cores say how many.
std::optional<ImportFile> ReadTbxDirectly(QByteArrayView bytes, int parts = 0);
ImportFile ReadTbxWithXmlReader(QByteArrayView bytes);

// What the editor's rules make of a row: the item, or why there is none, and what they changed.
struct CheckedRow {
    int line = 0;
    std::optional<GlossaryItem> item;
    QString refusal;
    QStringList changes;
};
CheckedRow CheckImportRow(const ImportRow& row, bool permitLowerCase);

// A term the glossary has already, letter case aside.
enum class DuplicateChoice { KeepExisting, Replace, KeepBoth };

struct ImportNote {
    int line = 0;
    QString text;
};

struct ImportPlan {
    QVector<GlossaryItem> items;  // the items after the import
    QVector<ImportNote> notes;    // every row refused, changed or left out, in line order
    int added = 0;
    int replaced = 0;
    int leftOut = 0;  // refused, or kept out as a term that is there already
};

// How many checked rows name a term that items have already.
int ExistingTermCount(const QVector<GlossaryItem>& items, const QVector<CheckedRow>& rows);

// The items after the import: new terms added at the end (up to kMaxItems), a term that is
// there already treated as choice says. A replaced item keeps its place.
ImportPlan PlanImport(const QVector<GlossaryItem>& items, const QVector<CheckedRow>& rows,
                      DuplicateChoice choice);

// "line 12: ..." for the report.
QString NoteLine(const ImportNote& note);
// "12 items added, 3 replaced, 2 rows left out."
QString ImportSummary(const ImportPlan& plan);

// The import made in gItems as one accepted change, journaled first (core/recovery.h). Empty
// when made; otherwise the refusal, and gItems is as it was.
QString AcceptImport(ImportPlan& plan);

}  // namespace lexi
