// One running copy per program directory: a second lock on the same directory is refused,
// a lock left behind by a process that no longer exists is taken over.

#include <QFile>
#include <QSysInfo>
#include <QTest>

#include "core/instance.h"
#include "core/startup.h"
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

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
