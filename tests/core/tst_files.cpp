// File names: the 8.3 rule the wizard applies, the stricter rule for names used as paths,
// the existence test and whole-file writing.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/files.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

static QString U(const char16_t* s) { return QString::fromUtf16(s); }

// Qt Test calls init() before and cleanup() after each test function, and around each row of a
// function that has a _data() partner. So every row starts with its own CoreEnv, and what one row
// writes to disk is not there for the next.
class TestFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void validUpperFileName_data();
    void validUpperFileName();
    void usableFileName_data();
    void usableFileName();
    void fileExists();
    void writeAppFileReplacesWholeFile();
    void writeAppFileRefusesUnusableName();
    void writeAppFileFailingAtEachStep_data();
    void writeAppFileFailingAtEachStep();
    void writeAppFileKeepsPermissions();
    void writeThroughLink_data();
    void writeThroughLink();
    void linkThatNamesNoFileRefused_data();
    void linkThatNamesNoFileRefused();
    void readOnlyFileRefused_data();
    void readOnlyFileRefused();
    void refusedWritesTouchNothing_data();
    void refusedWritesTouchNothing();
    void overwriteEndFailingAtEachStep_data();
    void overwriteEndFailingAtEachStep();
    void leftoverTemporaryFilesRemoved();
    void renameNeverReplaces();
    void renameFailingAtEachStep();

private:
    // Held by pointer so that init() and cleanup() can build and destroy it between rows. env->dir
    // stands for the program directory: the tests use it to place files and look at results
    // without going through the functions under test.
    std::unique_ptr<CoreEnv> env;
};

void TestFiles::init() { env = std::make_unique<CoreEnv>(); }
// QVERIFY and QCOMPARE return from the test function when they fail, so a test stopped inside its
// loop does not reach its own resets. Switching off the failure step and the hard-link pretence
// here keeps them out of the next row.
void TestFiles::cleanup() {
    FailWriteStep(0);
    PretendNoHardLinks(false);
    env->finish();
    env.reset();
}

// The upper column matters just for valid rows; for the others the test stops at the missing
// value.
void TestFiles::validUpperFileName_data() {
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
    // The dollar sign is accepted after the first character. The next row shows it refused as the
    // first one, the same split as for digits, hyphens and underscores above.
    QTest::newRow("back-up extension") << "KORMATEX.TX$" << true << "KORMATEX.TX$";
    QTest::newRow("starts with dollar") << "$ABC" << false << "$ABC";
    // Eight characters in all, so this name also fills the part before the dot to its limit.
    QTest::newRow("punctuation after letter") << "A!#%&()*" << true << "A!#%&()*";
    QTest::newRow("more punctuation") << "A@^{}~`" << true << "A@^{}~`";
    QTest::newRow("lower case") << "glossary.txt" << true << "GLOSSARY.TXT";
    QTest::newRow("mixed case") << "Kormatex.Ini" << true << "KORMATEX.INI";
    // Valid here but not usable as a path: usableFileName_data() expects the empty name to be
    // refused.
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
    // É is an upper-case letter in Unicode, yet the name is refused, so a general "is a letter"
    // test would be too wide for this rule.
    QTest::newRow("accented letter") << U(u"\u00c9T\u00c9") << false << U(u"\u00c9T\u00c9");
}

// The comparison of has_value() comes first and leaves the function on a mismatch, so *n is read
// only when there is a value.
void TestFiles::validUpperFileName() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, upper);
    const std::optional<QString> n = ValidUpperFileName(name);
    QCOMPARE(n.has_value(), valid);
    if (valid) QCOMPARE(*n, upper);  // a valid name comes back in upper case
}

// Nothing is converted or trimmed here. "glossary.txt" is valid for ValidUpperFileName(), which
// returns it in upper case, but is refused as it stands; trailing spaces are refused as well.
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

// AppPath() has to agree with IsUsableFileName(): an empty path is its answer for a refused name.
// For a usable one it is the directory and the name with nothing put between them, so the
// directory's path must already end with its separator.
void TestFiles::usableFileName() {
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(IsUsableFileName(name), usable);
    QCOMPARE(AppPath(name).isEmpty(), !usable);
    if (usable) QCOMPARE(AppPath(name), env->dir.path() + name);
}

// Each refused name but MISSING.TXT and the empty one has something on the disk near it: another
// case, a directory, or a file one level down. A plain existence test on the path would accept
// several of them.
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
    // With no program directory set, even the file found above is reported as absent. This step
    // comes last because the checks before it need the directory.
    gAppDir.clear();
    QVERIFY(!FileExists(QStringLiteral("HERE.TXT")));
}

// The old file has 1000 bytes and the new one 3, so a write that did not cut off the old contents
// would show as "new" followed by 997 x's.
void TestFiles::writeAppFileReplacesWholeFile() {
    env->dir.write(QStringLiteral("DATA.TXT"), QByteArray(1000, 'x'));
    QVERIFY(WriteAppFile(QStringLiteral("DATA.TXT"), "new"));
    QCOMPARE(env->dir.read(QStringLiteral("DATA.TXT")), QByteArray("new"));
    const auto back = ReadAppFile(QStringLiteral("DATA.TXT"));
    QVERIFY(back.has_value());
    QCOMPARE(*back, QByteArray("new"));
    // A missing file gives no value at all, which callers can tell apart from an empty file.
    QVERIFY(!ReadAppFile(QStringLiteral("NONE.TXT")).has_value());
    QVERIFY(RemoveAppFile(QStringLiteral("DATA.TXT")));
    QVERIFY(!env->dir.exists(QStringLiteral("DATA.TXT")));
}

// "../OUT.TXT" would land outside the program directory, and "out.txt" breaks the upper-case rule.
// Besides the returned false, the test looks for the files themselves, so a write that was made
// and then reported as failed would be noticed.
void TestFiles::writeAppFileRefusesUnusableName() {
    QVERIFY(!WriteAppFile(QStringLiteral("../OUT.TXT"), "x"));
    QVERIFY(!WriteAppFile(QStringLiteral("out.txt"), "x"));
    QVERIFY(!env->dir.exists(QStringLiteral("../OUT.TXT")));
    QVERIFY(!env->dir.exists(QStringLiteral("out.txt")));
    QVERIFY(!RemoveAppFile(QStringLiteral("../OUT.TXT")));
}

// The directory's names, temporaries included (they begin with a dot).
static QStringList Names(const QString& dir) {
    // entryList() leaves out names that begin with a dot unless Hidden is given, and links whose
    // target is missing unless System is given. Sorting by name lets two lists be compared
    // directly. Subdirectories are not listed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// 300000 bytes reach the writer's loop as three pieces of 100000. The empty array gives no piece
// at all, so that row covers a write whose callback succeeds without writing anything.
void TestFiles::writeAppFileFailingAtEachStep_data() {
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("links");
    QTest::newRow("replacing a file") << true << QByteArray(300000, 'n') << true;
    QTest::newRow("a new file") << false << QByteArray("new") << true;
    QTest::newRow("an empty file replacing one") << true << QByteArray() << true;
    // The old file is kept as a copy: a failed directory sync still brings it back whole.
    QTest::newRow("replacing a file, no hard links") << true << QByteArray(300000, 'n') << false;
}

// Every step of the write fails in turn; each time the old file is there byte for byte (or
// still absent), nothing temporary is left and the failure is reported. The last run meets
// no failure and writes the file.
void TestFiles::writeAppFileFailingAtEachStep() {
    QFETCH(bool, existed);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, links);
    PretendNoHardLinks(!links);
    const QString name = QStringLiteral("DATA.TXT");
    QByteArray old(70000, 'o');
    old[12345] = 'x';  // a copy that is not the old file byte for byte shows
    if (existed) env->dir.write(name, old);
    // Either DATA.TXT alone or nothing, depending on the row. After each failure the directory
    // must match this list again, which also rules out a forgotten temporary file.
    const QStringList before = Names(env->dir.path());
    bool completed = false;
    // n is the number of the step made to fail. The test does not need to know how many steps
    // there are: if a write had 8, runs 1 to 8 would fail and run 9 would go through. The bound of
    // 100 ends the loop should no run ever complete, and the check of completed then fails.
    for (int n = 1; n < 100 && !completed; ++n) {
        FailWriteStep(n);
        // Written in pieces, as the alphabetized save and the copy in blocks write.
        const bool ok = WriteAppFileWith(name, [&bytes](QIODevice& out) {
            // The expected count is that of the piece, which may be shorter than 100000 at the
            // end: for "new" it is 3. A short write makes the callback return false, which
            // WriteAppFileWith() has to treat as a failed write.
            for (qsizetype at = 0; at < bytes.size(); at += 100000)
                if (out.write(bytes.mid(at, 100000)) != qMin<qsizetype>(100000, bytes.size() - at))
                    return false;
            return true;
        });
        // Checked before success and failure part ways, because the count of open writes must
        // return to zero in both cases.
        QCOMPARE(WritesInProgress(), 0);
        // False means the write ended before reaching step n, so nothing was made to fail and the
        // write itself must have succeeded.
        if (!WriteStepFailed()) {
            QVERIFY2(ok, qPrintable(QStringLiteral("step %1").arg(n)));
            completed = true;
            break;
        }
        QVERIFY2(!ok, qPrintable(QStringLiteral("failure at step %1 reported as success").arg(n)));
        QCOMPARE(Names(env->dir.path()), before);
        if (existed) QCOMPARE(env->dir.read(name), old);
    }
    FailWriteStep(0);
    PretendNoHardLinks(false);
    QVERIFY(completed);
    // The file holds the bytes of the one run that completed. Listing the directory as well shows
    // that a successful write also leaves nothing beside DATA.TXT.
    QCOMPARE(env->dir.read(name), bytes);
    QCOMPARE(Names(env->dir.path()), QStringList{name});
}

// Owner read and write plus group read (0640) is set explicitly, so a replacement file that just
// got the default permissions would be likely to differ.
void TestFiles::writeAppFileKeepsPermissions() {
    const QString name = QStringLiteral("DATA.TXT");
    env->dir.write(name, "old");
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(env->dir.filePath(name), perms));
    QVERIFY(WriteAppFile(name, "new"));
    // On Unix Qt also reports what the current user may do, as ReadUser and WriteUser. These flags
    // were not part of what was set, so they are masked out before the comparison.
    QCOMPARE(QFile::permissions(env->dir.filePath(name)) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             perms);
}

// The two ways the program writes a file: whole (the save, the copy, the settings) and the
// trailer update in place.
enum class Way { Whole, InPlace };
// Qt Test keeps column values by their meta type, so Way has to be declared before
// addColumn<Way>() and QFETCH can handle it. The macro must stand at global scope.
Q_DECLARE_METATYPE(Way)

static bool WriteBy(Way way, const QString& name, const QByteArray& old, const QByteArray& bytes) {
    // The in-place write starts at old.size(), so old must be exactly what the file holds: the new
    // bytes are then appended after it. The whole-file write takes no notice of old.
    return way == Way::Whole ? WriteAppFile(name, bytes) : OverwriteAppFileEnd(name, old.size(), bytes);
}

void TestFiles::writeThroughLink_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("relative");
    QTest::newRow("whole file, absolute link") << Way::Whole << false;
    QTest::newRow("whole file, relative link") << Way::Whole << true;
    QTest::newRow("trailer in place, absolute link") << Way::InPlace << false;
    QTest::newRow("trailer in place, relative link") << Way::InPlace << true;
}

// A name of the program directory that is a link to a file in another folder: the write puts
// its bytes into that file, every step of it in that file's folder, and the link stays. A
// whole-file write failing at any step leaves the file and both folders as they were.
void TestFiles::writeThroughLink() {
    QFETCH(Way, way);
    QFETCH(bool, relative);
    env->dir.makeSubdirectory(QStringLiteral("ELSEWHERE"));
    const QString elsewhere = env->dir.filePath(QStringLiteral("ELSEWHERE"));
    const QString target = elsewhere + QStringLiteral("/GLOSS.TXT");
    // The literal is split on purpose: a hex escape takes every hex digit that follows, so
    // "\x1A12345678" in one piece would not be the byte 1A followed by eight digits. The result
    // has 16 bytes.
    const QByteArray old(
        "a - b\r\n\x1A"
        "12345678");
    env->dir.write(QStringLiteral("ELSEWHERE/GLOSS.TXT"), old);
    const QString link = env->dir.filePath(QStringLiteral("LINK.TXT"));
    // A relative target is resolved from the folder that holds the link, so this row works without
    // an absolute path anywhere in the link.
    QVERIFY(QFile::link(relative ? QStringLiteral("ELSEWHERE/GLOSS.TXT") : target, link));
    const QStringList here = Names(env->dir.path());
    const QStringList there = Names(elsewhere);
    const QByteArray bytes = way == Way::Whole ? QByteArray("c - d\r\n") : QByteArray("ABCDEFGH");
    // A whole write leaves just the new 7 bytes. The in-place write starts at 16, the old length,
    // and gives 24 bytes: the old ones followed by ABCDEFGH.
    const QByteArray expected = way == Way::Whole ? bytes : old + bytes;
    bool completed = false;
    // Same scheme as in writeAppFileFailingAtEachStep(), but both folders are compared after each
    // failure, since a temporary file could be left beside the link or beside its target.
    for (int n = 1; n < 100 && !completed; ++n) {
        FailWriteStep(n);
        const bool ok = WriteBy(way, QStringLiteral("LINK.TXT"), old, bytes);
        if (!WriteStepFailed()) {
            QVERIFY(ok);
            completed = true;
            break;
        }
        QVERIFY(!ok);
        QCOMPARE(Names(env->dir.path()), here);
        QCOMPARE(Names(elsewhere), there);
        QCOMPARE(env->dir.read(QStringLiteral("ELSEWHERE/GLOSS.TXT")), old);
    }
    FailWriteStep(0);
    QVERIFY(completed);
    QCOMPARE(env->dir.read(QStringLiteral("ELSEWHERE/GLOSS.TXT")), expected);
    // Replacing the name LINK.TXT itself would have turned the link into an ordinary file while
    // leaving the target old. symLinkTarget() returns an absolute path, so one comparison serves
    // both kinds of link.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(Names(env->dir.path()), here);
    QCOMPARE(Names(elsewhere), there);
    QVERIFY(WriteRefusal(QStringLiteral("LINK.TXT")).isEmpty());
}

// The three targets differ in what a careless write could do: with GONE even the folder is
// missing, with SUB/GLOSS.TXT the file could be created, and SUB itself exists but cannot hold
// bytes.
void TestFiles::linkThatNamesNoFileRefused_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("target");  // inside the program directory
    QTest::addColumn<QString>("why");
    for (Way way : {Way::Whole, Way::InPlace}) {
        const char* w = way == Way::Whole ? "whole file" : "trailer in place";
        QTest::addRow("%s, missing target", w)
            << way << QStringLiteral("GONE/GLOSS.TXT") << QStringLiteral(", which does not exist.");
        QTest::addRow("%s, missing target in an existing folder", w)
            << way << QStringLiteral("SUB/GLOSS.TXT") << QStringLiteral(", which does not exist.");
        QTest::addRow("%s, folder", w)
            << way << QStringLiteral("SUB") << QStringLiteral(", which is not a file.");
    }
}

// A link that names no file is refused, and says why: the link stays as it was, and nothing
// is made where it points.
void TestFiles::linkThatNamesNoFileRefused() {
    QFETCH(Way, way);
    QFETCH(QString, target);
    QFETCH(QString, why);
    env->dir.makeSubdirectory(QStringLiteral("SUB"));
    const QString link = env->dir.filePath(QStringLiteral("LINK.TXT"));
    QVERIFY(QFile::link(env->dir.filePath(target), link));
    const QStringList here = Names(env->dir.path());
    // With an empty old, the in-place write is asked to start at 0, so the refusal cannot come
    // from a start beyond the end of a file.
    QVERIFY(!WriteBy(way, QStringLiteral("LINK.TXT"), QByteArray(), "new"));
    // The message gives the full path of the link first, then that of its target, then the reason
    // from the row.
    QCOMPARE(
        WriteRefusal(QStringLiteral("LINK.TXT")),
        QStringLiteral("File ") + link + QStringLiteral(" is a link to ") + env->dir.filePath(target) + why);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), env->dir.filePath(target));
    QCOMPARE(Names(env->dir.path()), here);
    // SUB exists in every row and must stay empty; GONE must not have been created on the way to a
    // missing target.
    QVERIFY(Names(env->dir.filePath(QStringLiteral("SUB"))).isEmpty());
    QVERIFY(!QFileInfo::exists(env->dir.filePath(QStringLiteral("GONE"))));
}

// The permissions are octal mode bits. 0500 has an execute bit but no write bit, and is refused
// like 0444. The 0600 rows are the counterpart, showing that the same call succeeds once the owner
// may write.
void TestFiles::readOnlyFileRefused_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("refused");
    for (Way way : {Way::Whole, Way::InPlace}) {
        const char* w = way == Way::Whole ? "whole file" : "trailer in place";
        QTest::addRow("%s, r--r--r--", w) << way << false << 0444 << true;
        QTest::addRow("%s, r-x------", w) << way << false << 0500 << true;
        QTest::addRow("%s, r--r--r-- through a link", w) << way << true << 0444 << true;
        QTest::addRow("%s, rw------- is written", w) << way << false << 0600 << false;
    }
}

// A file whose owner took its write permission away keeps its bytes, whoever runs the
// program: the permission bits decide, not only what the system would allow this user.
void TestFiles::readOnlyFileRefused() {
    QFETCH(Way, way);
    QFETCH(bool, throughLink);
    QFETCH(int, permissions);
    QFETCH(bool, refused);
    const QByteArray old("a - b\r\n");
    env->dir.write(QStringLiteral("DATA.TXT"), old);
    QString name = QStringLiteral("DATA.TXT");
    if (throughLink) {
        name = QStringLiteral("LINK.TXT");
        QVERIFY(QFile::link(env->dir.filePath(QStringLiteral("DATA.TXT")), env->dir.filePath(name)));
    }
    // The bits are set on DATA.TXT in every row, also when the write goes through LINK.TXT, so the
    // check has to follow the link to see them.
    QVERIFY(::chmod(QFile::encodeName(env->dir.filePath(QStringLiteral("DATA.TXT"))).constData(),
                    mode_t(permissions)) == 0);
    QCOMPARE(IsReadOnlyFile(name), refused);
    QCOMPARE(WriteBy(way, name, old, "ABCDEFGH"), !refused);
    ::chmod(QFile::encodeName(env->dir.filePath(QStringLiteral("DATA.TXT"))).constData(), 0600);
    // The mode is back to 0600 here, and WriteRefusal() has no objection any more. Once 0444 is
    // set again it has one, so its answer follows the file's present state and not the earlier
    // refused write.
    if (refused) {
        QCOMPARE(env->dir.read(QStringLiteral("DATA.TXT")), old);
        QCOMPARE(WriteRefusal(name), QString());  // writable again
        QVERIFY(::chmod(QFile::encodeName(env->dir.filePath(QStringLiteral("DATA.TXT"))).constData(), 0444) ==
                0);
        // The path in the message is that of the name asked for, so through a link it is LINK.TXT
        // and not the file behind it.
        QCOMPARE(WriteRefusal(name),
                 QStringLiteral("File ") + env->dir.filePath(name) + QStringLiteral(" is read-only."));
        ::chmod(QFile::encodeName(env->dir.filePath(QStringLiteral("DATA.TXT"))).constData(), 0600);
    } else {
        // The whole write leaves just these eight bytes and the in-place write adds them after the
        // old seven, so checking the end of the file fits both ways.
        QVERIFY(env->dir.read(QStringLiteral("DATA.TXT")).endsWith("ABCDEFGH"));
    }
    QCOMPARE(Names(env->dir.path()), throughLink ? (QStringList{QStringLiteral("DATA.TXT"), name})
                                                 : QStringList{QStringLiteral("DATA.TXT")});
}

void TestFiles::refusedWritesTouchNothing_data() {
    QTest::addColumn<bool>("readingOnly");
    QTest::newRow("running for reading only") << true;
    QTest::newRow("the write guard says no") << false;
}

// While the program runs for reading only, or the guard (the instance lock's check) refuses,
// no file is replaced, made, updated or deleted; once allowed again, writes go ahead.
void TestFiles::refusedWritesTouchNothing() {
    QFETCH(bool, readingOnly);
    // The guard refers to allowed and asked, so changing allowed later changes its answer without
    // installing another guard.
    bool allowed = false;
    int asked = 0;
    if (readingOnly)
        gReadOnlyMode = true;
    else
        SetWriteGuard([&] {
            ++asked;
            return allowed;
        });
    // The fixture writes directly and is not held back by the mode or the guard. It does not count
    // as a question to the guard either, as the total of 4 below shows.
    env->dir.write(QStringLiteral("DATA.TXT"), "old\r\n");
    QVERIFY(!WriteAppFile(QStringLiteral("DATA.TXT"), "new"));
    QVERIFY(!WriteAppFile(QStringLiteral("NEW.TXT"), "new"));
    // 5 is the length of "old\r\n", a start that is accepted further down, so the refusal here
    // comes from the mode or the guard and not from the position.
    QVERIFY(!OverwriteAppFileEnd(QStringLiteral("DATA.TXT"), 5, "ABCDEFGH"));
    QVERIFY(!RemoveAppFile(QStringLiteral("DATA.TXT")));
    QCOMPARE(Names(env->dir.path()), QStringList{QStringLiteral("DATA.TXT")});
    QCOMPARE(env->dir.read(QStringLiteral("DATA.TXT")), QByteArray("old\r\n"));
    if (readingOnly) {
        QCOMPARE(WriteRefusal(QStringLiteral("DATA.TXT")),
                 QStringLiteral("This copy of the program runs for reading only, so file ") +
                     env->dir.filePath(QStringLiteral("DATA.TXT")) + QStringLiteral(" is not written."));
        gReadOnlyMode = false;
    } else {
        // Two whole writes, one in-place write and one removal, with one question for each.
        QCOMPARE(asked, 4);  // asked before each write
        allowed = true;
    }
    // The same in-place call that was refused above now goes through. NEW.TXT is made and deleted
    // again, so each kind of change is seen to work once it is allowed.
    QVERIFY(OverwriteAppFileEnd(QStringLiteral("DATA.TXT"), 5, "ABCDEFGH"));
    QVERIFY(WriteAppFile(QStringLiteral("NEW.TXT"), "new"));
    QVERIFY(RemoveAppFile(QStringLiteral("NEW.TXT")));
    QCOMPARE(env->dir.read(QStringLiteral("DATA.TXT")), QByteArray("old\r\nABCDEFGH"));
    // An empty function takes the guard away; the one installed above refers to variables that end
    // with this function.
    SetWriteGuard({});
}

// The old file has 14 bytes: "text\r\n" is 6 and the digits are 8. Starting at 6 replaces the
// digits, starting at 14 appends, and starting at 10 keeps 8765 and lets the file grow to 18
// bytes.
void TestFiles::overwriteEndFailingAtEachStep_data() {
    QTest::addColumn<qint64>("from");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("overwriting the last bytes") << qint64(6) << QByteArray("text\r\nABCDEFGH");
    QTest::newRow("appending") << qint64(14) << QByteArray("text\r\n87654321ABCDEFGH");
    QTest::newRow("overwriting and growing") << qint64(10) << QByteArray("text\r\n8765ABCDEFGH");
}

// These writes change the file itself, so after each failure the old bytes must have been put
// back, including its old length in the rows where the file grows.
void TestFiles::overwriteEndFailingAtEachStep() {
    QFETCH(qint64, from);
    QFETCH(QByteArray, expected);
    const QString name = QStringLiteral("DATA.TXT");
    const QByteArray old("text\r\n87654321");
    env->dir.write(name, old);
    bool completed = false;
    for (int n = 1; n < 20 && !completed; ++n) {
        FailWriteStep(n);
        const bool ok = OverwriteAppFileEnd(name, from, "ABCDEFGH");
        if (!WriteStepFailed()) {
            QVERIFY(ok);
            completed = true;
            break;
        }
        QVERIFY(!ok);
        QCOMPARE(env->dir.read(name), old);
    }
    // Switched off before the last call, so that the refusal further down is due to the start
    // position and not to an induced failure.
    FailWriteStep(0);
    QVERIFY(completed);
    QCOMPARE(env->dir.read(name), expected);
    // Never past the end: the bytes would leave a hole.
    QVERIFY(!OverwriteAppFileEnd(name, expected.size() + 1, "x"));
    QCOMPARE(env->dir.read(name), expected);
}

// Four names, of which one goes: it has both the leading dot and the .lexi-tmp ending. ".hidden"
// has just the dot and "NOTES.lexi-tmp" just the ending, and both stay.
void TestFiles::leftoverTemporaryFilesRemoved() {
    env->dir.write(QStringLiteral(".DATA.TXT.a1b2c3.lexi-tmp"), "half");
    env->dir.write(QStringLiteral("DATA.TXT"), "kept");
    env->dir.write(QStringLiteral(".hidden"), "kept");
    env->dir.write(QStringLiteral("NOTES.lexi-tmp"), "kept");
    RemoveLeftoverTemporaryFiles();
    QCOMPARE(Names(env->dir.path()), (QStringList{QStringLiteral(".hidden"), QStringLiteral("DATA.TXT"),
                                                  QStringLiteral("NOTES.lexi-tmp")}));
}

// A plain POSIX rename replaces an existing destination without a word, so the refusal has to be
// made explicitly. Both files are read afterwards to show that neither changed, and the third
// attempt shows that the source can still be renamed.
void TestFiles::renameNeverReplaces() {
    env->dir.write(QStringLiteral("FROM.TXJ"), "journal");
    env->dir.write(QStringLiteral("TO.TXK"), "kept before");
    QVERIFY(!RenameAppFile(QStringLiteral("FROM.TXJ"), QStringLiteral("TO.TXK")));
    QCOMPARE(env->dir.read(QStringLiteral("FROM.TXJ")), QByteArray("journal"));
    QCOMPARE(env->dir.read(QStringLiteral("TO.TXK")), QByteArray("kept before"));
    QVERIFY(!RenameAppFile(QStringLiteral("FROM.TXJ"), QStringLiteral("../TO.TXK")));
    QVERIFY(RenameAppFile(QStringLiteral("FROM.TXJ"), QStringLiteral("NEW.TXK")));
    QVERIFY(!env->dir.exists(QStringLiteral("FROM.TXJ")));
    QCOMPARE(env->dir.read(QStringLiteral("NEW.TXK")), QByteArray("journal"));
}

void TestFiles::renameFailingAtEachStep() {
    env->dir.write(QStringLiteral("FROM.TXJ"), "journal");
    bool completed = false;
    for (int n = 1; n < 10 && !completed; ++n) {
        FailWriteStep(n);
        const bool ok = RenameAppFile(QStringLiteral("FROM.TXJ"), QStringLiteral("TO.TXK"));
        // The run in which no step failed is the one that must report success. After every run the
        // file exists under exactly one of the two names. The last step number stays set when the
        // loop ends, and cleanup() clears it.
        completed = !WriteStepFailed();
        QCOMPARE(ok, completed);
        // A failed rename leaves the file where its owner expects it.
        QCOMPARE(env->dir.exists(QStringLiteral("FROM.TXJ")), !completed);
        QCOMPARE(env->dir.exists(QStringLiteral("TO.TXK")), completed);
    }
    QVERIFY(completed);
}

// Generates a main() with a QCoreApplication, so the tests need no display. The moc include after
// it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
