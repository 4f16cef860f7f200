// Every path of the program that writes a file, made to fail at each fallible step of its
// writes in turn (the temporary file, each piece, the sync and the close, keeping the old file,
// the rename, the directory's opening and sync, and the steps of the in-place trailer update).
// After each failure the program directory holds exactly what it held before, apart from the
// writes the path rightly goes on with after a failure it has reported (nothing half-written,
// nothing temporary left); the path's own message said so; and the program still knows that
// the work is to be done. A run that meets no failure writes everything.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "browser/lexivorn.h"
#include "core/backup.h"
#include "core/creation.h"
#include "core/files.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/writer.h"
#include "management/lexiback.h"
#include "management/lexinew.h"
#include "support/backupscene.h"
#include "support/testenv.h"
#include "ui/sortedlistview.h"

using namespace lexi;
using namespace lexitest;

namespace {

// ---- the program directory as names and bytes ----

using Snapshot = QMap<QString, QByteArray>;

// Every file, hidden ones included: a temporary file left behind shows up as a name.
Snapshot Take(const QString& dir) {
    Snapshot s;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // The name is appended straight to dir, so dir must end in a separator. ProgramDir::path()
        // and gAppDir are used in that form throughout.
        QFile f(dir + name);
        // A file that cannot be opened gets a marker text instead of empty bytes. An empty
        // QByteArray would make it look the same as a file that is really empty, and a comparison
        // of two snapshots could then pass wrongly.
        s.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return s;
}

// Goes over both maps, because neither pass alone is enough: the first finds files missing or
// changed, the second finds files that should not be there. An empty result means the snapshots
// are equal. With A of 3 bytes expected, and A of 2 bytes and B present, the text is "A differs (2
// bytes, expected 3); B appeared".
QString Differences(const Snapshot& actual, const Snapshot& expected) {
    QStringList out;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            out << it.key() + QStringLiteral(" is missing");
        else if (actual.value(it.key()) != it.value())
            out << QStringLiteral("%1 differs (%2 bytes, expected %3)")
                       .arg(it.key())
                       .arg(actual.value(it.key()).size())
                       .arg(it.value().size());
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        if (!expected.contains(it.key())) out << it.key() + QStringLiteral(" appeared");
    return out.join(QStringLiteral("; "));
}

// Takes its argument by value, so the reversal works on a copy and the caller's bytes stay as they
// are.
QByteArray Reversed(QByteArray b) {
    std::reverse(b.begin(), b.end());
    return b;
}

// ---- the writes of a path ----

struct Write {
    // The bare name, without the directory, since it is looked up as a key in the snapshots.
    QString file;
    // The steps of all the writes of a path must add up to what the program really counts.
    // everyWriteStepFails() checks this before it uses them to tell which write a step belongs to.
    int steps = 0;
    // The message the path gives when this write fails; none when it passes over the failure.
    std::optional<ExpectedMessage> message;
};

// The fallible steps of a whole-file write that hands over its bytes in `pieces` writes: the
// temporary file, each piece, the sync and the close, keeping the old file (only when there is
// one), the rename, and the directory's opening and sync.
int WholeFile(int pieces, bool replacing) { return 6 + pieces + (replacing ? 1 : 0); }
// The in-place update of the end of a file: the open, the write and the sync.
constexpr int kInPlace = 3;
// The alphabetized file is handed over as its item lines and then its trailer.
constexpr int kAlphabetizedPieces = 2;

// Division rounded up: a last, partly filled block is a write of its own, and an empty source
// gives 0. Large() fills two blocks and part of a third, so it gives 3 pieces, and WholeFile()
// makes of that 10 steps when a file is replaced and 9 when there was none.
int CopyPieces(const QByteArray& source) { return int((source.size() + kCopyBlock - 1) / kCopyBlock); }

// Builds a message that can only be acknowledged: one OK button, answered with OK. The questions,
// which have a real choice of answers, are expected through platform.expect() with their parts
// instead.
ExpectedMessage Message(const QString& text, const QString& title, MsgIcon icon) {
    ExpectedMessage m;
    m.text = text;
    m.title = title;
    m.buttons = MsgButtons::Ok;
    m.icon = icon;
    m.answer = MsgAnswer::Ok;
    return m;
}

// Takes no flag for an existing file, unlike CopyError() and ExportError(). The path of the first
// end, where no initialization file exists yet, expects these same words.
ExpectedMessage IniWriteError(const QString& name) {
    return Message(QStringLiteral("Unable to write file ") + gAppDir + name +
                       QStringLiteral(".  Its previous contents are kept."),
                   QStringLiteral(" FILE WRITE ERROR"), MsgIcon::Exclamation);
}

// What a failed save says of the revisions: nothing (the end on a signal, which goes on), that
// the glossary stays open with them (it was about to go), or that they are kept to be saved
// later (editing finished).
enum class Kept { Unsaid, GlossaryStaysOpen, ForLater };

// The text grows by the case: Kept::Unsaid leaves `said` empty, so the message stops after "is
// unchanged.", and the other two values add a paragraph of their own. A path must pick the value
// that fits how it goes on after the failure, because the whole text is compared.
ExpectedMessage SaveError(const QString& name, Kept kept) {
    QString said;
    if (kept == Kept::GlossaryStaysOpen)
        said =
            QStringLiteral("\r\n\r\nThe glossary stays open with its revisions, so that they are not lost.");
    if (kept == Kept::ForLater)
        said = QStringLiteral(
            "\r\n\r\nThe revisions are kept, so that they are not lost.  They are offered for saving again "
            "when editing is next finished and when the program closes.");
    return Message(QStringLiteral("Unable to save the revisions.  File ") + gAppDir + name +
                       QStringLiteral(" is unchanged.") + said,
                   QStringLiteral(" FILE WRITE ERROR"), MsgIcon::Exclamation);
}

// Names only the file whose write failed, but the removal it announces covers the files created
// before it too. The creation paths therefore expect the directory exactly as before, even when
// the last of three files fails.
ExpectedMessage CreationError(const QString& name) {
    return Message(QStringLiteral("Unable to fully create file ") + gAppDir + name +
                       QStringLiteral(". Removing newly created file(s)."),
                   QStringLiteral(" FILE CREATION ERROR"), MsgIcon::Stop);
}

// Differs from CreationError() in its ending: only this one file is removed, because the wizard's
// edit goes on to its initialization file afterwards.
ExpectedMessage StarterHelpError(const QString& name) {
    return Message(
        QStringLiteral("Unable to fully create file ") + gAppDir + name + QStringLiteral(". Removing it."),
        QStringLiteral(" FILE CREATION ERROR"), MsgIcon::Stop);
}

// The closing words shared by CopyError() and ExportError(). The flag must agree with the
// `replacing` given to WholeFile() for the same write, since both say whether the destination was
// there before.
QString Outcome(bool existed) {
    return existed ? QStringLiteral(" is unchanged.") : QStringLiteral(" was not created.");
}

// The destination appears twice, first as the target of the copy and then as the subject of the
// outcome. The source is not mentioned again, since a copy only reads it.
ExpectedMessage CopyError(const QString& source, const QString& destination, bool existed) {
    return Message(QStringLiteral("Unable to copy file ") + gAppDir + source + QStringLiteral(" to ") +
                       gAppDir + destination + QStringLiteral(".  File ") + gAppDir + destination +
                       Outcome(existed),
                   QStringLiteral(" FILE WRITE ERROR"), MsgIcon::Exclamation);
}

ExpectedMessage ExportError(const QString& name, bool existed) {
    const QString path = gAppDir + name;
    return Message(
        QStringLiteral("Unable to write file ") + path + QStringLiteral(".  File ") + path + Outcome(existed),
        QStringLiteral(" FILE WRITE ERROR"), MsgIcon::Exclamation);
}

// ---- one run of a path ----

QString gTestDir;  // the working directory the test started in; a start moves it

// Everything one run needs, built anew for each failing step so that no window, file or
// expectation passes from one step to the next. A path uses either the real main window or one of
// the two dialogs with the fake main window, so some of the window pointers stay null.
struct Run {
    // The platform, the fake and the directory are declared before the windows, and members are
    // destroyed in reverse order. The windows would thus go first even without the explicit resets
    // in the destructor.
    ScriptedPlatform platform;
    FakeMainWindow fake;
    ProgramDir dir;
    std::unique_ptr<LexiVorn> main;
    std::unique_ptr<LexiBack> back;
    std::unique_ptr<LexiNew> wizard;
    // Set by TestWriteFaults::run() when the path throws ProgramEnded, and compared afterwards
    // with what the path declares about ending.
    bool ended = false;
    int entries = 0;  // gGlossaries.size() when the path began

    // Installs the scripted platform and the fake main window as the program's own. Paths that
    // need the real main window replace the fake later, through StartMain().
    Run() {
        ResetCore(&platform, &fake);
        gAppDir = dir.path();
    }
    // The order matters. The windows go while the platform and the main window pointer are still
    // set, in case their destruction uses them; then both global pointers are cleared, because
    // they point at members of this Run that are about to be destroyed.
    ~Run() {
        wizard.reset();
        back.reset();
        main.reset();
        // A run that stopped early can leave expected messages that were never shown. They are
        // dropped here, after everyWriteStepFails() has had its chance to check them with
        // verifyDone().
        platform.clearExpectations();
        SetMainWindow(nullptr);
        SetPlatform(nullptr);
        // Leaves the program directory before the member `dir` is destroyed, and lets the next Run
        // begin from the same working directory as this one.
        QDir::setCurrent(gTestDir);
    }
};

// What the directory should hold after a failure in write i, from the directory before the
// path and after it completed.
using Expectation = std::function<Snapshot(int i, const QVector<Write>& writes, const Snapshot& before,
                                           const Snapshot& done)>;

// An all-or-nothing path: a failure anywhere leaves everything as it was.
Snapshot Unchanged(int, const QVector<Write>&, const Snapshot& before, const Snapshot&) { return before; }

// A path that reports the failure and goes on with its other writes (each file written once).
Snapshot OthersDone(int i, const QVector<Write>& writes, const Snapshot& before, const Snapshot& done) {
    // Starts from the completed state and takes back the one failed file. When closing fails on
    // the initialization file, the data file keeps its new trailer while the initialization file
    // has its old bytes; at the first end, where there was none, its name must be absent.
    Snapshot s = done;
    // The whole file goes back to its state before the path. That is wrong for a path that writes
    // the same file twice, so such paths correct this result or build their own.
    const QString& f = writes[i].file;
    if (before.contains(f))
        s.insert(f, before.value(f));
    else
        s.remove(f);
    return s;
}

// One row of the table. run() calls setUp, writes, ask and act in that order, and
// everyWriteStepFails() then calls either completed or expect and failed. setUp, writes, act and
// expect must be given, since they are called without a test and an empty std::function throws;
// the others may be left empty.
struct Path {
    QString name;
    bool ends = false;  // the path ends the program
    // Whether it still ends after a failure in write i; when not given, as `ends` says.
    std::function<bool(int i)> endsAfterFailure;
    // Runs before the directory is recorded, so the files it creates belong to the state before
    // the path. A QVERIFY that fails in here leaves only the function it stands in, which is why
    // run() asks currentTestFailed() afterwards.
    std::function<void(Run&)> setUp;
    std::function<QVector<Write>(Run&)> writes;  // in the order the path makes them
    std::function<void(Run&)> ask;               // the questions it asks, with their answers
    // The messages that follow the one of a failure in write i, saying what the path did not do
    // because of it.
    std::function<void(Run&, int i)> afterFailure;
    // Must finish all its writes before it returns, because the step counter is read right after
    // it. It may leave by throwing ProgramEnded.
    std::function<void(Run&)> act;
    Expectation expect = Unchanged;
    // The program's state after a failure in write i, and after the path completed.
    std::function<void(Run&, int i)> failed;
    // Runs once for each path, after the run without a failure. Its checks on the contents matter
    // for the failing runs as well: their expected directories are mostly derived from `done`.
    std::function<void(Run&, const Snapshot& before, const Snapshot& done)> completed;
};

// ---- situations ----

const QString kData = gDefaultDataFile;
const QString kIni = gDefaultIniFile;
const QString kBackup = gDefaultBackupFile;

void StartMain(Run& r) {
    // Resets the core a second time, now without the fake main window that the Run constructor
    // installed, because a real LexiVorn takes its place here.
    ResetCore(&r.platform, nullptr);
    // Has to come before the window is constructed: the files are already in the directory at this
    // point, and the window is built on what the start found there.
    PrepareStart(r.dir.path(), QString());
    r.main = std::make_unique<LexiVorn>();
    r.main->show();
    r.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.main.get()));
    // Counted only after the start, when the list of glossaries is filled. The creation path
    // compares against it to see whether an entry was added.
    r.entries = int(gGlossaries.size());
}

// The default glossary on disk, with its initialization file when position >= 0.
void DefaultFiles(Run& r, int position) {
    // The fixture has no preference trailer, so the first trailer update on it appends eight bytes
    // instead of overwriting them.
    r.dir.copyFixture(QStringLiteral("browse.txt"), kData);
    r.dir.write(gDefaultHelpFile, "The program's help.\r\n");
    // A negative position leaves the initialization file out, which is the state before the
    // program has ended for the first time. LastOpened() callers pass -1 too, since they write
    // that file themselves.
    if (position >= 0) r.dir.write(kIni, IniFile(DefaultGlossaryIni({0}, position)));
}

// Another glossary NAME with files NAME.INI, NAME.TXT and, when asked, NAME.TX$ and NAME.HLP.
void OtherGlossary(Run& r, const QString& name, const QByteArray& data, bool backupAndHelp = false) {
    // Derives both titles from the name, which must be in capitals: OTHER gives the menu name
    // "Other words" and the window title "OTHER WORDS". The expected titles and questions in the
    // table are spelled out by this rule.
    const IniContent ini = GlossaryIni(name, name.left(1) + name.mid(1).toLower() + QStringLiteral(" words"),
                                       name + QStringLiteral(" WORDS"));
    r.dir.write(ini.field1, IniFile(ini));
    r.dir.write(ini.dataFile, data);
    if (backupAndHelp) {
        r.dir.write(ini.backupFile, DataFile({name + QStringLiteral(" - The back-up.")}));
        r.dir.write(ini.helpFile, "Help.\r\n");
    }
}

// The default initialization file naming the glossary that was open at the last end.
void LastOpened(Run& r, const QString& iniFile) {
    IniContent c = DefaultGlossaryIni({0}, 1);
    // The first field normally holds the default file's own name. Putting another name there makes
    // the next start open that glossary, which the paths confirm by finding gCurGlos at 1.
    c.field1 = iniFile;
    r.dir.write(kIni, IniFile(c));
}

// The two forms differ in the words "LAST CHANCE." and in the icon, Stop in place of Question. The
// answer is Yes in both, because only a Yes leads to the save that is to fail.
void ExpectSaveQuestion(Run& r, bool lastChance) {
    r.platform.expect(QStringLiteral("CHANGES HAVE NOT BEEN SAVED.\r\n\r\n") +
                          (lastChance ? QStringLiteral("LAST CHANCE. ") : QString()) +
                          QStringLiteral("SAVE THEM NOW?"),
                      QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), MsgButtons::YesNo,
                      lastChance ? MsgIcon::Stop : MsgIcon::Question, MsgAnswer::Yes);
}

void Close(Run& r) { r.main->close(); }

// -- the wizard --

// The default glossary open, with its data file and the shared help file.
void CoreDefault(Run& r) {
    // Sets the globals directly in place of a start, so that the wizard can be tried with the fake
    // main window. The files are written to match, and gDefaultDataExists is set by hand for the
    // same reason.
    gGlossaries = {DefaultEntry()};
    gGlossaries[0].current = true;
    gCurGlos = 0;
    gPrefs[0] = gDefaultPrefs;
    r.dir.write(kData, DataFile({QStringLiteral("ALPHA - first")}));
    r.dir.write(gDefaultHelpFile, "shared help\r\n");
    gDefaultDataExists = true;
}

void OpenWizard(Run& r, WizardMode mode) {
    // Taken before the wizard can add anything, so the caller must have filled gGlossaries
    // already.
    r.entries = int(gGlossaries.size());
    r.wizard = std::make_unique<LexiNew>(mode);
    r.wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.wizard.get()));
}

void FillNewGlossary(Run& r, bool ownHelp) {
    // In the order of the wizard's boxes: menu name, window title, data file, help file,
    // initialization file. A glossary without a help file of its own names the shared one, and
    // then only two files are created.
    const QStringList texts{QStringLiteral("Lumberjack Jargon"), QStringLiteral("LUMBERJACK GLOSSARY"),
                            QStringLiteral("LUMBERJK.TXT"),
                            ownHelp ? QStringLiteral("LUMBERJK.HLP") : gDefaultHelpFile,
                            QStringLiteral("LUMBERJK.INI")};
    for (int k = 0; k < 5; ++k) {
        // A QLineEdit cuts off text beyond its maximum length. The limit is widened first so that
        // the names arrive whole, whatever limit the box has of its own.
        r.wizard->txtBox[std::size_t(k)]->setMaxLength(50);
        r.wizard->txtBox[std::size_t(k)]->setText(texts[k]);
    }
}

void ExpectCreateQuestion(Run& r) {
    r.platform.expect(QStringLiteral("Create new glossary 'Lumberjack Jargon' for sure?"),
                      QStringLiteral(" GLOSSARY LUMBERJACK JARGON"), MsgButtons::OkCancel, MsgIcon::Question,
                      MsgAnswer::Ok);
}

// Sets up a second glossary as the current one and opens the wizard on it. With helpOnDisk false,
// the help file the glossary names is missing, and saving the edit then has a file to create
// besides the one to rewrite.
void EditOldJargon(Run& r, bool helpOnDisk) {
    gGlossaries = {DefaultEntry(), OldJargonEntry()};
    gGlossaries[1].current = true;
    gCurGlos = 1;
    gDefaultDataExists = true;
    r.dir.write(kData, DataFile({QStringLiteral("ALPHA - first")}));
    r.dir.write(gDefaultHelpFile, "shared help\r\n");
    r.dir.write(QStringLiteral("OLDJARG.TXT"), DataFile({QStringLiteral("AXE - A tool.")}));
    r.dir.write(QStringLiteral("OLDJARG.INI"),
                IniFile(GlossaryIni(QStringLiteral("OLDJARG"), QStringLiteral("Old jargon"),
                                    QStringLiteral("OLD JARGON"))));
    if (helpOnDisk) r.dir.write(QStringLiteral("OLDJARG.HLP"), "own help");
    // Follows the globals and the files, since the wizard in this mode is opened on the current
    // glossary.
    OpenWizard(r, WizardMode::EditCurrent);
    // Gives the edit something to save. Whether gGlossaries[1].menuName later reads "Renamed" or
    // still "Old jargon" tells if the edit was taken over.
    r.wizard->txtBox[0]->setText(QStringLiteral("Renamed"));
}

void ExpectSaveChanges(Run& r) {
    // The title still carries the old name: the question comes before the new one is accepted.
    r.platform.expect(QStringLiteral("Save changes?"), QStringLiteral("  EDITING OLD JARGON"),
                      MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
}

// -- the back-up window --

// A file of two whole copy blocks and a part of a third.
QByteArray Large() {
    // The content depends on nothing but the loop counter, so each call gives the same bytes. The
    // paths rely on this, calling it separately to fill the file, to count the pieces and to check
    // the copy. A line is 38 bytes long, so the result exceeds the limit by at most 37 bytes.
    QByteArray out;
    for (int i = 0; out.size() < 2 * kCopyBlock + 5000; ++i)
        out += QStringLiteral("TERM%1 - Definition number %1.\r\n").arg(i, 5, 10, QChar(u'0')).toLatin1();
    return out;
}

void Files(Run& r, const QByteArray& data, const QByteArray& backup) {
    // A null array means that the file is not to exist, while an empty one that is not null would
    // create an empty file. Callers pass QByteArray() for a missing file.
    if (!data.isNull()) r.dir.write(kData, data);
    if (!backup.isNull()) r.dir.write(kBackup, backup);
}

void OpenBackup(Run& r, bool pending) {
    // The state the window works on is set in full before it is constructed, because its first
    // choices depend on it: with revisions pending, it comes up ready to write the data file from
    // memory without a click.
    gGlossaries = {DefaultEntry()};
    gCurGlos = 0;
    gGlossaryLoaded = true;
    gPrefs[0] = gPrefs[1] = kPrefs;
    gItems = ParseGlossary(kInMemory).items;
    // Needs gItems filled by the line above, since the lists are rebuilt from the items.
    RebuildLists(OnRebuild::KeepEditor);
    gRevisionsPending = pending;
    r.back = std::make_unique<LexiBack>(nullptr);
    r.back->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.back.get()));
    QCoreApplication::processEvents();
}

void Process(Run& r) {
    // A click on a disabled button does nothing, and the path would then seem to write nothing.
    // The check names the real cause.
    QVERIFY(r.back->cmdProcess->isEnabled());
    r.back->cmdProcess->click();
    // The work must be over when the click returns, because the steps are counted and the
    // directory is read directly after the path.
    QVERIFY(!r.back->processing());
}

// ---- the table ----

QVector<Path> Paths() {
    // Only describes the paths; nothing here touches a file until run() calls the functions
    // stored. They are called long after the loops below have ended, so the loop variables are
    // captured by value.
    QVector<Path> paths;

    // -- closing the main window --
    {
        Path p;
        p.name = QStringLiteral("closing: trailer appended, default initialization file");
        p.ends = true;
        p.setUp = [](Run& r) {
            DefaultFiles(r, 1);
            StartMain(r);
            // Another row than the 1 in the initialization file on disk. If both were the same,
            // the file would be equal before and after, and a failed write could not be told from
            // one that worked.
            r.main->listTerms->setSelectedRow(4);
        };
        // Steps 1 to 3 belong to the trailer and 4 to 11 to the initialization file, 11 in all. A
        // failed trailer update is passed over in silence, so it has no message.
        p.writes = [](Run&) {
            return QVector<Write>{{kData, kInPlace, std::nullopt},
                                  {kIni, WholeFile(1, true), IniWriteError(kIni)}};
        };
        p.act = Close;
        p.expect = OthersDone;
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            // The fixture had no trailer, so the old bytes must be followed directly by the eight
            // new ones.
            QCOMPARE(done.value(kData),
                     Fixture(QStringLiteral("browse.txt")) + PrefBytes({0, 0, 0, 0, 0, 3, 20, 229}));
            QCOMPARE(done.value(kIni), IniFile(DefaultGlossaryIni({0}, 4)));
        };
        paths << p;
    }
    {
        Path p;
        p.name = QStringLiteral("closing at the first end: no initialization file yet");
        p.ends = true;
        p.setUp = [](Run& r) {
            DefaultFiles(r, -1);
            StartMain(r);
            r.main->listTerms->setSelectedRow(2);
        };
        // Nothing is replaced here, so the second write has 7 steps instead of 8. When it fails,
        // the file must not exist at all afterwards, which OthersDone() covers by removing the
        // name.
        p.writes = [](Run&) {
            return QVector<Write>{{kData, kInPlace, std::nullopt},
                                  {kIni, WholeFile(1, false), IniWriteError(kIni)}};
        };
        p.act = Close;
        p.expect = OthersDone;
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kIni), IniFile(DefaultGlossaryIni({0}, 2)));
        };
        paths << p;
    }
    {
        Path p;
        p.name = QStringLiteral("closing another glossary: trailer overwritten, both initialization files");
        p.ends = true;
        p.setUp = [](Run& r) {
            DefaultFiles(r, -1);
            // Written after DefaultFiles() was told to leave the initialization file out, so this
            // one alone decides which glossary the start opens.
            LastOpened(r, QStringLiteral("OTHER.INI"));
            OtherGlossary(r, QStringLiteral("OTHER"),
                          DataFileWithTrailer({"ZULU - The last letter.", "YANKEE - A letter."},
                                              PrefBytes({1, 2, 3, 4, 5, 6, 7, 16})));
            StartMain(r);
            // Makes sure that the start really opened the other glossary. Otherwise the writes
            // below would be counted against the wrong files.
            QCOMPARE(gCurGlos, 1);
            r.main->listTerms->setSelectedRow(1);
        };
        // Closing a glossary that is not the default one rewrites two initialization files besides
        // the trailer: 3 + 8 + 8 makes 19 steps. A failure of one does not stop the next.
        p.writes = [](Run&) {
            const QString other = QStringLiteral("OTHER.INI");
            return QVector<Write>{{QStringLiteral("OTHER.TXT"), kInPlace, std::nullopt},
                                  {kIni, WholeFile(1, true), IniWriteError(kIni)},
                                  {other, WholeFile(1, true), IniWriteError(other)}};
        };
        p.act = Close;
        p.expect = OthersDone;
        p.completed = [](Run&, const Snapshot& before, const Snapshot& done) {
            const QByteArray data = done.value(QStringLiteral("OTHER.TXT"));
            // The file already ended in a trailer, so its last eight bytes are exchanged and its
            // length stays the same.
            QCOMPARE(data, before.value(QStringLiteral("OTHER.TXT")).chopped(8) +
                               PrefBytes({0, 0, 0, 0, 0, 3, 20, 229}));
            // The name field is 12 bytes wide: OTHER.INI has 9 characters and is filled up with 3
            // spaces before the next byte.
            QCOMPARE(done.value(kIni).left(13), QByteArray("OTHER.INI   \x1A"));
            // The length is passed explicitly because the bytes include a zero, at which a plain C
            // string would end.
            QCOMPARE(done.value(QStringLiteral("OTHER.INI")).right(2), QByteArray("\x01\x00", 2));
        };
        paths << p;
    }
    {
        Path p;
        p.name = QStringLiteral("closing with revisions: the last chance saves, then the close path");
        p.ends = true;
        // A failed save keeps the program open with the revisions; the close path follows a
        // save that worked.
        p.endsAfterFailure = [](int i) { return i > 0; };
        p.setUp = [](Run& r) {
            DefaultFiles(r, 1);
            StartMain(r);
            r.main->glosEdit();
            QVERIFY(gEditMode);
            ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        };
        // The data file is written twice, first as a whole and then at its end. Steps 1 to 9
        // belong to the save, 10 to 12 to the trailer and 13 to 20 to the initialization file.
        p.writes = [](Run&) {
            return QVector<Write>{
                {kData, WholeFile(kAlphabetizedPieces, true), SaveError(kData, Kept::GlossaryStaysOpen)},
                {kData, kInPlace, std::nullopt},
                {kIni, WholeFile(1, true), IniWriteError(kIni)}};
        };
        p.ask = [](Run& r) { ExpectSaveQuestion(r, true); };
        p.act = Close;
        p.expect = [](int i, const QVector<Write>& writes, const Snapshot& before, const Snapshot& done) {
            if (i == 0) return before;
            // For write 1 this puts back the data file from before the save, which is too old: the
            // save had already replaced it. The insertion below corrects that. For write 2 the
            // result stands as it is.
            Snapshot s = OthersDone(i, writes, before, done);
            // A failed trailer update leaves the save's own trailer, byte 0 first.
            const QByteArray saved = done.value(kData);
            if (i == 1) s.insert(kData, saved.chopped(8) + Reversed(saved.right(8)));
            return s;
        };
        p.failed = [](Run& r, int i) {
            // Only the save decides about the revisions. Once it has worked, a failure of the
            // trailer or of the initialization file does not bring them back.
            QCOMPARE(gRevisionsPending, i == 0);
            if (i > 0) return;
            // Still in edit mode, with the revision in memory and the window as it was.
            QVERIFY(r.main->isVisible());
            QVERIFY(gEditMode);
            QVERIFY(Lists().listTerms.count() > 0);
            // The label shows a text beginning with "Saving" while the save is under way, and a
            // failed save must not leave it standing.
            QCOMPARE(r.main->lblDefinition->text().startsWith(QStringLiteral("Saving")), false);
        };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QVERIFY(done.value(kData).contains("ALPHABET - Letters. {alpha}\r\n"));
            QVERIFY(!gRevisionsPending);
        };
        paths << p;
    }

    {
        Path p;
        p.name = QStringLiteral("ending on a signal with revisions: saved unasked, then the close path");
        p.ends = true;
        // The same revision as in the path before, so that the two differ only in how the program
        // is ended. No `ask` is given: a question shown here would be unexpected.
        p.setUp = [](Run& r) {
            DefaultFiles(r, 1);
            StartMain(r);
            r.main->glosEdit();
            ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
        };
        p.writes = [](Run&) {
            return QVector<Write>{
                {kData, WholeFile(kAlphabetizedPieces, true), SaveError(kData, Kept::Unsaid)},
                {kData, kInPlace, std::nullopt},
                {kIni, WholeFile(1, true), IniWriteError(kIni)}};
        };
        // Nobody is there to answer: no question, and the end goes on after a failure.
        p.act = [](Run& r) { r.main->endUnattended(); };
        p.expect = [](int i, const QVector<Write>& writes, const Snapshot& before, const Snapshot& done) {
            Snapshot s = OthersDone(i, writes, before, done);
            const QByteArray saved = done.value(kData);
            // The old file, kept by the failed save, still gets its trailer; a failed trailer
            // update leaves the save's own trailer, byte 0 first.
            if (i == 0) s.insert(kData, before.value(kData) + saved.right(8));
            if (i == 1) s.insert(kData, saved.chopped(8) + Reversed(saved.right(8)));
            return s;
        };
        // The program ends in each of these cases, yet after a failed save the flag must still say
        // that the revisions reached no file.
        p.failed = [](Run&, int i) { QCOMPARE(gRevisionsPending, i == 0); };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QVERIFY(done.value(kData).contains("ALPHABET - Letters. {alpha}\r\n"));
            QVERIFY(!gRevisionsPending);
        };
        paths << p;
    }

    // -- the alphabetized save at the end of edit mode --
    {
        Path p;
        p.name = QStringLiteral("leaving edit mode: the alphabetized save");
        p.setUp = [](Run& r) {
            DefaultFiles(r, 1);
            StartMain(r);
            r.main->glosEdit();
            ReviseDefinition(QStringLiteral("EPSILON"), QStringLiteral("A spike of unit area. {gamma}"));
        };
        // A single write of 9 steps. Leaving edit mode touches neither the trailer in place nor
        // the initialization file, so the default expectation of an unchanged directory holds.
        p.writes = [](Run&) {
            return QVector<Write>{
                {kData, WholeFile(kAlphabetizedPieces, true), SaveError(kData, Kept::ForLater)}};
        };
        p.ask = [](Run& r) { ExpectSaveQuestion(r, false); };
        p.act = [](Run& r) { r.main->cmdVar->click(); };
        // Edit mode ends even though the save failed, unlike in the closing path, where the window
        // stays in it. The revision lives on only in memory, so the lists must still be full and
        // the button usable.
        p.failed = [](Run& r, int) {
            QVERIFY(gRevisionsPending);
            QVERIFY(!gEditMode);
            QCOMPARE(Lists().listTerms.count(), 6);
            QVERIFY(r.main->cmdVar->isEnabled());
        };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QVERIFY(done.value(kData).startsWith("ALPHA PARTICLE (AP) - "));
            QVERIFY(done.value(kData).contains("EPSILON - A spike of unit area. {gamma}\r\n"));
            QVERIFY(!gRevisionsPending);
        };
        paths << p;
    }

    // -- another glossary opened from the menu --
    {
        Path p;
        p.name = QStringLiteral("opening another glossary: settings saved, default file names it");
        p.setUp = [](Run& r) {
            DefaultFiles(r, 1);
            OtherGlossary(r, QStringLiteral("OTHER"),
                          DataFile({"ZULU - The last letter.", "YANKEE - A letter."}));
            StartMain(r);
            QCOMPARE(gCurGlos, 0);
            r.main->listTerms->setSelectedRow(3);
        };
        // Two writes of 8 steps to the same file, so steps 1 to 8 lose the settings and 9 to 16
        // lose the name. Each leaves a different mixture of old and new bytes.
        p.writes = [](Run&) {
            return QVector<Write>{{kIni, WholeFile(1, true), IniWriteError(kIni)},
                                  {kIni, WholeFile(1, true), IniWriteError(kIni)}};
        };
        p.act = [](Run& r) { r.main->mnuBarGlosOpen[1]->trigger(); };
        // Both writes go to the default file: the settings, then the name of the glossary now
        // open in its first field.
        p.expect = [](int i, const QVector<Write>&, const Snapshot& before, const Snapshot& done) {
            Snapshot s = done;
            // The settings write failed but the name was still put in: the first 12 bytes are new,
            // and everything from byte 12 on is what it was before the path, with position 1
            // instead of 3.
            if (i == 0) s.insert(kIni, QByteArray("OTHER.INI   ") + before.value(kIni).mid(12));
            // The settings were saved with position 3, but the first field still holds the default
            // file's own name.
            if (i == 1) s.insert(kIni, IniFile(DefaultGlossaryIni({0}, 3)));
            return s;
        };
        // The other glossary is opened whichever of the two writes fails; the failure costs only
        // what is remembered for later.
        p.failed = [](Run& r, int) {
            QCOMPARE(gCurGlos, 1);
            QCOMPARE(r.main->windowTitle(), QStringLiteral("  OTHER WORDS"));
        };
        p.completed = [](Run& r, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kIni),
                     QByteArray("OTHER.INI   ") + IniFile(DefaultGlossaryIni({0}, 3)).mid(12));
            QCOMPARE(r.main->windowTitle(), QStringLiteral("  OTHER WORDS"));
        };
        paths << p;
    }

    {
        Path p;
        p.name = QStringLiteral("opening another glossary with revisions: the last chance saves first");
        p.setUp = [](Run& r) {
            DefaultFiles(r, 1);
            OtherGlossary(r, QStringLiteral("OTHER"),
                          DataFile({"ZULU - The last letter.", "YANKEE - A letter."}));
            StartMain(r);
            ReviseDefinition(QStringLiteral("ALPHABET"), QStringLiteral("Letters. {alpha}"));
            r.main->listTerms->setSelectedRow(3);
        };
        // 9 steps for the save and twice 8 for the default file make 25. The save comes first
        // because opening the other glossary replaces the items in memory.
        p.writes = [](Run&) {
            return QVector<Write>{
                {kData, WholeFile(kAlphabetizedPieces, true), SaveError(kData, Kept::GlossaryStaysOpen)},
                {kIni, WholeFile(1, true), IniWriteError(kIni)},
                {kIni, WholeFile(1, true), IniWriteError(kIni)}};
        };
        p.ask = [](Run& r) { ExpectSaveQuestion(r, true); };
        p.act = [](Run& r) { r.main->mnuBarGlosOpen[1]->trigger(); };
        // A failed save stops everything, so the directory stays as it was. In the other two cases
        // the data file keeps the saved revisions, since the result starts from `done`.
        p.expect = [](int i, const QVector<Write>&, const Snapshot& before, const Snapshot& done) {
            if (i == 0) return before;
            Snapshot s = done;
            if (i == 1) s.insert(kIni, QByteArray("OTHER.INI   ") + before.value(kIni).mid(12));
            if (i == 2) s.insert(kIni, IniFile(DefaultGlossaryIni({0}, 3)));
            return s;
        };
        p.failed = [](Run& r, int i) {
            if (i == 0) {
                // The glossary with the revisions stays open; nothing of the other is loaded.
                QCOMPARE(gCurGlos, 0);
                QVERIFY(gRevisionsPending);
                // The other glossary has only two items, so more than three can only be those of
                // the glossary that was open.
                QVERIFY(gItems.size() > 3);
                QVERIFY(r.main->mnuBarGlosOpen[0]->isChecked());
                return;
            }
            QCOMPARE(gCurGlos, 1);
            // The revisions were saved; nothing is pending for the glossary now open.
            QVERIFY(!gRevisionsPending);
        };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QVERIFY(done.value(kData).contains("ALPHABET - Letters. {alpha}\r\n"));
            QCOMPARE(gCurGlos, 1);
            QVERIFY(!gRevisionsPending);
        };
        paths << p;
    }

    // -- deleting a glossary, after which the next one is opened --
    {
        Path p;
        p.name = QStringLiteral("deleting a glossary: the default file names the next one");
        p.setUp = [](Run& r) {
            DefaultFiles(r, -1);
            LastOpened(r, QStringLiteral("BRAVO.INI"));
            OtherGlossary(r, QStringLiteral("BRAVO"), DataFile({"BRAVO - A word of bravo."}), true);
            StartMain(r);
            QCOMPARE(gCurGlos, 1);
            r.main->prepareMenus();
        };
        // Only the default initialization file is written, in 8 steps. Removing the glossary's
        // files is not a write and does not enter the count.
        p.writes = [](Run&) { return QVector<Write>{{kIni, WholeFile(1, true), IniWriteError(kIni)}}; };
        p.ask = [](Run& r) {
            r.platform.expect(
                QStringLiteral("DELETE GLOSSARY ") + gAppDir + QStringLiteral("BRAVO.TXT FOR SURE?"),
                QStringLiteral("  DELETE BRAVO WORDS ??"), MsgButtons::YesNo, MsgIcon::Question,
                MsgAnswer::Yes, MsgAnswer::No);
            r.platform.expect(
                QStringLiteral(
                    "LAST CHANCE!\r\n\r\nDELETE THE FOLLOWING FILES?\r\n      Glossary - - BRAVO.TXT\r\n"
                    "      Back-up - - BRAVO.TX$\r\n      Initializer - - BRAVO.INI\r\n      Help "
                    "file - - BRAVO.HLP"),
                QStringLiteral("  BRAVO WORDS"), MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::Yes,
                MsgAnswer::No);
        };
        p.act = [](Run& r) { r.main->mnuBarGlosDelete[1]->trigger(); };
        // The deletion stands although the write failed: the four BRAVO files are gone, and the
        // default file still holds its old bytes, with BRAVO.INI in the first field.
        p.expect = OthersDone;
        p.failed = [](Run&, int) {
            QCOMPARE(gGlossaries.size(), 1);
            QCOMPARE(gCurGlos, 0);
        };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kIni).left(13), QByteArray("KORMATEX.INI\x1A"));
            QVERIFY(!done.contains(QStringLiteral("BRAVO.TXT")));
        };
        paths << p;
    }

    // -- the preference trailer alone --
    {
        Path p;
        p.name = QStringLiteral("preference trailer overwritten in place");
        p.setUp = [](Run& r) {
            gGlossaries = {DefaultEntry()};
            gCurGlos = 0;
            gGlossaryLoaded = true;
            gPrefs[0] = gDefaultPrefs;
            gEditSwitches = {true, false, true};
            // The trailer on disk differs from the one the update writes, so a write that got
            // through by mistake would show up in the comparison.
            r.dir.write(kData, DataFileWithTrailer({"ALPHA - first", "BETA - second"},
                                                   PrefBytes({1, 2, 3, 4, 5, 6, 7, 16})));
        };
        // Three steps and no message, with the default expectation: even when the sync fails after
        // the bytes were written, the old trailer must be back in the file.
        p.writes = [](Run&) { return QVector<Write>{{kData, kInPlace, std::nullopt}}; };
        p.act = [](Run&) { UpdatePrefsTrailer(); };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kData), DataFile({"ALPHA - first", "BETA - second"}) + '\x1A' +
                                            PrefBytes({0, 0, 0, 0, 0, 5, 20, 229}));
        };
        paths << p;
    }

    // -- creating a glossary through the wizard --
    for (const bool ownHelp : {true, false}) {
        Path p;
        p.name = ownHelp
                     ? QStringLiteral("creating a glossary with a help file of its own")
                     : QStringLiteral("creating the first glossary asked for at the start, shared help file");
        p.setUp = [ownHelp](Run& r) {
            CoreDefault(r);
            // Asked at the start to create a glossary: the request stands until one exists.
            gCreateFirst = !ownHelp;
            OpenWizard(r, WizardMode::Create);
            FillNewGlossary(r, ownHelp);
        };
        // 7 steps for each new file: 21 with a help file of its own and 14 with the shared one.
        // The default expectation applies, so a failure in the last file must also remove those
        // already finished.
        p.writes = [ownHelp](Run&) {
            QVector<Write> w;
            for (const QString& name : ownHelp ? QStringList{"LUMBERJK.TXT", "LUMBERJK.HLP", "LUMBERJK.INI"}
                                               : QStringList{"LUMBERJK.TXT", "LUMBERJK.INI"})
                w.push_back({name, WholeFile(1, false), CreationError(name)});
            return w;
        };
        p.ask = ExpectCreateQuestion;
        p.act = [](Run& r) { r.wizard->processPressed(); };
        p.failed = [ownHelp](Run& r, int) {
            QCOMPARE(gGlossaries.size(), r.entries);
            QCOMPARE(gCurGlos, 0);
            QVERIFY(gGlossaries[0].current);
            QCOMPARE(gCreateFirst, !ownHelp);
            // The main window is not asked to give up the open glossary until the files of the new
            // one exist. A call here would mean that a failed creation had disturbed it.
            QCOMPARE(r.fake.prepareToReplaceCalls, 0);
            // The wizard stays open for another try.
            QVERIFY(r.wizard->isVisible());
        };
        p.completed = [ownHelp](Run& r, const Snapshot& before, const Snapshot& done) {
            QCOMPARE(gGlossaries.size(), r.entries + 1);
            QCOMPARE(gCurGlos, 1);
            QVERIFY(!gCreateFirst);
            QCOMPARE(r.wizard->result(), int(QDialog::Accepted));
            QCOMPARE(done.value(QStringLiteral("LUMBERJK.TXT")), StarterDataBytes());
            // Uses the same flag both ways: the file must exist when it was asked for, and must
            // not when the shared one was named.
            QCOMPARE(done.contains(QStringLiteral("LUMBERJK.HLP")), ownHelp);
            QVERIFY(done.contains(QStringLiteral("LUMBERJK.INI")));
            QCOMPARE(done.value(gDefaultHelpFile), before.value(gDefaultHelpFile));
        };
        paths << p;
    }

    // -- creating a glossary from the main window, which first saves the open one's settings --
    {
        Path p;
        p.name = QStringLiteral("creating a glossary from the main window");
        p.setUp = [](Run& r) {
            DefaultFiles(r, 1);
            StartMain(r);
            r.main->listTerms->setSelectedRow(5);
        };
        // Steps 1 to 14 create the two files and 15 to 22 save the open glossary's settings. The
        // settings come last, so a failed creation leaves them untouched.
        p.writes = [](Run&) {
            QVector<Write> w;
            for (const QString& name : {QStringLiteral("LUMBERJK.TXT"), QStringLiteral("LUMBERJK.INI")})
                w.push_back({name, WholeFile(1, false), CreationError(name)});
            w.push_back({kIni, WholeFile(1, true), IniWriteError(kIni)});
            return w;
        };
        p.ask = ExpectCreateQuestion;
        p.act = [](Run& r) {
            bool opened = false;
            // The menu entry opens the wizard as a modal dialog and does not return until it
            // closes. The timer is set beforehand and fires inside the dialog's own event loop,
            // where it can fill in the boxes and press the button.
            QTimer::singleShot(0, r.main.get(), [&r, &opened] {
                auto* wizard = qobject_cast<LexiNew*>(QApplication::activeModalWidget());
                QVERIFY(wizard);
                opened = true;
                const QStringList texts{QStringLiteral("Lumberjack Jargon"),
                                        QStringLiteral("LUMBERJACK GLOSSARY"), QStringLiteral("LUMBERJK.TXT"),
                                        gDefaultHelpFile, QStringLiteral("LUMBERJK.INI")};
                for (int k = 0; k < 5; ++k) {
                    wizard->txtBox[std::size_t(k)]->setMaxLength(50);
                    wizard->txtBox[std::size_t(k)]->setText(texts[k]);
                }
                wizard->processPressed();
                // A creation that failed leaves the wizard open; the owner withdraws.
                if (wizard->isVisible()) wizard->reject();
            });
            r.main->mnuBarGlosNew->trigger();
            // If the wizard never came up, the function on the timer would not have reached its
            // end, and the missing writes would be reported in a less telling way.
            QVERIFY(opened);
        };
        // The creation goes on when only the old glossary's settings could not be saved.
        p.expect = [](int i, const QVector<Write>& writes, const Snapshot& before, const Snapshot& done) {
            return i < 2 ? before : OthersDone(i, writes, before, done);
        };
        p.failed = [](Run& r, int i) {
            // Writes 0 and 1 are the files of the new glossary, so a failure there adds no entry.
            // Write 2 belongs to the old one, and by then the new glossary exists and is shown.
            QCOMPARE(gGlossaries.size(), i < 2 ? r.entries : r.entries + 1);
            QCOMPARE(r.main->windowTitle(), i < 2 ? QStringLiteral("  TELECOMMUNICATIONS GLOSSARY")
                                                  : QStringLiteral("  LUMBERJACK GLOSSARY"));
        };
        p.completed = [](Run& r, const Snapshot&, const Snapshot& done) {
            QCOMPARE(gCurGlos, 1);
            QCOMPARE(r.main->windowTitle(), QStringLiteral("  LUMBERJACK GLOSSARY"));
            QCOMPARE(done.value(kIni), IniFile(DefaultGlossaryIni({0}, 5)));
        };
        paths << p;
    }

    // -- the wizard's edit mode --
    {
        Path p;
        p.name = QStringLiteral("wizard edit: the initialization file rewritten");
        p.setUp = [](Run& r) { EditOldJargon(r, true); };
        p.writes = [](Run&) {
            const QString ini = QStringLiteral("OLDJARG.INI");
            return QVector<Write>{{ini, WholeFile(1, true), IniWriteError(ini)}};
        };
        p.ask = ExpectSaveChanges;
        p.act = [](Run& r) { r.wizard->processPressed(); };
        // The entry in memory must keep the old name as long as the file does, otherwise the menu
        // and the disk would disagree. No new caption may have reached the main window either.
        p.failed = [](Run& r, int) {
            QCOMPARE(gGlossaries[1].menuName, QStringLiteral("Old jargon"));
            QVERIFY(r.wizard->isVisible());
            QVERIFY(r.fake.captions.isEmpty());
        };
        p.completed = [](Run& r, const Snapshot&, const Snapshot&) {
            QCOMPARE(gGlossaries[1].menuName, QStringLiteral("Renamed"));
            QCOMPARE(r.wizard->result(), int(QDialog::Accepted));
        };
        paths << p;
    }
    {
        Path p;
        p.name = QStringLiteral(
            "wizard edit: a missing help file of its own written, then the initialization file");
        p.setUp = [](Run& r) { EditOldJargon(r, false); };
        // 7 steps for the new help file, then 8 for the rewritten initialization file. Unlike in a
        // creation, the two are independent: a help file already written stays when the second
        // write fails.
        p.writes = [](Run&) {
            const QString help = QStringLiteral("OLDJARG.HLP");
            const QString ini = QStringLiteral("OLDJARG.INI");
            return QVector<Write>{{help, WholeFile(1, false), StarterHelpError(help)},
                                  {ini, WholeFile(1, true), IniWriteError(ini)}};
        };
        p.ask = ExpectSaveChanges;
        p.act = [](Run& r) { r.wizard->processPressed(); };
        // The help file failing is said, and the edit saved all the same.
        p.expect = OthersDone;
        p.failed = [](Run& r, int i) {
            // The name follows the initialization file alone. When only the help file fails, the
            // edit is taken over and the wizard closes; when the initialization file fails, the
            // old name stays and the wizard remains open.
            QCOMPARE(gGlossaries[1].menuName,
                     i == 0 ? QStringLiteral("Renamed") : QStringLiteral("Old jargon"));
            QCOMPARE(r.wizard->isVisible(), i != 0);
        };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(QStringLiteral("OLDJARG.HLP")),
                     StarterHelpBytes(QStringLiteral("OLDJARG.HLP"), QStringLiteral("OLDJARG.TXT")));
            QCOMPARE(gGlossaries[1].menuName, QStringLiteral("Renamed"));
        };
        paths << p;
    }

    // -- the back-up window --
    for (const bool existed : {true, false}) {
        Path p;
        p.name = existed ? QStringLiteral("back-up copied from the data file, replacing the old back-up")
                         : QStringLiteral("back-up copied from the data file, none before");
        p.setUp = [existed](Run& r) {
            Files(r, Large(), existed ? kOldBackup : QByteArray());
            OpenBackup(r, false);
            r.back->optBackup[0]->click();
            // The choices are numbered alike for both files: 0 copies from the other file, 1
            // writes the glossary in memory, and 2 leaves the file alone. Both are checked so that
            // the path makes the one write it declares.
            QCOMPARE(r.back->chosenBackup(), 0);
            QCOMPARE(r.back->chosenRecreate(), 2);
        };
        // 10 steps with an old back-up to keep and 9 without. The source spans several blocks so
        // that a failure in the middle of a copy is tried too.
        p.writes = [existed](Run&) {
            return QVector<Write>{
                {kBackup, WholeFile(CopyPieces(Large()), existed), CopyError(kData, kBackup, existed)}};
        };
        p.act = Process;
        p.failed = [](Run&, int) { QVERIFY(!gRevisionsPending); };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kBackup), Large());
        };
        paths << p;
    }
    for (const bool pending : {true, false}) {
        Path p;
        p.name = pending ? QStringLiteral("data file restored from the back-up, revisions pending")
                         : QStringLiteral("data file restored from the back-up, none before");
        p.setUp = [pending](Run& r) {
            // Without revisions pending, the data file is missing as well, and the window then
            // chooses the restoration by itself. With them it does not, so the choice is made by
            // clicks below.
            Files(r, pending ? kOnDisk : QByteArray(), Large());
            OpenBackup(r, pending);
            if (pending) {
                r.back->chkEnableAll->click();
                r.back->optRecreate[0]->click();
            }
            QCOMPARE(r.back->chosenRecreate(), 0);
            QCOMPARE(r.back->chosenBackup(), 2);
        };
        p.writes = [pending](Run&) {
            return QVector<Write>{
                {kData, WholeFile(CopyPieces(Large()), pending), CopyError(kBackup, kData, pending)}};
        };
        // Only revisions that would be lost call for a question. Otherwise `ask` stays empty, and
        // run() passes over it.
        if (pending)
            p.ask = [](Run& r) {
                r.platform.expect(
                    QStringLiteral("GLOSSARY REVISIONS ARE PENDING, BUT NOT SAVED.\r\n\r\nGlossary file ") +
                        gAppDir + QStringLiteral("KORMATEX.TXT is to be re-created from file ") + gAppDir +
                        QStringLiteral(
                            "KORMATEX.TX$ and the glossary loaded again from it.  The revisions will be "
                            "lost.\r\n\r\nRE-CREATE THE GLOSSARY FILE NOW?"),
                    QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"), MsgButtons::YesNo, MsgIcon::Question,
                    MsgAnswer::Yes, MsgAnswer::No);
            };
        p.act = Process;
        // The glossary in memory stays: nothing was restored to load again.
        p.failed = [pending](Run& r, int) {
            QCOMPARE(gRevisionsPending, pending);
            QCOMPARE(r.fake.reloadGlossaryCalls, 0);
        };
        p.completed = [](Run& r, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kData), Large());
            QVERIFY(!gRevisionsPending);
            QCOMPARE(r.fake.reloadGlossaryCalls, 1);
        };
        paths << p;
    }
    {
        // The two files change places: the data file is restored from the back-up, which then
        // receives the glossary in memory, which is loaded again from the restored file only
        // once the back-up holds it.
        Path p;
        p.name = QStringLiteral("data file restored and back-up written from the current data");
        p.setUp = [](Run& r) {
            Files(r, kOnDisk, Large());
            OpenBackup(r, true);
            r.back->chkEnableAll->click();
            r.back->optRecreate[0]->click();
            r.back->optBackup[1]->click();
            QCOMPARE(r.back->chosenRecreate(), 0);
            QCOMPARE(r.back->chosenBackup(), 1);
        };
        // 10 steps to restore the data file and 9 to write the back-up, 19 in all. The restoration
        // must come first: it reads the back-up that the second write replaces.
        p.writes = [](Run&) {
            return QVector<Write>{
                {kData, WholeFile(CopyPieces(Large()), true), CopyError(kBackup, kData, true)},
                {kBackup, WholeFile(kAlphabetizedPieces, true), ExportError(kBackup, true)}};
        };
        p.afterFailure = [](Run& r, int i) {
            if (i == 0) {
                // The back-up still holds what was to be restored: it is not overwritten.
                r.platform.expect(
                    Message(QStringLiteral("File ") + gAppDir + kBackup +
                                QStringLiteral(
                                    " was not written from the current data either: it still holds what was "
                                    "to be restored.  File ") +
                                gAppDir + kBackup + QStringLiteral(" is unchanged."),
                            QStringLiteral(" FILE WRITE ERROR"), MsgIcon::Exclamation));
                return;
            }
            // The glossary in memory is then in no file: it is not loaded over.
            r.platform.expect(Message(
                QStringLiteral("Glossary file ") + gAppDir + kData +
                    QStringLiteral(" was re-created from file ") + gAppDir + kBackup +
                    QStringLiteral(
                        ", but the glossary was not loaded again from it: the glossary that was open "
                        "was to go into file ") +
                    gAppDir + kBackup +
                    QStringLiteral(
                        ", and is in no file now.\r\n\r\nThe glossary that was open stays open, its items "
                        "kept "
                        "as pending revisions.  Write them back by re-creating the glossary file from the "
                        "current data, or save them when the program asks."),
                QStringLiteral(" GLOSSARY NOT LOADED AGAIN"), MsgIcon::Exclamation));
        };
        p.act = Process;
        p.expect = [](int i, const QVector<Write>& writes, const Snapshot& before, const Snapshot& done) {
            // A failed restoration also cancels the second write, so nothing changes. If the
            // back-up fails, the data file is already restored and the back-up keeps its old
            // bytes, which leaves Large() in both files.
            return i == 0 ? before : OthersDone(i, writes, before, done);
        };
        p.failed = [](Run& r, int) {
            // In both cases the glossary in memory is the only copy of the revisions, so its items
            // and preferences must be untouched and no reload may have taken place.
            QVERIFY(gRevisionsPending);
            QCOMPARE(r.fake.reloadGlossaryCalls, 0);
            QCOMPARE(gItems.size(), ParseGlossary(kInMemory).items.size());
            QCOMPARE(gPrefs[0], kPrefs);
        };
        p.completed = [](Run& r, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kData), Large());
            QCOMPARE(done.value(kBackup), kWrittenFromMemory);
            QVERIFY(!gRevisionsPending);
            QCOMPARE(r.fake.reloadGlossaryCalls, 1);
        };
        paths << p;
    }
    {
        Path p;
        p.name = QStringLiteral("back-up written from the current data");
        p.setUp = [](Run& r) {
            Files(r, kOnDisk, kOldBackup);
            OpenBackup(r, true);
            // With revisions pending, the window comes up set to write the data file. That is
            // switched off here so that the back-up is the only write.
            r.back->optRecreate[2]->click();
            r.back->optBackup[1]->click();
        };
        p.writes = [](Run&) {
            return QVector<Write>{
                {kBackup, WholeFile(kAlphabetizedPieces, true), ExportError(kBackup, true)}};
        };
        p.act = Process;
        p.failed = [](Run&, int) {
            QVERIFY(gRevisionsPending);
            QCOMPARE(gPrefs[0], kPrefs);
        };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kBackup), kWrittenFromMemory);
            // Only a written data file holds the revisions.
            QVERIFY(gRevisionsPending);
        };
        paths << p;
    }
    for (const bool existed : {true, false}) {
        Path p;
        p.name = existed ? QStringLiteral("data file written from the current data")
                         : QStringLiteral("data file written from the current data, none before");
        p.setUp = [existed](Run& r) {
            Files(r, existed ? kOnDisk : QByteArray(), kOldBackup);
            // No clicks follow: writing the data file from memory is what the window offers by
            // itself when revisions are pending, whether or not a data file exists. The two checks
            // hold that to be so.
            OpenBackup(r, true);
            QCOMPARE(r.back->chosenRecreate(), 1);
            QCOMPARE(r.back->chosenBackup(), 2);
        };
        p.writes = [existed](Run&) {
            return QVector<Write>{
                {kData, WholeFile(kAlphabetizedPieces, existed), ExportError(kData, existed)}};
        };
        p.act = Process;
        p.failed = [](Run&, int) {
            QVERIFY(gRevisionsPending);
            QCOMPARE(gPrefs[0], kPrefs);
        };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kData), kWrittenFromMemory);
            QVERIFY(!gRevisionsPending);
        };
        paths << p;
    }
    {
        Path p;
        p.name = QStringLiteral("both files written from the current data");
        p.setUp = [](Run& r) {
            Files(r, kOnDisk, kOldBackup);
            OpenBackup(r, true);
            r.back->optBackup[1]->click();
            QCOMPARE(r.back->chosenRecreate(), 1);
        };
        // 9 steps for each file. Both are written from memory and neither is the source of the
        // other, so one can fail without stopping the other.
        p.writes = [](Run&) {
            return QVector<Write>{
                {kData, WholeFile(kAlphabetizedPieces, true), ExportError(kData, true)},
                {kBackup, WholeFile(kAlphabetizedPieces, true), ExportError(kBackup, true)}};
        };
        p.act = Process;
        p.expect = OthersDone;
        // The flag follows the data file. When that fails, the revisions stay pending even though
        // the back-up now holds them; when only the back-up fails, they count as saved.
        p.failed = [](Run&, int i) { QCOMPARE(gRevisionsPending, i == 0); };
        p.completed = [](Run&, const Snapshot&, const Snapshot& done) {
            QCOMPARE(done.value(kData), kWrittenFromMemory);
            QCOMPARE(done.value(kBackup), kWrittenFromMemory);
            QVERIFY(!gRevisionsPending);
        };
        paths << p;
    }
    return paths;
}

const QVector<Path>& Table() {
    // Built on the first call and kept, so the indexes handed out by the data function and the
    // reference held during a test stay valid.
    static const QVector<Path> table = Paths();
    return table;
}

// The write that holds step n (counted from 1), or -1 past the last.
int WriteHolding(const QVector<Write>& writes, int n) {
    // Takes the steps of each write off n until it falls inside one. With writes of 3 and 8 steps,
    // n = 3 gives 0, n = 4 leaves 1 and gives 1, n = 11 leaves 8 and gives 1, and n = 12 gives -1.
    // The largest int, used for the run without a failure, gives -1 as well.
    for (int i = 0; i < writes.size(); ++i) {
        if (n <= writes[i].steps) return i;
        n -= writes[i].steps;
    }
    return -1;
}

}  // namespace

// Runs each path first without a failure, to learn its result and its number of steps, and then
// once for each step with that step failing. run() is shared by both and is no slot, so the test
// framework does not take it for a test.
class TestWriteFaults : public QObject {
    Q_OBJECT

    // Builds the situation afresh and runs the path with step n failing (n past the path's last
    // step: nothing fails, the steps are only counted); gives back the directory as it was
    // before the path and the writes the path is to make.
    bool run(const Path& p, Run& r, int n, Snapshot& before, QVector<Write>& writes) {
        p.setUp(r);
        // A check that fails inside setUp leaves only that function. Without this test the path
        // would go on with a situation only half built.
        if (QTest::currentTestFailed()) return false;
        before = Take(r.dir.path());
        writes = p.writes(r);
        // Messages are expected in the order in which the path brings them up: its questions, then
        // the report of the failure, then whatever follows from it.
        if (p.ask) p.ask(r);
        const int i = WriteHolding(writes, n);
        if (i >= 0 && writes[i].message) r.platform.expect(*writes[i].message);
        if (i >= 0 && p.afterFailure) p.afterFailure(r, i);
        // Armed only now, when the situation is complete, so that step 1 is the first step of the
        // path itself and not one of the set-up.
        FailWriteStep(n);
        try {
            p.act(r);
        } catch (const ProgramEnded&) {
            r.ended = true;
        }
        return !QTest::currentTestFailed();
    }

private Q_SLOTS:
    void initTestCase() { gTestDir = QDir::currentPath(); }
    // Called by the framework after each row, also when a check has left the test early. A step
    // still armed would otherwise fail in the next row.
    void cleanup() { FailWriteStep(0); }

    void everyWriteStepFails_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Table().size(); ++i) QTest::newRow(qPrintable(Table()[i].name)) << i;
    }

    void everyWriteStepFails() {
        QFETCH(int, index);
        const Path& p = Table()[index];

        // The path completes: what it writes, and in how many steps.
        Snapshot before, done;
        QVector<Write> writes;
        int total = 0;
        {
            // Has a scope of its own, so that its windows and global pointers are gone before the
            // first failing run sets up its own.
            Run r;
            const bool ran = run(p, r, std::numeric_limits<int>::max(), before, writes);
            // Both readings are taken before the counter is disarmed and before any check can
            // leave the function.
            total = WriteStepsCounted();
            const bool failed = WriteStepFailed();
            FailWriteStep(0);
            QVERIFY(ran);
            QVERIFY(!failed);
            r.platform.verifyDone();
            QCOMPARE(r.ended, p.ends);
            done = Take(r.dir.path());
            // A path that changed nothing would pass all the failing runs without proving
            // anything.
            QVERIFY2(done != before, "the path wrote nothing");
            if (p.completed) p.completed(r, before, done);
            if (QTest::currentTestFailed()) return;
        }
        int declared = 0;
        for (const Write& w : writes) declared += w.steps;
        QVERIFY2(total > 0, "the path reached no step of a write");
        // The link between a step and its write rests on this equality. If one write took a step
        // more than declared, the failures after it would be blamed on the wrong file, with the
        // wrong message expected.
        QVERIFY2(total == declared, qPrintable(QStringLiteral("the path took %1 steps; its %2 writes make %3")
                                                   .arg(total)
                                                   .arg(writes.size())
                                                   .arg(declared)));
        qInfo("%s: %d steps in %d write(s)", qPrintable(p.name), total, int(writes.size()));

        // Each step fails in turn.
        for (int n = 1; n <= total; ++n) {
            // Uses the list from the run without a failure; the one that run() gives back below is
            // the same and is not needed.
            const int i = WriteHolding(writes, n);
            const QString where = QStringLiteral("step %1 (write %2 of %3, %4)")
                                      .arg(n)
                                      .arg(i + 1)
                                      .arg(writes.size())
                                      .arg(writes[i].file);
            Run r;
            Snapshot start;
            QVector<Write> unused;
            const bool ran = run(p, r, n, start, unused);
            const bool met = WriteStepFailed();
            FailWriteStep(0);
            // Comes before the test for failure below, so that a message that never appeared is
            // also reported together with the step.
            r.platform.verifyDone();
            // The checks inside the path's functions know nothing of the step, so it is printed
            // here. The first failing step ends the row.
            if (!ran || QTest::currentTestFailed()) {
                qWarning("failing at %s", qPrintable(where));
                return;
            }
            // A step that never failed would make the run a second successful one, and its
            // comparisons would be meaningless.
            QVERIFY2(met, qPrintable(QStringLiteral("the failure at %1 was never reached").arg(where)));
            // The expected directory is worked out from the first run's `before` and `done`, which
            // is right only if this run started from the same bytes.
            QVERIFY2(start == before, "the situation is not built the same way each time");
            // A path may end the program when all goes well and yet stay open after certain
            // failures, so its own function, when given, takes precedence over `ends`.
            QCOMPARE(r.ended, p.endsAfterFailure ? p.endsAfterFailure(i) : p.ends);
            const QString diff = Differences(Take(r.dir.path()), p.expect(i, writes, before, done));
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("failing at %1: %2").arg(where, diff)));
            if (p.failed) p.failed(r, i);
            // Asked again because a check that fails in p.failed returns only from that function,
            // and the loop would otherwise run on.
            if (QTest::currentTestFailed()) {
                qWarning("failing at %s", qPrintable(where));
                return;
            }
        }
    }
};

// Creates the QApplication that the windows need. The generated code is included below because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
