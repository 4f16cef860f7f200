// The exported CSV as a spreadsheet takes it: LibreOffice Calc (headless) reads it, saves it as
// a spreadsheet, reads that and writes CSV again; every cell comes back as exported (accents,
// quotes, commas and a tab included).

#include <signal.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "core/exchange.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// RFC 4180 cells, with or without a byte-order mark, CR LF or LF ends.
QVector<QStringList> ParseCsv(const QByteArray& bytes) {
    QString s = QString::fromUtf8(bytes);
    if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == u'"' && i + 1 < s.size() && s[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty()) rows << (row << cell);
    return rows;
}

// Runs soffice in a process group of its own with a private profile, so that a conversion
// that hangs is ended whole (its soffice.bin child included) and leaves nothing running.
bool Convert(const QString& soffice, const QString& profile, const QStringList& args, QString* why) {
    QProcess p;
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + profile,
                                 QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("--nolockcheck")} +
                         args);
    if (!p.waitForStarted(10000)) {
        *why = QStringLiteral("soffice did not start");
        return false;
    }
    const bool finished = p.waitForFinished(90000);
    if (!finished) {
        ::kill(-pid_t(p.processId()), SIGKILL);
        p.waitForFinished(5000);
        *why = QStringLiteral("soffice did not finish within 90 s");
        return false;
    }
    *why = QString::fromLocal8Bit(p.readAll());
    return p.exitCode() == 0;
}

}  // namespace

class TestCalcRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellsComeBack();
};

void TestCalcRoundTrip::cellsComeBack() {
    CoreEnv env(false);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) is missing: run scripts/deps.sh");
    gItems = ParseGlossary(Fixture(QStringLiteral("exchange.txt"))).items;
    gPrefs[0] = gDefaultPrefs;
    ExtractAllAcronyms();
    FillLists(false);

    QTemporaryDir work;
    const QString csv = work.filePath(QStringLiteral("glossary.csv"));
    QCOMPARE(ExportToFile(ExportFormat::Csv, ExportHeader{}, csv, QString()), QString());
    const QString profile = work.filePath(QStringLiteral("profile"));
    // Comma, double quote, UTF-8, from line 1: every field as text.
    const QString csvFilter = QStringLiteral("CSV:44,34,76,1");
    QString why;
    QVERIFY2(Convert(soffice, profile,
                     {QStringLiteral("--infilter=") + csvFilter, QStringLiteral("--convert-to"),
                      QStringLiteral("ods"), QStringLiteral("--outdir"), work.filePath(QStringLiteral("ods")),
                      csv},
                     &why),
             qPrintable(why));
    const QString ods = work.filePath(QStringLiteral("ods/glossary.ods"));
    QVERIFY2(QFile::exists(ods), qPrintable(why));
    QVERIFY2(
        Convert(soffice, profile,
                {QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                 QStringLiteral("--outdir"), work.filePath(QStringLiteral("back")), ods},
                &why),
        qPrintable(why));
    QFile back(work.filePath(QStringLiteral("back/glossary.csv")));
    QVERIFY2(back.open(QIODevice::ReadOnly), qPrintable(why));
    QFile exported(csv);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QVector<QStringList> want = ParseCsv(exported.readAll());
    QVector<QStringList> got = ParseCsv(back.readAll());
    QCOMPARE(want.size(), gItems.size());  // the header and one row an item
    // A row whose last cells are empty may come back without them.
    for (QStringList& row : got)
        while (row.size() < 3) row << QString();
    QCOMPARE(got, want);
}

QTEST_GUILESS_MAIN(TestCalcRoundTrip)
#include "tst_calcroundtrip.moc"
