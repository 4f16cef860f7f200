#pragma once
// The environment a core test runs in: a fresh program directory, the shared state at its
// start values and the two fakes installed. Also builders of data files and initialization
// files that follow the file formats directly, so that a test's input does not come from
// the code under test.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <cstddef>
#include <memory>

#include "core/state.h"
#include "fakemainwindow.h"
#include "scriptedplatform.h"

namespace lexitest {

// The bytes of a file in tests/fixtures/ (fails the test when it cannot be read).
QByteArray Fixture(const QString& name);

// A temporary program directory; gAppDir points at it (ending in "/") while it lives.
class ProgramDir {
public:
    ProgramDir();
    ~ProgramDir();
    bool isValid() const { return mDir.isValid(); }
    QString path() const;  // ends in "/"
    QString filePath(const QString& name) const { return path() + name; }

    void write(const QString& name, const QByteArray& bytes) const;
    // Copies tests/fixtures/fixtureName into the directory as name.
    void copyFixture(const QString& fixtureName, const QString& name) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;
    void remove(const QString& name) const;
    void makeSubdirectory(const QString& name) const;

private:
    QTemporaryDir mDir;
};

// The shared state at its start values, the fakes installed as platform and main window
// (window: as every part of the main window it implements; nullptr: no main window).
void ResetCore(ScriptedPlatform* platform, std::nullptr_t window = nullptr);
template <class Window>
void ResetCore(ScriptedPlatform* platform, Window* window) {
    ResetCore(platform);
    lexi::SetMainWindow(window);
}

// Everything a core test needs; create one in init() and call finish() in cleanup().
struct CoreEnv {
    explicit CoreEnv(bool withWindow = true);
    ~CoreEnv();
    // Fails the test when an expected message box was never shown.
    void finish();

    ScriptedPlatform platform;
    FakeMainWindow window;
    ProgramDir dir;
};

// ---- builders following the file formats ----

// Item lines, each followed by CR LF.
QByteArray DataFile(const QStringList& lines);
// The same followed by a Ctrl-Z and the eight bytes given.
QByteArray DataFileWithTrailer(const QStringList& lines, const QByteArray& eightBytes);

// The fields of an initialization file, in file order.
struct IniContent {
    QString field1;  // the file's own name, or in the default file the last-opened one
    QString dataFile;
    QString menuName;
    QString backupFile;
    QString version = QStringLiteral("version 4.0");
    QString title;
    QByteArray prefs = QByteArray("\xE5\x14\x03\x00\x00\x00\x00\x00", 8);
    QString helpFile;
    QString creditsFile;
    QString creditsText;
    QString publisher = QStringLiteral("publisher");
    QVector<int> bookmarks{0};  // element 0: the pointer
    int position = 0;
    // The menu name, title and credits text in UTF-8 (the version then marks them so).
    bool utf8 = false;
};
// The twelve-wide fields are padded with spaces or cut; every field ends with byte 26;
// then byte 255, the bookmark list, -1 and the position as 16-bit little-endian integers.
QByteArray IniFile(const IniContent& c);
// The default glossary's file as the program writes it for its default entry, with the given
// bookmark list (element 0: the pointer) and position.
IniContent DefaultGlossaryIni(const QVector<int>& bookmarks, int position);
// An entry for a glossary with files NAME.TXT, NAME.TX$, NAME.INI, NAME.HLP.
IniContent GlossaryIni(const QString& name, const QString& menuName, const QString& title);

// The preference bytes as a QByteArray.
QByteArray PrefBytes(std::initializer_list<int> bytes);

// A second glossary's entry, "Old jargon", with files OLDJARG.TXT, .TX$, .INI and .HLP,
// bookmarks {1, 4} and position 3.
lexi::GlossaryEntry OldJargonEntry();

// An edit as the term editor makes it: the definition of the item whose term is `term`
// changes, the lists are rebuilt and the revisions are pending.
void ReviseDefinition(const QString& term, const QString& definition);

// The seed of a test that kills a child at random moments: LEXI_KILL_SEED when set (to repeat
// the kill moments of an earlier run), a random one otherwise; the test's log names it.
quint32 KillSeed();
// The environment of a child that is killed at random moments. Under AddressSanitizer it keeps
// its checks but records allocations with the fast unwinder: the full stacks serve the leak
// check at the end of a program, which a killed child never reaches, and would make its work
// several times slower.
QProcessEnvironment KilledChildEnvironment();

}  // namespace lexitest
