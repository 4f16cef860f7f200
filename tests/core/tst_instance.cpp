// One running copy per program directory: a second lock on the same directory is refused,
// a lock left behind by a process that no longer exists is taken over, a lock file deleted
// while the program runs is noticed before the next write, and a directory that allows no
// lock file makes the program run for reading only.

#include <QFile>
#include <QSysInfo>
#include <QTest>

#include "core/files.h"
#include "core/ini.h"
#include "core/instance.h"
#include "core/startup.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

class TestInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyRefused();
    void releasedLockCanBeTaken();
    void lockOfDeadProcessTakenOver();
    void secondCopyIsToldAndEnds();
    void deletedLockFileIsMadeAgain();
    void lockTakenByAnotherIsNotOurs();
    void noLockFilePossible_data();
    void noLockFilePossible();
    void writesStopWhenAnotherCopyTakesTheLock();
    void withoutLockOpensForReadingOnly();
};

void TestInstance::secondCopyRefused() {
    ProgramDir dir;
    InstanceLock first(dir.path());
    QCOMPARE(first.acquire(), InstanceLock::Result::Acquired);
    QVERIFY(dir.exists(InstanceLock::fileName()));
    InstanceLock second(dir.path());
    QCOMPARE(second.acquire(), InstanceLock::Result::HeldByAnother);
    ProgramDir other;
    InstanceLock elsewhere(other.path());
    QCOMPARE(elsewhere.acquire(), InstanceLock::Result::Acquired);  // another program directory
}

void TestInstance::releasedLockCanBeTaken() {
    ProgramDir dir;
    {
        InstanceLock first(dir.path());
        QCOMPARE(first.acquire(), InstanceLock::Result::Acquired);
        first.release();
        QVERIFY(!dir.exists(InstanceLock::fileName()));
    }
    InstanceLock again(dir.path());
    QCOMPARE(again.acquire(), InstanceLock::Result::Acquired);
}

void TestInstance::lockOfDeadProcessTakenOver() {
    ProgramDir dir;
    // The lock file format of QLockFile: process id, application name, host name.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    dir.write(InstanceLock::fileName(), "999999999\nlexivorn\n" + host + "\n");
    InstanceLock lock(dir.path());
    QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
}

void TestInstance::secondCopyIsToldAndEnds() {
    ScriptedPlatform platform;
    ResetCore(&platform, nullptr);
    ProgramDir dir;
    InstanceLock running(dir.path());
    QCOMPARE(running.acquire(), InstanceLock::Result::Acquired);
    InstanceLock second(dir.path());
    platform.expect(QStringLiteral("This application is already running."), QStringLiteral(" GLOSSARY"),
                    MsgButtons::Ok, MsgIcon::None);
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, RefuseSecondInstance(second));
    QCOMPARE(platform.log.first(), QStringLiteral("beep"));  // the beep comes first
    platform.verifyDone();
    // The copy that runs alone goes on.
    running.release();
    platform.ended = false;
    InstanceLock alone(dir.path());
    RefuseSecondInstance(alone);
    QVERIFY(!platform.ended);
    SetPlatform(nullptr);
}

// Someone deletes the lock file while the program runs: the next check makes it again, so a
// copy started afterwards is still refused.
void TestInstance::deletedLockFileIsMadeAgain() {
    ProgramDir dir;
    InstanceLock lock(dir.path());
    QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
    dir.remove(InstanceLock::fileName());
    QVERIFY(lock.stillHeld());
    QVERIFY(dir.exists(InstanceLock::fileName()));
    InstanceLock second(dir.path());
    QCOMPARE(second.acquire(), InstanceLock::Result::HeldByAnother);
    QVERIFY(lock.stillHeld());
    lock.release();
    QVERIFY(!dir.exists(InstanceLock::fileName()));
}

// The lock file was deleted and a second copy has made its own: the first copy learns that the
// lock is no longer its own, and ending does not delete the second copy's lock file.
void TestInstance::lockTakenByAnotherIsNotOurs() {
    ProgramDir dir;
    InstanceLock first(dir.path());
    QCOMPARE(first.acquire(), InstanceLock::Result::Acquired);
    dir.remove(InstanceLock::fileName());
    InstanceLock second(dir.path());
    QCOMPARE(second.acquire(), InstanceLock::Result::Acquired);
    const QByteArray secondsLock = dir.read(InstanceLock::fileName());
    QVERIFY(!first.stillHeld());
    QVERIFY(!first.stillHeld());  // and stays so: the other copy's file is never taken over
    first.release();
    QVERIFY(dir.exists(InstanceLock::fileName()));
    QCOMPARE(dir.read(InstanceLock::fileName()), secondsLock);
    QVERIFY(second.stillHeld());
}

void TestInstance::noLockFilePossible_data() {
    QTest::addColumn<QString>("where");
    // Both fail for root as for anyone, as a read-only or full disk does.
    QTest::newRow("a folder that is not there") << QStringLiteral("GONE/");
    QTest::newRow("a file where the folder should be") << QStringLiteral("PLAIN/");
}

// Without a lock file the start goes on (no "already running"), and tells the caller that it
// holds no lock.
void TestInstance::noLockFilePossible() {
    QFETCH(QString, where);
    ScriptedPlatform platform;
    ResetCore(&platform, nullptr);
    ProgramDir dir;
    dir.write(QStringLiteral("PLAIN"), "x");
    InstanceLock lock(dir.path() + where);
    QCOMPARE(lock.acquire(), InstanceLock::Result::Unavailable);
    InstanceLock again(dir.path() + where);
    QVERIFY(!RefuseSecondInstance(again));
    QVERIFY(!platform.ended);
    QVERIFY(!again.stillHeld());
    platform.verifyDone();
    SetPlatform(nullptr);
}

// With the write guard on, a deleted lock file is made again and the write goes ahead; once
// another copy holds the lock, this copy says so once, writes nothing more and runs for
// reading only.
void TestInstance::writesStopWhenAnotherCopyTakesTheLock() {
    CoreEnv env;
    InstanceLock lock(env.dir.path());
    QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
    GuardWritesWith(lock);
    env.dir.write(QStringLiteral("DATA.TXT"), "old");
    env.dir.remove(InstanceLock::fileName());
    QVERIFY(WriteAppFile(QStringLiteral("DATA.TXT"), "first"));
    QVERIFY(env.dir.exists(InstanceLock::fileName()));

    env.dir.remove(InstanceLock::fileName());
    InstanceLock other(env.dir.path());
    QCOMPARE(other.acquire(), InstanceLock::Result::Acquired);
    env.platform.expect(
        QStringLiteral("Another copy of this program has taken over the lock file ") + env.dir.path() +
            QStringLiteral("LEXIVORN.LCK of this folder, so this copy writes nothing more.\r\n\r\n"
                           "The glossary stays open for reading only.  Changes not saved so far "
                           "cannot be saved from this copy."),
        QStringLiteral(" ANOTHER COPY IS RUNNING"), MsgButtons::Ok, MsgIcon::Exclamation);
    QVERIFY(!WriteAppFile(QStringLiteral("DATA.TXT"), "second"));
    QVERIFY(gReadOnlyMode);
    // Said once: later writes are refused without a word.
    QVERIFY(!WriteAppFile(QStringLiteral("DATA.TXT"), "third"));
    QVERIFY(!RemoveAppFile(QStringLiteral("DATA.TXT")));
    QCOMPARE(env.dir.read(QStringLiteral("DATA.TXT")), QByteArray("first"));
    SetWriteGuard({});
    env.finish();
}

// A directory that allows no lock file: the start says so and runs for reading only; what a
// killed run may have left is not cleared (another copy may be writing it), and the settings
// are not saved at the end.
void TestInstance::withoutLockOpensForReadingOnly() {
    CoreEnv env;
    env.dir.write(QStringLiteral("KORMATEX.INI"), IniFile(DefaultGlossaryIni({0}, 0)));
    env.dir.write(QStringLiteral(".KORMATEX.TXT.a1b2c3.lexi-tmp"), "half");
    const QByteArray iniBefore = env.dir.read(QStringLiteral("KORMATEX.INI"));
    env.platform.expect(
        QStringLiteral("The lock file ") + env.dir.path() +
            QStringLiteral(
                "LEXIVORN.LCK cannot be made (the folder is read-only or full), so nothing keeps a "
                "second copy of this program from changing the same files.\r\n\r\n"
                "The glossary is opened for reading only.  Editing, back-up and restore, new "
                "glossaries, deleting and preferences are not available, and no settings are saved."),
        QStringLiteral(" READ ONLY"), MsgButtons::Ok, MsgIcon::Information);
    PrepareStart(env.dir.path(), QString(), false);
    QVERIFY(gReadOnlyMode);
    QVERIFY(env.dir.exists(QStringLiteral(".KORMATEX.TXT.a1b2c3.lexi-tmp")));
    gGlossaryLoaded = true;
    gPrefs[0] = {1, 2, 3, 4, 5, 6, 7, 8};
    SaveSettings();
    QCOMPARE(env.dir.read(QStringLiteral("KORMATEX.INI")), iniBefore);
    env.finish();
}

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
