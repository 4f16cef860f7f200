// The reader's aids of the main window: the history of the terms displayed, copying the
// displayed item, the size of the definition text, and what screen readers are told about
// each control.

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/model.h"
#include "core/text.h"
#include "core/usersettings.h"
#include "core/xref.h"
#include "lexivorn.h"
#include "ui/readers.h"
#include "ui/sortedlistview.h"

namespace lexi {

namespace {
constexpr auto SetName = &ui::SetReaderName;

QString RowTerm(int row) {
    const SortedList& terms = Lists().listTerms;
    return row >= 0 && row < terms.count() ? TrimSpaces(terms.text(row)) : QString();
}
}  // namespace

void LexiVorn::prepareReaderAids() {
    setDefinitionPoints(ReadDefinitionPoints());
    Lists().listTerms.setRowDescription([](int row) {
        return row >= 0 && row < gTermRows.size() && gTermRows[row].marked ? QStringLiteral("bookmarked")
                                                                           : QString();
    });
    nameControls();
}

bool LexiVorn::handleReaderKey(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if (mods == Qt::AltModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        if (key == Qt::Key_Left)
            goBackInHistory();
        else
            goForwardInHistory();
        return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_C) {
        copyDisplayedItem();
        return true;
    }
    // Plus needs Shift on many keyboards: Ctrl+= is taken for it, and Shift is let through.
    if ((mods & ~Qt::ShiftModifier) != Qt::ControlModifier) return false;
    double points = 0;
    if (key == Qt::Key_Plus || key == Qt::Key_Equal)
        points = LargerDefinitionPoints(definitionPoints());
    else if (key == Qt::Key_Minus)
        points = SmallerDefinitionPoints(definitionPoints());
    else if (key == Qt::Key_0)
        points = kDefinitionPointsDefault;
    else
        return false;
    setDefinitionPoints(points);
    // A settings file that cannot be written costs only the size at the next start.
    WriteDefinitionPoints(points);
    return true;
}

// ---- history ----

void LexiVorn::goBackInHistory() {
    followDeletion();
    if (!mHistory.canGoBack() || gListsBusy) return;
    showHistoryItem(mHistory.back());
}

void LexiVorn::goForwardInHistory() {
    followDeletion();
    if (!mHistory.canGoForward() || gListsBusy) return;
    showHistoryItem(mHistory.forward());
}

void LexiVorn::showHistoryItem(int item) {
    if (item < 1 || item >= gItems.size()) return;
    const int row = gItems[item].row;
    if (!Lists().listTerms.validRow(row)) return;
    withdrawAbout();
    // As a selection of the row shows it; the visit is the one history stands on, so it adds
    // none.
    listTerms->setSelectedRow(row);
    showCurrentTerm();
}

void LexiVorn::expectDeletion(int item) {
    mDeletingItem = item;
    mItemsBeforeDeleting = gItems.size();
}

void LexiVorn::followDeletion() {
    if (mDeletingItem > 0 && gItems.size() < mItemsBeforeDeleting) mHistory.itemDeleted(mDeletingItem);
    mDeletingItem = 0;
}

void LexiVorn::termDisplayed(int item) {
    followDeletion();
    mHistory.visit(item);
    const QString before = txtDefinition->accessibleName();
    nameControls();
    // The definition changed under the same name too (the same term displayed again after a
    // revision): the screen readers hear of it either way.
    if (txtDefinition->accessibleName() == before) {
        QAccessibleEvent changed(txtDefinition, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

// ---- copy ----

void LexiVorn::copyDisplayedItem() {
    // The about view displays no item.
    if (!gGlossaryLoaded || gTempTextFlag || lblDefinition->text().isEmpty()) return;
    const int row = mState.shownRow;
    if (row < 0 || row >= gTermRows.size()) return;
    const int item = gTermRows[row].item;
    if (item < 1 || item >= gItems.size()) return;
    QGuiApplication::clipboard()->setText(PlainTextOfItem(gItems[item].term(), gItems[item].definition()));
}

// ---- text size ----

void LexiVorn::setDefinitionPoints(double points) {
    QFont f = txtDefinition->font();
    f.setPointSizeF(qBound(kDefinitionPointsMin, points, kDefinitionPointsMax));
    // The box keeps its place and size: a larger text scrolls in it.
    txtDefinition->setFont(f);
}

double LexiVorn::definitionPoints() const { return txtDefinition->font().pointSizeF(); }

// ---- screen readers ----

void LexiVorn::nameControls() {
    SetName(txtSearchTerm, QStringLiteral("Terminology search"));
    SetName(txtSearchAcronym, QStringLiteral("Acronym search"));
    SetName(listTerms, QStringLiteral("Terms"));
    SetName(listAcronym, QStringLiteral("Acronyms"));
    SetName(txtTemporary, QStringLiteral("Notice"));
    const QString shown = TrimSpaces(lblDefinition->text());
    const bool term = !shown.isEmpty() && !gTempTextFlag;
    SetName(txtDefinition, term ? QStringLiteral("Definition of ") + shown : QStringLiteral("Definition"));
    SetName(cmdHome,
            term ? QStringLiteral("Home: back to ") + RowTerm(mState.shownRow) : QStringLiteral("Home"));
    SetName(cmdPrint, term ? QStringLiteral("Print ") + shown : QStringLiteral("Print"));
    for (int k = 0; k < 4; ++k) {
        const QString key = QStringLiteral("F%1").arg(k + 1);
        const QString target = TrimSpaces(txtFKey[k]->text());
        SetName(cmdFKey[k], key + QStringLiteral(": ") +
                                (target.isEmpty() ? QStringLiteral("no cross-reference") : target));
        SetName(txtFKey[k], key + QStringLiteral(" cross-reference"));
    }
    SetName(cmdVar, gEditMode ? QStringLiteral("Finished editing") : QStringLiteral("Quit"));
    nameBookmarkButtons();
}

void LexiVorn::nameBookmarkButtons() {
    const QString selected = RowTerm(listTerms->selectedRow());
    if (gEditMode) {
        SetName(cmdMark[0], QStringLiteral("Revise ") + selected);
        SetName(cmdMark[1], QStringLiteral("New item"));
        SetName(cmdMark[2], QStringLiteral("Delete ") + selected);
        SetName(cmdMark[3], QStringLiteral("Gather"));
        return;
    }
    const int count = int(gBookmarks.size()) - 1;
    const int pointer = gBookmarks[0];
    const auto of = [count](int n) { return QStringLiteral("bookmark %1 of %2").arg(n).arg(count); };
    if (count > 0) {
        SetName(cmdMark[0], QStringLiteral("Back to ") + of(pointer > 1 ? pointer - 1 : qMax(pointer, 1)));
        SetName(cmdMark[1], QStringLiteral("Forward to ") + of(qMin(pointer + 1, count)));
    } else {
        SetName(cmdMark[0], QStringLiteral("Back to a bookmark: none is set"));
        SetName(cmdMark[1], QStringLiteral("Forward to a bookmark: none is set"));
    }
    const bool marked = listTerms->selectedRow() >= 0 && listTerms->selectedRow() < gTermRows.size() &&
                        gTermRows[listTerms->selectedRow()].marked;
    SetName(cmdMark[2], (marked ? QStringLiteral("Unmark ") : QStringLiteral("Mark ")) + selected);
    SetName(cmdMark[3], count >= 2 ? QStringLiteral("Gather the %1 bookmarks").arg(count)
                                   : QStringLiteral("Gather the bookmarks"));
}

}  // namespace lexi
