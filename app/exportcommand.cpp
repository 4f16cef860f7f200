#include "exportcommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

#include "core/exchange.h"
#include "core/files.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text.h"

namespace lexi {

namespace {

void Complain(const QString& text) {
    std::fputs(("lexivorn: " + text + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// No window: a message of the start-up code (an unreadable initialization file) goes to
// standard error and gets the answer that changes nothing.
class ConsolePlatform : public Platform {
public:
    MsgAnswer messageBox(const MessageRequest& r) override {
        Complain(TrimSpaces(r.title) + QStringLiteral(": ") +
                 QString(r.text).replace(gCRLF, QStringLiteral(" ")));
        return EscapeAnswerOf(r);
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    [[noreturn]] void endProgram() override { std::exit(2); }
};

struct ExportArguments {
    ExportFormat format = ExportFormat::Csv;
    QString outFile;
    QString dataFile;  // empty: the glossary that was open last
    QString language = QStringLiteral("en");
};

std::optional<ExportArguments> ReadExportArguments(const QStringList& values) {
    ExportArguments out;
    QStringList plain;
    for (int i = 0; i < values.size(); ++i) {
        if (values[i] == QStringLiteral("--lang")) {
            if (i + 1 >= values.size() || !IsLanguageTag(values[i + 1])) {
                Complain(QStringLiteral("--lang needs a language tag such as en or de-CH"));
                return std::nullopt;
            }
            out.language = values[++i];
        } else if (values[i].startsWith(QStringLiteral("--lang="))) {
            out.language = values[i].mid(7);
            if (!IsLanguageTag(out.language)) {
                Complain(QStringLiteral("--lang needs a language tag such as en or de-CH"));
                return std::nullopt;
            }
        } else {
            plain << values[i];
        }
    }
    if (plain.size() < 2 || plain.size() > 3) {
        Complain(QStringLiteral("usage: lexivorn --export FORMAT OUTFILE [DATAFILE] [--lang TAG]"));
        return std::nullopt;
    }
    const auto format = ExportFormatNamed(plain[0]);
    if (!format) {
        Complain(u'\'' + plain[0] + QStringLiteral("' is not an export format (csv, tsv, tbx or html)"));
        return std::nullopt;
    }
    out.format = *format;
    out.outFile = QFileInfo(plain[1]).absoluteFilePath();
    if (plain.size() == 3) out.dataFile = QFileInfo(plain[2]).absoluteFilePath();
    return out;
}

// The known glossary whose data file is path, or -1.
int GlossaryOfDataFile(const QString& path) {
    const QFileInfo given(path);
    for (int i = 0; i < gGlossaries.size(); ++i) {
        const QString own = AppPath(gGlossaries[i].dataFile);
        if (!own.isEmpty() && QFileInfo(own).exists() && QFileInfo(own) == given) return i;
    }
    return -1;
}

}  // namespace

int RunExportCommand(int argc, char** argv, const QStringList& values) {
    const std::optional<ExportArguments> args = ReadExportArguments(values);
    if (!args) return 2;
    QCoreApplication app(argc, argv);
    ConsolePlatform console;
    SetPlatform(&console);

    // The glossaries the program knows, read as start-up reads them, without the lock: only
    // for their names, title, credits and preferences.
    ResetState();
    const ProgramPlace place = ChooseProgramPlace(
        QCoreApplication::applicationDirPath(), qEnvironmentVariable("LEXIVORN_DATA_DIR"),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lexivorn"));
    gAppDir = ProgramDirectory(place.dir);
    gReadOnlyMode = true;
    gIniExists = FileExists(gDefaultIniFile);
    const QString lastOpened = ReadDefaultIni();
    DiscoverGlossaries();
    for (int i = int(gGlossaries.size()) - 1; i >= 0 && gCurGlos < 0; --i)
        if (gGlossaries[i].iniFile == lastOpened) gCurGlos = i;
    if (gCurGlos < 0) gCurGlos = 0;

    QString dataPath = args->dataFile;
    int glossary = -1;
    if (dataPath.isEmpty()) {
        glossary = gCurGlos;
        dataPath = AppPath(gGlossaries[glossary].dataFile);
    } else {
        glossary = GlossaryOfDataFile(dataPath);
    }
    QFile file(dataPath);
    if (dataPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Complain(QStringLiteral("cannot read the data file ") +
                 (dataPath.isEmpty() ? QStringLiteral("(none)") : dataPath));
        return 2;
    }
    const QByteArray bytes = file.read(qint64(1) << 31);
    if (file.error() != QFileDevice::NoError) {
        Complain(QStringLiteral("cannot read the data file ") + dataPath);
        return 2;
    }
    ParsedGlossary parsed = ParseGlossary(bytes);
    SetGlossaryEncoding(parsed.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    if (parsed.invalidUtf8Line > 0) {
        Complain(dataPath + QStringLiteral(": line ") + QString::number(parsed.invalidUtf8Line) +
                 QStringLiteral(" is not valid UTF-8; nothing was exported"));
        return 2;
    }
    if (parsed.items.size() < 2) {
        Complain(QStringLiteral("no glossary items in ") + dataPath);
        return 2;
    }
    gItems = std::move(parsed.items);

    ExportHeader header;
    if (glossary >= 0) {
        header = HeaderOfGlossary(glossary);
        for (int k = 0; k < 8; ++k)
            gPrefs[0][k] = k < gGlossaries[glossary].prefs.size()
                               ? static_cast<std::uint8_t>(gGlossaries[glossary].prefs[k])
                               : 32;
    } else {
        header.title = QFileInfo(dataPath).completeBaseName();
        gPrefs[0] = gDefaultPrefs;
    }
    header.language = args->language;
    ExtractAllAcronyms();
    FillLists(false);

    const QString failure = ExportToFile(args->format, header, args->outFile, dataPath);
    SetPlatform(nullptr);
    if (!failure.isEmpty()) {
        Complain(failure);
        return 1;
    }
    return 0;
}

}  // namespace lexi
