#pragma once
// What a screen reader reads of a sorted list's view: a list of one column whose rows are its
// items (their text, their description, whether selected and current, where they are on the
// screen), as Qt reads its own list views. The row interfaces are made when a reader asks for
// a row and kept by row, so that a list of 30,000 rows costs only the rows a reader visited.

namespace lexi::ui {

// Makes Qt's accessibility ask this module for every SortedListView; installed once.
void InstallSortedListReader();

}  // namespace lexi::ui
