// Converting the open Windows-1252 glossary to UTF-8 through Glossary > Edit...: the files'
// bytes before and after, the back-up that keeps the old data file, the help and credits files
// that are the glossary's own and those it shares, the refusals, and editing the glossary as
// UTF-8 afterwards.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "browser/lexivorn.h"
#include "core/conversion.h"
#include "core/files.h"
#include "core/glossarytext.h"
#include "core/model.h"
#include "core/startup.h"
#include "editing/lexiedit.h"
#include "editmodescene.h"
#include "support/openwindow.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

const QByteArray kMark("\xEF\xBB\xBF");
// The glossary's preference bytes as its trailer holds them (byte 7 first); 0xE5 is not text
// and must stay a single byte.
const QByteArray kTrailer = QByteArray("\x1A\0\0\0\0\0\x03\x14\xE5", 9);
const QByteArray kOldData =
    QByteArray("CAF\xC9 - Cr\xE8me br\xFBl\xE9\x65, \x80 10.\r\nZULU - Last.\r\n") + kTrailer;
const QByteArray kNewData =
    kMark +
    QByteArray("CAF\xC3\x89 - Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65, \xE2\x82\xAC 10.\r\nZULU - Last.\r\n") +
    kTrailer;
const QByteArray kOldBackup = QByteArray("OLD - An older back-up.\r\n") + kTrailer;
const QByteArray kOldHelp("  Caf\xE9 help.\r\n");
const QByteArray kOldCredits("Cr\xE9\x64its \x96 J. M\xFCller\r\n");

// Records the boxes shown and answers each with OK: the failure messages of the loop below.
class RecordingPlatform : public Platform {
public:
    QVector<MessageRequest> shown;
    MsgAnswer messageBox(const MessageRequest& r) override {
        shown.push_back(r);
        return MsgAnswer::Ok;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    [[noreturn]] void endProgram() override { throw ProgramEnded{}; }
};

}  // namespace

class TestConvert : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<LexiVorn> window;

    void start() {
        QVERIFY(OpenMainWindow(dir->path(), window));
        window->mnuBarGlosOpen[1]->trigger();
        window->prepareMenus();
        QCOMPARE(gCurGlos, 1);
    }
    // OTHER, whose title and files hold characters of Windows-1252 beyond ASCII; THIRD, a
    // glossary that names OTHER's help file as its own when shareHelp.
    void writeGlossaries(bool shareHelp, bool iniMarked = false) {
        IniContent ini = GlossaryIni(QStringLiteral("OTHER"), QStringLiteral("Other words"),
                                     QString::fromUtf16(u"CAFÉ WORDS"));
        ini.creditsFile = QStringLiteral("OTHER.CRD");
        if (iniMarked) {
            ini.version = QStringLiteral("version 4.0 utf-8");
            ini.utf8 = true;
        }
        dir->write(ini.field1, IniFile(ini));
        dir->write(QStringLiteral("OTHER.TXT"), kOldData);
        dir->write(QStringLiteral("OTHER.TX$"), kOldBackup);
        dir->write(QStringLiteral("OTHER.HLP"), kOldHelp);
        dir->write(QStringLiteral("OTHER.CRD"), kOldCredits);
        if (shareHelp) {
            IniContent third = GlossaryIni(QStringLiteral("THIRD"), QStringLiteral("Third words"),
                                           QStringLiteral("THIRD WORDS"));
            third.helpFile = QStringLiteral("OTHER.HLP");
            dir->write(third.field1, IniFile(third));
            dir->write(third.dataFile, DataFile({QStringLiteral("THIRD - A word.")}));
        }
    }
    QString question(const QString& files) const {
        return QString::fromUtf16(u"Convert glossary 'CAFÉ WORDS' to Unicode (UTF-8)?\r\n\r\nFile(s) ") +
               files +
               QStringLiteral(
                   " will be written in UTF-8, which holds every character.  The data file as it is now is "
                   "kept "
                   "as back-up file OTHER.TX$, in place of the back-up there now.  A program that reads only "
                   "Windows-1252 will show the converted files' accented letters wrongly.");
    }
    // Every file of the program directory with its bytes.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> out;
        for (const QString& name : QDir(dir->path()).entryList(QDir::Files))
            if (name != QStringLiteral("LEXIVORN.LCK")) out[name] = dir->read(name);
        return out;
    }

private Q_SLOTS:
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        dir = std::make_unique<ProgramDir>();
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TXT"));
        dir->copyFixture(QStringLiteral("browse.txt"), QStringLiteral("KORMATEX.TX$"));
        dir->write(QStringLiteral("LEXIHELP.TXT"), "The program's help.\r\n");
        dir->write(QStringLiteral("AUTHCRED.TXT"), "Credits.\r\n");
    }
    void cleanup() {
        window.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
        dir.reset();
    }

    // After Yes every file the glossary owns is UTF-8 after the mark, the back-up holds the data
    // file's old bytes, a help file another glossary names is left as it is, and the glossary is
    // shown again as UTF-8, without the item (it is never turned back). A Greek term composed
    // then is saved in UTF-8 beside the converted items.
    void convertingRewritesTheGlossarysOwnFiles_data() {
        QTest::addColumn<bool>("shareHelp");
        QTest::addColumn<bool>("iniMarked");
        QTest::newRow("its own help file") << false << false;
        QTest::newRow("a help file another glossary names") << true << false;
        // A Windows-1252 back-up restored over the converted data file: the .INI stays marked.
        QTest::newRow("an .INI marked UTF-8 already") << false << true;
    }
    void convertingRewritesTheGlossarysOwnFiles() {
        QFETCH(bool, shareHelp);
        QFETCH(bool, iniMarked);
        writeGlossaries(shareHelp, iniMarked);
        start();
        QVERIFY(window->mnuBarGlosConvert->isVisible() && window->mnuBarGlosConvert->isEnabled());
        QCOMPARE(window->mnuBarGlosConvert->text(), QStringLiteral("Convert to &Unicode."));
        // The glossary is shown again where it was.
        window->selectTermRow(1);
        QCOMPARE(Lists().listTerms.text(1), QStringLiteral(" ZULU"));
        const auto before = snapshot();
        platform->expect(question(shareHelp ? QStringLiteral("OTHER.TXT, OTHER.CRD")
                                            : QStringLiteral("OTHER.TXT, OTHER.HLP, OTHER.CRD")),
                         QStringLiteral(" CONVERT TO UNICODE"), MsgButtons::YesNo, MsgIcon::Question,
                         MsgAnswer::Yes, MsgAnswer::No);
        window->mnuBarGlosConvert->trigger();

        QCOMPARE(dir->read(QStringLiteral("OTHER.TXT")), kNewData);
        QCOMPARE(dir->read(QStringLiteral("OTHER.TX$")), kOldData);
        QCOMPARE(dir->read(QStringLiteral("OTHER.HLP")),
                 shareHelp ? kOldHelp : kMark + QByteArray("  Caf\xC3\xA9 help.\r\n"));
        QCOMPARE(dir->read(QStringLiteral("OTHER.CRD")),
                 kMark + QByteArray("Cr\xC3\xA9\x64its \xE2\x80\x93 J. M\xC3\xBCller\r\n"));
        const QByteArray ini = dir->read(QStringLiteral("OTHER.INI"));
        QVERIFY(
            ini.contains("\x1Aversion 4.0 utf-8\x1A"
                         "CAF\xC3\x89 WORDS\x1A"));
        // Nothing of the other glossaries changed.
        for (const QString& name : before.keys())
            if (!name.startsWith(QStringLiteral("OTHER")) && name != QStringLiteral("KORMATEX.INI"))
                QCOMPARE(dir->read(name), before[name]);
        QCOMPARE(GlossaryEncoding(), TextEncoding::Utf8);
        QVERIFY(gGlossaries[1].utf8);
        QCOMPARE(gGlossaries[1].title, QString::fromUtf16(u"CAFÉ WORDS"));
        QCOMPARE(Lists().listTerms.text(0), QString::fromUtf16(u" CAFÉ"));
        QCOMPARE(window->selectedTermRow(), 1);
        window->prepareMenus();
        QVERIFY(!window->mnuBarGlosConvert->isVisible());

        window->glosEdit();
        const QString greekTerm = QString::fromUtf16(u"ΑΛΦΑ");
        const QString greekDefinition = QString::fromUtf16(u"Το πρώτο γράμμα 😀.");
        InEditor(window->cmdMark[1], [&](LexiEdit* e) {
            e->txtTerm->setText(greekTerm);
            e->txtDefine->setPlainText(greekDefinition);
            e->acceptPressed();
        });
        QVERIFY(gRevisionsPending);
        ExpectSaveQuestion(*platform, MsgAnswer::Yes);
        window->cmdVar->click();
        QVERIFY(!gRevisionsPending);
        const QByteArray saved = dir->read(QStringLiteral("OTHER.TXT"));
        // Latin before Greek, as the root collation orders them.
        QCOMPARE(saved.left(saved.indexOf('\x1A')),
                 kMark +
                     QByteArray("CAF\xC3\x89 - Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65, \xE2\x82\xAC "
                                "10.\r\nZULU - Last.\r\n") +
                     (greekTerm + QStringLiteral(" - ") + greekDefinition).toUtf8() + "\r\n");
        QCOMPARE(dir->read(QStringLiteral("OTHER.TX$")), kOldData);
    }

    // A write that fails at any step (a full disk, a failing device) puts back every file the
    // conversion had written and leaves the entry as it was; once no step fails, the files are
    // converted.
    void aFailedWriteLeavesEveryFileAsItWas() {
        writeGlossaries(false);
        start();
        const auto before = snapshot();
        const GlossaryEntry entry = gGlossaries[1];
        RecordingPlatform recorder;
        SetPlatform(&recorder);
        int step = 1;
        for (;; ++step) {
            FailWriteStep(step);
            const bool converted = ConvertGlossaryToUtf8(1);
            const bool failed = WriteStepFailed();
            FailWriteStep(0);
            if (!failed) {
                QVERIFY(converted);
                break;
            }
            QVERIFY(!converted);
            QCOMPARE(snapshot(), before);
            QCOMPARE(gGlossaries[1].utf8, false);
            QCOMPARE(gGlossaries[1].backupFile, entry.backupFile);
            QCOMPARE(recorder.shown.size(), step);
            QVERIFY(
                recorder.shown.last().text.startsWith(QStringLiteral("Unable to write file ") + dir->path()));
            QVERIFY(recorder.shown.last().text.endsWith(
                QStringLiteral(".  The glossary was not converted; every file is as it was.")));
        }
        SetPlatform(platform.get());
        // Every file was reached: the back-up, help, credits, data and initialization files.
        QVERIFY(step > 5);
        QCOMPARE(dir->read(QStringLiteral("OTHER.TXT")), kNewData);
        QCOMPARE(dir->read(QStringLiteral("OTHER.TX$")), kOldData);
        QVERIFY(dir->read(QStringLiteral("OTHER.INI")).contains("version 4.0 utf-8"));
    }

    // What must not be converted now is refused with a stop message, and no file changes.
    void refusalsChangeNothing_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only data file") << "read-only data file";
        QTest::newRow("read-only help file") << "read-only help file";
        QTest::newRow("revisions not saved") << "revisions";
    }
    void refusalsChangeNothing() {
        QFETCH(QString, why);
        writeGlossaries(false);
        QString text;
        if (why == "read-only data file" || why == "read-only help file") {
            const QString name =
                why == "read-only data file" ? QStringLiteral("OTHER.TXT") : QStringLiteral("OTHER.HLP");
            QFile::setPermissions(dir->path() + name, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            text =
                QStringLiteral("File ") + dir->path() + name +
                QStringLiteral(" is read-only.  The glossary cannot be converted; nothing has been changed.");
        } else {
            text = QStringLiteral(
                "The glossary has revisions that have not been saved.  Save them first (Finished, then Yes), "
                "then convert the glossary.  Nothing has been changed.");
        }
        start();
        if (why == "revisions") {
            // Kept for later at Finished: the glossary is browsed with them pending.
            window->glosEdit();
            ReviseDefinition(QStringLiteral("ZULU"), QStringLiteral("Changed."));
            ExpectSaveQuestion(*platform, MsgAnswer::No);
            window->cmdVar->click();
            QVERIFY(!gEditMode);
            window->prepareMenus();
        }
        const auto before = snapshot();
        platform->expect(text, QStringLiteral(" CONVERT TO UNICODE"), MsgButtons::Ok, MsgIcon::Stop);
        window->mnuBarGlosConvert->trigger();
        QCOMPARE(snapshot(), before);
        QCOMPARE(GlossaryEncoding(), TextEncoding::Windows1252);
        QVERIFY(!gGlossaries[1].utf8);
        QCOMPARE(gRevisionsPending, why == "revisions");
        gRevisionsPending = false;
        for (const QString& name : QDir(dir->path()).entryList(QDir::Files))
            QFile::setPermissions(dir->path() + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
