// Glossary > Export...: the save dialog with its choice of format, and the export.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/exchange.h"
#include "core/files.h"
#include "core/gathered.h"
#include "core/ports.h"
#include "core/state.h"
#include "lexivorn.h"

namespace lexi {

namespace {

const QString kExportTitle = QStringLiteral(" EXPORT");

struct FormatFilter {
    ExportFormat format;
    const char* filter;
};
const FormatFilter kFilters[] = {
    {ExportFormat::Csv, "CSV for spreadsheets (*.csv)"},
    {ExportFormat::Tsv, "TSV glossary for translation tools (*.tsv)"},
    {ExportFormat::Tbx, "TBX-Basic for terminology tools (*.tbx)"},
    {ExportFormat::Html, "Web page (*.html)"},
};

// The save dialog. The format is the one of the name's suffix when it has one of them,
// otherwise the chosen filter's, whose suffix the name then gets.
std::optional<ExportChoice> AskExportFile(QWidget* over) {
    QStringList filters;
    for (const FormatFilter& f : kFilters) filters << QString::fromLatin1(f.filter);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    const QString base = gCurGlos >= 0 && gCurGlos < gGlossaries.size()
                             ? QFileInfo(gGlossaries[gCurGlos].dataFile).completeBaseName().toLower()
                             : QStringLiteral("glossary");
    QString selected = filters[0];
    const QString path = QFileDialog::getSaveFileName(over, QStringLiteral(" EXPORT GLOSSARY"),
                                                      dir + u'/' + base + QStringLiteral(".csv"),
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) return std::nullopt;
    ExportChoice choice{path, kFilters[qMax(0, int(filters.indexOf(selected)))].format};
    if (const auto bySuffix = ExportFormatNamed(QFileInfo(path).suffix()))
        choice.format = *bySuffix;
    else
        choice.path += u'.' + ExportFormatSuffix(choice.format);
    return choice;
}

}  // namespace

void LexiVorn::exportGlossary() {
    if (!gGlossaryLoaded || gCurGlos < 0 || gCurGlos >= gGlossaries.size()) return;
    withdrawAbout();
    const std::optional<ExportChoice> choice = chooseExportFile ? chooseExportFile() : AskExportFile(this);
    if (!choice) return;
    platform().setBusyPointer(true);
    const QString failure = ExportToFile(choice->format, HeaderOfGlossary(gCurGlos), choice->path,
                                         AppPath(gGlossaries[gCurGlos].dataFile));
    platform().setBusyPointer(false);
    if (!failure.isEmpty()) {
        Beep();
        MsgBox(failure, kExportTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    MsgBox(FormatCount(int(gItems.size()) - 1) + QStringLiteral(" items exported to ") +
               QFileInfo(choice->path).absoluteFilePath() + u'.',
           kExportTitle, MsgButtons::Ok, MsgIcon::Information);
}

}  // namespace lexi
