// No edit whose Accept returned is lost to a kill. A child program (acceptloop.cpp) accepts
// edits of a glossary in a loop, each recorded in the journal as the term editor records it,
// and reports each Accept that returned; it is killed with SIGKILL at random moments. After
// each kill the glossary is opened as the program opens it: the journal's edits are exactly
// the ones reported (and the one whose report the kill cut off), and a save then writes them
// all and removes the journal.

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <chrono>
#include <thread>

#include "acceptloop.h"
#include "core/files.h"
#include "core/journal.h"
#include "core/loader.h"
#include "core/recovery.h"
#include "core/state.h"
#include "core/writer.h"
#include "support/testenv.h"

#ifndef LEXI_ACCEPTLOOP
#error "LEXI_ACCEPTLOOP must name the lexi_acceptloop program"
#endif

using namespace lexi;
using namespace lexitest;

namespace {

constexpr int kKills = 100;
// A child that has not started by then is stuck, not slow.
constexpr int kChildTimeoutMs = 30000;
const QString kData = QStringLiteral("KORMATEX.TXT");

// Answers every question Yes and keeps the questions asked.
class YesPlatform : public Platform {
public:
    QStringList asked;
    MsgAnswer messageBox(const MessageRequest& request) override {
        asked << request.text;
        return request.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    void endProgram() override { qFatal("the program ended"); }
};

QStringList Texts(const QVector<GlossaryItem>& items) {
    QStringList texts;
    for (int i = 1; i < items.size(); ++i) texts << items[i].term() + u'\n' + items[i].definition();
    return texts;
}

QStringList Sorted(QStringList texts) {
    texts.sort();
    return texts;
}

// The items after the child's first n edits of items.
QVector<GlossaryItem> AfterEdits(QVector<GlossaryItem> items, int n) {
    for (int k = 1; k <= n; ++k) MakeLoopEdit(items, AcceptLoopEdit(items, k));
    return items;
}

}  // namespace

class TestKillAccept : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileAcceptingLosesNoAcceptedEdit();
};

void TestKillAccept::killedWhileAcceptingLosesNoAcceptedEdit() {
    ProgramDir dir;
    QVERIFY(dir.isValid());
    dir.write(kData, Fixture(QStringLiteral("browse.txt")));
    YesPlatform platform;
    ResetState();
    gAppDir = dir.path();
    SetPlatform(&platform);

    // LEXI_KILL_SEED repeats the kill moments of an earlier run.
    const quint32 seed = KillSeed();
    QRandomGenerator random(seed);
    const QProcessEnvironment childEnv = KilledChildEnvironment();

    int recoveredTotal = 0, cutOffReports = 0, noneAccepted = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        const QString where = QStringLiteral("kill %1 of %2, seed %3: ").arg(kill).arg(kKills).arg(seed);
        const QVector<GlossaryItem> before = ParseGlossary(dir.read(kData)).items;

        QProcess child;
        child.setProcessEnvironment(childEnv);
        child.start(QStringLiteral(LEXI_ACCEPTLOOP), {dir.path(), kData});
        QVERIFY2(child.waitForStarted(kChildTimeoutMs), qPrintable(where + child.errorString()));
        QByteArray said;
        QElapsedTimer waited;
        waited.start();
        while (!said.contains("started\n") && child.state() == QProcess::Running &&
               waited.elapsed() < kChildTimeoutMs) {
            child.waitForReadyRead(100);
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains("started\n"), qPrintable(where + said + child.readAllStandardError()));
        // Anywhere from before the first Accept to a few dozen of them.
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(40000)));
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(kChildTimeoutMs));
        said += child.readAllStandardOutput();
        QVERIFY2(!said.contains("refused"), qPrintable(where + said));
        int reported = 0;
        for (const QByteArray& line : said.split('\n'))
            if (line.startsWith("accepted ")) {
                const int n = line.mid(9).toInt();
                QCOMPARE(n, reported + 1);
                reported = n;
            }

        // The next start: the glossary read, its journal offered and taken.
        gItems = before;
        gRevisionsPending = false;
        DropJournalWriter();
        platform.asked.clear();
        OfferJournal(kData, QStringLiteral("LOOP"));
        const QStringList got = Texts(gItems);
        // How many edits the question offered: those whose Accept returned, or one more whose
        // entry was synced and whose report the kill cut off. The count comes from the question
        // and not from the items alone, since an edit can leave the texts as an earlier one did
        // (a revise repeating what a revise of an earlier run wrote).
        QVERIFY2(platform.asked.size() <= 1, qPrintable(where + platform.asked.join(u'|')));
        const int offered = platform.asked.isEmpty() ? 0 : platform.asked[0].section(u' ', 0, 0).toInt();
        QVERIFY2(
            offered == reported || offered == reported + 1,
            qPrintable(where + QStringLiteral("%1 edits reported, %2 offered").arg(reported).arg(offered)));
        QVERIFY2(got == Texts(AfterEdits(before, offered)),
                 qPrintable(where + QStringLiteral("the items are not those of %1 edits").arg(offered)));
        const int recovered = offered;
        if (recovered > 0) {
            QCOMPARE(platform.asked.size(), 1);
            QVERIFY2(platform.asked[0].startsWith(QString::number(recovered) +
                                                  (recovered == 1 ? QStringLiteral(" EDIT MADE ON ")
                                                                  : QStringLiteral(" EDITS MADE ON "))),
                     qPrintable(where + platform.asked[0]));
            QVERIFY(gRevisionsPending);
            QCOMPARE(SaveAlphabetized(kData, gItems, gPrefs[0]), SaveOutcome::Saved);
            EndJournal(kData);
            gRevisionsPending = false;
        } else {
            // Nothing was accepted, or nothing synced: nothing asked, nothing left behind.
            QVERIFY2(platform.asked.isEmpty(), qPrintable(where + platform.asked.join(u'|')));
            ++noneAccepted;
        }
        QVERIFY2(!dir.exists(JournalFileName(kData)), qPrintable(where));
        QCOMPARE(Sorted(Texts(ParseGlossary(dir.read(kData)).items)), Sorted(got));
        // Nothing was kept aside: every journal belonged to the data file it was found with.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.TXK")}, QDir::Files), QStringList());
        recoveredTotal += recovered;
        if (recovered > reported) ++cutOffReports;
    }
    SetPlatform(nullptr);
    qInfo("%d edits recovered in %d kills; %d kills before any Accept, %d cut off a report", recoveredTotal,
          kKills, noneAccepted, cutOffReports);
    // The kills must land among the Accepts, not only before the first.
    QVERIFY(recoveredTotal > kKills);
}

QTEST_MAIN(TestKillAccept)
#include "tst_killaccept.moc"
