// The test doubles themselves: a message box that differs from the expected one, or that
// nobody expected, or an expected one that never came, must fail the test that runs.

#include <QFile>
#include <QTest>

#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

class TestSupport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchingMessageIsAnswered();
    void differingTextFails();
    void differingTitleFails();
    void differingButtonsOrIconFails();
    void unexpectedMessageFails();
    void missingMessageFails();
    void endProgramThrows();
    void programDirectory();
};

void TestSupport::matchingMessageIsAnswered() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Save?\r\n"), QStringLiteral(" TITLE"), MsgButtons::YesNo, MsgIcon::Question,
             MsgAnswer::No, MsgAnswer::No);
    const MsgAnswer a = p.messageBox(MessageRequest{QStringLiteral("Save?\r\n"), QStringLiteral(" TITLE"),
                                                    MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No});
    QCOMPARE(a, MsgAnswer::No);
    QVERIFY(p.failures.isEmpty());
    QCOMPARE(p.pending(), 0);
    p.verifyDone();
}

void TestSupport::differingTextFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Text."), QStringLiteral("T"), MsgButtons::Ok, MsgIcon::None);
    QEXPECT_FAIL("", "the double must fail a message box whose text differs", Continue);
    p.messageBox(MessageRequest{QStringLiteral("Text. "), QStringLiteral("T"), MsgButtons::Ok, MsgIcon::None,
                                MsgAnswer::Ok});
    QCOMPARE(p.failures.size(), 1);
    QVERIFY(p.failures[0].contains(QStringLiteral("\"Text. \"")));
    QVERIFY(p.failures[0].contains(QStringLiteral("\"Text.\"")));
}

void TestSupport::differingTitleFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Text."), QStringLiteral(" TITLE"), MsgButtons::Ok, MsgIcon::None);
    QEXPECT_FAIL("", "the leading space of a title counts", Continue);
    p.messageBox(MessageRequest{QStringLiteral("Text."), QStringLiteral("TITLE"), MsgButtons::Ok,
                                MsgIcon::None, MsgAnswer::Ok});
    QCOMPARE(p.failures.size(), 1);
}

void TestSupport::differingButtonsOrIconFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("X"), QStringLiteral("T"), MsgButtons::OkCancel, MsgIcon::Question);
    p.expect(QStringLiteral("X"), QStringLiteral("T"), MsgButtons::OkCancel, MsgIcon::Question);
    p.expect(QStringLiteral("X"), QStringLiteral("T"), MsgButtons::YesNo, MsgIcon::Stop, MsgAnswer::Yes,
             MsgAnswer::No);
    QEXPECT_FAIL("", "buttons differ", Continue);
    p.messageBox(MessageRequest{QStringLiteral("X"), QStringLiteral("T"), MsgButtons::YesNo,
                                MsgIcon::Question, MsgAnswer::Ok});
    QEXPECT_FAIL("", "icon differs", Continue);
    p.messageBox(MessageRequest{QStringLiteral("X"), QStringLiteral("T"), MsgButtons::OkCancel,
                                MsgIcon::Information, MsgAnswer::Ok});
    QEXPECT_FAIL("", "default button differs", Continue);
    p.messageBox(MessageRequest{QStringLiteral("X"), QStringLiteral("T"), MsgButtons::YesNo, MsgIcon::Stop,
                                MsgAnswer::Yes});
    QCOMPARE(p.failures.size(), 3);
}

void TestSupport::unexpectedMessageFails() {
    ScriptedPlatform p;
    QEXPECT_FAIL("", "nobody expected this message box", Continue);
    const MsgAnswer a = p.messageBox(MessageRequest{QStringLiteral("Surprise"), QStringLiteral(" T"),
                                                    MsgButtons::YesNo, MsgIcon::Stop, MsgAnswer::No});
    QCOMPARE(a, MsgAnswer::No);  // the default button
    QCOMPARE(p.failures.size(), 1);
    QVERIFY(p.failures[0].contains(QStringLiteral("\"Surprise\"")));
}

void TestSupport::missingMessageFails() {
    ScriptedPlatform p;
    p.expect(QStringLiteral("Never shown"), QStringLiteral("T"), MsgButtons::Ok, MsgIcon::None);
    QEXPECT_FAIL("", "an expected message box never came", Continue);
    p.verifyDone();
    QCOMPARE(p.failures.size(), 1);
    QCOMPARE(p.pending(), 0);
}

void TestSupport::endProgramThrows() {
    ScriptedPlatform p;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, p.endProgram());
    QVERIFY(p.ended);
    p.beep();
    p.setBusyPointer(true);
    p.processEvents();
    QCOMPARE(p.log, (QStringList{"end", "beep", "busy", "events"}));
}

void TestSupport::programDirectory() {
    QString path;
    {
        ProgramDir d;
        QVERIFY(d.isValid());
        path = d.path();
        QVERIFY(path.endsWith(u'/'));
        QCOMPARE(gAppDir, path);
        d.write(QStringLiteral("A.TXT"), "abc");
        QCOMPARE(d.read(QStringLiteral("A.TXT")), QByteArray("abc"));
        d.copyFixture(QStringLiteral("five.txt"), QStringLiteral("B.TXT"));
        QCOMPARE(d.read(QStringLiteral("B.TXT")), Fixture(QStringLiteral("five.txt")));
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(gAppDir.isEmpty());
}

QTEST_GUILESS_MAIN(TestSupport)
#include "tst_support.moc"
