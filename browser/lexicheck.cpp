#include "lexicheck.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ports.h"
#include "core/printing.h"
#include "core/state.h"
#include "core/text.h"
#include "ui/placement.h"

namespace lexi {

LexiCheck::LexiCheck(QWidget* over, std::function<void(int)> showItem)
    : QDialog(over), mShowItem(std::move(showItem)) {
    setWindowTitle(QStringLiteral(" CROSS-REFERENCE CHECK"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lblSummary = new QLabel(this);
    lblSummary->setWordWrap(true);
    listProblems = new QTreeWidget(this);
    listProblems->setColumnCount(4);
    listProblems->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Reference"),
                                   QStringLiteral("Problem"), QStringLiteral("Lands on")});
    listProblems->setRootIsDecorated(false);
    listProblems->setUniformRowHeights(true);
    listProblems->setAllColumnsShowFocus(true);
    listProblems->header()->setSectionResizeMode(QHeaderView::Interactive);
    auto* buttons = new QHBoxLayout;
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    layout->addWidget(lblSummary);
    layout->addWidget(listProblems, 1);
    layout->addLayout(buttons);
    connect(cmdPrint, &QPushButton::clicked, this, &LexiCheck::onPrint);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // Enter on a row shows its item as a double-click does.
    connect(listProblems, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* row, int) { onActivated(row); });
    resize(900, 420);
    refresh();
}

LexiCheck::~LexiCheck() {
    listProblems->blockSignals(true);
    disconnect();
}

void LexiCheck::refresh() {
    mCheck = CheckCrossReferences();
    lblSummary->setText(CheckSummary(mCheck));
    listProblems->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(mCheck.problems.size());
    for (int k = 0; k < mCheck.problems.size(); ++k) {
        const XRefProblem& p = mCheck.problems[k];
        auto* row = new QTreeWidgetItem(QStringList{
            TrimSpaces(gItems[p.item].term()), u'{' + p.reference + u'}', ProblemDescription(p.kind),
            p.landsOn > 0 ? TrimSpaces(gItems[p.landsOn].term()) : QString()});
        row->setData(0, Qt::UserRole, p.item);
        rows << row;
    }
    listProblems->addTopLevelItems(rows);
    for (int c = 0; c < 3; ++c) listProblems->resizeColumnToContents(c);
    cmdPrint->setEnabled(true);
}

void LexiCheck::onActivated(QTreeWidgetItem* row) {
    if (!row || !mShowItem) return;
    const int item = row->data(0, Qt::UserRole).toInt();
    if (item > 0 && item < gItems.size()) mShowItem(item);
}

void LexiCheck::onPrint() {
    const QString title = windowTitle().trimmed();
    if ((gPrefs[0][1] & 4) && !PrinterReady(title)) return;
    PrintService* service = printService();
    if (!service) return;
    // The pages of the bookmarked terms: headers, footers, long lines broken at blanks; the
    // summary first, then a problem a paragraph.
    QString text = CheckSummary(mCheck) + gCRLF;
    for (const XRefProblem& p : mCheck.problems) text += gCRLF + ProblemLine(p) + gCRLF;
    platform().setBusyPointer(true);
    std::unique_ptr<LinePrinter> printer = service->startDocument(title);
    LayoutGathered(*printer, title, text);
    platform().setBusyPointer(false);
    FinishDocument(*printer);
}

}  // namespace lexi
