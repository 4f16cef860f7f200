#pragma once
// LexiCheck, the report of the cross-reference check: one row a problem (item, reference, the
// problem, where it lands) and the summary. A double-click shows the item in the main window
// (in edit mode, opens the term editor on it); Print prints the report in the pages of the bookmarked
// terms. The window stays open beside the main window and is checked again after every
// accepted change.

#include <QDialog>
#include <functional>

#include "core/xrefcheck.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lexi {

class LexiCheck : public QDialog {
    Q_OBJECT
public:
    // showItem is called with the item of a double-clicked row.
    LexiCheck(QWidget* over, std::function<void(int)> showItem);
    ~LexiCheck() override;

    // The check run again on the items as they are now.
    void refresh();

    QTreeWidget* listProblems = nullptr;
    QLabel* lblSummary = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void onPrint();
    void onActivated(QTreeWidgetItem* row);

    std::function<void(int)> mShowItem;
    XRefCheck mCheck;
};

}  // namespace lexi
