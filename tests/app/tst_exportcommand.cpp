// lexivorn --export run as the program: what each command line writes, its exit code and its
// error line, and the program directory left exactly as it was.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/testenv.h"

using namespace lexitest;

namespace {

// Every file of the folder with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& dir) {
    QMap<QString, QByteArray> out;
    for (const QString& n : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir + u'/' + n);
        out[n] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    return out;
}

}  // namespace

class TestExportCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void command_data();
    void command();
};

void TestExportCommand::command_data() {
    // OUT stands for the output file, DATA for a data file, UTF8 for a UTF-8 one, DAMAGED for a
    // UTF-8 one whose second line is not UTF-8
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");      // a part of the error line
    QTest::addColumn<QByteArray>("begins");  // how the written file begins

    QTest::newRow("csv of the open glossary")
        << QStringList{"csv", "OUT"} << 0 << "" << QByteArray("\xEF\xBB\xBFTerm,");
    QTest::newRow("tsv") << QStringList{"tsv", "OUT"} << 0 << ""
                         << QByteArray("Term\tDefinition\tSee also\r\n");
    QTest::newRow("format in capitals") << QStringList{"TSV", "OUT"} << 0 << "" << QByteArray("Term\t");
    QTest::newRow("tbx in German") << QStringList{"tbx", "OUT", "--lang", "de"} << 0 << ""
                                   << QByteArray(
                                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tbx "
                                          "type=\"TBX-Basic\" style=\"dca\" xml:lang=\"de\"");
    QTest::newRow("html of a data file named")
        << QStringList{"html", "OUT", "DATA"} << 0 << "" << QByteArray("<!DOCTYPE html>");
    QTest::newRow("unknown format") << QStringList{"pdf", "OUT"} << 2 << "'pdf' is not an export format"
                                    << QByteArray();
    QTest::newRow("no output file") << QStringList{"csv"} << 2 << "usage: lexivorn --export" << QByteArray();
    QTest::newRow("bad language") << QStringList{"tbx", "OUT", "--lang", "e n\"x"} << 2 << "--lang needs"
                                  << QByteArray();
    QTest::newRow("missing data file") << QStringList{"csv", "OUT", "/nonexistent/GLOS.TXT"} << 2
                                       << "cannot read the data file" << QByteArray();
    QTest::newRow("folder missing") << QStringList{"csv", "/nonexistent/out.csv"} << 1 << "does not exist"
                                    << QByteArray();
    QTest::newRow("over the data file")
        << QStringList{"csv", "PROGDIR/KORMATEX.TXT"} << 1 << "never replaces it" << QByteArray();
    // A UTF-8 data file's texts come out as they are, encoded once; a damaged one is refused.
    QTest::newRow("a UTF-8 data file")
        << QStringList{"tsv", "OUT", "UTF8"} << 0 << ""
        << QStringLiteral(
               "Term\tDefinition\tSee also\r\n😀 SMILE\tan emoji 😀 and a rare 𠀀 character\t\r\n"
               "ÉCLAIR\tpâtisserie\t\r\n")
               .toUtf8();
    QTest::newRow("a damaged UTF-8 data file")
        << QStringList{"tsv", "OUT", "DAMAGED"} << 2 << "line 2 is not valid UTF-8; nothing was exported"
        << QByteArray();
    QTest::newRow("a name like an option")
        << QStringList{"csv", "--out.csv"} << 0 << "" << QByteArray("\xEF\xBB\xBF");
}

void TestExportCommand::command() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QByteArray, begins);
    QTemporaryDir program, outside;
    QFile data(program.filePath(QStringLiteral("KORMATEX.TXT")));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(Fixture(QStringLiteral("exchange.txt")));
    data.close();
    QFile named(outside.filePath(QStringLiteral("OTHER.TXT")));
    QVERIFY(named.open(QIODevice::WriteOnly));
    named.write(Fixture(QStringLiteral("exchange.txt")));
    named.close();
    QFile utf8(outside.filePath(QStringLiteral("UTF8.TXT")));
    QVERIFY(utf8.open(QIODevice::WriteOnly));
    utf8.write(Fixture(QStringLiteral("utf8.txt")));
    utf8.close();
    QFile damaged(outside.filePath(QStringLiteral("DAMAGED.TXT")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xEF\xBB\xBF\xCE\x91 - alpha\r\nB - not UTF-8: \xC3\x28\r\n");
    damaged.close();
    const auto before = Snapshot(program.path());

    QString out;
    for (QString& a : args) {
        if (a == u"OUT") a = out = outside.filePath(QStringLiteral("glossary.out"));
        if (a == u"DATA") a = named.fileName();
        if (a == u"UTF8") a = utf8.fileName();
        if (a == u"DAMAGED") a = damaged.fileName();
        a.replace(QStringLiteral("PROGDIR"), program.path());
        if (a.startsWith(u"--out")) out = outside.filePath(a);
    }
    QProcess p;
    p.setWorkingDirectory(outside.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEXIVORN_DATA_DIR"), program.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LEXI_PROGRAM), QStringList{QStringLiteral("--export")} + args);
    QVERIFY(p.waitForFinished(30000));
    const QString stderrText = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    if (error.isEmpty())
        QCOMPARE(stderrText, QString());
    else
        QVERIFY2(stderrText.startsWith(u"lexivorn: ") && stderrText.contains(error), qPrintable(stderrText));
    if (!begins.isEmpty()) {
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith(begins));
    }
    // Nothing of the program directory changes: no lock, no settings, no temporary file.
    QCOMPARE(Snapshot(program.path()), before);
}

QTEST_GUILESS_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
