#include "batch.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "core/importer.h"
#include "core/instance.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/state.h"
#include "core/writer.h"
#include "core/xrefcheck.h"

namespace lexi {

namespace {

void PrintTo(std::FILE* stream, const QString& line) {
    std::fputs((line + u'\n').toLocal8Bit().constData(), stream);
}

void SayError(const QString& text) { PrintTo(stderr, QStringLiteral("lexivorn: ") + text); }

// No window to show a message in: what the core would ask or tell goes to standard error and
// takes the answer that Esc gives, the one that loses nothing.
class StderrPlatform : public Platform {
public:
    MsgAnswer messageBox(const MessageRequest& request) override {
        QString text = request.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        SayError(request.title.trimmed() + QStringLiteral(": ") + text);
        return EscapeAnswerOf(request);
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    void endProgram() override { std::exit(2); }
};

// The data file a command works on: the path given, or the data file of the glossary that was
// open last in the program directory, as the program would open it.
QString DataFilePath(const QString& given, const ProgramPlace& place) {
    if (!given.isEmpty()) return QFileInfo(given).absoluteFilePath();
    ResetState();
    gAppDir = place.dir;
    const int chosen = ChooseStartGlossary(ReadDefaultIni());
    return AppPath(gGlossaries[chosen].dataFile);
}

// The items of the file at path in gItems and the lists filled for them, or why not.
QString ReadItems(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return QStringLiteral("there is no data file ") + path;
    if (!file.open(QIODevice::ReadOnly)) return path + QStringLiteral(": ") + file.errorString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return path + QStringLiteral(": ") + file.errorString();
    ParsedGlossary parsed = ParseGlossary(bytes);
    SetGlossaryEncoding(parsed.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    const qsizetype end = bytes.indexOf(char(26));
    if (parsed.items.size() <= 1 && !bytes.left(end < 0 ? bytes.size() : end).trimmed().isEmpty())
        return path +
               QStringLiteral(
                   ": not a glossary data file (its first line is not a term, \" - \" and a definition)");
    if (parsed.invalidUtf8Line > 0)
        return path + QStringLiteral(": line ") + QString::number(parsed.invalidUtf8Line) +
               QStringLiteral(" is not valid UTF-8; the items after it cannot be read");
    if (parsed.stoppedEarly)
        return path + QStringLiteral(": line ") + QString::number(parsed.items.size()) +
               QStringLiteral(
                   " is not an item (a term, \" - \" and a definition); the items after it cannot be read");
    gItems = std::move(parsed.items);
    ExtractAllAcronyms();
    FillLists(false);
    return {};
}

// The preference bytes of a data file's trailer, as the alphabetized save writes them back;
// the defaults for a file without one.
PrefRow TrailerPrefs(const QByteArray& bytes) {
    const qsizetype z = bytes.lastIndexOf(char(26));
    PrefRow row{};
    if (z >= 0 && bytes.size() - z - 1 == 8) {
        for (int k = 0; k < 8; ++k) row[std::size_t(k)] = std::uint8_t(bytes[z + 1 + k]);
    } else {
        for (int k = 0; k < 8; ++k) row[std::size_t(k)] = gDefaultPrefs[std::size_t(7 - k)];
    }
    return row;
}

int ImportInto(const QString& file, const QString& name) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        SayError(file + QStringLiteral(": ") + in.errorString());
        return 2;
    }
    const QByteArray bytes = in.readAll();
    const ImportFile read = ReadImportFile(ImportFormatOf(file, bytes), bytes);
    if (!read.error.isEmpty()) {
        SayError(file + QStringLiteral(": line ") + QString::number(read.errorLine) + QStringLiteral(": ") +
                 read.error + QStringLiteral("; nothing was imported"));
        return 2;
    }
    const std::optional<QByteArray> data = ReadAppFile(name);
    if (!data) {
        SayError(gAppDir + name + QStringLiteral(" cannot be read"));
        return 2;
    }
    ParsedGlossary parsed = ParseGlossary(*data);
    // The rows are stored, and the file written back, in the glossary's own encoding.
    SetGlossaryEncoding(parsed.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    if (parsed.stoppedEarly || parsed.truncated) {
        SayError(gAppDir + name + QStringLiteral(" cannot be read whole; nothing was imported"));
        return 2;
    }
    const PrefRow prefs = TrailerPrefs(*data);
    QVector<CheckedRow> rows;
    rows.reserve(read.rows.size());
    for (const ImportRow& r : read.rows) rows << CheckImportRow(r, prefs[2] & 4);
    const ImportPlan plan = PlanImport(parsed.items, rows, DuplicateChoice::KeepExisting);
    for (const ImportNote& n : plan.notes) PrintTo(stderr, file + u':' + NoteLine(n).mid(5));
    PrintTo(stderr, ImportSummary(plan));
    if (plan.added + plan.replaced > 0) {
        if (const QString why = WriteRefusal(name); !why.isEmpty()) {
            SayError(why);
            return 2;
        }
        if (SaveAlphabetized(name, plan.items, prefs) != SaveOutcome::Saved) {
            SayError(gAppDir + name + QStringLiteral(" could not be written; it is as it was"));
            return 2;
        }
    }
    return plan.notes.isEmpty() ? 0 : 1;
}

}  // namespace

int RunImportCommand(const QString& file, const QString& dataFile) {
    const QFileInfo data(dataFile);
    if (!IsUsableFileName(data.fileName())) {
        SayError(dataFile +
                 QStringLiteral(": a data file's name is at most eight capitals or digits, a dot and "
                                "at most three more, as the program names its glossaries"));
        return 2;
    }
    if (!data.isFile()) {
        SayError(QStringLiteral("there is no data file ") + dataFile);
        return 2;
    }
    StderrPlatform platform;
    SetPlatform(&platform);
    ResetState();
    gAppDir = data.absolutePath() + u'/';
    InstanceLock lock(gAppDir);
    const InstanceLock::Result locked = lock.acquire();
    int code = 3;
    if (locked == InstanceLock::Result::Unavailable) {
        SayError(QStringLiteral("the lock file ") + gAppDir + InstanceLock::fileName() +
                 QStringLiteral(" cannot be made; nothing was imported"));
        code = 2;
    } else if (locked == InstanceLock::Result::HeldByAnother) {
        SayError(QStringLiteral("another copy of the program has ") + gAppDir +
                 QStringLiteral(" open; nothing was imported"));
    } else {
        SetWriteGuard([&lock] { return lock.stillHeld(); });
        code = ImportInto(file, data.fileName());
        SetWriteGuard({});
        lock.release();
    }
    SetPlatform(nullptr);
    return code;
}

int RunCheckCommand(const QString& dataFile, const ProgramPlace& place) {
    StderrPlatform platform;
    SetPlatform(&platform);
    const QString path = DataFilePath(dataFile, place);
    if (const QString why = ReadItems(path); !why.isEmpty()) {
        SayError(why);
        SetPlatform(nullptr);
        return 2;
    }
    const XRefCheck check = CheckCrossReferences();
    for (const XRefProblem& p : check.problems) PrintTo(stdout, ProblemLine(p));
    PrintTo(stdout, CheckSummary(check));
    std::fflush(stdout);
    SetPlatform(nullptr);
    return check.problems.isEmpty() ? 0 : 1;
}

}  // namespace lexi
