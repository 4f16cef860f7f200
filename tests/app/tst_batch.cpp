// The commands that run without a window, run as the shipped program: what they print, their
// exit codes, and that they leave the files alone.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/instance.h"
#include "support/testenv.h"

using namespace lexitest;

namespace {
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// The program with arguments, its data directory dataDir, no display needed.
Run RunProgram(const QStringList& arguments, const QString& dataDir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEXIVORN_DATA_DIR"), dataDir);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LEXI_PROGRAM_FILE), arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

QStringList Listing(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
}  // namespace

class TestBatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void check_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::newRow("clean") << DataFile({QStringLiteral("FAX - Sent by wire. {telex}"),
                                            QStringLiteral("TELEX - A printing telegraph.")})
                               << 0 << QStringLiteral("No problem found in 2 items and 1 cross-reference.\n");
        QTest::newRow("problems")
            << DataFile({QStringLiteral("FAX - Sent by wire. {telx}{}"),
                         QStringLiteral("TELEX - A printing telegraph.")})
            << 1
            << QStringLiteral(
                   "FAX: {telx}: no term starts with it (lands on TELEX)\nFAX: {}: empty reference\n"
                   "2 problems found in 2 items and 2 cross-references.\n");
        QTest::newRow("a line that is no item")
            << DataFile({QStringLiteral("FAX - Sent."), QStringLiteral("no item here"),
                         QStringLiteral("TELEX - T.")})
            << 2 << QString();
        QTest::newRow("not a glossary at all") << Fixture(QStringLiteral("garbage.bin")) << 2 << QString();
        QTest::newRow("UTF-8 that is not UTF-8")
            << QByteArray("\xEF\xBB\xBF\xCE\x91 - alpha\r\nB - bad: \xC3\x28\r\n") << 2 << QString();
    }
    void check() {
        QFETCH(QByteArray, file);
        QFETCH(int, code);
        QFETCH(QString, out);
        QTemporaryDir dir;
        // A name no program directory would hold, with characters a shell would act on.
        const QString path = dir.filePath(QStringLiteral("my glossary; $(touch x) 'a'.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        const Run run = RunProgram({QStringLiteral("--check"), path}, dir.filePath(QStringLiteral("data")));
        QCOMPARE(run.code, code);
        if (code < 2) QCOMPARE(run.out, out);
        if (code == 2) QVERIFY2(run.err.contains(path), qPrintable(run.err));
        QCOMPARE(Listing(dir.path()), QStringList{QStringLiteral("my glossary; $(touch x) 'a'.txt")});
    }

    void checkOfAFileThatIsNotThere() {
        QTemporaryDir dir;
        const Run run =
            RunProgram({QStringLiteral("--check"), dir.filePath(QStringLiteral("NONE.TXT"))}, dir.path());
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.contains(QStringLiteral("NONE.TXT")));
        QVERIFY(run.out.isEmpty());
    }

    // Without a file named: the glossary open last in the program directory, read without the
    // lock (another copy may be running) and without writing anything.
    void checkOfTheShippedGlossary() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(LEXI_DATA_DIR "/KORMATEX.TXT"),
                            dir.filePath(QStringLiteral("KORMATEX.TXT"))));
        const Run run = RunProgram({QStringLiteral("--check")}, dir.path());
        QCOMPARE(run.err, QString());
        QVERIFY2(run.out.startsWith(QStringLiteral("No problem found in ")), qPrintable(run.out));
        QCOMPARE(run.code, 0);
        QCOMPARE(Listing(dir.path()), QStringList{QStringLiteral("KORMATEX.TXT")});
    }

    // The import merges under the lock, saves alphabetized and lists every row it did not take
    // as it stood.
    void import() {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("GLOS.TXT"));
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(DataFileWithTrailer({QStringLiteral("TELEX - A printing telegraph.")},
                                    QByteArray("\0\0\0\0\0\x03\x14\xE5", 8)));
        f.close();
        const QString csv = QStringLiteral(LEXI_FIXTURES_DIR "/import.csv");
        const Run run =
            RunProgram({QStringLiteral("--import"), csv, data}, dir.filePath(QStringLiteral("data")));
        QCOMPARE(run.code, 1);
        QCOMPARE(
            run.err,
            csv + QStringLiteral(":3: definition: line breaks and control characters made spaces\n") + csv +
                QStringLiteral(":5: definition: line breaks and control characters made spaces\n") + csv +
                QStringLiteral(":5: left out: the glossary has the term TELEX already, kept as it is\n"
                               "2 items added, 0 replaced, 1 row left out.\n"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(
            f.readAll(),
            DataFileWithTrailer(
                {QStringLiteral(u"CAF\u00C9 (CF) - A place, with \"quotes\" and {{braces}}. {telex}{fax}"),
                 QStringLiteral("FAX - Sent by wire;  on two lines."),
                 QStringLiteral("TELEX - A printing telegraph.")},
                QByteArray("\0\0\0\0\0\x03\x14\xE5", 8)));
        f.close();
        QCOMPARE(Listing(dir.path()), QStringList{QStringLiteral("GLOS.TXT")});
    }

    // An import into a UTF-8 data file keeps it UTF-8, with its mark and trailer, and takes
    // rows of any script.
    void importIntoUtf8() {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("GLOS.TXT"));
        const QByteArray trailer("\x1A\0\0\0\0\0\x03\x14\xE5", 9);
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("\uFEFFЁЖИК - ёжик 😀\r\n").toUtf8() + trailer);
        f.close();
        const QString csv = dir.filePath(QStringLiteral("rows.csv"));
        QFile rows(csv);
        QVERIFY(rows.open(QIODevice::WriteOnly));
        rows.write(
            QStringLiteral("Term,Definition\r\nŁÓDŹ,miasto 𠀀\r\nÉCLAIR,pâtisserie\r\n中文,中国的语言\r\n")
                .toUtf8());
        rows.close();
        const Run run =
            RunProgram({QStringLiteral("--import"), csv, data}, dir.filePath(QStringLiteral("data")));
        QCOMPARE(run.err, QStringLiteral("3 items added, 0 replaced, 0 rows left out.\n"));
        QCOMPARE(run.code, 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QString::fromUtf8(QStringLiteral("\uFEFFÉCLAIR - pâtisserie\r\nŁÓDŹ - miasto 𠀀\r\n"
                                                  "ЁЖИК - ёжик 😀\r\n中文 - 中国的语言\r\n")
                                       .toUtf8() +
                                   trailer));
    }

    void importRefused_data() {
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("code");
        QTest::newRow("another copy has the folder") << QStringLiteral("GLOS.TXT") << true << 3;
        QTest::newRow("a name no glossary has") << QStringLiteral("glos.txt") << false << 2;
        QTest::newRow("no data file") << QStringLiteral("NONE.TXT") << false << 2;
    }
    void importRefused() {
        QFETCH(QString, dataName);
        QFETCH(bool, locked);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QByteArray before = DataFile({QStringLiteral("TELEX - T.")});
        for (const QString& name : {QStringLiteral("GLOS.TXT"), QStringLiteral("glos.txt")}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        lexi::InstanceLock lock(dir.path() + u'/');
        if (locked) QCOMPARE(lock.acquire(), lexi::InstanceLock::Result::Acquired);
        const Run run = RunProgram({QStringLiteral("--import"),
                                    QStringLiteral(LEXI_FIXTURES_DIR "/import.tsv"), dir.filePath(dataName)},
                                   dir.filePath(QStringLiteral("data")));
        QCOMPARE(run.code, code);
        QVERIFY(!run.err.isEmpty());
        for (const QString& name : {QStringLiteral("GLOS.TXT"), QStringLiteral("glos.txt")}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }
};

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
