#include "batch.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/state.h"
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
    const qsizetype end = bytes.indexOf(char(26));
    if (parsed.items.size() <= 1 && !bytes.left(end < 0 ? bytes.size() : end).trimmed().isEmpty())
        return path +
               QStringLiteral(
                   ": not a glossary data file (its first line is not a term, \" - \" and a definition)");
    if (parsed.stoppedEarly)
        return path + QStringLiteral(": line ") + QString::number(parsed.items.size()) +
               QStringLiteral(
                   " is not an item (a term, \" - \" and a definition); the items after it cannot be read");
    gItems = std::move(parsed.items);
    ExtractAllAcronyms();
    FillLists(false);
    return {};
}

}  // namespace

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
