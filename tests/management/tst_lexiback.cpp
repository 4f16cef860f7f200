// The back-up and restore window: the conditions and the recommendation for each state of the
// two files and the pending revisions, the option clicks, Default and "ENABLE ALL VIABLE
// CHOICES", and Process in each of its four ways with the bytes of both files afterwards: the
// data file copied to its back-up, the glossary in memory written as the back-up, the data file
// re-created from its back-up (and the glossary loaded again from it), the glossary in memory
// written as the data file; and the two files changing places in one Process. Failures leave the
// files as they were and say so; names that cannot serve, a glossary that was not loaded whole
// and a back-up that the loader could not load whole are refused before anything is touched.
// The main window's stand-in really loads the glossary again, as the main window does.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "management/lexiback.h"
#include "support/backupscene.h"
#include "support/testenv.h"
#include "ui/twips.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::MsgAnswer)

namespace {

const QString kRecreate0 = QStringLiteral("CREATE THE &GLOSSARY FROM THE BACK-UP FILE.");
const QString kRecreate2 = QStringLiteral("DO NOT CREATE THE GL&OSSARY FILE.");
const QString kBackup0 = QStringLiteral("CREATE THE &BACK-UP FROM THE GLOSSARY FILE.");
const QString kBackup2 = QStringLiteral("DO NOT CREATE THE BA&CK-UP FILE.");

QString OnOff(bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); }

// The items of a data file as the loader reads them, one "term|definition" each.
QStringList ItemsOf(const QVector<GlossaryItem>& items) {
    QStringList out;
    for (int i = 1; i < items.size(); ++i) out << items[i].term() + u'|' + items[i].definition();
    return out;
}
QStringList ItemsOf(const QByteArray& file) { return ItemsOf(ParseGlossary(file).items); }

// A data file of kInMemory's items before the revision: what memory holds when nothing is pending.
const QByteArray kSaved("Gamma ray (GR) - radiation\r\nalpha - first\r\nBeta - second\r\n");

}  // namespace

class TestLexiBack : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreEnv> env;
    std::unique_ptr<LexiBack> w;

    // The default glossary, its items in memory from items; files are put in place by the test.
    void glossary(const QByteArray& items, bool pending, const QString& dataFile = gDefaultDataFile,
                  const QString& backupFile = gDefaultBackupFile) {
        gGlossaries = {DefaultEntry()};
        gGlossaries[0].dataFile = dataFile;
        gGlossaries[0].backupFile = backupFile;
        gCurGlos = 0;
        gGlossaryLoaded = true;
        gPrefs[0] = gPrefs[1] = kPrefs;
        gItems = ParseGlossary(items).items;
        RebuildLists(OnRebuild::KeepEditor);
        gRevisionsPending = pending;
    }
    void open() {
        w = std::make_unique<LexiBack>(nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCoreApplication::processEvents();
    }
    QStringList files() const {
        return QDir(env->dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString enabledText() const {
        return QStringList({OnOff(w->optBackup[0]->isEnabled()), OnOff(w->optBackup[1]->isEnabled()),
                            OnOff(w->optRecreate[0]->isEnabled()), OnOff(w->optRecreate[1]->isEnabled())})
            .join(u' ');
    }
    void process() {
        QVERIFY(w->cmdProcess->isEnabled());
        w->cmdProcess->click();
        QVERIFY(!w->processing());
    }
    // After every Process: the window is open, its progress bar gone, the owner's
    // preferences in force again and the terms list as they make it.
    void verifyAfterProcess() {
        QVERIFY(w->isVisible());
        QCOMPARE(w->cmdVar->text(), QStringLiteral("&Finshed"));
        QVERIFY(w->shapeProgress->isHidden());
        QVERIFY(!w->chkEnableAll->isHidden());
        QCOMPARE(gPrefs[0], kPrefs);
        QVERIFY(!env->platform.busy);
    }

private Q_SLOTS:
    void init() {
        env = std::make_unique<CoreEnv>();
        env->window.reloads = true;
    }
    void cleanup() {
        w.reset();
        env->finish();
        env.reset();
    }

    void openingShowsConditionsAndRecommendation_data();
    void openingShowsConditionsAndRecommendation();
    void optionClicksKeepOneDirection();
    void bothRefusalsDisableProcess();
    void recommendationSurvivesActivation();
    void enableAllViableChoices();

    void fourWays_data();
    void fourWays();
    void restoreAndBackupSwapFiles_data();
    void restoreAndBackupSwapFiles();
    void unloadableBackupNotRestored_data();
    void unloadableBackupNotRestored();
    void restoreWithPendingRevisionsAsksFirst_data();
    void restoreWithPendingRevisionsAsksFirst();
    void progressBarWhileCopying();
    void wizardGlossaryGetsItsBackupName();
    void copyFailureLeavesDestination_data();
    void copyFailureLeavesDestination();
    void writeFailureKeepsRevisions();
    void nothingToSave();
    void refusedNames_data();
    void refusedNames();
    void partlyLoadedGlossaryNotWritten_data();
    void partlyLoadedGlossaryNotWritten();
    void protectedFileNotReplaced_data();
    void protectedFileNotReplaced();
    void reCreatedDefaultDataFileIsOnOfferAgain_data();
    void reCreatedDefaultDataFileIsOnOfferAgain();
};

void TestLexiBack::openingShowsConditionsAndRecommendation_data() {
    QTest::addColumn<bool>("B");
    QTest::addColumn<bool>("P");
    QTest::addColumn<bool>("G");
    QTest::addColumn<QString>("enabled");  // optBackup 0, 1, optRecreate 0, 1
    QTest::addColumn<int>("backup");
    QTest::addColumn<int>("recreate");
    QTest::newRow("B P G") << true << true << true << "on on off on" << 2 << 1;
    QTest::newRow("B P -") << true << true << false << "off on on on" << 2 << 1;
    QTest::newRow("B - G") << true << false << true << "on off off off" << 2 << 2;
    QTest::newRow("B - -") << true << false << false << "off off on on" << 2 << 0;
    QTest::newRow("- P G") << false << true << true << "on on off on" << 2 << 1;
    QTest::newRow("- P -") << false << true << false << "off on off on" << 2 << 1;
    QTest::newRow("- - G") << false << false << true << "on off off off" << 0 << 2;
    QTest::newRow("- - -") << false << false << false << "off on off on" << 2 << 1;
}

void TestLexiBack::openingShowsConditionsAndRecommendation() {
    QFETCH(bool, B);
    QFETCH(bool, P);
    QFETCH(bool, G);
    QFETCH(QString, enabled);
    QFETCH(int, backup);
    QFETCH(int, recreate);
    glossary(kInMemory, P);
    if (G) env->dir.write(gDefaultDataFile, kOnDisk);
    if (B) env->dir.write(gDefaultBackupFile, kOldBackup);
    open();
    QCOMPARE(w->windowTitle(), QStringLiteral("BACK-UP THIS GLOSSARY"));
    QCOMPARE(w->lblCondition[0]->text(),
             G ? QStringLiteral("GLOSSARY FILE 'KORMATEX.TXT' EXISTS.")
               : QStringLiteral("GLOSSARY FILE 'KORMATEX.TXT' NO LONGER EXISTS."));
    QCOMPARE(w->lblCondition[1]->text(), B ? QStringLiteral("BACK-UP FILE 'KORMATEX.TX$' EXISTS.")
                                           : QStringLiteral("THERE IS NO BACK-UP FILE FOR THIS GLOSSARY."));
    QCOMPARE(w->lblCondition[2]->text(), P ? QStringLiteral("GLOSSARY REVISIONS ARE PENDING, BUT NOT SAVED.")
                                           : QStringLiteral("THERE ARE NO PENDING REVISIONS."));
    QCOMPARE(enabledText(), enabled);
    QVERIFY(w->optBackup[2]->isEnabled());
    QVERIFY(w->optRecreate[2]->isEnabled());
    QCOMPARE(w->chosenBackup(), backup);
    QCOMPARE(w->chosenRecreate(), recreate);
    // Each group says "RE-CREATE" when its file exists.
    QCOMPARE(w->optRecreate[2]->text(),
             G ? QStringLiteral("DO NOT RE-CREATE THE GL&OSSARY FILE.") : kRecreate2);
    QCOMPARE(w->optRecreate[0]->text(), G ? QStringLiteral("RE-") + kRecreate0 : kRecreate0);
    QCOMPARE(w->optBackup[2]->text(), B ? QStringLiteral("DO NOT RE-CREATE THE BA&CK-UP FILE.") : kBackup2);
    QCOMPARE(w->optBackup[0]->text(), B ? QStringLiteral("RE-") + kBackup0 : kBackup0);
    QCOMPARE(w->lblChoices->text(), QStringLiteral("RECOMMENDED CHOICES"));
    QVERIFY(!w->cmdDefault->isEnabled());
    QCOMPARE(w->cmdProcess->isEnabled(), backup != 2 || recreate != 2);
    QCOMPARE(w->cmdVar->text(), QStringLiteral("&Withdraw"));
    // Opening writes nothing.
    QCOMPARE(env->dir.exists(gDefaultDataFile), G);
    QCOMPARE(env->dir.exists(gDefaultBackupFile), B);
}

void TestLexiBack::optionClicksKeepOneDirection() {
    glossary(kInMemory, true);
    env->dir.write(gDefaultDataFile, kOnDisk);
    open();  // B P G with no back-up: recreate 1, backup 2
    w->optBackup[0]->click();
    QCOMPARE(w->chosenBackup(), 0);
    QCOMPARE(w->chosenRecreate(), 2);
    QCOMPARE(w->lblChoices->text(), QStringLiteral("VALID CHOICES"));
    QVERIFY(w->cmdDefault->isEnabled());
    w->optRecreate[1]->click();
    QCOMPARE(w->chosenBackup(), 2);
    QCOMPARE(w->chosenRecreate(), 1);
    QCOMPARE(w->lblChoices->text(), QStringLiteral("RECOMMENDED CHOICES"));
    QVERIFY(!w->cmdDefault->isEnabled());
    // Writing both files from memory is one way in each group, and allowed.
    w->optBackup[1]->click();
    QCOMPARE(w->chosenRecreate(), 1);
    w->cmdDefault->click();
    QCOMPARE(w->chosenBackup(), 2);
    QCOMPARE(w->chosenRecreate(), 1);
}

void TestLexiBack::bothRefusalsDisableProcess() {
    glossary(kInMemory, false);
    env->dir.write(gDefaultDataFile, kOnDisk);
    open();  // - - G: backup 0, recreate 2
    w->optBackup[2]->click();
    QVERIFY(!w->cmdProcess->isEnabled());
    QVERIFY(w->cmdDefault->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w->cmdDefault);
    w->cmdDefault->click();
    QCOMPARE(w->chosenBackup(), 0);
    QVERIFY(w->cmdProcess->isEnabled());
}

void TestLexiBack::recommendationSurvivesActivation() {
    glossary(kInMemory, false);
    env->dir.write(gDefaultDataFile, kOnDisk);
    open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->optBackup[2]->click();
    // Another window takes the activation and gives it back (as a message box or another
    // program does): the owner's choice stays.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.hide();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(w->chosenBackup(), 2);
    QVERIFY(!w->cmdProcess->isEnabled());
}

void TestLexiBack::enableAllViableChoices() {
    glossary(kInMemory, false);
    env->dir.write(gDefaultDataFile, kOnDisk);
    open();  // - - G
    QCOMPARE(enabledText(), QStringLiteral("on off off off"));
    w->chkEnableAll->click();
    QVERIFY(w->allViableMode());
    QCOMPARE(w->lblChoices->text(), QStringLiteral("ALL VIABLE CHOICES"));
    // No back-up: it cannot be the source of anything.
    QCOMPARE(enabledText(), QStringLiteral("on on off on"));
    QCOMPARE(w->chosenBackup(), 0);
    w->optBackup[1]->click();
    QCOMPARE(w->lblChoices->text(), QStringLiteral("ALL VIABLE CHOICES"));
    // The mode survives Process, and the refreshed recommendation is made under it.
    process();
    verifyAfterProcess();
    QCOMPARE(env->dir.read(gDefaultBackupFile), kWrittenFromMemory);
    QVERIFY(w->allViableMode());
    QVERIFY(w->chkEnableAll->isChecked());
    QCOMPARE(w->lblChoices->text(), QStringLiteral("ALL VIABLE CHOICES"));
    QCOMPARE(enabledText(), QStringLiteral("on on on on"));
    // Leaving it: the recommendation again, for the files as they are now (B - G).
    w->chkEnableAll->click();
    QVERIFY(!w->allViableMode());
    QCOMPARE(enabledText(), QStringLiteral("on off off off"));
    QCOMPARE(w->chosenBackup(), 2);
    QCOMPARE(w->chosenRecreate(), 2);
    QCOMPARE(w->lblChoices->text(), QStringLiteral("RECOMMENDED CHOICES"));
}

void TestLexiBack::fourWays_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("allViable");
    QTest::addColumn<int>("recreate");
    QTest::addColumn<int>("backup");
    QTest::addColumn<QByteArray>("dataAfter");
    QTest::addColumn<QByteArray>("backupAfter");
    QTest::addColumn<bool>("pendingAfter");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<QByteArray>("memoryAfter");  // the file whose items memory holds then
    QTest::newRow("data file to back-up")
        << false << false << 2 << 0 << kOnDisk << kOnDisk << false << 0 << kInMemory;
    QTest::newRow("loaded glossary to back-up")
        << true << false << 2 << 1 << kOnDisk << kWrittenFromMemory << true << 0 << kInMemory;
    QTest::newRow("back-up to data file")
        << false << true << 0 << 2 << kOldBackup << kOldBackup << false << 1 << kOldBackup;
    QTest::newRow("loaded glossary to data file")
        << true << false << 1 << 2 << kWrittenFromMemory << kOldBackup << false << 0 << kInMemory;
}

void TestLexiBack::fourWays() {
    QFETCH(bool, pending);
    QFETCH(bool, allViable);
    QFETCH(int, recreate);
    QFETCH(int, backup);
    QFETCH(QByteArray, dataAfter);
    QFETCH(QByteArray, backupAfter);
    QFETCH(bool, pendingAfter);
    QFETCH(int, reloads);
    QFETCH(QByteArray, memoryAfter);
    glossary(kInMemory, pending);
    env->dir.write(gDefaultDataFile, kOnDisk);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    env->dir.write(gDefaultHelpFile, "help\r\n");
    open();
    if (allViable) w->chkEnableAll->click();
    w->optRecreate[recreate]->click();
    w->optBackup[backup]->click();
    QCOMPARE(w->chosenRecreate(), recreate);
    QCOMPARE(w->chosenBackup(), backup);
    process();
    verifyAfterProcess();
    QCOMPARE(env->dir.read(gDefaultDataFile), dataAfter);
    QCOMPARE(env->dir.read(gDefaultBackupFile), backupAfter);
    QCOMPARE(files(), QStringList({"KORMATEX.TX$", "KORMATEX.TXT", "LEXIHELP.TXT"}));
    QCOMPARE(gRevisionsPending, pendingAfter);
    QCOMPARE(env->window.reloadGlossaryCalls, reloads);
    QCOMPARE(ItemsOf(gItems), ItemsOf(memoryAfter));
    QCOMPARE(w->lblCondition[2]->text(),
             pendingAfter ? QStringLiteral("GLOSSARY REVISIONS ARE PENDING, BUT NOT SAVED.")
                          : QStringLiteral("THERE ARE NO PENDING REVISIONS."));
    // The terms list is as the owner's preferences make it: the acronym melded in again.
    QCOMPARE(Lists().listTerms.count(), int(gItems.size()) - 1 + (memoryAfter == kInMemory ? 1 : 0));
}

void TestLexiBack::restoreAndBackupSwapFiles_data() {
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("dataFileThere");
    QTest::addColumn<QByteArray>("backupAfter");
    const QByteArray savedWritten = QByteArray(
        "alpha - first\r\nBeta - second\r\nGamma ray (GR) - radiation\r\n\x1A\x06\x05\x04\x02\x01\x03\x15"
        "\xE7");
    QTest::newRow("both files, no revisions") << kSaved << false << true << savedWritten;
    QTest::newRow("both files, revisions pending") << kInMemory << true << true << kWrittenFromMemory;
    QTest::newRow("data file gone, revisions pending") << kInMemory << true << false << kWrittenFromMemory;
}

void TestLexiBack::restoreAndBackupSwapFiles() {
    // The data file is re-created from the back-up and the back-up from the current data: the
    // two change places, the back-up receiving the glossary as it was before the restore
    // (revisions included, so nothing is asked), the data file the old back-up, which is then
    // the glossary shown.
    QFETCH(QByteArray, memory);
    QFETCH(bool, pending);
    QFETCH(bool, dataFileThere);
    QFETCH(QByteArray, backupAfter);
    glossary(memory, pending);
    if (dataFileThere) env->dir.write(gDefaultDataFile, kSaved);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    open();
    // With the data file there, re-creating it from the back-up is a viable choice only.
    if (dataFileThere) w->chkEnableAll->click();
    w->optRecreate[0]->click();
    w->optBackup[1]->click();
    QCOMPARE(w->chosenRecreate(), 0);
    QCOMPARE(w->chosenBackup(), 1);
    process();
    verifyAfterProcess();
    QCOMPARE(env->dir.read(gDefaultDataFile), kOldBackup);
    QCOMPARE(env->dir.read(gDefaultBackupFile), backupAfter);
    QCOMPARE(env->window.reloadGlossaryCalls, 1);
    QCOMPARE(ItemsOf(gItems), ItemsOf(kOldBackup));
    QVERIFY(!gRevisionsPending);
    QCOMPARE(w->lblCondition[0]->text(), QStringLiteral("GLOSSARY FILE 'KORMATEX.TXT' EXISTS."));
    QCOMPARE(w->lblCondition[2]->text(), QStringLiteral("THERE ARE NO PENDING REVISIONS."));
    // What went into the back-up is the glossary that was open: it loads as those items, in
    // alphabetical order.
    QStringList before = ItemsOf(memory), written = ItemsOf(backupAfter);
    before.sort(Qt::CaseInsensitive);
    QCOMPARE(written, before);
}

void TestLexiBack::unloadableBackupNotRestored_data() {
    QTest::addColumn<QByteArray>("backupFile");
    QTest::addColumn<bool>("swap");       // the back-up also chosen to be written from the current data
    QTest::addColumn<QString>("reason");  // empty: restored
    const QString noItems =
        QStringLiteral("it holds no glossary items (its first line is empty, or has no \" - \")");
    const QString stops = QStringLiteral(
        "it has a line that is not a glossary item (an empty line, or one without \" - \"), and the items "
        "after it would not be loaded");
    QTest::newRow("empty") << QByteArray() << false << QStringLiteral("it is empty");
    QTest::newRow("empty, swap") << QByteArray() << true << QStringLiteral("it is empty");
    QTest::newRow("only a trailer") << QByteArray("\x1A\xE5\x14\x03\x00\x00\x00\x00\x00", 9) << false
                                    << noItems;
    QTest::newRow("first line empty") << QByteArray("\r\nAlpha - first\r\n") << false << noItems;
    QTest::newRow("first line not an item") << QByteArray("GLOSSARY\r\nAlpha - first\r\n") << true << noItems;
    QTest::newRow("stops before its last item")
        << QByteArray("Alpha - first\r\n\r\nBeta - second\r\n") << false << stops;
    QTest::newRow("stops before its last item, swap")
        << QByteArray("Alpha - first\r\nBETA\r\nGamma - third\r\n") << true << stops;
    // An empty line or a trailer with nothing after it holds back no item.
    QTest::newRow("empty line at the end") << QByteArray("Alpha - first\r\n\r\n") << false << QString();
    QTest::newRow("with a trailer") << QByteArray("Alpha - first\r\n\x1A\xE5\x14\x03\x00\x00\x00\x00\x00", 24)
                                    << true << QString();
}

void TestLexiBack::unloadableBackupNotRestored() {
    QFETCH(QByteArray, backupFile);
    QFETCH(bool, swap);
    QFETCH(QString, reason);
    glossary(kInMemory, true);
    env->dir.write(gDefaultDataFile, kOnDisk);
    env->dir.write(gDefaultBackupFile, backupFile);
    open();
    w->chkEnableAll->click();
    w->optRecreate[0]->click();
    if (swap) w->optBackup[1]->click();
    if (!reason.isEmpty()) {
        env->platform.expect(QStringLiteral("Glossary file ") + gAppDir +
                                 QStringLiteral("KORMATEX.TXT was not re-created from file ") + gAppDir +
                                 QStringLiteral("KORMATEX.TX$: ") + reason +
                                 QStringLiteral(".\r\n\r\nNothing was copied or written."),
                             QStringLiteral(" BACK-UP FILE NOT RESTORED"), MsgButtons::Ok, MsgIcon::Stop);
    } else if (!swap) {
        env->platform.expect(
            QStringLiteral("GLOSSARY REVISIONS ARE PENDING, BUT NOT SAVED.\r\n\r\nGlossary file ") + gAppDir +
                QStringLiteral("KORMATEX.TXT is to be re-created from file ") + gAppDir +
                QStringLiteral("KORMATEX.TX$ and the glossary loaded again from it.  The revisions "
                               "will be lost.\r\n\r\nRE-CREATE THE GLOSSARY FILE NOW?"),
            QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), MsgButtons::YesNo, MsgIcon::Question,
            MsgAnswer::Yes, MsgAnswer::No);
    }
    process();
    QVERIFY(!env->platform.busy);
    if (reason.isEmpty()) {
        QCOMPARE(env->dir.read(gDefaultDataFile), backupFile);
        QCOMPARE(ItemsOf(gItems), QStringList{" Alpha|first"});
        QVERIFY(!gRevisionsPending);
        return;
    }
    QCOMPARE(env->platform.beeps, 1);
    QCOMPARE(env->dir.read(gDefaultDataFile), kOnDisk);
    QCOMPARE(env->dir.read(gDefaultBackupFile), backupFile);
    QCOMPARE(files(), QStringList({"KORMATEX.TX$", "KORMATEX.TXT"}));
    QCOMPARE(env->window.reloadGlossaryCalls, 0);
    QCOMPARE(ItemsOf(gItems), ItemsOf(kInMemory));
    QVERIFY(gRevisionsPending);
    QCOMPARE(gPrefs[0], kPrefs);
    // Nothing was done: the window still offers what it offered.
    QCOMPARE(w->cmdVar->text(), QStringLiteral("&Withdraw"));
    QCOMPARE(w->chosenRecreate(), 0);
}

void TestLexiBack::restoreWithPendingRevisionsAsksFirst_data() {
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("yes") << MsgAnswer::Yes;
    QTest::newRow("no") << MsgAnswer::No;
}

void TestLexiBack::restoreWithPendingRevisionsAsksFirst() {
    QFETCH(MsgAnswer, answer);
    glossary(kInMemory, true);
    env->dir.write(gDefaultDataFile, kOnDisk);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    open();
    w->chkEnableAll->click();
    w->optRecreate[0]->click();
    env->platform.expect(
        QStringLiteral("GLOSSARY REVISIONS ARE PENDING, BUT NOT SAVED.\r\n\r\nGlossary file ") + gAppDir +
            QStringLiteral("KORMATEX.TXT is to be re-created from file ") + gAppDir +
            QStringLiteral("KORMATEX.TX$ and the glossary loaded again from it.  The revisions "
                           "will be lost.\r\n\r\nRE-CREATE THE GLOSSARY FILE NOW?"),
        QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), MsgButtons::YesNo, MsgIcon::Question, answer,
        MsgAnswer::No);
    process();
    verifyAfterProcess();
    const bool yes = answer == MsgAnswer::Yes;
    QCOMPARE(env->dir.read(gDefaultDataFile), yes ? kOldBackup : kOnDisk);
    QCOMPARE(env->dir.read(gDefaultBackupFile), kOldBackup);
    QCOMPARE(env->window.reloadGlossaryCalls, yes ? 1 : 0);
    QCOMPARE(gRevisionsPending, !yes);
}

void TestLexiBack::progressBarWhileCopying() {
    // Three whole blocks and a tail: the bar starts at 100 twips, grows by (5490 - 10) \ 4 twips
    // after each block and ends at its full width. Events run between the blocks, each time
    // with the bar at its width for the blocks copied so far; the window cannot be left
    // half-way, and the copy is whole.
    const QByteArray big(3 * 16384 + 10, 'x');
    glossary(kInMemory, false);
    env->dir.write(gDefaultDataFile, big);
    open();
    QCOMPARE(w->chosenBackup(), 0);
    const int step = (5490 - 10) / 4;
    const QVector<int> steps{ui::Tw(100), ui::Tw(100 + step), ui::Tw(100 + 2 * step), ui::Tw(100 + 3 * step),
                             ui::Tw(5490)};
    QVector<int> widths;      // every width the bar took while Process ran
    QVector<int> passWidths;  // the bar's width at each pass of events while it was shown
    bool boxHidden = true;
    struct Sizes : QObject {
        std::function<void()> resized;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) resized();
            return false;
        }
    } sizes;
    sizes.resized = [&] {
        if (w->processing()) widths.push_back(w->shapeProgress->width());
    };
    w->shapeProgress->installEventFilter(&sizes);
    QTimer pass;
    pass.setInterval(0);
    connect(&pass, &QTimer::timeout, this, [&] {
        if (!w->processing() || w->shapeProgress->isHidden()) return;
        boxHidden = boxHidden && w->chkEnableAll->isHidden();
        if (passWidths.isEmpty() || passWidths.last() != w->shapeProgress->width())
            passWidths.push_back(w->shapeProgress->width());
        w->reject();  // Esc while the file is written: ignored
    });
    pass.start();
    process();
    pass.stop();
    verifyAfterProcess();
    QCOMPARE(widths, steps);
    // Each step of the bar was there while events ran, and so was painted.
    QCOMPARE(passWidths, steps.mid(1));
    QVERIFY(boxHidden);
    QCOMPARE(env->dir.read(gDefaultBackupFile), big);
}

void TestLexiBack::wizardGlossaryGetsItsBackupName() {
    glossary(kInMemory, false, QStringLiteral("LUMBERJK.TXT"), QString());
    env->dir.write(QStringLiteral("LUMBERJK.TXT"), kOnDisk);
    open();
    QCOMPARE(w->lblCondition[1]->text(), QStringLiteral("THERE IS NO BACK-UP FILE FOR THIS GLOSSARY."));
    QCOMPARE(w->chosenBackup(), 0);
    process();
    verifyAfterProcess();
    QCOMPARE(env->dir.read(QStringLiteral("LUMBERJK.TX$")), kOnDisk);
    QCOMPARE(gGlossaries[0].backupFile, QStringLiteral("LUMBERJK.TX$"));
    QCOMPARE(w->lblCondition[1]->text(), QStringLiteral("BACK-UP FILE 'LUMBERJK.TX$' EXISTS."));
    QCOMPARE(w->optBackup[0]->text(), QStringLiteral("RE-CREATE THE &BACK-UP FROM THE GLOSSARY FILE."));
    QCOMPARE(w->optBackup[2]->text(), QStringLiteral("DO NOT RE-CREATE THE BA&CK-UP FILE."));
    QCOMPARE(w->chosenBackup(), 2);
}

void TestLexiBack::copyFailureLeavesDestination_data() {
    QTest::addColumn<bool>("toBackup");  // false: the data file re-created from the back-up
    QTest::newRow("data file to back-up") << true;
    QTest::newRow("back-up to data file") << false;
}

void TestLexiBack::copyFailureLeavesDestination() {
    QFETCH(bool, toBackup);
    glossary(kInMemory, false);
    // A directory stands where the copy is to go.
    const QString source = toBackup ? gDefaultDataFile : gDefaultBackupFile;
    const QString destination = toBackup ? gDefaultBackupFile : gDefaultDataFile;
    env->dir.write(source, kOnDisk);
    env->dir.makeSubdirectory(destination);
    env->dir.write(destination + QStringLiteral("/KEEP.TXT"), "kept\r\n");
    open();
    if (toBackup)
        QCOMPARE(w->chosenBackup(), 0);
    else
        QCOMPARE(w->chosenRecreate(), 0);
    env->platform.expect(QStringLiteral("Unable to copy file ") + gAppDir + source + QStringLiteral(" to ") +
                             gAppDir + destination + QStringLiteral(".  File ") + gAppDir + destination +
                             QStringLiteral(" was not created."),
                         QStringLiteral(" FILE WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
    process();
    verifyAfterProcess();
    QVERIFY(QFileInfo(env->dir.filePath(destination)).isDir());
    QCOMPARE(env->dir.read(destination + QStringLiteral("/KEEP.TXT")), QByteArray("kept\r\n"));
    QCOMPARE(env->dir.read(source), kOnDisk);
    QCOMPARE(files(), QStringList({"KORMATEX.TX$", "KORMATEX.TXT"}));
    QCOMPARE(env->window.reloadGlossaryCalls, 0);
}

void TestLexiBack::writeFailureKeepsRevisions() {
    glossary(kInMemory, true);
    env->dir.makeSubdirectory(gDefaultDataFile);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    open();  // B P -: recreate 1
    QCOMPARE(w->chosenRecreate(), 1);
    const QString path = gAppDir + gDefaultDataFile;
    env->platform.expect(QStringLiteral("Unable to write file ") + path + QStringLiteral(".  File ") + path +
                             QStringLiteral(" was not created."),
                         QStringLiteral(" FILE WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
    process();
    verifyAfterProcess();
    QVERIFY(gRevisionsPending);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(env->dir.read(gDefaultBackupFile), kOldBackup);
}

void TestLexiBack::nothingToSave() {
    glossary(QByteArray(), true);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    open();
    w->optBackup[1]->click();  // both files from memory
    QCOMPARE(w->chosenRecreate(), 1);
    for (const QString& name : {gDefaultDataFile, gDefaultBackupFile})
        env->platform.expect(QStringLiteral("FILE ") + gAppDir + name + QStringLiteral(" NOT CREATED."),
                             QStringLiteral(" THERE IS NOTHING TO SAVE!"), MsgButtons::Ok, MsgIcon::None);
    process();
    verifyAfterProcess();
    QVERIFY(gRevisionsPending);
    QCOMPARE(files(), QStringList({"KORMATEX.TX$"}));
    QCOMPARE(env->dir.read(gDefaultBackupFile), kOldBackup);
}

void TestLexiBack::refusedNames_data() {
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<QString>("backupFile");
    QTest::addColumn<QString>("text");
    const QString rule = QStringLiteral(
        "' is not a name this program can use for a file: a name of at most eight letters, digits or signs, "
        "beginning with a letter, optionally followed by a full stop and at most three more, in upper case "
        "and without a directory.\r\n\r\nNothing was copied or written.");
    QTest::newRow("back-up named like the data file")
        << "X.$" << QString()
        << QStringLiteral(
               "The back-up file of glossary file X.$ would be X.$, the glossary file itself, so it "
               "cannot be a back-up of it.  Give the glossary a file name whose extension does not "
               "end in $.\r\n\r\nNothing was copied or written.");
    QTest::newRow("back-up name with a directory")
        << "KORMATEX.TXT"
        << "../KORMATEX.TX$" << QStringLiteral("The back-up file name '../KORMATEX.TX$") + rule;
}

void TestLexiBack::refusedNames() {
    QFETCH(QString, dataFile);
    QFETCH(QString, backupFile);
    QFETCH(QString, text);
    glossary(kInMemory, false, dataFile, backupFile);
    env->dir.write(dataFile, kOnDisk);
    open();
    QCOMPARE(w->lblCondition[1]->text(), QStringLiteral("THERE IS NO BACK-UP FILE FOR THIS GLOSSARY."));
    QCOMPARE(w->chosenBackup(), 0);
    env->platform.expect(text, QStringLiteral(" BACK-UP FILE NAME REFUSED"), MsgButtons::Ok, MsgIcon::Stop);
    process();
    QCOMPARE(env->platform.beeps, 1);
    QCOMPARE(env->dir.read(dataFile), kOnDisk);
    QCOMPARE(files(), QStringList({dataFile}));
    QCOMPARE(QDir(env->dir.path() + QStringLiteral("..")).entryList({"KORMATEX.TX$"}), QStringList());
    QCOMPARE(gGlossaries[0].backupFile, backupFile);
    QVERIFY(!env->platform.busy);
}

void TestLexiBack::partlyLoadedGlossaryNotWritten_data() {
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<int>("recreate");
    QTest::addColumn<QString>("reason");
    QTest::newRow("truncated, data file") << true << 1
                                          << QStringLiteral(
                                                 " holds more items than this program can hold, and only "
                                                 "the first 32,767 were loaded.  Writing it from here would "
                                                 "lose the others.");
    QTest::newRow("stopped early, back-up")
        << false << 2
        << QStringLiteral(
               " has a line that is not a glossary item (an empty line, or one without \" - \"), and the "
               "items after it were not loaded.  Writing it from here would lose them.");
}

void TestLexiBack::partlyLoadedGlossaryNotWritten() {
    QFETCH(bool, truncated);
    QFETCH(int, recreate);
    QFETCH(QString, reason);
    glossary(kInMemory, true);
    gGlossaryTruncated = truncated;
    gGlossaryStoppedEarly = !truncated;
    env->dir.write(gDefaultDataFile, kOnDisk);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    open();
    const QString target = recreate == 1 ? gDefaultDataFile : gDefaultBackupFile;
    if (recreate == 1) {
        w->optRecreate[1]->click();
    } else {
        w->optRecreate[2]->click();
        w->optBackup[1]->click();
    }
    env->platform.expect(QStringLiteral("File ") + gAppDir + target +
                             QStringLiteral(" was not written from the current data: glossary file ") +
                             gAppDir + gDefaultDataFile + reason,
                         QStringLiteral(" CANNOT WRITE THE CURRENT DATA"), MsgButtons::Ok, MsgIcon::Stop);
    process();
    QCOMPARE(env->dir.read(gDefaultDataFile), kOnDisk);
    QCOMPARE(env->dir.read(gDefaultBackupFile), kOldBackup);
    QVERIFY(gRevisionsPending);
    QCOMPARE(gPrefs[0], kPrefs);
}

void TestLexiBack::protectedFileNotReplaced_data() {
    QTest::addColumn<int>("recreate");
    QTest::addColumn<int>("backup");
    QTest::addColumn<QString>("protectedFile");
    QTest::newRow("back-up over a read-only data file") << 0 << 2 << gDefaultDataFile;
    QTest::newRow("current data over a read-only data file") << 1 << 2 << gDefaultDataFile;
    QTest::newRow("data file over a read-only back-up") << 2 << 0 << gDefaultBackupFile;
    QTest::newRow("current data over a read-only back-up") << 2 << 1 << gDefaultBackupFile;
    // Refused before anything is written: the back-up is not made when the restore cannot be.
    QTest::newRow("both ways, the data file read-only") << 0 << 1 << gDefaultDataFile;
}

// A file its owner made read-only is not replaced by the back-up window, whoever runs the
// program; the refusal comes before any file is touched and names the file.
void TestLexiBack::protectedFileNotReplaced() {
    QFETCH(int, recreate);
    QFETCH(int, backup);
    QFETCH(QString, protectedFile);
    glossary(kInMemory, true);
    env->dir.write(gDefaultDataFile, kOnDisk);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    const QString path = env->dir.filePath(protectedFile);
    QVERIFY(QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    open();
    w->chkEnableAll->click();
    w->optRecreate[recreate]->click();
    w->optBackup[backup]->click();
    QCOMPARE(w->chosenRecreate(), recreate);
    QCOMPARE(w->chosenBackup(), backup);
    env->platform.expect(
        QStringLiteral("File ") + path + QStringLiteral(" is read-only.  Nothing was changed."),
        QStringLiteral(" FILE CANNOT BE WRITTEN"), MsgButtons::Ok, MsgIcon::Stop);
    w->cmdProcess->click();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(env->dir.read(gDefaultDataFile), kOnDisk);
    QCOMPARE(env->dir.read(gDefaultBackupFile), kOldBackup);
    QCOMPARE(files(), (QStringList{gDefaultBackupFile, gDefaultDataFile}));
    QVERIFY(gRevisionsPending);
    QVERIFY(w->isVisible());
}

void TestLexiBack::reCreatedDefaultDataFileIsOnOfferAgain_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("recreate");
    QTest::newRow("from the back-up") << false << 0;
    QTest::newRow("from the loaded glossary") << true << 1;
}

// The default glossary was loaded from its back-up because its data file was missing; once the
// window has made the data file again, the Glossary menu offers the default glossary again.
void TestLexiBack::reCreatedDefaultDataFileIsOnOfferAgain() {
    QFETCH(bool, pending);
    QFETCH(int, recreate);
    glossary(kInMemory, pending);
    env->dir.write(gDefaultBackupFile, kOldBackup);
    gDefaultDataExists = false;
    open();
    QCOMPARE(w->chosenRecreate(), recreate);
    QCOMPARE(w->chosenBackup(), 2);
    process();
    verifyAfterProcess();
    QVERIFY(env->dir.exists(gDefaultDataFile));
    QVERIFY(gDefaultDataExists);
}

QTEST_MAIN(TestLexiBack)
#include "tst_lexiback.moc"
