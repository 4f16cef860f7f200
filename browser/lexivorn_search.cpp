// The lists, the search boxes, Home and the focus memory of the main window.

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "core/model.h"
#include "core/text.h"
#include "lexivorn.h"
#include "ui/look.h"
#include "ui/sortedlistview.h"

namespace lexi {

void LexiVorn::connectSearch() {
    connect(txtSearchTerm, &QLineEdit::textChanged, this, &LexiVorn::onSearchTermChanged);
    connect(txtSearchAcronym, &QLineEdit::textChanged, this, &LexiVorn::onSearchAcronymChanged);
    // The object names are the keys of the focus memory: onListFocus and onSearchBoxFocus store
    // them in gFocusList, and restoreFocus finds the widget again by that name.
    txtSearchTerm->setObjectName(QStringLiteral("txtSearchTerm"));
    txtSearchAcronym->setObjectName(QStringLiteral("txtSearchAcronym"));
    listTerms->setObjectName(QStringLiteral("listTerms"));
    listAcronym->setObjectName(QStringLiteral("listAcronym"));

    connect(listTerms, &ui::SortedListView::rowActivated, this, &LexiVorn::onTermsActivated);
    connect(listAcronym, &ui::SortedListView::rowActivated, this, &LexiVorn::onAcronymActivated);
    connect(listTerms, &ui::SortedListView::rowSelected, this, &LexiVorn::onTermsSelected);
    connect(listTerms, &ui::SortedListView::charTyped, this, [this](const QString& t) {
        txtSearchTerm->setFocus();
        txtSearchTerm->insert(t);
    });
    connect(listAcronym, &ui::SortedListView::charTyped, this, [this](const QString& t) {
        // A disabled box refuses the focus, but insert would still change its text and start a
        // search.
        if (!txtSearchAcronym->isEnabled()) return;
        txtSearchAcronym->setFocus();
        txtSearchAcronym->insert(t);
    });
    connect(listTerms, &ui::SortedListView::focusEntered, this, [this] { onListFocus(listTerms, true); });
    connect(listTerms, &ui::SortedListView::focusLeft, this, [this] { onListFocus(listTerms, false); });
    connect(listAcronym, &ui::SortedListView::focusEntered, this, [this] { onListFocus(listAcronym, true); });
    connect(listAcronym, &ui::SortedListView::focusLeft, this, [this] { onListFocus(listAcronym, false); });
    connect(cmdHome, &QPushButton::clicked, this, &LexiVorn::onHome);
}

void LexiVorn::onSearchTermChanged(const QString& typed) {
    if (gListsBusy) return;
    listAcronym->clearSelection();
    const QString text = FoldUpper(LTrimSpaces(typed));
    const int length = int(text.size());
    ListSearchState& st = mState.termSearch;
    if (length > 0) {
        const int upper = Lists().listTerms.count() - 1;
        // lastTop is the last row as of the previous search. A list grown from 120 to 121 rows
        // gives upper 120 against lastTop 119, so the old state is dropped and hi becomes 120.
        if (upper != st.lastTop) {
            st = ListSearchState{};
            st.hi = st.lastTop = upper;
        }
        const int found = FindInList(kTermsList, st, text, length, upper);
        // An empty list gives upper -1 and has no row to select, so found is not used.
        if (Lists().listTerms.count() == 0) return;
        listTerms->setSelectedRow(found);
        showCurrentTerm();
    } else {
        // The next text starts afresh, whatever it is.
        st.lo = 0;
        // lastTop itself is kept, so a list that changes size before the next text is still
        // noticed.
        st.hi = st.lastTop;
        st.prevText.clear();
    }
}

// Leaves four rows of context above the match: row 10 puts row 6 at the top, and rows 0 to 4 put
// row 0 there.
void LexiVorn::scrollAcronymTo(int row) { listAcronym->setTopRow(row > 3 ? row - 4 : 0); }

void LexiVorn::onSearchAcronymChanged(const QString& typed) {
    if (gListsBusy) return;
    const QString text = FoldUpper(LTrimSpaces(typed));
    const int length = int(text.size());
    ListSearchState& st = mState.acronymSearch;
    if (length > 0) {
        const SortedList& acr = Lists().listAcronym;
        const int upper = acr.count() - 1;
        if (upper != st.lastTop) {
            st = ListSearchState{};
            st.hi = st.lastTop = upper;
        }
        if (acr.count() > 0) {
            const int found = FindInList(kAcronymList, st, text, length, upper);
            scrollAcronymTo(found);
            listAcronym->setSelectedRow(found);
            const int item = acr.itemData(found);
            // The acronym row carries an index into gItems, whose row field is the place in the
            // terms list. Index 0 or one past the end leaves the terms selection as it was.
            if (item > 0 && item < gItems.size()) listTerms->setSelectedRow(gItems[item].row);
            showCurrentTerm();
        }
        // What was typed is shown the way the acronyms are written.
        if (typed != text) {
            // setText emits textChanged, so this handler runs again inside itself: " ab" becomes
            // "AB", and the nested call finds typed equal to text. A folded text must fold to
            // itself, or the calls would not end.
            txtSearchAcronym->setText(text);
            txtSearchAcronym->setCursorPosition(int(text.size()));
        }
    } else {
        // The next text starts afresh, whatever it is.
        st.lo = 0;
        st.hi = st.lastTop;
        st.prevText.clear();
    }
}

void LexiVorn::onSearchBoxFocus(QLineEdit* box, QFrame* panel, bool entering) {
    if (entering) {
        withdrawAbout();
        ui::SetBackground(box, ui::kCyan);
        ui::SetForeground(box, ui::kBlue);
        ui::SetBackground(panel, ui::kCyan);
        if (box == txtSearchAcronym && Lists().listAcronym.count() > 0) listAcronym->setVisible(true);
    } else {
        // Clearing a box that holds text emits textChanged, so unless gListsBusy is set its
        // handler also resets the search range.
        box->clear();
        ui::SetBackground(box, gFormBackColor);
        ui::SetBackground(panel, gFormBackColor);
        if (!gListsBusy) gFocusList = box->objectName();
    }
}

void LexiVorn::onListFocus(ui::SortedListView* list, bool entering) {
    if (entering) {
        withdrawAbout();
        ui::SetListColours(list, gDefBackColor, ui::kYellow);
        if (list == listAcronym && listAcronym->selectedRow() < 0 && Lists().listAcronym.count() > 0)
            listAcronym->setSelectedRow(0);
    } else {
        ui::SetListColours(list, gFormBackColor, gFormForeColor);
        if (!gListsBusy) gFocusList = list->objectName();
    }
}

void LexiVorn::onTermsActivated() {
    if (gListsBusy) return;
    listAcronym->clearSelection();
    const int row = listTerms->selectedRow();
    if (row < 0) return;
    if (row == mState.shownRow && cmdMark[2]->isEnabled() && !gEditMode) {
        cmdMark[2]->click();  // Enter on the displayed term toggles its bookmark
        listTerms->setFocus();
        return;
    }
    showCurrentTerm();
}

void LexiVorn::onAcronymActivated() {
    if (gListsBusy || !listAcronym->isEnabled()) return;
    const int row = listAcronym->selectedRow();
    if (row < 0) return;
    scrollAcronymTo(row);
    const int item = Lists().listAcronym.itemData(row);
    if (item > 0 && item < gItems.size()) listTerms->setSelectedRow(gItems[item].row);
    showCurrentTerm();
}

// Selecting a row only prepares the bookmark buttons and Home; the definition stays.
void LexiVorn::onTermsSelected(int i) {
    if (gListsBusy || gEditMode) return;
    const bool marked = i >= 0 && i < gTermRows.size() && gTermRows[i].marked;
    if (gBookmarks[0] > 0) {
        if (marked) {
            if (gBookmarks[0] == 1) cmdMark[0]->setEnabled(false);
            cmdMark[2]->setText(QStringLiteral("&Unmark"));
            cmdMark[2]->setEnabled(true);
        } else {
            cmdMark[2]->setEnabled(false);
            cmdMark[0]->setEnabled(true);
            cmdHome->setEnabled(true);
        }
    } else {
        cmdMark[2]->setEnabled(false);
        if (i != mState.shownRow) cmdHome->setEnabled(true);
    }
    // Must follow the branches above, because it overrides them: with bookmarks set, an unmarked
    // shown row has just had cmdMark[2] disabled and Home enabled. Here the button comes back as
    // Mark, and the next test turns Home off again.
    if (i == mState.shownRow && !marked) {
        cmdMark[2]->setText(QStringLiteral("&Mark"));
        cmdMark[2]->setEnabled(true);
    }
    if (i == mState.shownRow) cmdHome->setEnabled(false);
    // The about view shows no term to mark.
    if (gTempTextFlag) cmdMark[2]->setEnabled(false);
}

void LexiVorn::onHome() {
    listTerms->setSelectedRow(mState.shownRow);
    showCurrentTerm();
    listTerms->setFocus();
}

void LexiVorn::restoreFocus() {
    // When no list or box has had the focus yet, or the one named cannot take it now (the
    // acronym box of a glossary without acronyms), the terms search box takes it, so that
    // typing searches.
    QWidget* w = gFocusList.isEmpty() ? nullptr : mClient->findChild<QWidget*>(gFocusList);
    // isVisibleTo asks whether the widget would show once mClient does, so a remembered widget is
    // still accepted while the window itself is hidden.
    if (!w || !w->isEnabled() || !w->isVisibleTo(mClient)) w = txtSearchTerm;
    w->setFocus();
}

}  // namespace lexi
