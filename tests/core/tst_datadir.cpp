// Where the program keeps its files: its own folder when it was built or copied there with
// its files (portable), the user's data directory when it is installed, or the folder that
// LEXIVORN_DATA_DIR names; and the first start that fills an empty data directory with the
// files the program comes with, without ever writing over a file that is there.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/files.h"
#include "core/instance.h"
#include "core/ports.h"
#include "core/startup.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// The files a package ships in share/lexivorn, with contents of their own.
const QStringList kShipped{QStringLiteral("AUTHCRED.TXT"), QStringLiteral("KORMATEX.TXT"),
                           QStringLiteral("LEXIHELP.TXT"), QStringLiteral("LICENSE")};
QByteArray ShippedBytes(const QString& name) { return "shipped " + name.toLatin1() + "\r\n"; }

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// An unpacked install: PREFIX/bin (the program file's folder), PREFIX/share/lexivorn with the
// shipped files, and a home with its data directory.
struct Install {
    QTemporaryDir root;
    QString prefix() const { return root.path() + QStringLiteral("/usr"); }
    QString bin() const { return prefix() + QStringLiteral("/bin"); }
    QString share() const { return prefix() + QStringLiteral("/share/lexivorn"); }
    QString userData() const { return root.path() + QStringLiteral("/home/.local/share/lexivorn"); }
    Install() {
        QDir().mkpath(bin());
        QDir().mkpath(share());
        for (const QString& name : kShipped) WriteFile(share() + u'/' + name, ShippedBytes(name));
    }
};

}  // namespace

class TestDataDir : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        cwd = QDir::currentPath();
        env = std::make_unique<CoreEnv>();
    }
    void cleanup() {
        FailWriteStep(0);
        env->finish();
        QDir::setCurrent(cwd);
        env.reset();
    }

    // The folder in use and where its first files come from, by what the program file's
    // folder holds, whether it may be written and LEXIVORN_DATA_DIR.
    void programPlace_data() {
        QTest::addColumn<QStringList>("binHolds");
        QTest::addColumn<int>("binMode");
        QTest::addColumn<QString>("dataDirVariable");  // relative to the install's root
        QTest::addColumn<QString>("dir");              // "bin", "user" or a path below the root
        QTest::addColumn<QString>("shipped");          // "", "bin" or "share"
        const QStringList all{gDefaultDataFile, gDefaultHelpFile, gDefaultCreditsFile};
        QTest::newRow("built program directory") << all << 0755 << ""
                                                 << "bin"
                                                 << "";
        QTest::newRow("copied with its glossary alone") << QStringList{gDefaultDataFile} << 0700 << ""
                                                        << "bin"
                                                        << "";
        QTest::newRow("only the settings left") << QStringList{gDefaultIniFile} << 0700 << ""
                                                << "bin"
                                                << "";
        QTest::newRow("only the help file left") << QStringList{gDefaultHelpFile} << 0700 << ""
                                                 << "bin"
                                                 << "";
        QTest::newRow("installed: bin holds no files") << QStringList{} << 0755 << ""
                                                       << "user"
                                                       << "share";
        // As root every folder may be written: what bin holds decides, and the write bits.
        QTest::newRow("installed: other programs only") << QStringList{"lexivorn", "ls"} << 0755 << ""
                                                        << "user"
                                                        << "share";
        QTest::newRow("a name in lower case is not the glossary") << QStringList{"kormatex.txt"} << 0755 << ""
                                                                  << "user"
                                                                  << "share";
        QTest::newRow("files in a folder without write bits") << all << 0555 << ""
                                                              << "user"
                                                              << "bin";
        QTest::newRow("LEXIVORN_DATA_DIR, installed") << QStringList{} << 0755 << "shared/glossaries"
                                                      << "shared/glossaries"
                                                      << "share";
        QTest::newRow("LEXIVORN_DATA_DIR beside a portable program") << all << 0755 << "shared/glossaries"
                                                                     << "shared/glossaries"
                                                                     << "bin";
    }
    void programPlace() {
        QFETCH(QStringList, binHolds);
        QFETCH(int, binMode);
        QFETCH(QString, dataDirVariable);
        QFETCH(QString, dir);
        QFETCH(QString, shipped);
        Install install;
        for (const QString& name : binHolds) WriteFile(install.bin() + u'/' + name, "x");
        QVERIFY(::chmod(QFile::encodeName(install.bin()).constData(), mode_t(binMode)) == 0);
        // A relative LEXIVORN_DATA_DIR is taken from the current folder.
        QDir::setCurrent(install.root.path());
        const ProgramPlace place = ChooseProgramPlace(install.bin(), dataDirVariable, install.userData());
        ::chmod(QFile::encodeName(install.bin()).constData(), 0755);

        const QString expectedDir = dir == QStringLiteral("bin")    ? install.bin()
                                    : dir == QStringLiteral("user") ? install.userData()
                                                                    : install.root.path() + u'/' + dir;
        QCOMPARE(place.dir, expectedDir + u'/');
        const QString expectedShipped = shipped == QStringLiteral("bin")     ? install.bin() + u'/'
                                        : shipped == QStringLiteral("share") ? install.share() + u'/'
                                                                             : QString();
        QCOMPARE(place.shippedDir, expectedShipped);
    }

    // Each folder that is made is the user's alone; one that is there keeps its mode.
    void missingFoldersAreMadePrivate() {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/home")));
        QVERIFY(::chmod(QFile::encodeName(root.path() + QStringLiteral("/home")).constData(), 0755) == 0);
        const QString data = root.path() + QStringLiteral("/home/.local/share/lexivorn");
        QVERIFY(MakeProgramDirectory(data + u'/'));
        QVERIFY(QFileInfo(data).isDir());
        QCOMPARE(ModeOf(root.path() + QStringLiteral("/home")), 0755);
        for (const QString& made : {QStringLiteral("/home/.local"), QStringLiteral("/home/.local/share"),
                                    QStringLiteral("/home/.local/share/lexivorn")})
            QCOMPARE(ModeOf(root.path() + made), 0700);
        // Made already: nothing changes.
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0750) == 0);
        QVERIFY(MakeProgramDirectory(data));
        QCOMPARE(ModeOf(data), 0750);
    }

    void folderThatCannotBeMadeIsReported() {
        QTemporaryDir root;
        WriteFile(root.path() + QStringLiteral("/share"), "a file where a folder should be");
        const QString data = root.path() + QStringLiteral("/share/lexivorn");
        env->platform.expect(
            QStringLiteral("The folder ") + data + QStringLiteral("/ for the glossaries cannot be made: ") +
                root.path() + QStringLiteral("/share is a file, not a folder.\r\n\r\n") +
                QStringLiteral("Set LEXIVORN_DATA_DIR to a folder that can be written, and start "
                               "the program again."),
            QStringLiteral(" NO FOLDER FOR THE GLOSSARIES"), MsgButtons::Ok, MsgIcon::Stop);
        QVERIFY(!MakeProgramDirectory(data));
        QCOMPARE(ReadFile(root.path() + QStringLiteral("/share")),
                 QByteArray("a file where a folder should be"));
    }

    // An empty data directory gets the shipped files; one that holds anything of the user's
    // gets nothing, and no file that is there is written over.
    void seeding_data() {
        QTest::addColumn<QStringList>("there");   // files in the data directory before
        QTest::addColumn<QStringList>("copied");  // shipped files that must be copied
        QTest::newRow("empty") << QStringList{} << kShipped;
        QTest::newRow("the lock and a half-written file of a killed start")
            << QStringList{InstanceLock::fileName(), QStringLiteral(".KORMATEX.TXT.a1B2c3.lexi-tmp")}
            << kShipped;
        QTest::newRow("the user's own default glossary") << QStringList{gDefaultDataFile} << QStringList{};
        QTest::newRow("another glossary of the user's")
            << QStringList{QStringLiteral("JARGON.TXT"), QStringLiteral("JARGON.INI")} << QStringList{};
        QTest::newRow("the settings alone") << QStringList{gDefaultIniFile} << QStringList{};
    }
    void seeding() {
        QFETCH(QStringList, there);
        QFETCH(QStringList, copied);
        Install install;
        // What the shipped folder holds besides: names the program never uses as paths.
        WriteFile(install.share() + QStringLiteral("/notes.md"), "not a file of the program");
        QVERIFY(QDir().mkpath(install.share() + QStringLiteral("/SUBDIR")));
        for (const QString& name : there) env->dir.write(name, "the user's " + name.toLatin1());

        SeedProgramDirectory(install.share());

        for (const QString& name : kShipped) {
            if (copied.contains(name))
                QCOMPARE(env->dir.read(name), ShippedBytes(name));
            else if (!there.contains(name))
                QVERIFY2(!env->dir.exists(name), qPrintable(name));
        }
        for (const QString& name : there)
            if (!IsTemporaryWriteFile(name)) QCOMPARE(env->dir.read(name), "the user's " + name.toLatin1());
        QVERIFY(!env->dir.exists(QStringLiteral("notes.md")));
        QVERIFY(!env->dir.exists(QStringLiteral("SUBDIR")));
        // The shipped folder is read, never written.
        QCOMPARE(QDir(install.share()).entryList(QDir::Files).size(), kShipped.size() + 1);
        for (const QString& name : kShipped)
            QCOMPARE(ReadFile(install.share() + u'/' + name), ShippedBytes(name));
    }

    // A file that cannot be written (a full disk) is named; the others are copied, and the
    // one that failed leaves nothing behind.
    void fileThatCannotBeCopiedIsReported() {
        Install install;
        FailWriteStep(1);  // the temporary file of the first one, AUTHCRED.TXT
        env->platform.expect(
            QStringLiteral("These files that come with the program could not be copied into the "
                           "folder ") +
                env->dir.path() + QStringLiteral(": AUTHCRED.TXT.\r\n\r\n") +
                QStringLiteral("The folder is full or cannot be written.  The program starts "
                               "without them."),
            QStringLiteral(" FILES NOT COPIED"), MsgButtons::Ok, MsgIcon::Exclamation);
        SeedProgramDirectory(install.share());
        QVERIFY(!env->dir.exists(QStringLiteral("AUTHCRED.TXT")));
        for (const QString& name : kShipped.mid(1)) QCOMPARE(env->dir.read(name), ShippedBytes(name));
        QCOMPARE(QDir(env->dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kShipped.size() - 1);
    }

    // The start seeds before it looks for the glossary, so that the first start opens the
    // default one; without the instance lock it copies nothing (another copy may be copying).
    void startSeedsBeforeItLooksForGlossaries_data() {
        QTest::addColumn<bool>("lockHeld");
        QTest::newRow("lock held") << true;
        QTest::newRow("no lock") << false;
    }
    void startSeedsBeforeItLooksForGlossaries() {
        QFETCH(bool, lockHeld);
        Install install;
        if (!lockHeld)
            env->platform.expect(
                QStringLiteral("The lock file ") + env->dir.path() + InstanceLock::fileName() +
                    QStringLiteral(" cannot be made (the folder is read-only or full), so nothing "
                                   "keeps a second copy of this program from changing the same "
                                   "files.\r\n\r\nThe glossary is opened for reading only.  "
                                   "Editing, back-up and restore, new glossaries, deleting and "
                                   "preferences are not available, and no settings are saved."),
                QStringLiteral(" READ ONLY"), MsgButtons::Ok, MsgIcon::Information);
        PrepareStart(env->dir.path(), QString(), lockHeld, install.share());
        QCOMPARE(gDefaultDataExists, lockHeld);
        QCOMPARE(env->dir.exists(gDefaultHelpFile), lockHeld);
    }

private:
    std::unique_ptr<CoreEnv> env;
    QString cwd;
};

QTEST_GUILESS_MAIN(TestDataDir)
#include "tst_datadir.moc"
