// The bookmark buttons, the markers beside the terms list and the bookmarked-terms window.

#include <QAbstractItemModel>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "core/model.h"
#include "lexibind.h"
#include "lexivorn.h"
#include "ui/look.h"
#include "ui/sortedlistview.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;

// The strip left of the terms list where a "»" stands beside every bookmarked row. It has no
// background of its own: the window shows through, so an erased marker leaves no trace
// whatever the window's colour (yellow in edit mode), and each marker is placed beside the
// row rectangle the list really shows.
class MarkerStrip : public QWidget {
public:
    MarkerStrip(QWidget* parent, ui::SortedListView* list) : QWidget(parent), mList(list) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QAbstractItemModel* model = mList->model();
        if (!model) return;
        QPainter p(this);
        p.setFont(font());
        p.setPen(ui::FromColorValue(gFormForeColor));
        const QRect view = mList->viewport()->rect();
        const int rows = model->rowCount();
        for (int r = mList->topRow(); r >= 0 && r < rows; ++r) {
            const QRect row = mList->visualRect(model->index(r, 0));
            if (row.top() >= view.bottom() || !row.isValid()) break;
            if (r >= gTermRows.size() || !gTermRows[r].marked) continue;
            const QPoint at = mList->viewport()->mapTo(parentWidget(), row.topLeft()) - pos();
            p.drawText(QRect(0, at.y(), width(), row.height()), Qt::AlignCenter, QStringLiteral("\u00BB"));
        }
    }

private:
    ui::SortedListView* mList;
};

namespace {
// A hidden menu item is disabled too, so that its shortcut cannot reach it.
void ShowItem(QAction* a, bool shown) {
    a->setVisible(shown);
    a->setEnabled(shown);
}

bool RowMarked(int row) { return row >= 0 && row < gTermRows.size() && gTermRows[row].marked; }

// Rows of the list that are at least partly in view, from its top row.
int RowsInView(const ui::SortedListView* list) {
    const QAbstractItemModel* model = list->model();
    if (!model || model->rowCount() == 0) return 0;
    const int h = list->visualRect(model->index(list->topRow(), 0)).height();
    if (h <= 0) return 0;
    return (list->viewport()->height() + h - 1) / h;
}
}  // namespace

void LexiVorn::connectBookmarks() {
    picMarkers = new MarkerStrip(mClient, listTerms);
    picMarkers->setFont(font());
    picMarkers->setGeometry(Tw(kMarkersLeft), listTerms->y(), Tw(175), listTerms->height());
    // Scrolling moves the rows at once; the timer would catch up only on its next tick.
    connect(listTerms->verticalScrollBar(), &QScrollBar::valueChanged, picMarkers,
            [this] { picMarkers->update(); });
    for (int k = 0; k < 4; ++k)
        connect(cmdMark[k], &QPushButton::clicked, this, [this, k] { markButtonPressed(k); });
}

void LexiVorn::markButtonPressed(int index) {
    if (gEditMode) {
        if (index > 2) return;
        withdrawAbout();
        openTermEditor(EditCue(index));
        return;
    }
    if (gTempTextFlag) withdrawAbout();
    int count = int(gBookmarks.size()) - 1;
    bool goToCurrent = true;
    bool unmarked = false;
    switch (index) {
        case 0:
        case 1:
            // With no bookmarks there is nowhere to go.
            if (count == 0) return;
            if (index == 0 && gBookmarks[0] > 1) --gBookmarks[0];
            if (index == 1 && gBookmarks[0] < count) ++gBookmarks[0];
            listTerms->setFocus();
            break;
        case 2: {
            const int row = listTerms->selectedRow();
            if (row < 0 || row >= gTermRows.size()) return;
            if (!gTermRows[row].marked) {
                ++count;
                gBookmarks.push_back(row);
                gBookmarks[0] = count;
                cmdMark[0]->setEnabled(true);
                gTermRows[row].marked = true;
            } else {
                const int i = int(gBookmarks.indexOf(row, 1));
                // A marked row that is not among the bookmarks would be a fault elsewhere;
                // nothing is removed then, least of all another bookmark.
                if (i < 1) return;
                showCurrentTerm();
                gBookmarks.remove(i);
                --count;
                gBookmarks[0] = i > count ? count : i;
                cmdMark[2]->setText(QStringLiteral("&Mark"));
                gTermRows[row].marked = false;
                goToCurrent = false;
                unmarked = true;
            }
            mState.forceRedisplay = true;
            restoreFocus();
            break;
        }
        case 3:
            onGather();
            break;
        default:
            return;
    }
    const int pointer = gBookmarks[0];
    cmdMark[0]->setEnabled(pointer > 1 || (pointer == 1 && unmarked));
    cmdMark[1]->setEnabled(pointer < count);
    if (goToCurrent && pointer > 0 && pointer <= count) {
        listTerms->setSelectedRow(gBookmarks[pointer]);
        showCurrentTerm();
    }
}

void LexiVorn::onGather() {
    cmdMark[3]->setEnabled(false);
    if (!mBind) mBind = new LexiBind(this);
    mBind->exec();
    if (mBind->unloadRequested()) closeBindWindow();
    dialogClosed();
}

void LexiVorn::closeBindWindow() {
    if (!mBind) return;
    delete mBind;
    mBind = nullptr;
    gBindFlag = false;
    gShowExtractedNote = false;
}

void LexiVorn::clearBookmarks() {
    for (RowInfo& r : gTermRows) r.marked = false;
    for (QPushButton* b : cmdMark) b->setEnabled(false);
    gBookmarks = {0};
    mState.forceRedisplay = true;
    showCurrentTerm();
}

void LexiVorn::refreshBookmarks() {
    nameControls();
    const int count = int(gBookmarks.size()) - 1;
    const int pointer = gBookmarks[0];
    const int sel = listTerms->selectedRow();
    const int top = listTerms->topRow();
    const int inView = RowsInView(listTerms);
    const bool selInView = sel >= top && sel < top + inView;
    if (!((count > 0 && top != mState.lastTopRow) || sel == mState.shownRow || mState.forceRedisplay)) {
        if (gEditMode) cmdHome->setEnabled(selInView);
        return;
    }
    mState.lastTopRow = top;
    mState.forceRedisplay = false;
    picMarkers->update();
    const bool selMarked = RowMarked(sel);
    if (selInView && selMarked) cmdMark[2]->setEnabled(true);

    if (gEditMode) {
        cmdHome->setEnabled(!selInView);
    } else if (selInView && selMarked && pointer == 1) {
        cmdMark[0]->setEnabled(false);
    } else if (selInView && sel == mState.shownRow) {
        cmdMark[2]->setEnabled(true);
    } else if (!selInView && selMarked) {
        cmdMark[0]->setEnabled(true);
        cmdMark[2]->setEnabled(false);
        if (pointer == 1) cmdHome->setEnabled(true);
    } else if (!selInView && sel == mState.shownRow) {
        cmdMark[2]->setEnabled(false);
        if (pointer < 2) cmdHome->setEnabled(true);
    }

    // The about view shows no term to mark: Mark waits until a term is shown again.
    if (gTempTextFlag && !gEditMode) cmdMark[2]->setEnabled(false);

    const bool any = count > 0;
    ShowItem(mnuBar[1]->menuAction(), any);
    ShowItem(mnuBarClear, any);
    if (!gEditMode && cmdMark[2]->isEnabled()) cmdHome->setEnabled(false);

    if (gBindFlag && mBind) {
        if (count < 2)
            closeBindWindow();
        else if (const QVector<int>& g = mBind->gatheredBookmarks();
                 !std::equal(g.begin(), g.end(), gBookmarks.begin() + 1, gBookmarks.end()))
            // Compared by content, not by count: unmarking one term and marking another
            // keeps the count and changes the text.
            mBind->fillGathered();
    }
    if (!gEditMode) cmdMark[3]->setEnabled(count >= 2);
    mState.gatheredCount = count;
}

}  // namespace lexi
