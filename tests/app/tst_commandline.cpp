// The command line: --help and --version answer before a window exists, an option the
// program does not know is refused, and Qt's own options and the author code, a bare word,
// are left to the program.

#include <QTest>

#include "app/commandline.h"

using namespace lexi;
using Kind = CommandLineRequest::Kind;

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void request_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("option");
        QTest::newRow("nothing") << QStringList{} << int(Kind::Run) << "";
        QTest::newRow("the author code") << QStringList{"WUP"} << int(Kind::Run) << "";
        QTest::newRow("words and a lone dash") << QStringList{"wup", "-", "notes"} << int(Kind::Run) << "";
        QTest::newRow("--help") << QStringList{"--help"} << int(Kind::Help) << "";
        QTest::newRow("-h after the author code") << QStringList{"WUP", "-h"} << int(Kind::Help) << "";
        QTest::newRow("--version") << QStringList{"--version"} << int(Kind::Version) << "";
        QTest::newRow("unknown long option")
            << QStringList{"--bogus"} << int(Kind::UnknownOption) << "--bogus";
        QTest::newRow("unknown short option") << QStringList{"-x"} << int(Kind::UnknownOption) << "-x";
        QTest::newRow("--help with a value")
            << QStringList{"--help=all"} << int(Kind::UnknownOption) << "--help=all";
        QTest::newRow("the author code as an option")
            << QStringList{"--WUP"} << int(Kind::UnknownOption) << "--WUP";
        QTest::newRow("the first option decides")
            << QStringList{"--frob", "--help"} << int(Kind::UnknownOption) << "--frob";
        QTest::newRow("help before a bad option") << QStringList{"--help", "--frob"} << int(Kind::Help) << "";
        // Qt takes these itself; their values are not options.
        QTest::newRow("Qt's -platform and its value")
            << QStringList{"-platform", "offscreen", "WUP"} << int(Kind::Run) << "";
        QTest::newRow("Qt's value after =")
            << QStringList{"--style=fusion", "-reverse"} << int(Kind::Run) << "";
        QTest::newRow("a value that looks like an option")
            << QStringList{"-qwindowtitle", "--help"} << int(Kind::Run) << "";
        QTest::newRow("a Qt flag with a value is not Qt's")
            << QStringList{"-reverse=1"} << int(Kind::UnknownOption) << "-reverse=1";
        QTest::newRow("after --, everything is a word")
            << QStringList{"--", "--help"} << int(Kind::Run) << "";
    }
    void request() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, option);
        const CommandLineRequest r = ReadCommandLine(arguments);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.option, option);
    }

    // The commands that need no window and the files they name.
    void commandFiles_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("--check alone") << QStringList{"--check"} << int(Kind::Check) << QStringList{};
        QTest::newRow("--check a file")
            << QStringList{"--check", "a b.txt"} << int(Kind::Check) << QStringList{"a b.txt"};
        QTest::newRow("--check before an option")
            << QStringList{"--check", "-platform", "offscreen"} << int(Kind::Check) << QStringList{};
        QTest::newRow("--import") << QStringList{"--import", "in.csv", "GLOS.TXT"} << int(Kind::Import)
                                  << QStringList{"in.csv", "GLOS.TXT"};
        QTest::newRow("--import takes what follows")
            << QStringList{"--import", "-odd.csv", "GLOS.TXT"} << int(Kind::Import)
            << QStringList{"-odd.csv", "GLOS.TXT"};
        QTest::newRow("--import short of a file")
            << QStringList{"--import", "in.csv"} << int(Kind::MissingValue) << QStringList{};
    }
    void commandFiles() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        const CommandLineRequest r = ReadCommandLine(arguments);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.values, values);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
