// The child program of the journal's kill test: accepts edits of a glossary in a loop, as the
// term editor accepts them (each recorded in the journal before it is made), until it is
// killed.
//
//   lexi_acceptloop <program directory> <data file>
//
// Before the first edit the program prints "started", after every Accept that returned
// "accepted <n>", each on a line of its own; an Accept refused prints "refused" and ends the
// program with exit code 1.
//
// Built without LEXI_ACCEPTLOOP_MAIN the file holds only the edits, so that the test makes the
// very changes the child made.

#include "acceptloop.h"

#include <QString>

namespace lexitest {

LoopEdit AcceptLoopEdit(const QVector<lexi::GlossaryItem>& items, int n) {
    const int count = int(items.size()) - 1;
    if (n % 7 == 3 && count > 3) return {LoopEditKind::Delete, 1 + (n * 31) % count, {}};
    if (n % 5 == 1 && count < lexi::kMaxItems)
        return {LoopEditKind::Compose,
                0,
                {QStringLiteral("TERM %1").arg(n), QStringLiteral("Composed in edit %1.").arg(n)}};
    const int item = 1 + (n * 17) % count;
    return {LoopEditKind::Revise,
            item,
            {items[item].term().mid(1), QStringLiteral("Revised in edit %1.").arg(n)}};
}

void MakeLoopEdit(QVector<lexi::GlossaryItem>& items, const LoopEdit& e) {
    switch (e.kind) {
        case LoopEditKind::Revise:
            lexi::ReviseItem(items, e.item, e.draft);
            break;
        case LoopEditKind::Compose:
            lexi::ComposeItem(items, e.draft);
            break;
        case LoopEditKind::Delete:
            lexi::DeleteItem(items, e.item);
            break;
    }
}

}  // namespace lexitest

#ifdef LEXI_ACCEPTLOOP_MAIN

#include <cstdio>

#include "core/files.h"
#include "core/loader.h"
#include "core/recovery.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lexi_acceptloop <program directory> <data file>\n");
        return 2;
    }
    lexi::ResetState();
    const QString dir = QString::fromLocal8Bit(argv[1]);
    lexi::gAppDir = dir.endsWith(u'/') ? dir : dir + u'/';
    const QString dataFile = QString::fromLocal8Bit(argv[2]);
    const std::optional<QByteArray> bytes = lexi::ReadAppFile(dataFile);
    if (!bytes) return 1;
    lexi::gItems = lexi::ParseGlossary(*bytes).items;
    // Edit mode begins with nothing pending.
    lexi::StartJournal(dataFile);
    if (!lexi::JournalKept()) return 1;
    std::printf("started\n");
    std::fflush(stdout);
    for (int n = 1;; ++n) {
        const lexitest::LoopEdit e = lexitest::AcceptLoopEdit(lexi::gItems, n);
        QString refusal;
        switch (e.kind) {
            case lexitest::LoopEditKind::Revise:
                refusal = lexi::AcceptRevision(lexi::gItems, e.item, e.draft);
                break;
            case lexitest::LoopEditKind::Compose:
                refusal = lexi::AcceptComposition(lexi::gItems, e.draft, nullptr);
                break;
            case lexitest::LoopEditKind::Delete:
                refusal = lexi::AcceptDeletion(lexi::gItems, e.item);
                break;
        }
        if (!refusal.isEmpty()) {
            std::printf("refused\n");
            return 1;
        }
        lexi::gRevisionsPending = true;
        std::printf("accepted %d\n", n);
        std::fflush(stdout);
    }
}

#endif
