// The definition display, the heading and the F-key cross-references.

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/model.h"
#include "core/printing.h"
#include "core/text.h"
#include "core/xref.h"
#include "lexivorn.h"
#include "ui/longtext.h"
#include "ui/look.h"
#include "ui/sortedlistview.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;

void LexiVorn::connectFKeys() {
    for (int k = 0; k < 4; ++k) {
        cmdFKey[k]->setProperty("tag", QString());
        connect(cmdFKey[k], &QPushButton::clicked, this, [this, k] { onFKeyPressed(k); });
    }
}

void LexiVorn::showCurrentTerm() {
    if (gListsBusy) return;
    // With no glossary loaded (a load that ended in the question to create one) there is no
    // term: neither the heading that announced the load nor an earlier glossary's text stays.
    if (!gGlossaryLoaded) {
        lblDefinition->clear();
        txtDefinition->clear();
        return;
    }
    GlossaryLists& L = Lists();
    const int row = listTerms->selectedRow();
    if (row < 0 || row >= L.listTerms.count() || row >= gTermRows.size()) return;
    mState.shownRow = row;
    // Showing a term ends the about view: withdrawing it later must not bring back the text
    // of another term.
    gTempTextFlag = false;
    listTerms->setTopRow(row > 3 ? row - 4 : 0);
    showHeading(LTrimSpaces(L.listTerms.text(row)));
    const int item = gTermRows[row].item;
    QString text = item > 0 && item < gItems.size() ? gItems[item].definition() : QString();

    int count = 0;
    if (gCurlyMode < 2) {
        L.listXRefKeys.clear();
        const PreparedDefinition prepared = RemoveCrossReferences(text);
        text = prepared.text;
        if (gCurlyMode == 0) {
            for (const QString& ref : prepared.refs) {
                if (count >= 4) break;
                const int found = CrossReferenceRow(ref);
                if (found < 0) break;
                const int target = L.listXRef.itemData(found);
                const int targetRow = target > 0 && target < gItems.size() ? gItems[target].row : 0;
                L.listXRefKeys.add(FoldLower(TrimSpaces(L.listXRef.text(found))), targetRow);
                count = L.listXRefKeys.count();
            }
        }
    }
    if (!gKeepDoubleBraces) text = UndoubleBraces(text);
    if (L.listTerms.itemData(row) < 0 && item > 0 && item < gItems.size())
        text = LTrimSpaces(gItems[item].term()) + QStringLiteral(" - ") + text;
    // A definition of any length or shape shows at once: a very long one is cut short with a
    // note, and is printed whole.
    ui::ShowLongText(txtDefinition, text);

    if (!gEditMode) {
        for (int k = 0; k < 4; ++k) {
            const bool on = k < count;
            cmdFKey[k]->setEnabled(on);
            txtFKey[k]->setEnabled(on);
            txtFKey[k]->setText(on ? FoldUpper(L.listXRefKeys.text(k)) : QString());
            txtFKey[k]->setCursorPosition(0);  // a long target shows its beginning
            txtFKey[k]->setToolTip(txtFKey[k]->text());
            cmdFKey[k]->setProperty("tag", on ? QString::number(L.listXRefKeys.itemData(k)) : QString());
        }
        if (count > 0) showFKeyButtons();
        const bool marked = gTermRows[row].marked;
        cmdMark[2]->setText(marked ? QStringLiteral("&Unmark") : QStringLiteral("&Mark"));
        cmdMark[2]->setEnabled(true);
    }
    cmdHome->setEnabled(false);
    termDisplayed(item);
}

void LexiVorn::showHeading(const QString& text) {
    if (CharacterCount(text) > 55) {
        cmdHome->move(Tw(kHomeAsideLeft), Tw(kHomeAsideTop));
        lblDefinition->setGeometry(lblDefinition->x(), Tw(kHeadingTop - 180), lblDefinition->width(),
                                   Tw(kHeadingHeight + 180));
    } else if (lblDefinition->y() != Tw(kHeadingTop)) {
        cmdHome->move(Tw(kHomeLeft), Tw(kHomeTop));
        lblDefinition->setGeometry(lblDefinition->x(), Tw(kHeadingTop), lblDefinition->width(),
                                   Tw(kHeadingHeight));
    }
    lblDefinition->setText(text);
}

void LexiVorn::showFKeyText(int n) {
    if (n < 0 || n > 3) return;
    gInstructTicks = 0;
    txtTemporary->setVisible(true);
    QFont f = txtTemporary->font();
    f.setBold(true);
    txtTemporary->setFont(f);
    txtTemporary->setText(QStringLiteral(" F") + QString::number(n + 1) + QStringLiteral(" - ") +
                          TrimSpaces(txtFKey[n]->text()));
    txtTemporary->setCursorPosition(0);
}

void LexiVorn::onFKeyPressed(int k) {
    if (gEditMode) return;
    bool ok = false;
    int row = cmdFKey[k]->property("tag").toString().toInt(&ok);
    if (!ok) row = 0;
    listTerms->setSelectedRow(row);
    showCurrentTerm();
    listTerms->setFocus();
}

void LexiVorn::onFKeyFocus(int k, bool entering) {
    if (entering) {
        showFKeyText(k);
        return;
    }
    txtTemporary->setVisible(false);
    QFont f = txtTemporary->font();
    f.setBold(false);
    txtTemporary->setFont(f);
}

void LexiVorn::onPrintTerm() {
    const QString definition = ui::WholeText(txtDefinition);
    if (definition.isEmpty()) return;
    const QString heading = lblDefinition->text();
    if (gPrefs[0][1] & 4) {
        const QString shortHeading =
            CharacterCount(heading) > 21 ? FirstCharacters(heading, 21) + QStringLiteral("...") : heading;
        const bool yes = PrinterReady(QStringLiteral("  Print  '") + shortHeading + QStringLiteral("'"));
        restoreFocus();
        if (!yes) return;
    }
    PrintService* service = printService();
    if (!service) return;
    platform().setBusyPointer(true);
    std::unique_ptr<LinePrinter> printer = service->startDocument(TrimSpaces(windowTitle()));
    LayoutDisplayedTerm(*printer, windowTitle(), heading, definition,
                        gTempTextFlag ? txtTemporary->text() : QString());
    platform().setBusyPointer(false);
    FinishDocument(*printer);
}

}  // namespace lexi
