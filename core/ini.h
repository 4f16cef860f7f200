#pragma once
// Initialization files (one per glossary) and the list of known glossaries.

#include <QByteArray>
#include <QString>
#include <optional>

#include "state.h"

namespace lexi {

// Sequential reading of an initialization file held in memory.
struct IniReader {
    QByteArray bytes;
    qsizetype pos = 0;
    bool atEnd() const { return pos >= bytes.size(); }
};

// Reads up to the next byte 26. found is false (and the text empty) when the file ends first.
QString ReadField(IniReader& in, bool& found);
// Whether a version field marks an .INI whose texts are UTF-8 (see docs/ARCHITECTURE.md).
bool IsUtf8Version(QByteArrayView versionField);
// The raw bytes of a field (the preference field is bytes, not text).
QByteArray ReadFieldBytes(IniReader& in, bool& found);
std::optional<int> ReadInteger(IniReader& in);

// Fields 2 to 11 and the bookmark list and position, into entry index.
void ReadIni(IniReader& in, int index);

// The bytes WriteIni writes for entry index.
QByteArray IniFileBytes(int index);
// Writes entry index as an initialization file (the default file for index 0). False when
// the file could not be written; the old file is then unchanged.
bool WriteIni(int index);

// Overwrites field 1 of the default initialization file with name (padded or cut to 12).
bool PatchDefaultIniName(const QString& name);

// A field of width 12: padded with spaces or cut.
QString Width12(const QString& s);

void SaveSettings();
void BuildGlossaryMenu();
void OpenGlossary(int index, int lastIndex);

}  // namespace lexi
