// The child program of the kill test: saves two large glossaries over each other in a loop until
// it is killed, as the program would save them, so that a kill can land at any moment of a save.
//
//   lexi_saveloop <program directory> <data file> <A|B>
//
// The letter names the glossary saved first; the two then alternate. Before the first save the
// program prints "started", after every save "saved <microseconds>", each on a line of its own;
// a save that fails prints "failed" and ends the program with exit code 1. Should the test end
// first, the next line meets a closed pipe and SIGPIPE ends the program.
//
// Built without LEXI_SAVELOOP_MAIN the file holds only the two glossaries, so that the test
// compares the file with the very items this program saves.

#include <QString>
#include <QVector>

#include "core/state.h"

namespace lexitest {

// Glossary A or B: deterministic, of different sizes (about 0.55 and 0.7 MB saved) and with
// different text in every line, so that a file cut short or put together from both matches
// neither. The items are not in alphabetical order, so every save sorts them. Long definitions
// make the file large with few items: the child builds both glossaries every time it starts.
QVector<lexi::GlossaryItem> SaveLoopGlossary(char which) {
    const bool a = which == 'A';
    const int n = a ? 1500 : 1900;
    const QString word = a ? QStringLiteral("Alpha") : QStringLiteral("Bravo");
    const QString filler = (word + QStringLiteral(" text, ")).repeated(40);
    QVector<lexi::GlossaryItem> items(n + 1);
    for (int i = 1; i <= n; ++i) {
        const int k = int((qint64(i) * 7919) % n);  // 7919 is a prime above n: k runs over 0..n-1
        lexi::GlossaryItem& item = items[i];
        item.setTerm(QStringLiteral(" %1 term %2").arg(word).arg(k, 5, 10, QLatin1Char('0')));
        item.setDefinition(QStringLiteral("Entry %1 of the %2 glossary: ").arg(k).arg(word) +
                           filler.first(300 + k % 61) + u'.');
    }
    return items;
}

// Preference bytes of both glossaries.
lexi::PrefRow SaveLoopPrefs() { return {229, 20, 3, 0, 1, 2, 3, 4}; }

}  // namespace lexitest

#ifdef LEXI_SAVELOOP_MAIN

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "core/instance.h"
#include "core/writer.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || (args[3] != u"A" && args[3] != u"B")) {
        std::fprintf(stderr, "usage: lexi_saveloop <program directory> <data file> <A|B>\n");
        return 2;
    }
    lexi::ResetState();
    lexi::gAppDir = args[1].endsWith(u'/') ? args[1] : args[1] + u'/';
    const QString dataFile = args[2];

    // The lock the program holds while it runs: a kill leaves it behind as the program's would.
    lexi::InstanceLock lock(lexi::gAppDir);
    if (lock.acquire() != lexi::InstanceLock::Result::Acquired) {
        std::fprintf(stderr, "lexi_saveloop: the program directory is locked\n");
        return 1;
    }

    const QVector<lexi::GlossaryItem> glossaries[2] = {lexitest::SaveLoopGlossary('A'),
                                                       lexitest::SaveLoopGlossary('B')};
    const lexi::PrefRow prefs = lexitest::SaveLoopPrefs();
    int next = args[3] == u"A" ? 0 : 1;
    std::printf("started\n");
    std::fflush(stdout);
    for (;;) {
        QElapsedTimer timer;
        timer.start();
        if (lexi::SaveAlphabetized(dataFile, glossaries[next], prefs) != lexi::SaveOutcome::Saved) {
            std::printf("failed\n");
            std::fflush(stdout);
            return 1;
        }
        std::printf("saved %lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
        std::fflush(stdout);
        next = 1 - next;
    }
}

#endif
