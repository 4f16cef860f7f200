// Ending on a signal: SIGTERM, SIGHUP and SIGINT end the real program through its close path,
// asking nothing: the preference trailer and the settings are written, pending revisions are
// saved alphabetized and the instance lock is released. The program runs as a child process:
// the shipped program itself, and this test program started again with --child, which runs
// the program as main() does and makes a revision (or opens a window) once it is shown.
// Also the unattended message boxes that make such an end possible.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/program.h"
#include "browser/lexivorn.h"
#include "core/backup.h"
#include "core/files.h"
#include "core/instance.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "editing/lexiedit.h"
#include "management/lexiback.h"
#include "support/testenv.h"
#include "ui/qtplatform.h"
#include "ui/sortedlistview.h"

#ifndef LEXI_PROGRAM_FILE
#error "LEXI_PROGRAM_FILE must name the lexivorn program"
#endif
#ifndef LEXI_DATA_DIR
#error "LEXI_DATA_DIR must name the folder of the shipped default files"
#endif

using namespace lexi;
using namespace lexitest;

namespace {

// A child that has not come up or ended by then is stuck, not slow (the sanitizer build is
// several times slower than the plain one).
constexpr int kChildTimeoutMs = 60000;

// The child's glossary, its items out of alphabetical order and without a trailer.
const QStringList kItems{"GAMMA - The third letter.", "ALPHA - The first letter.",
                         "DELTA - The fourth letter.", "BETA - The second letter."};
const QString kRevisedDefinition = QStringLiteral("The first letter, revised.");
// The default preferences (229, 20, 3, 0, 0, 0, 0, 0) as the end writes them at the end of
// the data file, byte 7 first.
const QByteArray kClosingTrailer = QByteArray("\x00\x00\x00\x00\x00\x03\x14\xE5", 8);

// ---- the child ----

void Announce(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Does then() once when(), checked every 10 ms, holds; the check also runs inside the event
// loops of modal windows.
void Once(std::function<bool()> when, std::function<void()> then) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, when, then] {
        if (!when()) return;
        poll->stop();
        then();
    });
    poll->start();
}

void AnnounceReadyWhen(std::function<bool()> when) {
    Once(std::move(when), [] { Announce("ready"); });
}

// A revision as the term editor makes it: the item changes, the lists are rebuilt and the
// glossary is marked as revised.
void ReviseAlpha() {
    for (int i = 1; i < gItems.size(); ++i)
        if (gItems[i].term() == QStringLiteral(" ALPHA")) gItems[i].setDefinition(kRevisedDefinition);
    RebuildLists(OnRebuild::KeepEditor);
    gRevisionsPending = true;
}

template <class Window>
bool ModalIs() {
    return qobject_cast<Window*>(QApplication::activeModalWidget()) != nullptr;
}

// The program as main() runs it, with what the scenario does once the main window is shown.
int RunChild(char* programFile, const QString& scenario) {
    char* args[] = {programFile, nullptr};
    int argc = 1;
    return RunProgram(argc, args, [scenario](LexiVorn* window) {
        // What the owner does waits for the first activation, which ends the loading.
        const auto active = [window] { return window->isActiveWindow() && !gListsBusy; };
        if (scenario == QStringLiteral("started")) {
            // The program reads its glossary ahead while the windows are built, and the
            // window shows what was read so.
            Once(active,
                 [] { Announce(LoadTookPreparedGlossary() ? "ready" : "the glossary was not read ahead"); });
        } else if (scenario == QStringLiteral("revised")) {
            Once(active, [] {
                ReviseAlpha();
                Announce("ready");
            });
        } else if (scenario == QStringLiteral("closing")) {
            // The owner closed the window and the last-chance question is waiting.
            Once(active, [window] {
                ReviseAlpha();
                AnnounceReadyWhen(ModalIs<QMessageBox>);
                window->close();
            });
        } else if (scenario == QStringLiteral("editing")) {
            // Edit mode, temporary preferences in force, the term editor open on a row.
            Once(active, [window] {
                window->glosEdit();
                ReviseAlpha();
                window->listTerms->setSelectedRow(0);
                AnnounceReadyWhen(ModalIs<LexiEdit>);
                window->cmdMark[0]->click();
            });
        } else if (scenario == QStringLiteral("backing up")) {
            // The back-up window copies the data file in blocks, letting events run between
            // them; the signal comes in the middle of the copy. The copy goes at the speed of
            // the disk, over in a few milliseconds here: the disk is made slow, each pass of
            // events during the copy taking 50 ms, so that the copy of the shipped glossary
            // (23 blocks) is still under way a second later.
            Once(active, [window] {
                auto* slowDisk = new QTimer(qApp);
                slowDisk->setInterval(0);
                QObject::connect(slowDisk, &QTimer::timeout, slowDisk, [] {
                    if (WritesInProgress() > 0) QThread::msleep(50);
                });
                slowDisk->start();
                Once(ModalIs<LexiBack>, [] {
                    auto* back = qobject_cast<LexiBack*>(QApplication::activeModalWidget());
                    back->optBackup[0]->click();
                    if (back->chosenBackup() != 0 || back->chosenRecreate() != 2) {
                        Announce("the copy cannot be chosen");
                        std::_Exit(3);
                    }
                    AnnounceReadyWhen([] { return WritesInProgress() > 0; });
                    back->processPressed();
                });
                window->mnuBarGlosBackup->trigger();
            });
        } else {
            Announce("unknown scenario");
            std::_Exit(2);
        }
    });
}

// ---- the parent ----

// The shipped default glossary without its trailer, as a text editor may leave it.
QByteArray ShippedGlossaryText() {
    QFile shipped(QStringLiteral(LEXI_DATA_DIR "/KORMATEX.TXT"));
    if (!shipped.open(QIODevice::ReadOnly)) return {};
    QByteArray text = shipped.readAll();
    if (text.size() > 9 && text.at(text.size() - 9) == 26) text.chop(9);
    return text;
}

// The lines in which the ending program reported a message box that nobody saw.
QStringList UnattendedReports(const QByteArray& standardError) {
    QStringList reports;
    for (const QByteArray& line : standardError.split('\n'))
        if (line.startsWith("LEXIVORN: ")) reports << QString::fromLocal8Bit(line);
    return reports;
}

// A copy of a program file in a program directory: the program takes the directory of its
// real file as its program directory.
void PlaceProgram(const QString& programFile, const ProgramDir& dir, const QString& name) {
    const QString target = dir.filePath(name);
    QVERIFY2(QFile::copy(programFile, target), qPrintable(programFile));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void StartChild(QProcess& child, const ProgramDir& dir, const QString& program, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    child.start(dir.filePath(program), args);
    QVERIFY2(child.waitForStarted(kChildTimeoutMs), qPrintable(child.errorString()));
}

// Starts the copy of this test program as a child in the given scenario and waits until it
// says that it is ready.
void StartReadyChild(QProcess& child, const ProgramDir& dir, const QString& scenario) {
    StartChild(child, dir, QStringLiteral("lexichild"), {QStringLiteral("--child"), scenario});
    if (QTest::currentTestFailed()) return;
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += child.readAllStandardOutput()).contains("ready\n") || child.state() != QProcess::Running,
        kChildTimeoutMs);
    QVERIFY2(child.state() == QProcess::Running, said + child.readAllStandardError());
}

// Sends the signal, waits for the end and checks that it was the program's own, orderly end.
void SignalAndWait(QProcess& child, int number, QByteArray* standardError) {
    QCOMPARE(::kill(pid_t(child.processId()), number), 0);
    const bool ended = child.waitForFinished(kChildTimeoutMs);
    *standardError = child.readAllStandardError();
    QVERIFY2(ended, "the program did not end: " + *standardError);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

}  // namespace

class TestSignals : public QObject {
    Q_OBJECT

    void signalRows() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

private Q_SLOTS:
    // The shipped program with its shipped files, the glossary's trailer taken off: the end
    // appends the trailer, writes the default initialization file and removes the lock file.
    void programEndsThroughItsClosePath_data() { signalRows(); }
    void programEndsThroughItsClosePath() {
        QFETCH(int, number);
        ProgramDir dir;
        PlaceProgram(QStringLiteral(LEXI_PROGRAM_FILE), dir, QStringLiteral("lexivorn"));
        const QString data = QStringLiteral(LEXI_DATA_DIR "/");
        for (const char* name : {"LEXIHELP.TXT", "AUTHCRED.TXT"})
            QVERIFY(QFile::copy(data + QLatin1String(name), dir.filePath(QLatin1String(name))));
        const QByteArray text = ShippedGlossaryText();
        QVERIFY(text.endsWith("\r\n"));
        dir.write(QStringLiteral("KORMATEX.TXT"), text);
        QVERIFY(!dir.exists(QStringLiteral("KORMATEX.INI")));

        QProcess child;
        StartChild(child, dir, QStringLiteral("lexivorn"), {});
        // The handlers are in place before the lock is taken; a signal that comes while the
        // glossary loads waits for the loaded window.
        QTRY_VERIFY_WITH_TIMEOUT(dir.exists(InstanceLock::fileName()) || child.state() != QProcess::Running,
                                 kChildTimeoutMs);
        QCOMPARE(child.state(), QProcess::Running);
        QByteArray standardError;
        SignalAndWait(child, number, &standardError);
        if (QTest::currentTestFailed()) return;

        QCOMPARE(dir.read(QStringLiteral("KORMATEX.TXT")), text + kClosingTrailer);
        QVERIFY(dir.read(QStringLiteral("KORMATEX.INI")).startsWith("KORMATEX.INI"));
        QVERIFY(!dir.exists(InstanceLock::fileName()));
        QCOMPARE(UnattendedReports(standardError), QStringList());
    }

    // The program as main() runs it, in the states an owner may leave it in: the revision is
    // in the file, alphabetized, with the owner's preferences (not edit mode's temporary ones),
    // and nothing was asked. An open question or editor does not hold the end up.
    void pendingRevisionsAreSaved_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("revised");
        QTest::addColumn<QStringList>("reports");
        const QStringList none;
        QTest::newRow("started, SIGTERM") << int(SIGTERM) << "started" << false << none;
        QTest::newRow("revised, SIGTERM") << int(SIGTERM) << "revised" << true << none;
        QTest::newRow("revised, SIGHUP") << int(SIGHUP) << "revised" << true << none;
        QTest::newRow("revised, SIGINT") << int(SIGINT) << "revised" << true << none;
        // The question that was on the screen is answered by saving, and said on stderr.
        QTest::newRow("last-chance question open")
            << int(SIGTERM) << "closing" << true
            << QStringList{"LEXIVORN: GLOSSARY ITEMS HAVE BEEN CHANGED: CHANGES HAVE NOT BEEN SAVED."};
        QTest::newRow("term editor open in edit mode") << int(SIGHUP) << "editing" << true << none;
    }
    // A copy in blocks under way is finished before the end: the back-up is whole.
    void copyUnderWayIsFinished() {
        ProgramDir dir;
        PlaceProgram(QCoreApplication::applicationFilePath(), dir, QStringLiteral("lexichild"));
        const QByteArray text = ShippedGlossaryText();
        // Many blocks, each taking the slow disk's time.
        QVERIFY(text.size() > 10 * kCopyBlock);
        dir.write(QStringLiteral("KORMATEX.TXT"), text);

        QProcess child;
        StartReadyChild(child, dir, QStringLiteral("backing up"));
        if (QTest::currentTestFailed()) return;
        QByteArray standardError;
        SignalAndWait(child, SIGTERM, &standardError);
        if (QTest::currentTestFailed()) return;

        QCOMPARE(dir.read(QStringLiteral("KORMATEX.TX$")), text);
        QCOMPARE(dir.read(QStringLiteral("KORMATEX.TXT")), text + kClosingTrailer);
        QVERIFY(dir.exists(QStringLiteral("KORMATEX.INI")));
        QVERIFY(!dir.exists(InstanceLock::fileName()));
        QCOMPARE(UnattendedReports(standardError), QStringList());
    }

    // A second signal ends a program whose orderly end is still waiting (here for a copy on a
    // slow disk) at once; the copy it cut off leaves no half back-up, only a temporary
    // file that the next start clears.
    void secondSignalEndsAtOnce() {
        ProgramDir dir;
        PlaceProgram(QCoreApplication::applicationFilePath(), dir, QStringLiteral("lexichild"));
        const QByteArray text = ShippedGlossaryText();
        dir.write(QStringLiteral("KORMATEX.TXT"), text);
        QProcess child;
        StartReadyChild(child, dir, QStringLiteral("backing up"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        // The first signal has been taken up once the handlers gave the default action back;
        // a short pause lets it reach the main thread before the second.
        QTest::qWait(200);
        QCOMPARE(::kill(pid_t(child.processId()), SIGINT), 0);
        QVERIFY(child.waitForFinished(kChildTimeoutMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!dir.exists(QStringLiteral("KORMATEX.TX$")));
        QCOMPARE(dir.read(QStringLiteral("KORMATEX.TXT")), text);
        // What a start does first: the cut-off copy's temporary file goes.
        gAppDir = dir.path();
        RemoveLeftoverTemporaryFiles();
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(InstanceLock::fileName());  // left by the killed run, taken over at a start
        QCOMPARE(names, (QStringList{QStringLiteral("KORMATEX.TXT"), QStringLiteral("lexichild")}));
    }

    void pendingRevisionsAreSaved() {
        QFETCH(int, number);
        QFETCH(QString, scenario);
        QFETCH(bool, revised);
        QFETCH(QStringList, reports);
        ProgramDir dir;
        PlaceProgram(QCoreApplication::applicationFilePath(), dir, QStringLiteral("lexichild"));
        dir.write(QStringLiteral("KORMATEX.TXT"), DataFile(kItems));

        QProcess child;
        StartReadyChild(child, dir, scenario);
        if (QTest::currentTestFailed()) return;
        QByteArray standardError;
        SignalAndWait(child, number, &standardError);
        if (QTest::currentTestFailed()) return;

        const QStringList sorted{"ALPHA - " + (revised ? kRevisedDefinition : "The first letter."),
                                 "BETA - The second letter.", "DELTA - The fourth letter.",
                                 "GAMMA - The third letter."};
        if (revised)
            QCOMPARE(dir.read(QStringLiteral("KORMATEX.TXT")), DataFileWithTrailer(sorted, kClosingTrailer));
        else
            QCOMPARE(dir.read(QStringLiteral("KORMATEX.TXT")), DataFile(kItems) + kClosingTrailer);
        QVERIFY(dir.exists(QStringLiteral("KORMATEX.INI")));
        QVERIFY(!dir.exists(InstanceLock::fileName()));
        QCOMPARE(UnattendedReports(standardError), reports);
    }

    // Unattended, a box is not shown and gets its default answer, or its escape answer when
    // it names no default it has.
    void unattendedBoxGetsItsDefaultAnswer_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(MsgButtons::Ok) << int(MsgAnswer::Ok) << int(MsgAnswer::Ok);
        QTest::newRow("Yes No, no default")
            << int(MsgButtons::YesNo) << int(MsgAnswer::Ok) << int(MsgAnswer::No);
        QTest::newRow("Yes No, default Yes")
            << int(MsgButtons::YesNo) << int(MsgAnswer::Yes) << int(MsgAnswer::Yes);
        QTest::newRow("OK Cancel, no default")
            << int(MsgButtons::OkCancel) << int(MsgAnswer::Yes) << int(MsgAnswer::Cancel);
        QTest::newRow("Yes No Cancel, default No")
            << int(MsgButtons::YesNoCancel) << int(MsgAnswer::No) << int(MsgAnswer::No);
    }
    void unattendedBoxGetsItsDefaultAnswer() {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        ui::QtPlatform platform;
        platform.setUnattended(true);
        bool shown = false;
        // Were a box shown, this would answer it after a while so that the test can fail.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&shown] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown = true;
                w->close();
            }
        });
        guard.start(200);
        const MessageRequest request{QStringLiteral("Text"), QStringLiteral(" TITLE"), MsgButtons(buttons),
                                     MsgIcon::Question, MsgAnswer(defaultButton)};
        QCOMPARE(int(platform.messageBox(request)), answer);
        QVERIFY(!shown);
    }

    // A box that is open when nobody is there any more closes with its default answer.
    void openBoxClosesWhenUnattended() {
        ui::QtPlatform platform;
        QTimer::singleShot(0, [&platform] {
            QVERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            platform.setUnattended(true);
        });
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        guard.start(kChildTimeoutMs);
        const MessageRequest request{QStringLiteral("SAVE THEM NOW?"), QStringLiteral(" QUESTION"),
                                     MsgButtons::YesNo, MsgIcon::Stop};
        QCOMPARE(platform.messageBox(request), MsgAnswer::No);
        QVERIFY(!timedOut);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[0], QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestSignals test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signals.moc"
