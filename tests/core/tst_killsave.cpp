// A save killed at any moment leaves the data file whole: the old glossary or the new one, never
// a file cut short or one put together from both. A child program (saveloop.cpp) saves two
// large glossaries over each other in a loop and is killed with SIGKILL at random moments; the
// next start then clears the temporary file a killed save left behind.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "core/files.h"
#include "core/instance.h"
#include "core/loader.h"
#include "core/state.h"
#include "core/writer.h"
#include "support/testenv.h"

#ifndef LEXI_SAVELOOP
#error "LEXI_SAVELOOP must name the lexi_saveloop program"
#endif

using namespace lexi;
using namespace lexitest;

namespace lexitest {
// In saveloop.cpp, built into this test too: the glossaries the child saves.
QVector<GlossaryItem> SaveLoopGlossary(char which);
PrefRow SaveLoopPrefs();
}  // namespace lexitest

namespace {

constexpr int kKills = 200;
// A child that has not started its first save or finished it by then is stuck, not slow.
constexpr int kChildTimeoutMs = 30000;

// The items as the loader reads them back: trimmed term with its one leading space and the
// trimmed definition, in any order.
QStringList ItemTexts(const QVector<GlossaryItem>& items) {
    QStringList texts;
    for (int i = 1; i < items.size(); ++i) texts << items[i].term() + u'\n' + items[i].definition();
    texts.sort();
    return texts;
}

// Everything in the directory, hidden files included.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Where two byte strings first differ (the length of the shorter when one begins the other).
qsizetype FirstDifference(const QByteArray& x, const QByteArray& y) {
    const qsizetype n = qMin(x.size(), y.size());
    return std::mismatch(x.cbegin(), x.cbegin() + n, y.cbegin()).first - x.cbegin();
}

// The child's next line, or nullopt when it ended or fell silent first.
std::optional<QByteArray> NextLine(QProcess& child) {
    QElapsedTimer waited;
    waited.start();
    while (!child.canReadLine()) {
        const qint64 left = kChildTimeoutMs - waited.elapsed();
        if ((left <= 0 || !child.waitForReadyRead(int(left))) && !child.canReadLine()) return std::nullopt;
    }
    return child.readLine().trimmed();
}

// The duration in microseconds that a "saved" line tells, or -1 for any other line.
qint64 SaveTime(const QByteArray& line) {
    if (!line.startsWith("saved ")) return -1;
    bool ok = false;
    const qint64 us = line.mid(6).toLongLong(&ok);
    return ok ? qMax<qint64>(1, us) : -1;
}

// What the child wrote, for a failure message. Ends it when it still runs.
QString ChildOutput(QProcess& child) {
    child.kill();
    child.waitForFinished();
    return QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
}

}  // namespace

class TestKillSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOldOrNewFile();
};

void TestKillSave::killedSaveLeavesOldOrNewFile() {
    ProgramDir dir;
    QVERIFY(dir.isValid());
    const QString dataFile = gDefaultDataFile;
    const PrefRow prefs = SaveLoopPrefs();
    const QVector<GlossaryItem> itemsA = SaveLoopGlossary('A'), itemsB = SaveLoopGlossary('B');
    const QByteArray a = AlphabetizedGlossary(itemsA, prefs), b = AlphabetizedGlossary(itemsB, prefs);
    // Large enough that a save takes a while, so that kills land inside saves.
    QVERIFY2(a.size() > 500000 && b.size() > a.size() && b.size() < 1000000,
             qPrintable(QStringLiteral("sizes %1 and %2").arg(a.size()).arg(b.size())));
    // Each of the two is a glossary the loader reads whole, with the items it was saved from:
    // a file equal to one of them byte for byte is that glossary.
    for (const auto& [bytes, items] : {std::pair{&a, &itemsA}, std::pair{&b, &itemsB}}) {
        const ParsedGlossary parsed = ParseGlossary(*bytes);
        QVERIFY(!parsed.truncated && !parsed.stoppedEarly);
        QCOMPARE(ItemTexts(parsed.items), ItemTexts(*items));
    }
    dir.write(dataFile, a);

    // LEXI_KILL_SEED repeats the kill moments of an earlier run.
    const quint32 seed = KillSeed();
    QRandomGenerator random(seed);
    const QProcessEnvironment childEnv = KilledChildEnvironment();

    QByteArray current = a;
    int foundA = 0, foundB = 0, foundOld = 0, temporaries = 0;
    // How long a child's first save takes, in microseconds: the last one measured. The first
    // child is let finish its first save to learn it.
    qint64 saveTime = 0;
    QVector<qint64> firstSaves;
    for (int kill = 1; kill <= kKills; ++kill) {
        const QString where = QStringLiteral("kill %1 of %2, seed %3: ").arg(kill).arg(kKills).arg(seed);
        // The child saves the other glossary first, so that old and new differ on every kill.
        QProcess child;
        child.setProcessEnvironment(childEnv);
        child.start(QStringLiteral(LEXI_SAVELOOP),
                    {dir.path(), dataFile, current == a ? QStringLiteral("B") : QStringLiteral("A")});
        QVERIFY2(child.waitForStarted(kChildTimeoutMs), qPrintable(where + child.errorString()));
        if (NextLine(child) != "started")
            QFAIL(qPrintable(where + "the child did not start saving: " + ChildOutput(child)));
        const bool measuring = saveTime == 0;
        if (measuring) {
            saveTime = SaveTime(NextLine(child).value_or(QByteArray()));
            if (saveTime < 0) QFAIL(qPrintable(where + "the first save failed: " + ChildOutput(child)));
            firstSaves << saveTime;
        }
        // The moment is spread over two saves from the start of the first (after the measured
        // save: the second and the third), so that the kill lands at any point of a save.
        const qint64 delay = qint64(random.bounded(quint32(2 * saveTime)));
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        if (child.state() != QProcess::Running)
            QFAIL(qPrintable(where + "the child ended by itself: " + ChildOutput(child)));
        child.kill();  // SIGKILL
        QVERIFY2(child.waitForFinished(kChildTimeoutMs), qPrintable(where + "the child outlived SIGKILL"));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        if (!measuring) {
            // The first save's time when it ended before the kill; otherwise it took at least
            // the delay. Either keeps the next moments spread over two saves as they are now.
            const qint64 measured = SaveTime(child.readLine().trimmed());
            if (measured > 0) firstSaves << measured;
            saveTime = measured > 0 ? measured : qMax(saveTime, delay);
        }

        // What the killed save left: the data file, the lock file and temporary files only.
        const QByteArray bytes = dir.read(dataFile);
        const QString after =
            where + QStringLiteral("%1 us after the %2 save began (a save takes about %3 us): ")
                        .arg(delay)
                        .arg(measuring ? QStringLiteral("second") : QStringLiteral("first"))
                        .arg(saveTime);
        QVERIFY2(dir.exists(dataFile), qPrintable(after + "the data file is gone"));
        // The message tells how the file differs; built only on failure, as the parse is slow.
        if (bytes != a && bytes != b)
            QFAIL(qPrintable(after + QStringLiteral("the data file (%1 bytes, %2 items) is neither A (%3 "
                                                    "bytes, differs at %4) nor B (%5 bytes, differs at %6)")
                                         .arg(bytes.size())
                                         .arg(ParseGlossary(bytes).items.size() - 1)
                                         .arg(a.size())
                                         .arg(FirstDifference(bytes, a))
                                         .arg(b.size())
                                         .arg(FirstDifference(bytes, b))));
        (bytes == a ? foundA : foundB) += 1;
        if (bytes == current) ++foundOld;
        current = bytes;
        for (const QString& name : Entries(dir.path())) {
            if (name == dataFile || name == InstanceLock::fileName()) continue;
            if (!IsTemporaryWriteFile(name))
                QFAIL(qPrintable(after + "left a file that is not temporary: " + name));
            ++temporaries;
        }

        // The next start: it takes over the lock of the killed run and clears the temporaries.
        InstanceLock lock(dir.path());
        QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
        RemoveLeftoverTemporaryFiles();
        lock.release();
        if (const QStringList left = Entries(dir.path()); left != QStringList{dataFile})
            QFAIL(qPrintable(after + QStringLiteral("left after clearing: ") +
                             left.join(QStringLiteral(", "))));
        QVERIFY2(dir.read(dataFile) == bytes, qPrintable(after + "clearing changed the data file"));
    }

    std::sort(firstSaves.begin(), firstSaves.end());
    qInfo(
        "%d kills: %d left glossary A, %d glossary B; %d the file as it was before the child, %d "
        "one it saved; %d temporary files cleared; first save %lld us (median)",
        kKills, foundA, foundB, foundOld, kKills - foundOld, temporaries, firstSaves[firstSaves.size() / 2]);
    // Both seen: the kills landed across whole saves, not always before or after the rename.
    QVERIFY2(foundA > 0 && foundB > 0, qPrintable(QStringLiteral("seed %1").arg(seed)));
}

QTEST_GUILESS_MAIN(TestKillSave)
#include "tst_killsave.moc"
