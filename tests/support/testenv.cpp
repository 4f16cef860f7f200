#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include "core/model.h"
#include "core/state.h"

#ifndef LEXI_FIXTURE_DIR
#error "LEXI_FIXTURE_DIR must name tests/fixtures"
#endif

namespace lexitest {

QByteArray Fixture(const QString& name) {
    QFile f(QStringLiteral(LEXI_FIXTURE_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot read fixture ") + f.fileName()), __FILE__, __LINE__);
        return {};
    }
    return f.readAll();
}

ProgramDir::ProgramDir() {
    if (!mDir.isValid()) QTest::qFail("cannot create a temporary program directory", __FILE__, __LINE__);
    lexi::gAppDir = path();
}

ProgramDir::~ProgramDir() {
    if (lexi::gAppDir == path()) lexi::gAppDir.clear();
}

QString ProgramDir::path() const { return mDir.path() + u'/'; }

void ProgramDir::write(const QString& name, const QByteArray& bytes) const {
    QFile f(filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + f.fileName()), __FILE__, __LINE__);
}

void ProgramDir::copyFixture(const QString& fixtureName, const QString& name) const {
    write(name, Fixture(fixtureName));
}

QByteArray ProgramDir::read(const QString& name) const {
    QFile f(filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool ProgramDir::exists(const QString& name) const { return QFile::exists(filePath(name)); }

void ProgramDir::remove(const QString& name) const { QFile::remove(filePath(name)); }

void ProgramDir::makeSubdirectory(const QString& name) const { QDir(mDir.path()).mkpath(name); }

void ResetCore(ScriptedPlatform* platform, std::nullptr_t) {
    // The user's own settings (the definition's text size) are never those of whoever runs
    // the tests: each test program has a settings folder of its own.
    static const QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    lexi::ResetState();
    lexi::SetPlatform(platform);
    lexi::SetMainWindow(nullptr);
}

CoreEnv::CoreEnv(bool withWindow) {
    ResetCore(&platform, withWindow ? &window : nullptr);
    lexi::gAppDir = dir.path();
}

CoreEnv::~CoreEnv() {
    lexi::SetMainWindow(nullptr);
    lexi::SetPlatform(nullptr);
}

void CoreEnv::finish() { platform.verifyDone(); }

// ---- builders ----

static QByteArray Latin(const QString& s) {
    // The builders' texts are plain ASCII or Latin-1; Latin-1 agrees with Windows-1252 there.
    return s.toLatin1();
}

QByteArray DataFile(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += Latin(l) + "\r\n";
    return out;
}

QByteArray DataFileWithTrailer(const QStringList& lines, const QByteArray& eightBytes) {
    return DataFile(lines) + char(26) + eightBytes;
}

static QByteArray Field12(const QString& s) {
    QByteArray b = Latin(s).left(12);
    while (b.size() < 12) b += ' ';
    return b + char(26);
}

static QByteArray Field(const QString& s, bool utf8 = false) {
    return (utf8 ? s.toUtf8() : Latin(s)) + char(26);
}

static void Int16(QByteArray& out, int v) {
    const auto u = static_cast<quint16>(static_cast<qint16>(v));
    out += char(u & 0xFF);
    out += char(u >> 8);
}

QByteArray IniFile(const IniContent& c) {
    QByteArray out;
    out += Field12(c.field1);
    out += Field12(c.dataFile);
    out += Field(c.menuName, c.utf8);
    out += Field12(c.backupFile);
    out += Field(c.version);
    out += Field(c.title, c.utf8);
    out += c.prefs + char(26);
    out += Field12(c.helpFile);
    out += Field12(c.creditsFile);
    out += Field(c.creditsText, c.utf8);
    out += Field(c.publisher);
    out += char(255);
    for (int b : c.bookmarks) Int16(out, b);
    Int16(out, -1);
    Int16(out, c.position);
    return out;
}

IniContent DefaultGlossaryIni(const QVector<int>& bookmarks, int position) {
    IniContent ini;
    ini.field1 = QStringLiteral("KORMATEX.INI");
    ini.dataFile = QStringLiteral("KORMATEX.TXT");
    ini.menuName = QStringLiteral("Telcom glossary");
    ini.backupFile = QStringLiteral("KORMATEX.TX$");
    ini.title = QStringLiteral("TELECOMMUNICATIONS GLOSSARY");
    ini.helpFile = QStringLiteral("LEXIHELP.TXT");
    ini.creditsFile = QStringLiteral("AUTHCRED.TXT");
    ini.publisher = QStringLiteral("Published by The LEXIVORN Project.");
    ini.bookmarks = bookmarks;
    ini.position = position;
    return ini;
}

IniContent GlossaryIni(const QString& name, const QString& menuName, const QString& title) {
    IniContent c;
    c.field1 = name + QStringLiteral(".INI");
    c.dataFile = name + QStringLiteral(".TXT");
    c.menuName = menuName;
    c.backupFile = name + QStringLiteral(".TX$");
    c.title = title;
    c.helpFile = name + QStringLiteral(".HLP");
    return c;
}

QByteArray PrefBytes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes) out += char(b);
    return out;
}

lexi::GlossaryEntry OldJargonEntry() {
    lexi::GlossaryEntry e;
    e.menuName = QStringLiteral("Old jargon");
    e.title = QStringLiteral("OLD JARGON");
    e.dataFile = QStringLiteral("OLDJARG.TXT");
    e.backupFile = QStringLiteral("OLDJARG.TX$");
    e.iniFile = QStringLiteral("OLDJARG.INI");
    e.helpFile = QStringLiteral("OLDJARG.HLP");
    e.prefs = PrefBytes({229, 20, 3, 0, 0, 0, 0, 0});
    e.bookmarks = {1, 4};
    e.position = 3;
    return e;
}

void ReviseDefinition(const QString& term, const QString& definition) {
    int item = 1;
    while (item < lexi::gItems.size() && lexi::gItems[item].term() != u' ' + term) ++item;
    QVERIFY(item < lexi::gItems.size());
    lexi::gItems[item].setDefinition(definition);
    lexi::RebuildLists(lexi::OnRebuild::CloseEditor);
    lexi::gRevisionsPending = true;
}

quint32 KillSeed() {
    bool seedGiven = false;
    const quint32 envSeed = qEnvironmentVariable("LEXI_KILL_SEED").toUInt(&seedGiven);
    const quint32 seed = seedGiven ? envSeed : QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u (LEXI_KILL_SEED=%u repeats them)", seed, seed);
    return seed;
}

QProcessEnvironment KilledChildEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=1"));
    return env;
}

}  // namespace lexitest
