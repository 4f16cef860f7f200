#pragma once
// The view of a sorted list: one selected row, a top row that can be set, and the actions
// the browser reacts to (double-click, Enter, right button, a letter or digit typed).

#include <QListView>

#include "core/sortedlist.h"

namespace lexi::ui {

class SortedListView : public QListView {
    Q_OBJECT
public:
    explicit SortedListView(QWidget* parent = nullptr);
    void setList(SortedList* list);
    SortedList* list() const { return mList; }

    int selectedRow() const;  // -1 when none
    void setSelectedRow(int row);
    int topRow() const;
    void setTopRow(int row);
    int visibleRows() const;

Q_SIGNALS:
    void rowSelected(int row);            // by the user or by setSelectedRow
    void rowActivated();                  // double-click, Enter, right button down
    void charTyped(const QString& text);  // a letter or digit typed in the list
    void focusEntered();
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    SortedList* mList = nullptr;
};

}  // namespace lexi::ui
