#include "ini.h"

#include <QtEndian>

#include "files.h"
#include "loader.h"
#include "ports.h"
#include "text.h"

namespace lexi {

QByteArray ReadFieldBytes(IniReader& in, bool& found) {
    const qsizetype end = in.bytes.indexOf(kFieldEnd, in.pos);
    if (end < 0) {
        in.pos = in.bytes.size();
        found = false;
        return {};
    }
    QByteArray field = in.bytes.mid(in.pos, end - in.pos);
    in.pos = end + 1;
    found = true;
    return field;
}

QString ReadField(IniReader& in, bool& found) { return DecodeCp1252(ReadFieldBytes(in, found)); }

namespace {
// The version field of a glossary whose .INI texts are UTF-8 ends in this; a Windows-1252 .INI
// holds the bare version, as it always has.
constexpr QByteArrayView kUtf8VersionMark(" utf-8");
}  // namespace

bool IsUtf8Version(QByteArrayView versionField) { return versionField.endsWith(kUtf8VersionMark); }

std::optional<int> ReadInteger(IniReader& in) {
    if (in.pos + 2 > in.bytes.size()) {
        in.pos = in.bytes.size();
        return std::nullopt;
    }
    const auto v = qFromLittleEndian<qint16>(in.bytes.constData() + in.pos);
    in.pos += 2;
    return int(v);
}

void ReadIni(IniReader& in, int index) {
    GlossaryEntry& e = gGlossaries[index];
    bool found = false;
    e.dataFile = TrimSpaces(ReadField(in, found));
    // The menu name comes before the version field, which says how the texts are written.
    const QByteArray menuName = ReadFieldBytes(in, found);
    e.backupFile = TrimSpaces(ReadField(in, found));
    e.utf8 = IsUtf8Version(ReadFieldBytes(in, found));  // the version that wrote the file
    auto text = [&e](const QByteArray& bytes) {
        return e.utf8 ? QString::fromUtf8(bytes) : DecodeCp1252(bytes);
    };
    e.menuName = text(menuName);
    e.title = text(ReadFieldBytes(in, found));
    QByteArray prefs = ReadFieldBytes(in, found);
    if (!prefs.isEmpty()) {
        // Bit value 8 is clear in every preference byte; the data file trailer relies on it,
        // so a damaged field must not bring a byte with it set into the program.
        prefs.truncate(8);
        for (char& c : prefs) c = char(static_cast<unsigned char>(c) & 0xF7);
        e.prefs = prefs;
    }
    e.helpFile = TrimSpaces(ReadField(in, found));
    e.creditsFile = TrimSpaces(ReadField(in, found));
    e.creditsText = text(ReadFieldBytes(in, found));
    ReadField(in, found);  // the publisher line

    if (in.atEnd() || static_cast<unsigned char>(in.bytes[in.pos]) != kListMark) return;
    ++in.pos;
    e.bookmarks.clear();
    while (!in.atEnd()) {
        const auto v = ReadInteger(in);
        if (!v || *v < 0) break;
        e.bookmarks.push_back(*v);
    }
    if (e.bookmarks.isEmpty()) e.bookmarks.push_back(0);
    if (const auto pos = ReadInteger(in)) e.position = *pos;
}

QString Width12(const QString& s) { return s.left(12).leftJustified(12, u' '); }

namespace {

// Text fields end at a byte 26; a text holding one would end its field early, so the
// character is written as a space. (UTF-8 holds byte 26 only for that character, and never
// byte 255, the bookmarks' mark.)
QByteArray FieldBytes(const QString& text, bool utf8 = false) {
    QByteArray b = utf8 ? text.toUtf8() : EncodeCp1252(text);
    b.replace(kFieldEnd, ' ');
    b.append(kFieldEnd);
    return b;
}

void AppendInteger(QByteArray& out, int v) {
    char buf[2];
    qToLittleEndian<qint16>(qint16(qBound(-32768, v, 32767)), buf);
    out.append(buf, 2);
}

}  // namespace

QByteArray IniFileBytes(int index) {
    const GlossaryEntry& e = gGlossaries[index];
    QByteArray out;
    out += FieldBytes(Width12(e.iniFile));
    out += FieldBytes(Width12(e.dataFile));
    out += FieldBytes(e.menuName, e.utf8);
    out += FieldBytes(Width12(e.backupFile));
    out += FieldBytes(gVersion.toLower() + (e.utf8 ? QString::fromLatin1(kUtf8VersionMark) : QString()));
    out += FieldBytes(e.title, e.utf8);
    QByteArray prefs = e.prefs;
    prefs.replace(kFieldEnd, ' ');
    out += prefs;
    out += kFieldEnd;
    out += FieldBytes(Width12(e.helpFile));
    out += FieldBytes(Width12(e.creditsFile));
    out += FieldBytes(e.creditsText, e.utf8);
    out += FieldBytes(gPublisherLine);
    out += char(kListMark);
    if (gPrefs[0][0] & 64) {
        for (int b : e.bookmarks) AppendInteger(out, b);
    } else {
        AppendInteger(out, 0);
    }
    AppendInteger(out, -1);
    AppendInteger(out, e.position);
    return out;
}

static void ReportWriteFailure(const QString& name) {
    // A refused write says why (a read-only file, a link that names no file).
    const QString why = WriteRefusal(name);
    MsgBox((why.isEmpty() ? QString() : why + QStringLiteral("  ")) +
               QStringLiteral("Unable to write file ") + gAppDir + name +
               QStringLiteral(".  Its previous contents are kept."),
           QStringLiteral(" FILE WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
}

bool WriteIni(int index) {
    const QString name = index == 0 ? gDefaultIniFile : gGlossaries[index].iniFile;
    if (WriteAppFile(name, IniFileBytes(index))) return true;
    ReportWriteFailure(name);
    return false;
}

bool PatchDefaultIniName(const QString& name) {
    const auto old = ReadAppFile(gDefaultIniFile);
    if (!old) {
        ReportWriteFailure(gDefaultIniFile);
        return false;
    }
    QByteArray bytes = FieldBytes(Width12(name));
    bytes.chop(1);  // the field's own byte 26 stays in the file
    if (old->size() > 12) bytes += old->mid(12);
    if (WriteAppFile(gDefaultIniFile, bytes)) return true;
    ReportWriteFailure(gDefaultIniFile);
    return false;
}

// Settings go into an initialization file only where they may: never while the program runs
// for reading only, and not into a file its owner made read-only, which keeps its contents.
// The owner is told so once a session for each such file.
static bool SettingsMayBeWritten(const QString& name) {
    if (gReadOnlyMode) return false;
    if (!IsReadOnlyFile(name)) return true;
    if (!gReadOnlyIniTold.contains(name)) {
        gReadOnlyIniTold.push_back(name);
        MsgBox(QStringLiteral("File ") + gAppDir + name +
                   QStringLiteral(" is read-only, so the settings kept in it are not saved in this session."),
               QStringLiteral(" SETTINGS NOT SAVED"), MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return false;
}

void SaveSettings() {
    const int k = gCurGlos;
    if (k < 0 || k >= gGlossaries.size()) return;
    // Nothing was loaded (the load gave up and asked to create a glossary): gPrefs,
    // gBookmarks and the selected row belong to no glossary, and writing them would put
    // empty preferences, no bookmarks and no position over the entry's file. No file is
    // written, the default one included: it still describes the last glossary that was open.
    if (!gGlossaryLoaded) return;
    GlossaryEntry& e = gGlossaries[k];
    e.prefs = QByteArray(reinterpret_cast<const char*>(gPrefs[0].data()), 8);
    if (gPrefs[0][0] & 64)
        e.bookmarks = gBookmarks;
    else
        e.bookmarks = {0};
    if (gPrefs[0][0] & 32)
        e.position = termSelection() ? termSelection()->selectedTermRow() : -1;
    else
        e.position = -1;

    if (gReadOnlyMode) return;
    const bool defaultOk = SettingsMayBeWritten(gDefaultIniFile);
    const bool ownOk = k == 0 || SettingsMayBeWritten(e.iniFile);
    if (FileExists(gDefaultIniFile)) {
        if (k == 0) {
            if (defaultOk) WriteIni(0);
        } else {
            if (defaultOk) PatchDefaultIniName(e.iniFile);
            if (ownOk) WriteIni(k);
        }
    } else {
        // The new default file's field 1 tells the next start which glossary to open: the one
        // open now. Entry 0's iniFile still names the one open at the last start (or the
        // default file), so a glossary created or opened since would be passed over and the
        // next start would report the default data file as missing.
        if (k > 0) gGlossaries[0].iniFile = e.iniFile;
        if (defaultOk) WriteIni(0);
        if (k > 0 && ownOk) WriteIni(k);
    }
}

void BuildGlossaryMenu() {
    const int last = int(gGlossaries.size()) - 1;
    gCurGlos = -1;
    GlossaryMenu* menu = glossaryMenu();
    for (int i = 0; i <= last; ++i) {
        const GlossaryEntry& e = gGlossaries[i];
        if (menu)
            menu->setGlossarySlot(i,
                                  QStringLiteral("&") + QString::number(i) + QStringLiteral("  ") +
                                      EscapeAccessKeys(e.menuName),
                                  true, e.current);
        if (e.current) gCurGlos = i;
    }
    if (gCurGlos < 0) gCurGlos = last;
    if (!menu) return;
    menu->setNewGlossaryMenuVisible(last < kMaxGlossaries - 1);
    for (int i = last + 1; i < kMaxGlossaries; ++i) menu->setGlossarySlot(i, QString(), false, false);
}

void OpenGlossary(int index, int lastIndex) {
    for (int i = 0; i <= lastIndex && i < gGlossaries.size(); ++i) gGlossaries[i].current = false;
    gGlossaries[index].current = true;
    BuildGlossaryMenu();
    LoadingView* view = loadingView();
    if (view)
        view->showBlueHeading(QStringLiteral("Loading ") + gAppDir + gGlossaries[index].dataFile + u'.');
    LoadGlossary();
    if (view) view->restoreHeadingColour();
    if (gCurGlos == 0) gGlossaries[0].iniFile = gDefaultIniFile;
    gIniExists = FileExists(gDefaultIniFile);
    if (gIniExists && SettingsMayBeWritten(gDefaultIniFile))
        PatchDefaultIniName(gGlossaries[gCurGlos].iniFile);
    if (TermSelection* terms = termSelection()) {
        terms->showCurrentTerm();
        terms->focusTermSearch();
    }
}

}  // namespace lexi
