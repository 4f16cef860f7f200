#include "commandline.h"

#include <cstdio>

#ifndef LEXI_VERSION
#error "LEXI_VERSION must give the program's version"
#endif

namespace lexi {

namespace {

// The options that QGuiApplication and QApplication read themselves, by their names without
// the leading dashes; the first ones take a value, as the next argument or after "=".
const QStringList kQtOptionsWithValue{QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
                                      QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
                                      QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
                                      QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
                                      QStringLiteral("display"),         QStringLiteral("name"),
                                      QStringLiteral("geometry"),        QStringLiteral("style"),
                                      QStringLiteral("stylesheet"),      QStringLiteral("qmljsdebugger")};
const QStringList kQtFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                           QStringLiteral("dograb"), QStringLiteral("sync")};

}  // namespace

CommandLineRequest ReadCommandLine(const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--")) break;
        if (a.size() < 2 || !a.startsWith(u'-')) continue;
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h"))
            return {CommandLineRequest::Kind::Help, {}, {}};
        if (a == QStringLiteral("--version")) return {CommandLineRequest::Kind::Version, {}, {}};
        // The files an option names are the arguments after it; an optional one is a word.
        auto files = [&](CommandLineRequest::Kind kind, int needed, int optional) -> CommandLineRequest {
            QStringList values;
            while (values.size() < needed && i + 1 < arguments.size()) values << arguments[++i];
            if (values.size() < needed) return {CommandLineRequest::Kind::MissingValue, a, {}};
            while (values.size() < needed + optional && i + 1 < arguments.size() &&
                   !arguments[i + 1].startsWith(u'-'))
                values << arguments[++i];
            return {kind, {}, values};
        };
        if (a == QStringLiteral("--check")) return files(CommandLineRequest::Kind::Check, 0, 1);
        if (a == QStringLiteral("--import")) return files(CommandLineRequest::Kind::Import, 2, 0);
        if (a == QStringLiteral("--export"))
            return {CommandLineRequest::Kind::Export, a, arguments.mid(i + 1)};
        const QString bare = a.mid(a.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype equals = bare.indexOf(u'=');
        const QString name = equals < 0 ? bare : bare.left(equals);
        if (kQtOptionsWithValue.contains(name)) {
            if (equals < 0) ++i;  // the value is the next argument
            continue;
        }
        if (equals < 0 && kQtFlags.contains(name)) continue;
        return {CommandLineRequest::Kind::UnknownOption, a, {}};
    }
    return {};
}

QString UsageText() {
    return QStringLiteral(
        "Usage: lexivorn [OPTION]... [AUTHOR-CODE]\n"
        "Reads glossaries (terms, definitions, acronyms and cross-references) and lets their\n"
        "owner edit them.\n"
        "\n"
        "  --help     print this help and exit\n"
        "  --version  print the version and exit\n"
        "  --check [DATAFILE]  check every cross-reference of a glossary (the one open last\n"
        "             when none is named): exit 0 when none has a problem, 1 when some have, 2\n"
        "             when the file cannot be read\n"
        "  --import FILE DATAFILE  add the items of a CSV, TSV or TBX file to a glossary; terms\n"
        "             it has already are kept as they are: exit 0 when every row was taken as\n"
        "             it stands, 1 when rows were changed or left out (listed on standard\n"
        "             error), 2 when nothing could be imported, 3 when the program has the\n"
        "             glossary's folder open\n"
        "  --export FORMAT OUTFILE [DATAFILE] [--lang TAG]  export to csv, tsv, tbx or html\n"
        "\n"
        "The author code, anywhere on the command line, turns on author mode. Qt's own\n"
        "options (-platform, -style, -display, ...) are passed on to Qt.\n"
        "\n"
        "Environment:\n"
        "  LEXIVORN_AUTHOR_CODE  the author code (three capital letters)\n"
        "  LEXIVORN_DATA_DIR     the folder of the glossaries, used instead of the data directory\n"
        "\n"
        "The glossaries live in the program's own folder when that holds them and can be\n"
        "written; otherwise in $XDG_DATA_HOME/lexivorn (~/.local/share/lexivorn), which the\n"
        "first start fills with the default glossary. See lexivorn(1).\n");
}

QString VersionText() { return QStringLiteral("lexivorn " LEXI_VERSION "\n"); }

int AnswerCommandLine(const CommandLineRequest& request) {
    switch (request.kind) {
        case CommandLineRequest::Kind::Run:
        case CommandLineRequest::Kind::Check:
        case CommandLineRequest::Kind::Import:
        case CommandLineRequest::Kind::Export:
            return -1;
        case CommandLineRequest::Kind::MissingValue:
            std::fputs(("lexivorn: option '" + request.option + "' needs more file names\n" + UsageText())
                           .toLocal8Bit()
                           .constData(),
                       stderr);
            std::fflush(stderr);
            return 2;
        case CommandLineRequest::Kind::Help:
            std::fputs(UsageText().toLocal8Bit().constData(), stdout);
            std::fflush(stdout);
            return 0;
        case CommandLineRequest::Kind::Version:
            std::fputs(VersionText().toLocal8Bit().constData(), stdout);
            std::fflush(stdout);
            return 0;
        case CommandLineRequest::Kind::UnknownOption:
            std::fputs(("lexivorn: unknown option '" + request.option + "'\n" + UsageText())
                           .toLocal8Bit()
                           .constData(),
                       stderr);
            std::fflush(stderr);
            return 2;
    }
    return 2;
}

}  // namespace lexi
