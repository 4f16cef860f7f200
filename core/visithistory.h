#pragma once
// The terms a reader has displayed in this session, for going back and forward as a web
// browser does. The history holds item numbers (indices into gItems), not rows of the terms
// list: rows move whenever the lists are refilled (an accepted edit, other preferences),
// while an item keeps its number until an item before it is deleted, which itemDeleted
// follows.

#include <QVector>

namespace lexi {

class VisitHistory {
public:
    // The most visits kept; the oldest goes first.
    static constexpr int kMaxVisits = 100;

    // The item was displayed. Displaying the item that history stands on again (a redisplay,
    // or the display of a step back or forward) adds nothing; a new visit after steps back
    // drops the visits ahead, as a browser does.
    void visit(int item);
    // The item one step back or forward, and history stands on it; 0 when there is none.
    int back();
    int forward();
    bool canGoBack() const { return mCurrent > 0; }
    bool canGoForward() const { return mCurrent + 1 < mItems.size(); }
    // The item history stands on, 0 when it is empty.
    int current() const { return mCurrent >= 0 ? mItems[mCurrent] : 0; }
    // Item number item was removed from the items and those after it moved down by one: its
    // visits go, the later items' numbers follow. When the visit history stood on goes, it
    // stands on the visit before it (or the one after, when there is none before).
    void itemDeleted(int item);
    void clear();
    const QVector<int>& items() const { return mItems; }

private:
    QVector<int> mItems;
    int mCurrent = -1;  // index into mItems, -1 when empty
};

}  // namespace lexi
