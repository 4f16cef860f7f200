#include "visithistory.h"

namespace lexi {

void VisitHistory::visit(int item) {
    if (item <= 0 || item == current()) return;
    mItems.resize(mCurrent + 1);
    mItems.push_back(item);
    if (mItems.size() > kMaxVisits) mItems.remove(0, mItems.size() - kMaxVisits);
    mCurrent = int(mItems.size()) - 1;
}

int VisitHistory::back() {
    if (!canGoBack()) return 0;
    return mItems[--mCurrent];
}

int VisitHistory::forward() {
    if (!canGoForward()) return 0;
    return mItems[++mCurrent];
}

void VisitHistory::itemDeleted(int item) {
    if (item <= 0) return;
    QVector<int> kept;
    kept.reserve(mItems.size());
    int current = -1;
    for (int i = 0; i < mItems.size(); ++i) {
        const int at = mItems[i];
        if (at != item) {
            const int renumbered = at > item ? at - 1 : at;
            // Two visits that the deleted one stood between are one visit now.
            if (kept.isEmpty() || kept.back() != renumbered) kept.push_back(renumbered);
        }
        if (i == mCurrent) current = int(kept.size()) - 1;
    }
    if (current < 0 && !kept.isEmpty()) current = 0;
    mItems = kept;
    mCurrent = current;
}

void VisitHistory::clear() {
    mItems.clear();
    mCurrent = -1;
}

}  // namespace lexi
