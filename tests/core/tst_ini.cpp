// Initialization files: the exact bytes written, reading them back (also damaged ones),
// saving when a glossary is left or the program ends, the Glossary menu and opening another
// glossary.

#include <QDir>
#include <QTest>

#include "core/files.h"
#include "core/ini.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/startup.h"
#include "core/state.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

// tests/fixtures/known.ini as the program writes it: its field 11 holds a stand-in for the
// program's publisher line.
QByteArray KnownIniBytes() {
    QByteArray b = Fixture(QStringLiteral("known.ini"));
    b.replace("<publisher line>", gPublisherLine.toLatin1());
    return b;
}

// The entry that tests/fixtures/known.ini describes.
GlossaryEntry KnownEntry() {
    GlossaryEntry e;
    e.iniFile = QStringLiteral("GLOSA.INI");
    e.dataFile = QStringLiteral("GLOSA.TXT");
    e.menuName = QStringLiteral("Physics terms");
    e.backupFile = QStringLiteral("GLOSA.TX$");
    e.title = QStringLiteral("PHYSICS GLOSSARY");
    e.prefs = PrefBytes({229, 20, 3, 0, 0, 0, 0, 0});
    e.helpFile = QStringLiteral("GLOSA.HLP");
    e.creditsFile = QString();
    e.creditsText = QStringLiteral("Compiled by A. Author\r\nSecond line");
    e.bookmarks = {2, 5, 9, 1};
    e.position = 7;
    return e;
}

void SetRow0(const QByteArray& prefs) {
    for (int k = 0; k < 8; ++k) gPrefs[0][k] = std::uint8_t(prefs[k]);
}

// Reads bytes as start-up does: field 1, then the rest into entry index.
QString ReadInto(const QByteArray& bytes, int index) {
    IniReader in{bytes, 0};
    bool found = false;
    const QString field1 = ReadField(in, found);
    ReadIni(in, index);
    return field1;
}

QByteArray Int16(int v) {
    const auto u = static_cast<quint16>(static_cast<qint16>(v));
    return QByteArray(1, char(u & 0xFF)) + char(u >> 8);
}

}  // namespace

class TestIni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void readField();
    void writeIniExactBytes();
    void defaultEntryGoesToDefaultFile();
    void bookmarksSavedOrNot_data();
    void bookmarksSavedOrNot();
    void width12Fields_data();
    void width12Fields();
    void readKnownFile();
    void roundTrip();
    void emptyPrefsFieldKeepsPrefs();
    void truncatedFilesKeepWhatCameBefore();
    void garbledFilesDoNotCrash();
    void byte26InTextDoesNotEndField();
    void utf8RoundTrip();
    void textsReadByTheVersionField_data();
    void textsReadByTheVersionField();

    void saveSettingsDefaultGlossary();
    void saveSettingsOtherGlossary();
    void saveSettingsKeepsReadOnlyFiles_data();
    void saveSettingsKeepsReadOnlyFiles();
    void saveSettingsWithoutDefaultFile();
    void saveSettingsPositionAndBookmarksOff();
    void saveSettingsBeyondLastEntry();
    void saveSettingsWritesNothingWhenNothingLoaded_data();
    void saveSettingsWritesNothingWhenNothingLoaded();
    void switchToGlossaryThatCannotBeLoaded();

    void buildGlossaryMenu();
    void newItemWithNineOrTenGlossaries_data();
    void newItemWithNineOrTenGlossaries();
    void noCurrentEntryTakesLast();
    void openGlossary();
    void openDefaultGlossaryResetsItsIniName();
    void switchingGlossariesKeepsDefaultFields();
    void preferenceBytesSurviveSaveAndStart();

private:
    std::unique_ptr<CoreEnv> env;
    QString cwd;
};

void TestIni::init() {
    cwd = QDir::currentPath();  // start-up makes the program directory the current one
    env = std::make_unique<CoreEnv>();
}

void TestIni::cleanup() {
    env->finish();
    QDir::setCurrent(cwd);
    env.reset();
}

void TestIni::readField() {
    IniReader in{QByteArray("abc\x1a\x1a"
                            "def",
                            8),
                 0};
    bool found = false;
    QCOMPARE(ReadField(in, found), QStringLiteral("abc"));
    QVERIFY(found);
    QCOMPARE(ReadField(in, found), QString());
    QVERIFY(found);  // an empty field is still a field
    QCOMPARE(ReadField(in, found), QString());
    QVERIFY(!found);  // "def" is not terminated
    QVERIFY(in.atEnd());
    QCOMPARE(ReadField(in, found), QString());
    QVERIFY(!found);
}

void TestIni::writeIniExactBytes() {
    gGlossaries = {DefaultEntry(), KnownEntry()};
    SetRow0(PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}));
    QVERIFY(WriteIni(1));
    const QByteArray want = KnownIniBytes();
    QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), want);
    QCOMPARE(IniFileBytes(1), want);
}

void TestIni::defaultEntryGoesToDefaultFile() {
    gGlossaries = {DefaultEntry()};
    gGlossaries[0].iniFile = QStringLiteral("GLOSB.INI");  // the glossary open last
    QVERIFY(WriteIni(0));
    const QByteArray b = env->dir.read(gDefaultIniFile);
    QVERIFY(
        b.startsWith("GLOSB.INI   \x1a"
                     "KORMATEX.TXT\x1a"
                     "Telcom glossary\x1a"
                     "KORMATEX.TX$\x1a"));
    QVERIFY(!env->dir.exists(QStringLiteral("GLOSB.INI")));
}

void TestIni::bookmarksSavedOrNot_data() {
    QTest::addColumn<int>("byte0");
    QTest::addColumn<QByteArray>("tail");  // from the byte 255 to the end
    QTest::newRow("saved") << 229
                           << (QByteArray("\xff") + Int16(2) + Int16(5) + Int16(9) + Int16(1) + Int16(-1) +
                               Int16(7));
    QTest::newRow("not saved") << (229 & ~64) << (QByteArray("\xff") + Int16(0) + Int16(-1) + Int16(7));
}

void TestIni::bookmarksSavedOrNot() {
    QFETCH(int, byte0);
    QFETCH(QByteArray, tail);
    gGlossaries = {DefaultEntry(), KnownEntry()};
    SetRow0(PrefBytes({byte0, 20, 3, 0, 0, 0, 0, 0}));
    const QByteArray b = IniFileBytes(1);
    QVERIFY(b.endsWith(tail));
    QCOMPARE(b.lastIndexOf('\x1a'), b.size() - tail.size() - 1);
}

void TestIni::width12Fields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("short, padded") << "A.TXT" << QByteArray("A.TXT       \x1a");
    QTest::newRow("exactly 12, no padding") << "ABCDEFGH.TXT" << QByteArray("ABCDEFGH.TXT\x1a");
    QTest::newRow("longer, cut") << "ABCDEFGHIJ.TXT" << QByteArray("ABCDEFGHIJ.T\x1a");
    QTest::newRow("empty") << "" << QByteArray("            \x1a");
}

void TestIni::width12Fields() {
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    gGlossaries = {DefaultEntry(), KnownEntry()};
    gGlossaries[1].iniFile = name;
    gGlossaries[1].dataFile = name;
    gGlossaries[1].backupFile = name;
    gGlossaries[1].helpFile = name;
    gGlossaries[1].creditsFile = name;
    gGlossaries[1].menuName = name;  // as is
    const QByteArray b = IniFileBytes(1);
    QCOMPARE(b.mid(0, 13), field);                                   // field 1
    QCOMPARE(b.mid(13, 13), field);                                  // field 2
    QCOMPARE(b.mid(26, name.size() + 1), name.toLatin1() + '\x1a');  // field 3, not padded
    QCOMPARE(b.mid(26 + name.size() + 1, 13), field);                // field 4
    QCOMPARE(Width12(name).size(), 12);
}

void TestIni::readKnownFile() {
    gGlossaries = {DefaultEntry(), GlossaryEntry{}};
    QCOMPARE(ReadInto(KnownIniBytes(), 1), QStringLiteral("GLOSA.INI   "));
    const GlossaryEntry& e = gGlossaries[1];
    const GlossaryEntry k = KnownEntry();
    QCOMPARE(e.dataFile, k.dataFile);
    QCOMPARE(e.menuName, k.menuName);
    QCOMPARE(e.backupFile, k.backupFile);
    QCOMPARE(e.title, k.title);
    QCOMPARE(e.prefs, k.prefs);
    QCOMPARE(e.helpFile, k.helpFile);
    QCOMPARE(e.creditsFile, QString());
    QCOMPARE(e.creditsText, k.creditsText);
    QCOMPARE(e.bookmarks, (QVector<int>{2, 5, 9, 1}));
    QCOMPARE(e.position, 7);
}

// Three bookmarks with the pointer on the second one, texts with spaces kept where the format
// keeps them.
void TestIni::roundTrip() {
    GlossaryEntry w = KnownEntry();
    w.menuName = QStringLiteral("  Spaced menu  ");
    w.title = QStringLiteral(" A TITLE ");
    w.creditsText = QStringLiteral(" Credits\r\nline two ");
    w.prefs = PrefBytes({229, 20, 3, 1, 2, 3, 4, 5});
    w.bookmarks = {2, 10, 20, 30};
    w.position = 12;
    gGlossaries = {DefaultEntry(), w, GlossaryEntry{}};
    SetRow0(w.prefs);
    QVERIFY(WriteIni(1));
    QCOMPARE(ReadInto(env->dir.read(QStringLiteral("GLOSA.INI")), 2), QStringLiteral("GLOSA.INI   "));
    const GlossaryEntry& r = gGlossaries[2];
    QCOMPARE(r.dataFile, w.dataFile);
    QCOMPARE(r.menuName, w.menuName);
    QCOMPARE(r.backupFile, w.backupFile);
    QCOMPARE(r.title, w.title);
    QCOMPARE(r.prefs, w.prefs);
    QCOMPARE(r.helpFile, w.helpFile);
    QCOMPARE(r.creditsFile, w.creditsFile);
    QCOMPARE(r.creditsText, w.creditsText);
    QCOMPARE(r.bookmarks, (QVector<int>{2, 10, 20, 30}));
    QCOMPARE(r.bookmarks[0], 2);
    QCOMPARE(r.position, 12);
}

// A UTF-8 glossary's .INI keeps every character of its texts, and says so in its version field.
void TestIni::utf8RoundTrip() {
    GlossaryEntry w = KnownEntry();
    w.utf8 = true;
    w.menuName = QString::fromUtf16(u"\u0393\u03bb\u03c9\u03c3\u03c3\u03ac\u03c1\u03b9 \u4e2d\u6587");
    w.title = QString::fromUtf16(u"\u0141\u00d3D\u0179 \u0158EKA \u0401\u0416 \U0001F600");
    w.creditsText = QString::fromUtf16(u"\U00020000 and \u20ac");
    gGlossaries = {DefaultEntry(), w, GlossaryEntry{}};
    SetRow0(w.prefs);
    QVERIFY(WriteIni(1));
    const QByteArray bytes = env->dir.read(QStringLiteral("GLOSA.INI"));
    QVERIFY(bytes.contains(gVersion.toLower().toLatin1() + " utf-8\x1a"));
    QVERIFY(bytes.contains(w.title.toUtf8()));
    ReadInto(bytes, 2);
    const GlossaryEntry& r = gGlossaries[2];
    QVERIFY(r.utf8);
    QCOMPARE(r.menuName, w.menuName);
    QCOMPARE(r.title, w.title);
    QCOMPARE(r.creditsText, w.creditsText);
    QCOMPARE(r.bookmarks, w.bookmarks);
    QCOMPARE(r.position, w.position);
}

// The texts are read as the version field says, whatever their bytes: UTF-8 in an unmarked file
// is Windows-1252 characters, and bytes that are not UTF-8 in a marked one stand for U+FFFD.
void TestIni::textsReadByTheVersionField_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("menu");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8, marked") << QByteArray("4.0 utf-8") << QByteArray("\xce\xa9 ohm")
                                   << QString::fromUtf16(u"\u03a9 ohm") << true;
    QTest::newRow("UTF-8 bytes, not marked") << QByteArray("4.0") << QByteArray("\xce\xa9 ohm")
                                             << QString::fromUtf16(u"\u00ce\u00a9 ohm") << false;
    QTest::newRow("Windows-1252 bytes, marked")
        << QByteArray("4.0 utf-8") << QByteArray("caf\xe9") << QString::fromUtf16(u"caf\ufffd") << true;
    QTest::newRow("mark not at the end")
        << QByteArray("utf-8 4.0") << QByteArray("caf\xe9") << QString::fromUtf16(u"caf\u00e9") << false;
}

void TestIni::textsReadByTheVersionField() {
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, menu);
    QFETCH(QString, read);
    QFETCH(bool, utf8);
    const QByteArray bytes =
        "GLOSA.INI   \x1aGLOSA.TXT   \x1a" + menu + "\x1aGLOSA.TX$   \x1a" + version + "\x1a" + menu + "\x1a";
    gGlossaries = {DefaultEntry(), GlossaryEntry{}};
    ReadInto(bytes, 1);
    QCOMPARE(gGlossaries[1].menuName, read);
    QCOMPARE(gGlossaries[1].title, read);
    QCOMPARE(gGlossaries[1].utf8, utf8);
}

void TestIni::emptyPrefsFieldKeepsPrefs() {
    IniContent c = GlossaryIni(QStringLiteral("GLOSA"), QStringLiteral("menu"), QStringLiteral("title"));
    c.prefs.clear();
    gGlossaries = {DefaultEntry(), GlossaryEntry{}};
    gGlossaries[1].prefs = PrefBytes({1, 2, 3, 4, 5, 6, 7, 0});
    ReadInto(IniFile(c), 1);
    QCOMPARE(gGlossaries[1].prefs, PrefBytes({1, 2, 3, 4, 5, 6, 7, 0}));
    QCOMPARE(gGlossaries[1].helpFile, QStringLiteral("GLOSA.HLP"));  // the fields after it still line up
}

// A file cut anywhere: the fields read so far are taken, the rest keeps what the entry held;
// an entry whose file ends before the byte 255 keeps its bookmarks and position.
void TestIni::truncatedFilesKeepWhatCameBefore() {
    const QByteArray full = KnownIniBytes();
    const qsizetype mark = full.indexOf('\xff');
    QVERIFY(mark > 0);
    for (qsizetype cut = 0; cut <= full.size(); ++cut) {
        gGlossaries = {DefaultEntry(), GlossaryEntry{}};
        gGlossaries[1].bookmarks = {1, 42};
        gGlossaries[1].position = -1;
        gGlossaries[1].prefs = PrefBytes({5, 0, 0, 0, 0, 0, 0, 0});
        ReadInto(full.left(cut), 1);
        const GlossaryEntry& e = gGlossaries[1];
        const QString at = QStringLiteral("cut at %1").arg(cut);
        if (cut <= mark) {
            QVERIFY2(e.bookmarks == (QVector<int>{1, 42}), qPrintable(at));
            QVERIFY2(e.position == -1, qPrintable(at));
        }
        if (cut < full.size()) QVERIFY2(e.position == -1, qPrintable(at));  // the position is the last value
        if (cut > mark) QVERIFY2(!e.bookmarks.isEmpty(), qPrintable(at));
        QVERIFY2(e.prefs.size() == 8, qPrintable(at));
        if (cut < 12) QVERIFY2(e.dataFile.isEmpty(), qPrintable(at));
    }
    // Cut right after the list's end mark: the bookmarks are there, the position is not.
    gGlossaries = {DefaultEntry(), GlossaryEntry{}};
    gGlossaries[1].position = 99;
    ReadInto(full.left(full.size() - 2), 1);
    QCOMPARE(gGlossaries[1].bookmarks, (QVector<int>{2, 5, 9, 1}));
    QCOMPARE(gGlossaries[1].position, 99);
    // An empty bookmark list still leaves the pointer element.
    ReadInto(full.left(mark + 1), 1);
    QCOMPARE(gGlossaries[1].bookmarks, QVector<int>{0});
}

void TestIni::garbledFilesDoNotCrash() {
    const QByteArray known = KnownIniBytes();
    QVector<QByteArray> files = {Fixture(QStringLiteral("garbage.bin")), QByteArray(300, '\x1a'),
                                 QByteArray(300, '\xff'), QByteArray(11, '\x1a') + QByteArray(7, '\xff')};
    // The known file with single bytes damaged.
    for (qsizetype i = 0; i < known.size(); i += 7) {
        QByteArray b = known;
        b[i] = char(~b[i]);
        files.push_back(b);
    }
    for (const QByteArray& f : files) {
        gGlossaries = {DefaultEntry(), GlossaryEntry{}};
        ReadInto(f, 1);
        const GlossaryEntry& e = gGlossaries[1];
        QVERIFY(!e.bookmarks.isEmpty());
        QVERIFY(e.prefs.size() <= 8);
        for (char c : e.prefs) QVERIFY2(!(c & 8), "a preference byte with bit value 8 set was taken in");
    }
}

// A text holding a byte 26 cannot end its field early: the fields after it stay in place.
void TestIni::byte26InTextDoesNotEndField() {
    GlossaryEntry w = KnownEntry();
    w.title = QStringLiteral("BEFORE") + QChar(26) + QStringLiteral("AFTER");
    w.menuName = QChar(26) + QStringLiteral("menu");
    w.creditsText = QStringLiteral("a") + QChar(26);
    gGlossaries = {DefaultEntry(), w, GlossaryEntry{}};
    SetRow0(w.prefs);
    ReadInto(IniFileBytes(1), 2);
    const GlossaryEntry& r = gGlossaries[2];
    QCOMPARE(r.title.size(), w.title.size());
    QVERIFY(r.title.startsWith(QStringLiteral("BEFORE")) && r.title.endsWith(QStringLiteral("AFTER")));
    QCOMPARE(r.menuName.size(), w.menuName.size());
    QCOMPARE(r.prefs, w.prefs);
    QCOMPARE(r.helpFile, w.helpFile);
    QCOMPARE(r.creditsText.size(), 2);
    QCOMPARE(r.bookmarks, w.bookmarks);
    QCOMPARE(r.position, w.position);
}

void TestIni::saveSettingsDefaultGlossary() {
    gGlossaryLoaded = true;  // as after a load
    gGlossaries = {DefaultEntry(), KnownEntry()};
    gGlossaries[0].iniFile = QStringLiteral("GLOSA.INI");  // as read at start: GLOSA was open last
    gCurGlos = 0;
    env->dir.write(gDefaultIniFile, "old contents");
    SetRow0(PrefBytes({229, 21, 3, 0, 0, 0, 0, 9 & ~8}));
    gBookmarks = {1, 4, 2};
    env->window.selectedRow = 3;
    SaveSettings();
    const GlossaryEntry& e = gGlossaries[0];
    QCOMPARE(e.prefs, PrefBytes({229, 21, 3, 0, 0, 0, 0, 1}));
    QCOMPARE(e.bookmarks, (QVector<int>{1, 4, 2}));
    QCOMPARE(e.position, 3);
    QCOMPARE(env->dir.read(gDefaultIniFile), IniFileBytes(0));
    // Read back as start-up would.
    gGlossaries.push_back(GlossaryEntry{});
    QCOMPARE(ReadInto(env->dir.read(gDefaultIniFile), 2), QStringLiteral("GLOSA.INI   "));
    QCOMPARE(gGlossaries[2].bookmarks, (QVector<int>{1, 4, 2}));
    QCOMPARE(gGlossaries[2].position, 3);
    QVERIFY(!env->dir.exists(QStringLiteral("GLOSA.INI")));  // only the current glossary is written
}

// Another glossary is current: its own file is rewritten and only field 1 of the default file
// changes; the rest of the default file is kept byte for byte.
void TestIni::saveSettingsOtherGlossary() {
    gGlossaryLoaded = true;  // as after a load
    IniContent d;
    d.field1 = gDefaultIniFile;
    d.dataFile = gDefaultDataFile;
    d.menuName = gDefaultMenuName;
    d.backupFile = gDefaultBackupFile;
    d.title = gDefaultTitle;
    d.helpFile = gDefaultHelpFile;
    d.creditsFile = gDefaultCreditsFile;
    d.bookmarks = {1, 3, 8};
    d.position = 5;
    const QByteArray defaultBytes = IniFile(d);
    env->dir.write(gDefaultIniFile, defaultBytes);
    env->dir.write(QStringLiteral("GLOSA.INI"), "stale");
    gGlossaries = {DefaultEntry(), KnownEntry()};
    gCurGlos = 1;
    SetRow0(PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}));
    gBookmarks = {1, 6};
    env->window.selectedRow = 4;
    SaveSettings();
    const QByteArray after = env->dir.read(gDefaultIniFile);
    QCOMPARE(after.size(), defaultBytes.size());
    QCOMPARE(after.left(12), QByteArray("GLOSA.INI   "));
    QCOMPARE(after.mid(12), defaultBytes.mid(12));
    QCOMPARE(gGlossaries[1].bookmarks, (QVector<int>{1, 6}));
    QCOMPARE(gGlossaries[1].position, 4);
    QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), IniFileBytes(1));
    QVERIFY(env->dir.read(QStringLiteral("GLOSA.INI")).startsWith("GLOSA.INI   \x1aGLOSA.TXT   \x1a"));
}

void TestIni::saveSettingsKeepsReadOnlyFiles_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("defaultReadOnly");
    QTest::addColumn<bool>("ownReadOnly");
    QTest::newRow("default glossary, its file read-only") << 0 << true << false;
    QTest::newRow("another glossary, the default file read-only") << 1 << true << false;
    QTest::newRow("another glossary, its own file read-only") << 1 << false << true;
    QTest::newRow("another glossary, both files read-only") << 1 << true << true;
}

// An initialization file its owner made read-only keeps its bytes; the owner is told once a
// session for each such file, and the other file is still saved.
void TestIni::saveSettingsKeepsReadOnlyFiles() {
    QFETCH(int, current);
    QFETCH(bool, defaultReadOnly);
    QFETCH(bool, ownReadOnly);
    gGlossaryLoaded = true;
    gGlossaries = {DefaultEntry(), KnownEntry()};
    gCurGlos = current;
    env->dir.write(gDefaultIniFile, "old default contents");
    env->dir.write(QStringLiteral("GLOSA.INI"), "old own contents");
    auto protect = [this](const QString& name, bool on) {
        QVERIFY(QFile::setPermissions(
            env->dir.filePath(name),
            on ? QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
               : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    };
    protect(gDefaultIniFile, defaultReadOnly);
    protect(QStringLiteral("GLOSA.INI"), ownReadOnly);
    SetRow0(PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}));
    auto told = [this](const QString& name) {
        env->platform.expect(
            QStringLiteral("File ") + env->dir.filePath(name) +
                QStringLiteral(" is read-only, so the settings kept in it are not saved in this "
                               "session."),
            QStringLiteral(" SETTINGS NOT SAVED"), MsgButtons::Ok, MsgIcon::Exclamation);
    };
    if (defaultReadOnly) told(gDefaultIniFile);
    if (ownReadOnly && current != 0) told(QStringLiteral("GLOSA.INI"));
    SaveSettings();
    SaveSettings();  // said once only
    env->platform.verifyDone();
    if (defaultReadOnly)
        QCOMPARE(env->dir.read(gDefaultIniFile), QByteArray("old default contents"));
    else
        QVERIFY(
            env->dir.read(gDefaultIniFile).startsWith("GLOSA.INI   "));  // the name of the glossary open last
    if (current == 0 || ownReadOnly)
        QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), QByteArray("old own contents"));
    else
        QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), IniFileBytes(1));
    protect(gDefaultIniFile, false);
    protect(QStringLiteral("GLOSA.INI"), false);
}

void TestIni::saveSettingsWithoutDefaultFile() {
    gGlossaryLoaded = true;  // as after a load
    gGlossaries = {DefaultEntry(), KnownEntry()};
    gCurGlos = 1;
    SetRow0(PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}));
    SaveSettings();
    QVERIFY(env->dir.exists(gDefaultIniFile));
    QCOMPARE(env->dir.read(gDefaultIniFile), IniFileBytes(0));
    // Field 1 names the glossary open now, which the next start is to open.
    QVERIFY(env->dir.read(gDefaultIniFile).startsWith("GLOSA.INI   \x1a"));
    QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), IniFileBytes(1));
}

void TestIni::saveSettingsPositionAndBookmarksOff() {
    gGlossaryLoaded = true;  // as after a load
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    SetRow0(PrefBytes({229 & ~(32 | 64), 20, 3, 0, 0, 0, 0, 0}));
    gBookmarks = {1, 4, 2};
    env->window.selectedRow = 3;
    SaveSettings();
    const QByteArray b = env->dir.read(gDefaultIniFile);
    QVERIFY(b.endsWith(QByteArray("\x1a\xff") + Int16(0) + Int16(-1) + Int16(-1)));
    QCOMPARE(quint8(b[b.size() - 1]), quint8(255));
    QCOMPARE(quint8(b[b.size() - 2]), quint8(255));
    QCOMPARE(gGlossaries[0].position, -1);
    QCOMPARE(gGlossaries[0].bookmarks, QVector<int>{0});
}

void TestIni::saveSettingsBeyondLastEntry() {
    gGlossaryLoaded = true;  // as after a load
    gGlossaries = {DefaultEntry()};
    gCurGlos = 1;
    SaveSettings();
    gCurGlos = -1;
    SaveSettings();
    QVERIFY(!env->dir.exists(gDefaultIniFile));
}

// The loader found no glossary and the user chose to create one; the wizard was then left, or
// the window closed. Nothing of any glossary is in memory (gPrefs is all zeros), so saving
// must leave every initialization file as it was and create none.
void TestIni::saveSettingsWritesNothingWhenNothingLoaded_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("defaultFile");
    QTest::newRow("default glossary") << 0 << true;
    QTest::newRow("other glossary") << 1 << true;
    QTest::newRow("default glossary, no default file") << 0 << false;
    QTest::newRow("other glossary, no default file") << 1 << false;
}

void TestIni::saveSettingsWritesNothingWhenNothingLoaded() {
    QFETCH(int, current);
    QFETCH(bool, defaultFile);
    const QByteArray known = KnownIniBytes();
    IniContent d;
    d.field1 = current == 0 ? gDefaultIniFile : QStringLiteral("GLOSA.INI");
    d.dataFile = gDefaultDataFile;
    d.title = gDefaultTitle;
    d.bookmarks = {1, 3};
    d.position = 2;
    const QByteArray defaultBytes = IniFile(d);
    if (defaultFile) env->dir.write(gDefaultIniFile, defaultBytes);
    env->dir.write(QStringLiteral("GLOSA.INI"), known);
    PrepareStart(env->dir.path(), QString());
    QCOMPARE(gCurGlos, defaultFile ? current : 0);
    if (!defaultFile) gCurGlos = current;
    const QByteArray entryPrefs = gGlossaries[gCurGlos].prefs;
    // No data file anywhere: the loader asks, and the user answers Yes.
    env->platform.expect(QStringLiteral("NO GLOSSARIES FOUND.  CREATE ONE?"),
                         QStringLiteral("  APPLICATION LEXIVORN.EXE"), MsgButtons::YesNo, MsgIcon::Question,
                         MsgAnswer::Yes);
    LoadGlossary();
    QVERIFY(gCreateFirst);
    QVERIFY(!gGlossaryLoaded);
    env->window.selectedRow = -1;
    SaveSettings();
    QCOMPARE(env->dir.exists(gDefaultIniFile), defaultFile);
    if (defaultFile) QCOMPARE(env->dir.read(gDefaultIniFile), defaultBytes);
    QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), known);
    QCOMPARE(gGlossaries[gCurGlos].prefs, entryPrefs);  // the entry keeps what it read
}

// Leaving a loaded glossary for one whose files are all gone: the first one's settings are
// saved as it is left, and the one that could not be loaded keeps its file when the program
// then closes, rather than receiving the preferences of the glossary left behind.
void TestIni::switchToGlossaryThatCannotBeLoaded() {
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    const QByteArray known = KnownIniBytes();
    env->dir.write(QStringLiteral("GLOSA.INI"), known);
    PrepareStart(env->dir.path(), QString());
    QCOMPARE(gGlossaries.size(), 2);
    LoadGlossary();
    QVERIFY(gGlossaryLoaded);
    gPrefs[0][0] = 229 & ~64;  // a preference changed while the default glossary was open
    env->window.selectedRow = 4;
    SaveSettings();  // leaving the default glossary
    const QByteArray defaultBytes = env->dir.read(gDefaultIniFile);
    QVERIFY(!defaultBytes.isEmpty());
    env->dir.remove(gDefaultDataFile);  // gone while the program ran
    env->platform.expect(QStringLiteral("NO GLOSSARIES FOUND.  CREATE ONE?"),
                         QStringLiteral("  APPLICATION LEXIVORN.EXE"), MsgButtons::YesNo, MsgIcon::Question,
                         MsgAnswer::Yes);
    OpenGlossary(1, 1);
    QCOMPARE(gCurGlos, 1);
    QVERIFY(!gGlossaryLoaded);
    SaveSettings();  // closing
    QCOMPARE(env->dir.read(QStringLiteral("GLOSA.INI")), known);
    // The default file names the glossary that was asked for, and keeps the rest.
    const QByteArray after = env->dir.read(gDefaultIniFile);
    QCOMPARE(after.left(12), QByteArray("GLOSA.INI   "));
    QCOMPARE(after.mid(12), defaultBytes.mid(12));
}

void TestIni::buildGlossaryMenu() {
    gGlossaries = {DefaultEntry(), KnownEntry(), KnownEntry()};
    gGlossaries[2].menuName = QStringLiteral("Chemistry");
    gGlossaries[2].current = true;
    BuildGlossaryMenu();
    QCOMPARE(gCurGlos, 2);
    const auto& s = env->window.glossarySlots;
    QCOMPARE(s[0].caption, QStringLiteral("&0  Telcom glossary"));
    QCOMPARE(s[1].caption, QStringLiteral("&1  Physics terms"));
    QCOMPARE(s[2].caption, QStringLiteral("&2  Chemistry"));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(s[i].visible);
        QCOMPARE(s[i].checked, i == 2);
    }
    for (int i = 3; i < 10; ++i) {
        QVERIFY(s[i].set);
        QVERIFY(!s[i].visible);
    }
    QCOMPARE(env->window.newGlossaryMenuVisible, std::optional<bool>(true));
}

void TestIni::newItemWithNineOrTenGlossaries_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("newShown");
    QTest::newRow("nine") << 9 << true;
    QTest::newRow("ten") << 10 << false;
}

void TestIni::newItemWithNineOrTenGlossaries() {
    QFETCH(int, count);
    QFETCH(bool, newShown);
    gGlossaries = {DefaultEntry()};
    for (int i = 1; i < count; ++i) {
        gGlossaries.push_back(KnownEntry());
        gGlossaries[i].menuName = QStringLiteral("G%1").arg(i);
    }
    gGlossaries[0].current = true;
    BuildGlossaryMenu();
    QCOMPARE(env->window.newGlossaryMenuVisible, std::optional<bool>(newShown));
    QCOMPARE(env->window.glossarySlots[count - 1].caption, QStringLiteral("&%1  G%1").arg(count - 1));
    QCOMPARE(env->window.glossarySlots[9].visible, count == 10);
    QCOMPARE(gCurGlos, 0);
}

void TestIni::noCurrentEntryTakesLast() {
    gGlossaries = {DefaultEntry(), KnownEntry(), KnownEntry()};
    gCurGlos = 0;
    BuildGlossaryMenu();
    QCOMPARE(gCurGlos, 2);
    for (int i = 0; i < 3; ++i) QVERIFY(!env->window.glossarySlots[i].checked);
}

void TestIni::openGlossary() {
    env->dir.copyFixture(QStringLiteral("five.txt"), QStringLiteral("GLOSA.TXT"));
    env->dir.write(gDefaultIniFile, KnownIniBytes());  // any file: only field 1 matters
    gGlossaries = {DefaultEntry(), KnownEntry()};
    gGlossaries[0].current = true;
    gCurGlos = 0;
    OpenGlossary(1, 1);
    QCOMPARE(gCurGlos, 1);
    QVERIFY(!gGlossaries[0].current);
    QVERIFY(gGlossaries[1].current);
    QVERIFY(env->window.glossarySlots[1].checked);
    QCOMPARE(env->window.blueHeadings,
             QStringList{QStringLiteral("Loading ") + env->dir.path() + "GLOSA.TXT."});
    QCOMPARE(env->window.restoreHeadingCalls, 1);
    QCOMPARE(gItems.size(), 6);
    QVERIFY(gIniExists);
    QCOMPARE(env->dir.read(gDefaultIniFile).left(13), QByteArray("GLOSA.INI   \x1a"));
    QCOMPARE(env->window.focusTermSearchCalls, 1);
    QVERIFY(env->window.showCurrentTermCalls >= 1);
    QCOMPARE(env->window.log.last(), QStringLiteral("focusTermSearch"));
}

void TestIni::openDefaultGlossaryResetsItsIniName() {
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    gGlossaries = {DefaultEntry(), KnownEntry()};
    gGlossaries[0].iniFile = QStringLiteral("GLOSA.INI");  // GLOSA was open when the program started
    gGlossaries[1].current = true;
    gCurGlos = 1;
    OpenGlossary(0, 1);
    QCOMPARE(gCurGlos, 0);
    QCOMPARE(gGlossaries[0].iniFile, gDefaultIniFile);
    QVERIFY(!gIniExists);
    QVERIFY(!env->dir.exists(gDefaultIniFile));  // no default file: nothing to patch
}

// Switching from the default glossary to another one and ending the program: the default
// file's field 1 names the other glossary, its other fields are those of the last time the
// default glossary was current.
void TestIni::switchingGlossariesKeepsDefaultFields() {
    gGlossaryLoaded = true;  // as after a load
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    env->dir.copyFixture(QStringLiteral("five.txt"), QStringLiteral("GLOSB.TXT"));
    GlossaryEntry b = KnownEntry();
    b.iniFile = QStringLiteral("GLOSB.INI");
    b.dataFile = QStringLiteral("GLOSB.TXT");
    gGlossaries = {DefaultEntry(), KnownEntry(), b};
    gGlossaries[0].current = true;
    gCurGlos = 0;
    SetRow0(PrefBytes({229, 20, 3, 0, 0, 0, 0, 0}));
    gBookmarks = {1, 2};
    env->window.selectedRow = 1;
    SaveSettings();  // leaving the default glossary
    const QByteArray written = env->dir.read(gDefaultIniFile);
    OpenGlossary(2, 2);
    gBookmarks = {1, 4};
    env->window.selectedRow = 3;
    SaveSettings();  // ending the program
    const QByteArray after = env->dir.read(gDefaultIniFile);
    QCOMPARE(after.left(12), QByteArray("GLOSB.INI   "));
    QCOMPARE(after.mid(12), written.mid(12));
    IniReader in{env->dir.read(QStringLiteral("GLOSB.INI")), 0};
    bool found = false;
    QCOMPARE(ReadField(in, found), QStringLiteral("GLOSB.INI   "));
    gGlossaries.push_back(GlossaryEntry{});
    ReadIni(in, 3);
    QCOMPARE(gGlossaries[3].bookmarks, (QVector<int>{1, 4}));
    QCOMPARE(gGlossaries[3].position, 3);
}

// Bytes 3 to 7 have no meaning but are kept: saved, read at the next start, loaded.
void TestIni::preferenceBytesSurviveSaveAndStart() {
    gGlossaryLoaded = true;  // as after a load
    env->dir.copyFixture(QStringLiteral("five.txt"), gDefaultDataFile);
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    SetRow0(PrefBytes({229, 20, 3, 0x77, 0x70, 0x01, 0xF4, 0x65}));
    SaveSettings();
    PrepareStart(env->dir.path(), QString());
    LoadGlossary();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(gPrefs[0].data()), 8),
             PrefBytes({229, 20, 3, 0x77, 0x70, 0x01, 0xF4, 0x65}));
}

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
