// The cross-reference check's window and the import of items.

#include <QFile>
#include <QFileDialog>

#include "core/fieldrules.h"
#include "core/gathered.h"
#include "core/importer.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/state.h"
#include "lexicheck.h"
#include "lexivorn.h"
#include "ui/sortedlistview.h"

namespace lexi {

namespace {
const QString kImportTitle = QStringLiteral(" IMPORT ITEMS");
// The most rows of the import's report a message box lists; the summary counts them all.
constexpr int kReportRowsShown = 40;
}  // namespace

void LexiVorn::openCheckWindow() {
    if (!gGlossaryLoaded) return;
    withdrawAbout();
    if (mCheckWindow) {
        mCheckWindow->refresh();
    } else {
        mCheckWindow = new LexiCheck(this, [this](int item) { showCheckedItem(item); });
        mCheckWindow->show();
    }
    mCheckWindow->raise();
    mCheckWindow->activateWindow();
}

void LexiVorn::showCheckedItem(int item) {
    if (item <= 0 || item >= gItems.size()) return;
    listTerms->setSelectedRow(gItems[item].row);
    showCurrentTerm();
    if (gEditMode)
        openTermEditor(EditCue::Revise);
    else
        activateWindow();
}

void LexiVorn::importItems() {
    if (gReadOnlyMode || !gGlossaryLoaded) return;
    withdrawAbout();
    // Imported items are revisions like the editor's: they are made in edit mode and saved by
    // Finished.
    if (!gEditMode) glosEdit();
    if (!gEditMode) return;
    const QString path =
        chooseImportFile
            ? chooseImportFile()
            : QFileDialog::getOpenFileName(
                  this, QStringLiteral("Import items"), QString(),
                  QStringLiteral(
                      "Spreadsheet or terminology files (*.csv *.tsv *.tab *.tbx *.xml);;All files (*)"));
    if (path.isEmpty()) return;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        Beep();
        MsgBox(QStringLiteral("File ") + path + QStringLiteral(" cannot be read: ") + file.errorString(),
               kImportTitle, MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    const ImportFile read = ReadImportFile(ImportFormatOf(path, bytes), bytes);
    if (!read.error.isEmpty()) {
        Beep();
        MsgBox(QStringLiteral("Line ") + QString::number(read.errorLine) + QStringLiteral(" of ") + path +
                   QStringLiteral(": ") + read.error + u'.' + gCRLF + gCRLF +
                   QStringLiteral("Nothing was imported."),
               kImportTitle, MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    QVector<CheckedRow> rows;
    rows.reserve(read.rows.size());
    const bool permitLowerCase = CurrentFieldSwitches().permitLowerCase;
    for (const ImportRow& r : read.rows) rows << CheckImportRow(r, permitLowerCase);
    DuplicateChoice choice = DuplicateChoice::KeepExisting;
    if (const int existing = ExistingTermCount(gItems, rows); existing > 0) {
        // Esc keeps every item of the glossary as it is: the rows left out are in the report.
        MessageRequest q;
        q.text = FormatCount(existing) +
                 (existing == 1 ? QStringLiteral(" imported term is in the glossary already.")
                                : QStringLiteral(" imported terms are in the glossary already.")) +
                 gCRLF + gCRLF + QStringLiteral("Yes: replace the glossary's items with the imported ones.") +
                 gCRLF + QStringLiteral("No: keep both, the glossary's items and the imported ones.") +
                 gCRLF + QStringLiteral("Cancel: keep the glossary's items and leave the imported ones out.");
        q.title = kImportTitle;
        q.buttons = MsgButtons::YesNoCancel;
        q.icon = MsgIcon::Question;
        q.defaultButton = MsgAnswer::Cancel;
        q.escapeAnswer = MsgAnswer::Cancel;
        Beep();
        const MsgAnswer a = platform().messageBox(q);
        choice = a == MsgAnswer::Yes  ? DuplicateChoice::Replace
                 : a == MsgAnswer::No ? DuplicateChoice::KeepBoth
                                      : DuplicateChoice::KeepExisting;
    }
    ImportPlan plan = PlanImport(gItems, rows, choice);
    QString report = ImportSummary(plan);
    for (int k = 0; k < plan.notes.size() && k < kReportRowsShown; ++k)
        report += gCRLF + NoteLine(plan.notes[k]);
    if (plan.notes.size() > kReportRowsShown)
        report += gCRLF + QStringLiteral("... and ") +
                  FormatCount(int(plan.notes.size()) - kReportRowsShown) + QStringLiteral(" more rows.");
    if (plan.added + plan.replaced > 0) {
        if (const QString refusal = AcceptImport(plan); !refusal.isEmpty()) {
            Beep();
            MsgBox(refusal + gCRLF + gCRLF + QStringLiteral("Nothing was imported."), kImportTitle,
                   MsgButtons::Ok, MsgIcon::Stop);
            return;
        }
        gRevisionsPending = true;
        RebuildLists(OnRebuild::CloseEditor);
        showCurrentTerm();
        if (mCheckWindow) mCheckWindow->refresh();
    }
    MsgBox(report, kImportTitle, MsgButtons::Ok,
           plan.notes.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation);
}

}  // namespace lexi
