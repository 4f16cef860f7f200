// The Debian package as a user gets it: built by CPack from this build, unpacked into a
// temporary root and run from there, as an installed program, with a home of its own. The
// first start fills the user's data directory with the shipped files and opens the default
// glossary; the end writes the settings there and never into share/lexivorn; the next start
// finds them. Also the command line, the desktop entry, the AppStream metadata and lintian.

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "app/commandline.h"
#include "core/instance.h"
#include "support/testenv.h"

#if !defined(LEXI_CPACK) || !defined(LEXI_CPACK_CONFIG) || !defined(LEXI_SOURCE_DIR) || !defined(LEXI_VERSION)
#error "LEXI_CPACK, LEXI_CPACK_CONFIG, LEXI_SOURCE_DIR and LEXI_VERSION must be given"
#endif

using namespace lexitest;

namespace {

// A step that has not ended by then is stuck, not slow (the sanitizer build is slower).
constexpr int kTimeoutMs = 120000;
constexpr qint64 kMaxPackageBytes = 3 * 1024 * 1024;
const QString kAppId = QStringLiteral("org.lexivorn.LexiVorn");
const QStringList kShipped{QStringLiteral("AUTHCRED.TXT"), QStringLiteral("KORMATEX.TXT"),
                           QStringLiteral("LEXIHELP.TXT"), QStringLiteral("LICENSE")};

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below a folder, by its path relative to it, with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), ReadFile(path));
    }
    return files;
}

int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct Ran {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a tool to its end.
Ran Run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    p.start(program, args);
    Ran r;
    if (!p.waitForStarted(kTimeoutMs)) {
        r.err = p.errorString().toLocal8Bit();
        return r;
    }
    p.waitForFinished(kTimeoutMs);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The lines in which the ending program reported a message box that nobody saw.
QStringList UnattendedReports(const QByteArray& standardError) {
    QStringList reports;
    for (const QByteArray& line : standardError.split('\n'))
        if (line.startsWith("LEXIVORN: ")) reports << QString::fromLocal8Bit(line);
    return reports;
}

}  // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    QString deb;
    QMap<QString, QByteArray> shippedBefore;

    QString root() const { return work.path() + QStringLiteral("/root"); }
    QString program() const { return root() + QStringLiteral("/usr/bin/lexivorn"); }
    QString share() const { return root() + QStringLiteral("/usr/share/lexivorn"); }

    // The environment of a user who has never run the program: a fresh home, none of the
    // program's variables, no display.
    QProcessEnvironment UserEnvironment(const QString& home) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME",
                                 "LEXIVORN_DATA_DIR", "LEXIVORN_AUTHOR_CODE"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), home);
        return env;
    }

    // Starts the unpacked program on the offscreen platform, waits until it holds the lock
    // of dataDir and ends it as a logout does (SIGTERM: through its close path, saving).
    void StartAndEnd(QProcessEnvironment env, const QString& dataDir, QByteArray* standardError) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(work.path());
        child.start(program(), {});
        QVERIFY2(child.waitForStarted(kTimeoutMs), qPrintable(child.errorString()));
        const QString lock = dataDir + u'/' + lexi::InstanceLock::fileName();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock) || child.state() != QProcess::Running, kTimeoutMs);
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError());
        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        const bool ended = child.waitForFinished(kTimeoutMs);
        *standardError = child.readAllStandardError();
        QVERIFY2(ended, "the program did not end: " + *standardError);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(work.isValid());
        const QString out = work.path() + QStringLiteral("/out");
        const Ran cpack = Run(QStringLiteral(LEXI_CPACK),
                              {QStringLiteral("--config"), QStringLiteral(LEXI_CPACK_CONFIG),
                               QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out});
        QVERIFY2(cpack.code == 0, cpack.out + cpack.err);
        deb = out + QStringLiteral("/lexivorn_" LEXI_VERSION "_amd64.deb");
        QVERIFY2(QFile::exists(deb), qPrintable(QDir(out).entryList().join(u' ')));
        const Ran unpack = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root()});
        QVERIFY2(unpack.code == 0, unpack.err);
        shippedBefore = Snapshot(share());
    }

    // The package's fields, and its dependencies computed from the libraries it links.
    void control() {
        QVERIFY2(QFileInfo(deb).size() <= kMaxPackageBytes,
                 qPrintable(QString::number(QFileInfo(deb).size())));
        const auto field = [this](const char* name) {
            return QString::fromUtf8(
                Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QLatin1String(name)})
                    .out.trimmed());
        };
        QCOMPARE(field("Package"), QStringLiteral("lexivorn"));
        QCOMPARE(field("Version"), QStringLiteral(LEXI_VERSION));
        QCOMPARE(field("Architecture"), QStringLiteral("amd64"));
        QVERIFY(!field("Section").isEmpty());
        QVERIFY(field("Maintainer").contains(u'@'));
        const QString depends = field("Depends");
        for (const char* needed : {"libc6", "libqt6core6", "libqt6widgets6", "libqt6printsupport6",
                                   "qt6-qpa-plugins", "fonts-liberation2"})
            QVERIFY2(depends.contains(QLatin1String(needed)), qPrintable(depends));
    }

    // Where each file goes below the prefix, and the repository's file it is a copy of.
    void installedFiles_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("source");  // relative to the source tree; empty: made by the build
        QTest::newRow("program") << "usr/bin/lexivorn"
                                 << "";
        for (const QString& name :
             {QStringLiteral("KORMATEX.TXT"), QStringLiteral("LEXIHELP.TXT"), QStringLiteral("AUTHCRED.TXT")})
            QTest::newRow(qPrintable(name)) << "usr/share/lexivorn/" + name << "data/" + name;
        QTest::newRow("LICENSE") << "usr/share/lexivorn/LICENSE"
                                 << "LICENSE";
        QTest::newRow("desktop entry") << "usr/share/applications/" + kAppId + ".desktop"
                                       << "data/desktop/" + kAppId + ".desktop";
        QTest::newRow("metainfo") << "usr/share/metainfo/" + kAppId + ".metainfo.xml"
                                  << "";
        QTest::newRow("icon, scalable") << "usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg"
                                        << "data/icons/" + kAppId + ".svg";
        for (const QString& size : {QStringLiteral("48"), QStringLiteral("128"), QStringLiteral("256")})
            QTest::newRow(qPrintable("icon, " + size))
                << "usr/share/icons/hicolor/" + size + "x" + size + "/apps/" + kAppId + ".png"
                << "data/icons/" + kAppId + "-" + size + ".png";
        QTest::newRow("manual page") << "usr/share/man/man1/lexivorn.1.gz"
                                     << "";
        QTest::newRow("copyright") << "usr/share/doc/lexivorn/copyright"
                                   << "data/debian/copyright";
        QTest::newRow("changelog") << "usr/share/doc/lexivorn/changelog.gz"
                                   << "";
    }
    void installedFiles() {
        QFETCH(QString, installed);
        QFETCH(QString, source);
        const QString path = root() + u'/' + installed;
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        if (!source.isEmpty())
            QCOMPARE(ReadFile(path), ReadFile(QStringLiteral(LEXI_SOURCE_DIR "/") + source));
    }

    // The first start, wherever the folder of the glossaries is: it is made for the user
    // alone, gets the shipped files and the settings of the default glossary, which opened
    // without a question; the shipped files stay as they were, byte for byte.
    void firstStartSeedsTheDataDirectory_data() {
        QTest::addColumn<QString>("variable");  // XDG_DATA_HOME or LEXIVORN_DATA_DIR, or none
        QTest::addColumn<QString>("dataDir");   // relative to the temporary folder
        QTest::newRow("the home's data directory") << ""
                                                   << "home/.local/share/lexivorn";
        QTest::newRow("XDG_DATA_HOME") << "XDG_DATA_HOME"
                                       << "xdg/lexivorn";
        QTest::newRow("LEXIVORN_DATA_DIR") << "LEXIVORN_DATA_DIR"
                                           << "shared/glossaries";
    }
    void firstStartSeedsTheDataDirectory() {
        QFETCH(QString, variable);
        QFETCH(QString, dataDir);
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = UserEnvironment(home);
        const QString data = tmp.path() + u'/' + dataDir;
        if (variable == QStringLiteral("XDG_DATA_HOME"))
            env.insert(variable, tmp.path() + QStringLiteral("/xdg"));
        if (variable == QStringLiteral("LEXIVORN_DATA_DIR")) env.insert(variable, data);

        QByteArray standardError;
        StartAndEnd(env, data, &standardError);
        if (QTest::currentTestFailed()) return;

        QCOMPARE(UnattendedReports(standardError), QStringList());
        QCOMPARE(ModeOf(data), 0700);
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"AUTHCRED.TXT", "KORMATEX.INI", "KORMATEX.TXT", "LEXIHELP.TXT", "LICENSE"}));
        for (const QString& name : kShipped)
            QCOMPARE(ReadFile(data + u'/' + name), shippedBefore.value(name));
        // The settings name the glossary open at the end: the default one.
        QVERIFY(ReadFile(data + QStringLiteral("/KORMATEX.INI")).startsWith("KORMATEX.INI"));
        if (!variable.isEmpty())
            QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
        QCOMPARE(Snapshot(share()), shippedBefore);
    }

    // The second start reads the settings the user has, and copies nothing over the files
    // that are there.
    void secondStartFindsItsSettings() {
        QTemporaryDir tmp;
        const QString home = tmp.path() + QStringLiteral("/home");
        const QString data = home + QStringLiteral("/.local/share/lexivorn");
        QVERIFY(QDir().mkpath(home));
        QByteArray standardError;
        StartAndEnd(UserEnvironment(home), data, &standardError);
        if (QTest::currentTestFailed()) return;

        // Bookmarks and a position of the user's; a help file the user rewrote.
        const QByteArray settings = IniFile(DefaultGlossaryIni({2, 3, 7, 12}, 12));
        QFile ini(data + QStringLiteral("/KORMATEX.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(ini.write(settings), settings.size());
        ini.close();
        QFile help(data + QStringLiteral("/LEXIHELP.TXT"));
        QVERIFY(help.open(QIODevice::WriteOnly | QIODevice::Truncate));
        help.write("The user's own help.\r\n");
        help.close();

        StartAndEnd(UserEnvironment(home), data, &standardError);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(UnattendedReports(standardError), QStringList());
        QCOMPARE(ReadFile(data + QStringLiteral("/KORMATEX.INI")), settings);
        QCOMPARE(ReadFile(data + QStringLiteral("/LEXIHELP.TXT")), QByteArray("The user's own help.\r\n"));
        QCOMPARE(Snapshot(share()), shippedBefore);
    }

    // Answered without a window (there is no display) and without touching the home.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString usage = lexi::UsageText();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "lexivorn " LEXI_VERSION "\n"
                                   << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "lexivorn: unknown option '--bogus'\n" + usage;
        QTest::newRow("unknown option after the author code") << QStringList{"WUP", "-x"} << 2 << ""
                                                              << "lexivorn: unknown option '-x'\n" + usage;
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir home;
        const Ran r = Run(program(), args, UserEnvironment(home.path()));
        QCOMPARE(QString::fromLocal8Bit(r.err), err);
        QCOMPARE(QString::fromLocal8Bit(r.out), out);
        QCOMPARE(r.code, code);
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void desktopEntryIsValid() {
        const Ran r =
            Run(QStringLiteral("desktop-file-validate"),
                {root() + QStringLiteral("/usr/share/applications/") + kAppId + QStringLiteral(".desktop")});
        QVERIFY2(r.code == 0, r.out + r.err);
        // Hints may stay (the entry is in two main categories, Office and Education, on purpose).
        for (const QByteArray& line : (r.out + r.err).split('\n'))
            QVERIFY2(!line.contains("error:") && !line.contains("warning:"), line);
    }

    void metainfoIsValid() {
        const Ran r =
            Run(QStringLiteral("appstreamcli"),
                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                 root() + QStringLiteral("/usr/share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml")});
        QVERIFY2(r.code == 0, r.out + r.err);
        for (const QByteArray& line : (r.out + r.err).split('\n'))
            QVERIFY2(!line.startsWith("E:") && !line.startsWith("W:"), line);
    }

    void lintianFindsNoError() {
        const Ran r =
            Run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), deb});
        QVERIFY2(r.code == 0, r.out + r.err);
        if (!r.out.isEmpty()) qInfo("%s", r.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
