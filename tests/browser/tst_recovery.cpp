// The journal of accepted edits in the real main window: the edits of a journal found at the
// start recovered and left pending, or kept aside; a journal of a data file that changed since
// refused; the journal removed by every kind of successful save and kept by a failed one; an
// Accept refused when its entry cannot be written.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "browser/lexivorn.h"
#include "core/backup.h"
#include "core/files.h"
#include "core/instance.h"
#include "core/journal.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/startup.h"
#include "editing/lexiedit.h"
#include "editmodescene.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

namespace {
const QString kData = QStringLiteral("KORMATEX.TXT");
const QString kJournal = QStringLiteral("KORMATEX.TXJ");
const QString kKept = QStringLiteral("KORMATEX.TXK");
const QString kTitle = QStringLiteral(" TELECOMMUNICATIONS GLOSSARY");
// When the journal's edits were made: local time, as the question shows it.
const QDateTime kEditTime(QDate(2024, 3, 5), QTime(9, 7, 30));
}  // namespace

class TestRecovery : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    void start(bool lockHeld = true, bool readAhead = false) {
        PrepareStart(dir->path(), QString(), lockHeld);
        if (readAhead) PrepareStartGlossary();
        window = std::make_unique<LexiVorn>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    int rowOf(const QString& term) const {
        for (int r = 0; r < Lists().listTerms.count(); ++r)
            if (Lists().listTerms.text(r) == u' ' + term) return r;
        return -1;
    }
    QString definitionOf(const QString& term) const {
        for (int i = 1; i < gItems.size(); ++i)
            if (gItems[i].term() == u' ' + term) return gItems[i].definition();
        return QStringLiteral("(none)");
    }
    // A journal of the fixture's data file as it is now, as a session would have left it: EPSILON
    // revised, CHI composed, ALPHABET deleted.
    QVector<JournalEntry> writeJournal() {
        QVector<GlossaryItem> items = ParseGlossary(dir->read(kData)).items;
        auto itemOf = [&items](const QString& term) {
            for (int i = 1; i < items.size(); ++i)
                if (items[i].term() == u' ' + term) return i;
            return -1;
        };
        QVector<JournalEntry> entries;
        entries << ReviseEntry(items, itemOf(QStringLiteral("EPSILON")), QStringLiteral(" EPSILON"),
                               QStringLiteral("A very small quantity."));
        ApplyJournal(items, {entries.last()});
        entries << ComposeEntry(items, QStringLiteral(" CHI"), QStringLiteral("A letter. {alpha}"));
        ApplyJournal(items, {entries.last()});
        entries << DeleteEntry(items, itemOf(QStringLiteral("ALPHABET")));
        for (JournalEntry& e : entries) e.time = kEditTime.toMSecsSinceEpoch();
        JournalWriter writer(*HeaderForDataFile(kData));
        for (const JournalEntry& e : entries) [&] { QCOMPARE(writer.append(e), JournalWrite::Written); }();
        return entries;
    }
    void expectQuestion(MsgAnswer answer) {
        const QString text =
            QStringLiteral("3 EDITS MADE ON 5 MARCH 2024 AT 09:07 WERE NOT SAVED.  RECOVER THEM?");
        if (answer == MsgAnswer::Cancel)
            platform->expectEscape(text, kTitle, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
        else
            platform->expect(text, kTitle, MsgButtons::YesNo, MsgIcon::Question, answer, MsgAnswer::Yes);
    }
    void expectSaveQuestion(MsgAnswer answer, bool lastChance = false) {
        ExpectSaveQuestion(*platform, answer, lastChance);
    }
    // Runs action in the term editor the next bookmark button opens.
    void inEditor(int button, std::function<void(LexiEdit*)> action) {
        InEditor(window->cmdMark[std::size_t(button)], action);
    }
    // Revises GAMMA RAY's definition in the term editor.
    void reviseGammaRay(const QString& definition) {
        window->listTerms->setSelectedRow(rowOf(QStringLiteral("GAMMA RAY")));
        window->showCurrentTerm();
        inEditor(0, [&](LexiEdit* e) {
            e->txtDefine->setPlainText(definition);
            for (QLineEdit* x : e->txtXRef) x->clear();
            e->acceptPressed();
        });
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), kData);
    }
    void cleanup() {
        FailWriteStep(0);
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    // Yes, and Esc as Yes: the glossary is shown with the edits, which are pending as if just
    // accepted; the journal goes on with the next Accept, and Finished saves them all.
    // Also when the glossary was read ahead at the start: what was prepared from the file
    // without the edits is not shown.
    void recoveryAppliesTheEditsAndLeavesThemPending_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("yes") << int(MsgAnswer::Yes) << false;
        QTest::newRow("escape") << int(MsgAnswer::Cancel) << false;
        QTest::newRow("yes, read ahead") << int(MsgAnswer::Yes) << true;
    }
    void recoveryAppliesTheEditsAndLeavesThemPending() {
        QFETCH(int, answer);
        QFETCH(bool, readAhead);
        const QVector<JournalEntry> entries = writeJournal();
        expectQuestion(MsgAnswer(answer));
        start(true, readAhead);
        QVERIFY(!LoadTookPreparedGlossary());
        QVERIFY(gRevisionsPending);
        QVERIFY(!gEditMode);
        QCOMPARE(definitionOf(QStringLiteral("EPSILON")), QStringLiteral("A very small quantity."));
        QVERIFY(rowOf(QStringLiteral("CHI")) >= 0);
        QCOMPARE(rowOf(QStringLiteral("ALPHABET")), -1);
        QVERIFY(rowOf(QStringLiteral("GAMMA RAY")) >= 0);
        QVERIFY(dir->exists(kJournal));

        window->glosEdit();
        reviseGammaRay(QStringLiteral("Rays."));
        QCOMPARE(ReadJournal(kData).entries.size(), 4);
        QCOMPARE(ReadJournal(kData).entries.first(), entries.first());
        expectSaveQuestion(MsgAnswer::Yes);
        window->cmdVar->click();
        const QByteArray saved = dir->read(kData);
        QVERIFY(saved.contains("EPSILON - A very small quantity.\r\n"));
        QVERIFY(saved.contains("CHI - A letter. {alpha}\r\n"));
        QVERIFY(saved.contains("GAMMA RAY - Rays.\r\n"));
        QVERIFY(!saved.contains("ALPHABET"));
        QVERIFY(!dir->exists(kJournal));
        QVERIFY(!gRevisionsPending);
    }

    // No keeps the journal whole under the first free kept name and says where.
    void noKeepsTheJournalAside_data() {
        QTest::addColumn<bool>("keptBefore");
        QTest::addColumn<QString>("keptAs");
        QTest::newRow("first kept name") << false << kKept;
        QTest::newRow("that name taken") << true << QStringLiteral("KORMATE1.TXK");
    }
    void noKeepsTheJournalAside() {
        QFETCH(bool, keptBefore);
        QFETCH(QString, keptAs);
        const QByteArray before = dir->read(kData);
        if (keptBefore) dir->write(kKept, "an earlier journal");
        writeJournal();
        const QByteArray journal = dir->read(kJournal);
        expectQuestion(MsgAnswer::No);
        platform->expect(QStringLiteral("The edits were not recovered.\r\n\r\nThe journal is kept as file ") +
                             dir->path() + keptAs + u'.',
                         kTitle, MsgButtons::Ok, MsgIcon::Information);
        start();
        QVERIFY(!gRevisionsPending);
        QCOMPARE(definitionOf(QStringLiteral("EPSILON")), QStringLiteral("A small quantity."));
        QVERIFY(rowOf(QStringLiteral("ALPHABET")) >= 0);
        QVERIFY(!dir->exists(kJournal));
        QCOMPARE(dir->read(keptAs), journal);
        if (keptBefore) QCOMPARE(dir->read(kKept), QByteArray("an earlier journal"));
        QCOMPARE(dir->read(kData), before);
    }

    // A data file that changed since the journal began (saved by another copy, restored
    // outside the program) gets none of its edits: they are kept aside, and the owner told.
    void aChangedDataFileGetsNothing() {
        writeJournal();
        const QByteArray journal = dir->read(kJournal);
        const QByteArray changed = DataFile({"OMEGA - The last letter.", "EPSILON - A small quantity."});
        dir->write(kData, changed);
        platform->expect(
            QStringLiteral("Journal file ") + dir->path() + kJournal +
                QStringLiteral(" holds 3 edits made on 5 MARCH 2024 at 09:07 that were not saved, "
                               "but glossary file ") +
                dir->path() + kData +
                QStringLiteral(" has changed since (saved by another copy of this program, or "
                               "replaced outside it), so none of them were applied.\r\n\r\nThe "
                               "journal is kept as file ") +
                dir->path() + kKept + u'.',
            kTitle, MsgButtons::Ok, MsgIcon::Exclamation);
        start();
        QVERIFY(!gRevisionsPending);
        QCOMPARE(definitionOf(QStringLiteral("EPSILON")), QStringLiteral("A small quantity."));
        QCOMPARE(Lists().listTerms.count(), 2);
        QCOMPARE(dir->read(kKept), journal);
        QVERIFY(!dir->exists(kJournal));
        QCOMPARE(dir->read(kData), changed);
    }

    // Opened for reading only, a journal is neither applied nor moved: it waits for a copy of
    // the program that holds the lock.
    void readingOnlyLeavesTheJournal() {
        writeJournal();
        const QByteArray journal = dir->read(kJournal);
        platform->expect(
            QStringLiteral("The lock file ") + dir->path() + InstanceLock::fileName() +
                QStringLiteral(
                    " cannot be made (the folder is read-only or full), so nothing keeps a "
                    "second copy of this program from changing the same files.\r\n\r\nThe glossary "
                    "is opened for reading only.  Editing, back-up and restore, new glossaries, "
                    "deleting and preferences are not available, and no settings are saved."),
            QStringLiteral(" READ ONLY"), MsgButtons::Ok, MsgIcon::Information);
        platform->expect(
            QStringLiteral("Journal file ") + dir->path() + kJournal +
                QStringLiteral(" holds edits of this glossary that were not saved.  The glossary "
                               "is open for reading only, so the journal is left as it is: its "
                               "edits are offered when the glossary is opened by a copy of this "
                               "program that can write its files."),
            kTitle, MsgButtons::Ok, MsgIcon::Information);
        start(false);
        QVERIFY(!gRevisionsPending);
        QCOMPARE(definitionOf(QStringLiteral("EPSILON")), QStringLiteral("A small quantity."));
        QCOMPARE(dir->read(kJournal), journal);
        QVERIFY(!dir->exists(kKept));
    }

    // Every successful save of the data file, and an explicit No at the last chance, removes the
    // journal; a failed save and a No after Finished (the revisions kept for later) keep it.
    void journalAfterEachEnd_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("journalStays");
        QTest::newRow("finished, yes") << QStringLiteral("finished yes") << false;
        QTest::newRow("finished, no") << QStringLiteral("finished no") << true;
        QTest::newRow("finished, the save fails") << QStringLiteral("finished fails") << true;
        QTest::newRow("last chance, yes") << QStringLiteral("close yes") << false;
        QTest::newRow("last chance, no") << QStringLiteral("close no") << false;
        QTest::newRow("last chance, the save fails") << QStringLiteral("close fails") << true;
        QTest::newRow("a signal's end") << QStringLiteral("signal") << false;
        QTest::newRow("a signal's end, the save fails") << QStringLiteral("signal fails") << true;
        QTest::newRow("restored from the back-up") << QStringLiteral("restore") << false;
    }
    void journalAfterEachEnd() {
        QFETCH(QString, end);
        QFETCH(bool, journalStays);
        start();
        window->glosEdit();
        reviseGammaRay(QStringLiteral("Rays."));
        QVERIFY(gRevisionsPending);
        QCOMPARE(ReadJournal(kData).entries.size(), 1);
        const bool fails = end.endsWith(QStringLiteral("fails"));
        const QString failure = QStringLiteral("Unable to save the revisions.  File ") + dir->path() + kData +
                                QStringLiteral(" is unchanged.");
        if (fails) FailWriteStep(1);
        if (end.startsWith(QStringLiteral("finished"))) {
            expectSaveQuestion(end == QStringLiteral("finished no") ? MsgAnswer::No : MsgAnswer::Yes);
            if (fails)
                platform->expect(
                    failure + QStringLiteral("\r\n\r\nThe revisions are kept, so that they are not lost.  "
                                             "They are offered for saving again when editing is next "
                                             "finished and when the program closes."),
                    " FILE WRITE ERROR", MsgButtons::Ok, MsgIcon::Exclamation);
            window->cmdVar->click();
        } else if (end.startsWith(QStringLiteral("close"))) {
            expectSaveQuestion(MsgAnswer::No);
            window->cmdVar->click();  // Finished, the revisions kept for later
            expectSaveQuestion(end == QStringLiteral("close no") ? MsgAnswer::No : MsgAnswer::Yes, true);
            if (fails) {
                platform->expect(
                    failure + QStringLiteral("\r\n\r\nThe glossary stays open with its revisions, "
                                             "so that they are not lost."),
                    " FILE WRITE ERROR", MsgButtons::Ok, MsgIcon::Exclamation);
                window->close();
            } else {
                QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->close());
            }
        } else if (end.startsWith(QStringLiteral("signal"))) {
            if (fails) platform->expect(failure, " FILE WRITE ERROR", MsgButtons::Ok, MsgIcon::Exclamation);
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, window->endUnattended());
        } else {
            expectSaveQuestion(MsgAnswer::No);
            window->cmdVar->click();
            dir->write(kData, DataFile({"OMEGA - The last letter.", "PSI - A letter."}));
            QVERIFY(ReloadRestoredGlossary(kData, QStringLiteral("KORMATEX.TX$")));
            QCOMPARE(Lists().listTerms.count(), 2);
        }
        FailWriteStep(0);
        QCOMPARE(dir->exists(kJournal), journalStays);
        if (journalStays) QCOMPARE(ReadJournal(kData).entries.size(), 1);
    }

    // An Accept whose entry cannot be written to the journal is refused whole: the items, the
    // lists and the pending state are as they were, the editor stays open with its fields, and
    // no journal is left behind.
    void anAcceptIsRefusedWhenItsEntryFails_data() {
        QTest::addColumn<int>("button");  // 0 revise, 1 compose, 2 delete
        QTest::addColumn<int>("step");    // the step of the append that fails
        QTest::newRow("revise, the creation") << 0 << 1;
        QTest::newRow("revise, the sync") << 0 << 3;
        QTest::newRow("compose, the write") << 1 << 2;
        QTest::newRow("delete, the directory's sync") << 2 << 5;
    }
    void anAcceptIsRefusedWhenItsEntryFails() {
        QFETCH(int, button);
        QFETCH(int, step);
        start();
        window->glosEdit();
        const QVector<GlossaryItem> before = gItems;
        const int rows = Lists().listTerms.count();
        window->listTerms->setSelectedRow(rowOf(QStringLiteral("EPSILON")));
        window->showCurrentTerm();
        if (button == 2)
            platform->expect(
                QStringLiteral(
                    "WARNING - Deleting this Term will make it impossible for cross-references to find "
                    "it.  If they cannot find this Term, they will find the wrong one, instead.\r\n\r\n"
                    "DELETE THIS ITEM FOR SURE?"),
                "DELETING 'EPSILON'", MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::Yes, MsgAnswer::No);
        platform->expect(
            QStringLiteral("Unable to record the change in journal file ") + dir->path() + kJournal +
                QStringLiteral(".  It could not be written (the disk may be full).\r\n\r\nThe change "
                               "was not accepted, and the glossary is as it was: every accepted "
                               "change is written to the journal first, so that a crash or a power "
                               "cut cannot lose it."),
            " JOURNAL WRITE ERROR", MsgButtons::Ok, MsgIcon::Exclamation);
        bool stayedOpen = false;
        inEditor(button, [&](LexiEdit* e) {
            if (button == 1) {
                e->txtTerm->setText(QStringLiteral("CHI"));
                e->txtDefine->setPlainText(QStringLiteral("A letter."));
            } else if (button == 0) {
                e->txtDefine->setPlainText(QStringLiteral("Changed."));
            }
            FailWriteStep(step);
            if (button == 2)
                e->cmdAcceptDelete->click();
            else
                e->acceptPressed();
            FailWriteStep(0);
            stayedOpen = e->isVisible();
            if (button == 1) QCOMPARE(e->fieldText(0), QStringLiteral("CHI"));
        });
        QVERIFY(stayedOpen);
        QVERIFY(!gRevisionsPending);
        QCOMPARE(gItems.size(), before.size());
        for (int i = 1; i < before.size(); ++i) {
            QCOMPARE(gItems[i].term(), before[i].term());
            QCOMPARE(gItems[i].definition(), before[i].definition());
        }
        QCOMPARE(Lists().listTerms.count(), rows);
        QVERIFY(!dir->exists(kJournal));
        // The next Accept that can be written is taken.
        reviseGammaRay(QStringLiteral("Rays."));
        QVERIFY(gRevisionsPending);
        QCOMPARE(ReadJournal(kData).entries.size(), 1);
        expectSaveQuestion(MsgAnswer::Yes);
        window->cmdVar->click();
        QVERIFY(!dir->exists(kJournal));
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
