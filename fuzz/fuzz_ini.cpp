// An initialization file as the start-up reads a discovered one: field 1, then ReadIni into a
// new entry. What the program would write back for that entry must read back as the same
// entry: written, read and written again, the bytes do not change.

#include "core/files.h"
#include "core/ini.h"
#include "core/state.h"
#include "fuzzing.h"

namespace {

// A discovered glossary's entry before its file is read, as the start-up makes it.
lexi::GlossaryEntry Discovered() {
    lexi::GlossaryEntry e;
    e.iniFile = QStringLiteral("FUZZ.INI");
    e.prefs = QByteArray(reinterpret_cast<const char*>(lexi::gDefaultPrefs.data()), 8);
    e.bookmarks = {0};
    e.position = -1;
    return e;
}

lexi::GlossaryEntry ReadEntry(const QByteArray& bytes) {
    lexi::gGlossaries = {lexi::DefaultEntry(), Discovered()};
    lexi::IniReader in{bytes, 0};
    bool found = false;
    lexi::ReadField(in, found);
    lexi::ReadIni(in, 1);
    FUZZ_CHECK(in.pos <= in.bytes.size(), QString());
    return lexi::gGlossaries[1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lexi::ResetState();
    lexi::gPrefs[0] = lexi::gDefaultPrefs;
    lexi::gPrefs[0][0] |= 64;  // bookmarks are saved
    const lexi::GlossaryEntry e = ReadEntry(lexifuzz::Bytes(data, size));

    FUZZ_CHECK(e.prefs.size() <= 8, QString());
    for (const char c : e.prefs) FUZZ_CHECK((static_cast<unsigned char>(c) & 8) == 0, QString());
    FUZZ_CHECK(!e.bookmarks.isEmpty(), QString());
    for (const int b : e.bookmarks) FUZZ_CHECK(b >= 0 && b <= 32767, QString::number(b));
    // A name the program would use as a path is an 8.3 name in upper case.
    for (const QString& name : {e.dataFile, e.backupFile, e.helpFile, e.creditsFile})
        if (lexi::IsUsableFileName(name)) FUZZ_CHECK(lexi::ValidUpperFileName(name) == name, name);

    lexi::gGlossaries[1] = e;
    const QByteArray written = lexi::IniFileBytes(1);
    ReadEntry(written);
    const QByteArray again = lexi::IniFileBytes(1);
    FUZZ_CHECK(again == written, QString::fromLatin1(written.toHex()) + QStringLiteral(" became ") +
                                     QString::fromLatin1(again.toHex()));
    return 0;
}
