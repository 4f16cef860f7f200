#pragma once
// The edits of the journal's kill test (acceptloop.cpp): the child makes them through the
// journal, the test makes them again to know the items the child had.

#include <QVector>

#include "core/itemchanges.h"
#include "core/state.h"

namespace lexitest {

enum class LoopEditKind { Revise, Compose, Delete };

struct LoopEdit {
    LoopEditKind kind = LoopEditKind::Revise;
    int item = 0;  // revise, delete
    lexi::ItemDraft draft;
};

// The nth edit (n from 1) of items: revisions of every item in turn, an item composed now and
// then and one deleted now and then, never the last one.
LoopEdit AcceptLoopEdit(const QVector<lexi::GlossaryItem>& items, int n);
// The edit made without a journal.
void MakeLoopEdit(QVector<lexi::GlossaryItem>& items, const LoopEdit& e);

}  // namespace lexitest
