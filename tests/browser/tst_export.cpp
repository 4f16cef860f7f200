// Glossary > Export... in the window: offered while a glossary is loaded, the glossary as it
// stands in memory written to the chosen file, Cancel writing nothing, and a refused target.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "browser/lexivorn.h"
#include "core/exchange.h"
#include "core/startup.h"
#include "support/openwindow.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

class TestExport : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    void start() {
        QVERIFY(OpenMainWindow(dir->path(), window));
        window->prepareMenus();
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("exchange.txt"), QStringLiteral("KORMATEX.TXT"));
        dir->write(QStringLiteral("LEXIHELP.TXT"), "The program's help.\r\n");
    }
    void cleanup() {
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    void exportsWhatIsShown_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("csv") << int(ExportFormat::Csv)
                             << QByteArray("\xEF\xBB\xBFTerm,Definition,See also\r\nBISTRO,");
        QTest::newRow("html") << int(ExportFormat::Html) << QByteArray("<!DOCTYPE html>\n<html lang=\"en\">");
    }
    void exportsWhatIsShown() {
        QFETCH(int, format);
        QFETCH(QByteArray, begins);
        start();
        QVERIFY(window->mnuBarGlosExport->isVisible() && window->mnuBarGlosExport->isEnabled());
        QCOMPARE(window->mnuBarGlosExport->text(), QStringLiteral("E&xport..."));
        QTemporaryDir outside;
        const QString path = outside.filePath(QStringLiteral("glossary.out"));
        window->chooseExportFile = [&] { return std::optional<ExportChoice>({path, ExportFormat(format)}); };
        const QByteArray data = dir->read(QStringLiteral("KORMATEX.TXT"));
        platform->expect(QStringLiteral("8 items exported to ") + path + u'.', QStringLiteral(" EXPORT"),
                         MsgButtons::Ok, MsgIcon::Information);
        window->mnuBarGlosExport->trigger();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(begins));
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), data);
    }

    void cancelWritesNothing() {
        start();
        window->chooseExportFile = [] { return std::optional<ExportChoice>(); };
        const QStringList before = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
        window->mnuBarGlosExport->trigger();
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    void dataFileRefused() {
        start();
        const QString path = dir->filePath(QStringLiteral("KORMATEX.TXT"));
        window->chooseExportFile = [&] { return std::optional<ExportChoice>({path, ExportFormat::Csv}); };
        const QByteArray data = dir->read(QStringLiteral("KORMATEX.TXT"));
        platform->expect(
            QStringLiteral("File ") + QFileInfo(path).absoluteFilePath() +
                QStringLiteral(" is one of the program's own files; an export never replaces it."),
            QStringLiteral(" EXPORT"), MsgButtons::Ok, MsgIcon::Exclamation);
        window->mnuBarGlosExport->trigger();
        QCOMPARE(dir->read(QStringLiteral("KORMATEX.TXT")), data);
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
