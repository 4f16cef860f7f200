// File names: the 8.3 rule the wizard applies, the stricter rule for names used as paths,
// the existence test and whole-file writing.

#include <QTest>

#include "core/files.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

static QString U(const char16_t* s) { return QString::fromUtf16(s); }

class TestFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void validFileName_data();
    void validFileName();
    void usableFileName_data();
    void usableFileName();
    void fileExists();
    void writeAppFileReplacesWholeFile();
    void writeAppFileRefusesUnusableName();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestFiles::init() { env = std::make_unique<CoreEnv>(); }
void TestFiles::cleanup() {
    env->finish();
    env.reset();
}

void TestFiles::validFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("upper");
    QTest::newRow("eight letters") << "ABCDEFGH" << true << "ABCDEFGH";
    QTest::newRow("nine letters") << "ABCDEFGHI" << false << "ABCDEFGHI";
    QTest::newRow("8.3") << "ABCDEFGH.TXT" << true << "ABCDEFGH.TXT";
    QTest::newRow("nine before dot") << "ABCDEFGHI.TXT" << false << "ABCDEFGHI.TXT";
    QTest::newRow("four after dot") << "ABCDEFGH.TEXT" << false << "ABCDEFGH.TEXT";
    QTest::newRow("one after dot") << "A.B" << true << "A.B";
    QTest::newRow("starts with dot") << ".TXT" << false << ".TXT";
    QTest::newRow("ends with dot") << "ABC." << false << "ABC.";
    QTest::newRow("two dots") << "A.B.C" << false << "A.B.C";
    QTest::newRow("dot dot") << ".." << false << "..";
    QTest::newRow("starts with digit") << "1ABC.TXT" << false << "1ABC.TXT";
    QTest::newRow("digit later") << "A1BC.TXT" << true << "A1BC.TXT";
    QTest::newRow("starts with hyphen") << "-ABC" << false << "-ABC";
    QTest::newRow("hyphen later") << "A-BC" << true << "A-BC";
    QTest::newRow("starts with underscore") << "_ABC" << false << "_ABC";
    QTest::newRow("underscore later") << "A_BC" << true << "A_BC";
    QTest::newRow("back-up extension") << "KORMATEX.TX$" << true << "KORMATEX.TX$";
    QTest::newRow("starts with dollar") << "$ABC" << false << "$ABC";
    QTest::newRow("punctuation after letter") << "A!#%&()*" << true << "A!#%&()*";
    QTest::newRow("more punctuation") << "A@^{}~`" << true << "A@^{}~`";
    QTest::newRow("lower case") << "glossary.txt" << true << "GLOSSARY.TXT";
    QTest::newRow("mixed case") << "Kormatex.Ini" << true << "KORMATEX.INI";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("space") << "AB CD" << false << "AB CD";
    QTest::newRow("plus") << "A+B" << false << "A+B";
    QTest::newRow("comma") << "A,B" << false << "A,B";
    QTest::newRow("semicolon") << "A;B" << false << "A;B";
    QTest::newRow("equals") << "A=B" << false << "A=B";
    QTest::newRow("brackets") << "A[B]" << false << "A[B]";
    QTest::newRow("slash") << "A/B.TXT" << false << "A/B.TXT";
    QTest::newRow("backslash") << "A\\B.TXT" << false << "A\\B.TXT";
    QTest::newRow("colon") << "C:AB" << false << "C:AB";
    QTest::newRow("accented letter") << U(u"\u00c9T\u00c9") << false << U(u"\u00c9T\u00c9");
}

void TestFiles::validFileName() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, upper);
    QString n = name;
    QCOMPARE(ValidFileName(n), valid);
    QCOMPARE(n, upper);  // the caller's variable comes back in upper case
}

void TestFiles::usableFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("8.3 upper case") << "GLOSSARY.TXT" << true;
    QTest::newRow("back-up") << "GLOSSARY.TX$" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("parent path") << "../A.TXT" << false;
    QTest::newRow("directory part") << "A/B.TXT" << false;
    QTest::newRow("absolute") << "/ETC.TXT" << false;
    QTest::newRow("lower case") << "glossary.txt" << false;
    QTest::newRow("one lower-case letter") << "GLOSSARy.TXT" << false;
    QTest::newRow("too long") << "GLOSSARY1.TXT" << false;
    QTest::newRow("padded") << "A.TXT   " << false;
}

void TestFiles::usableFileName() {
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(IsUsableFileName(name), usable);
    QCOMPARE(AppPath(name).isEmpty(), !usable);
    if (usable) QCOMPARE(AppPath(name), env->dir.path() + name);
}

void TestFiles::fileExists() {
    env->dir.write(QStringLiteral("HERE.TXT"), "x");
    env->dir.write(QStringLiteral("lower.txt"), "x");
    env->dir.makeSubdirectory(QStringLiteral("DIR.TXT"));
    env->dir.makeSubdirectory(QStringLiteral("SUB"));
    env->dir.write(QStringLiteral("SUB/IN.TXT"), "x");

    QVERIFY(FileExists(QStringLiteral("HERE.TXT")));
    QVERIFY(!FileExists(QStringLiteral("here.txt")));  // the name must be the one the directory holds
    QVERIFY(!FileExists(QStringLiteral("LOWER.TXT")));
    QVERIFY(!FileExists(QStringLiteral("lower.txt")));  // a lower-case name is never used as a path
    QVERIFY(!FileExists(QStringLiteral("MISSING.TXT")));
    QVERIFY(!FileExists(QStringLiteral("DIR.TXT")));     // a directory is not a file
    QVERIFY(!FileExists(QStringLiteral("SUB/IN.TXT")));  // nor is a name with a directory part
    QVERIFY(!FileExists(QString()));
    gAppDir.clear();
    QVERIFY(!FileExists(QStringLiteral("HERE.TXT")));
}

void TestFiles::writeAppFileReplacesWholeFile() {
    env->dir.write(QStringLiteral("DATA.TXT"), QByteArray(1000, 'x'));
    QVERIFY(WriteAppFile(QStringLiteral("DATA.TXT"), "new"));
    QCOMPARE(env->dir.read(QStringLiteral("DATA.TXT")), QByteArray("new"));
    const auto back = ReadAppFile(QStringLiteral("DATA.TXT"));
    QVERIFY(back.has_value());
    QCOMPARE(*back, QByteArray("new"));
    QVERIFY(!ReadAppFile(QStringLiteral("NONE.TXT")).has_value());
    QVERIFY(RemoveAppFile(QStringLiteral("DATA.TXT")));
    QVERIFY(!env->dir.exists(QStringLiteral("DATA.TXT")));
}

void TestFiles::writeAppFileRefusesUnusableName() {
    QVERIFY(!WriteAppFile(QStringLiteral("../OUT.TXT"), "x"));
    QVERIFY(!WriteAppFile(QStringLiteral("out.txt"), "x"));
    QVERIFY(!env->dir.exists(QStringLiteral("../OUT.TXT")));
    QVERIFY(!env->dir.exists(QStringLiteral("out.txt")));
    QVERIFY(!RemoveAppFile(QStringLiteral("../OUT.TXT")));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
