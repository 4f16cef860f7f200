// lexi_bench [FILE]: how fast a large glossary loads into the lists, compared with sort -f of
// the same file, how long one step of the incremental search takes, and how much memory the
// loaded glossary holds. Without FILE a glossary of 32,767 items is generated in a temporary
// directory. The figures go to stdout as a table.

#include <malloc.h>
#include <sys/wait.h>
#include <unicode/ucol.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/search.h"
#include "core/state.h"
#include "core/text.h"
#include "core/writer.h"
#include "core/xref.h"
#include "figures.h"
#include "glossarygen.h"

extern char** environ;

namespace {

constexpr int kLoadRuns = 7;
constexpr int kSortRuns = 5;
constexpr int kSearchPasses = 5;
constexpr int kSearchSessions = 5000;
const QString kBenchName = QStringLiteral("BENCH.TXT");

// Message boxes answer OK (each different one is reported once), everything else does nothing.
class QuietPlatform : public lexi::Platform {
public:
    lexi::MsgAnswer messageBox(const lexi::MessageRequest& r) override {
        const QString seen = r.title + u'\n' + r.text;
        if (!mShown.contains(seen)) {
            mShown.push_back(seen);
            std::fprintf(stderr, "lexi_bench: message box \"%s\": %s (answered OK)\n", qPrintable(r.title),
                         qPrintable(r.text));
        }
        return lexi::MsgAnswer::Ok;
    }
    void beep() override {}
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    [[noreturn]] void endProgram() override {
        std::fprintf(stderr, "lexi_bench: the program would end here\n");
        std::exit(1);
    }

private:
    QStringList mShown;
};

using lexibench::Figures;
using lexibench::Ms;
using lexibench::Summarise;

// A value of /proc/self/status in kB (VmHWM, VmRSS), or -1.
long StatusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts peak-memory accounting afresh (Linux 4.0 and later); false when not possible.
bool ResetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Writes the generated glossary from a child process, so that the generator's memory never
// shows in this process's figures.
bool GenerateInChild(const QString& path) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const QByteArray bytes = lexibench::MakeGlossary(lexibench::kDefaultItems, lexibench::kDefaultSeed);
        QFile out(path);
        const bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One load, timed step by step, as the program does it: read, parse, extract, fill.
struct LoadTimes {
    double read = 0, parse = 0, extract = 0, fill = 0, total = 0;
};

// The step times of several loads.
struct LoadSeries {
    std::vector<double> total, read, parse, extract, fill;
    void add(const LoadTimes& t) {
        total.push_back(t.total);
        read.push_back(t.read);
        parse.push_back(t.parse);
        extract.push_back(t.extract);
        fill.push_back(t.fill);
    }
};

void FreshState(const QString& appDir) {
    lexi::ResetState();
    lexi::gAppDir = appDir;
    lexi::gPrefs[0] = lexi::gDefaultPrefs;  // term and definition acronyms go to listAcronym
    lexi::gPrefs[1] = lexi::gDefaultPrefs;
}

LoadTimes LoadOnce(const QString& appDir, const QString& name) {
    FreshState(appDir);
    LoadTimes t;
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> bytes = lexi::ReadAppFile(name);
    const qint64 t1 = clock.nsecsElapsed();
    if (!bytes) {
        std::fprintf(stderr, "lexi_bench: cannot read %s%s\n", qPrintable(appDir), qPrintable(name));
        std::exit(1);
    }
    lexi::ParsedGlossary parsed = lexi::ParseGlossary(*bytes);
    lexi::gItems = std::move(parsed.items);
    lexi::gGlossaryTruncated = parsed.truncated;
    const qint64 t2 = clock.nsecsElapsed();
    lexi::ExtractAllAcronyms();
    const qint64 t3 = clock.nsecsElapsed();
    lexi::FillLists(false);
    const qint64 t4 = clock.nsecsElapsed();
    t.read = Ms(t1);
    t.parse = Ms(t2 - t1);
    t.extract = Ms(t3 - t2);
    t.fill = Ms(t4 - t3);
    t.total = Ms(t4);
    return t;
}

// The whole LoadGlossary procedure without a main window (file choice, preferences, message
// boxes answered OK).
double LoadGlossaryOnce(const QString& appDir, const QString& name) {
    FreshState(appDir);
    lexi::GlossaryEntry e = lexi::DefaultEntry();
    e.dataFile = name;
    e.backupFile = QFileInfo(name).completeBaseName() + QStringLiteral(".TX$");
    e.current = true;
    lexi::gGlossaries = {e};
    lexi::gCurGlos = 0;
    QElapsedTimer clock;
    clock.start();
    lexi::LoadGlossary();
    return Ms(clock.nsecsElapsed());
}

// /usr/bin/sort with the given arguments, run directly (no shell), by default in the C locale:
// the file is Windows-1252, and sort -f in the C locale folds and compares bytes the way the
// lists do. With inheritLocale the environment is passed on unchanged.
double SortOnce(const QStringList& args, bool* ok, bool inheritLocale = false) {
    std::vector<std::string> argStore{"/usr/bin/sort"};
    for (const QString& a : args) argStore.push_back(a.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    for (std::string& s : argStore) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (inheritLocale || std::strncmp(*e, "LC_ALL=", 7) != 0) envStore.emplace_back(*e);
    if (!inheritLocale) envStore.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (std::string& s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);

    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    const double ms = Ms(clock.nsecsElapsed());
    *ok = *ok && waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ms;
}

// The row a prefix search must find, worked out on its own from ICU's own sort keys: the first
// row whose primary key (leading blanks removed) begins with that of the first length
// characters of text (equals it when length goes beyond the text); -1 when no row does.
QByteArray IcuPrimaryKey(QStringView text) {
    static UCollator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);
        ucol_setStrength(c, UCOL_PRIMARY);
        return c;
    }();
    QByteArray key(int(text.size()) * 4 + 8, '\0');
    const int n =
        ucol_getSortKey(collator, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                        reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    key.truncate(n - 1);  // without its terminator
    return key;
}

int ExpectedRow(lexi::ListMode mode, const QString& text, int length) {
    const lexi::SortedList& list = lexi::ListOf(mode);
    const bool exact = length > text.size();
    const QByteArray key = IcuPrimaryKey(QStringView(text).left(length));
    auto rowKey = [&](int row) { return IcuPrimaryKey(lexi::TrimSpaces(list.text(row))); };
    const int rows = list.count();
    int lo = 0, hi = rows;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (rowKey(mid).left(key.size()) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == rows || !rowKey(lo).startsWith(key)) return -1;
    return !exact || rowKey(lo) == key ? lo : -1;
}

struct SearchFigures {
    Figures usPerStep;
    long steps = 0;
    long wrong = 0;          // a row begins with the text, and the search found another row
    long unmatched = 0;      // no row begins with the text (a reference to a term that is not there)
    double worstUs = 0;      // the slowest single step
    QString worstText;       // and the text it searched for
    double firstKeyUs = 0;   // mean of the steps with one typed character
    double laterKeysUs = 0;  // mean of the steps with two or more
};

void Check(SearchFigures& f, int found, int expected) {
    if (expected < 0)
        ++f.unmatched;
    else if (found != expected)
        ++f.wrong;
}

// Search-box typing on listTerms: a prefix of a real term, one character at a time, the state
// carried from keystroke to keystroke, then the box emptied as leaving it does.
SearchFigures BenchTermSearch() {
    const lexi::SortedList& list = lexi::ListOf(lexi::kTermsList);
    const int upper = list.count() - 1;
    const int items = int(lexi::gItems.size()) - 1;
    std::uint64_t s = 0x5EA2C4ull;
    auto rnd = [&s](int n) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return int((s >> 33) % std::uint64_t(n));
    };
    QVector<QVector<QString>> sessions;
    sessions.reserve(kSearchSessions);
    long steps = 0;
    for (int k = 0; k < kSearchSessions; ++k) {
        const QString term = lexi::LTrimSpaces(lexi::gItems[1 + rnd(items)].term());
        const int len = std::min<int>(1 + rnd(6), int(term.size()));
        QVector<QString> typed;
        for (int c = 1; c <= len; ++c) typed.push_back(lexi::FoldUpper(QStringView(term).left(c)));
        steps += len;
        sessions.push_back(std::move(typed));
    }
    SearchFigures out;
    out.steps = steps;
    std::vector<double> passes;
    std::vector<int> found(static_cast<size_t>(steps));
    for (int pass = 0; pass < kSearchPasses; ++pass) {
        lexi::ListSearchState st;
        st.hi = st.lastTop = upper;
        size_t at = 0;
        QElapsedTimer clock;
        clock.start();
        for (const QVector<QString>& typed : sessions) {
            for (int c = 0; c < typed.size(); ++c)
                found[at++] = lexi::FindInList(lexi::kTermsList, st, typed[c], c + 1, upper);
            st.lo = 0;
            st.hi = st.lastTop;
        }
        passes.push_back(double(clock.nsecsElapsed()) / 1e3 / double(steps));
    }
    size_t at = 0;
    for (const QVector<QString>& typed : sessions)
        for (int c = 0; c < typed.size(); ++c, ++at)
            Check(out, found[at], ExpectedRow(lexi::kTermsList, typed[c], c + 1));
    out.usPerStep = Summarise(passes);

    // Three more passes with each step timed on its own; a step's time is its fastest of the
    // three, so that a preempted step does not pass for a slow one.
    std::vector<double> stepUs(static_cast<size_t>(steps), 1e300);
    for (int pass = 0; pass < 3; ++pass) {
        lexi::ListSearchState st;
        st.hi = st.lastTop = upper;
        size_t k = 0;
        QElapsedTimer clock;
        for (const QVector<QString>& typed : sessions) {
            for (int c = 0; c < typed.size(); ++c, ++k) {
                clock.start();
                lexi::FindInList(lexi::kTermsList, st, typed[c], c + 1, upper);
                stepUs[k] = std::min(stepUs[k], double(clock.nsecsElapsed()) / 1e3);
            }
            st.lo = 0;
            st.hi = st.lastTop;
        }
    }
    double firstSum = 0, laterSum = 0;
    long firsts = 0, laters = 0;
    size_t k = 0;
    for (const QVector<QString>& typed : sessions) {
        for (int c = 0; c < typed.size(); ++c, ++k) {
            if (stepUs[k] > out.worstUs) {
                out.worstUs = stepUs[k];
                out.worstText = typed[c];
            }
            (c == 0 ? firstSum : laterSum) += stepUs[k];
            ++(c == 0 ? firsts : laters);
        }
    }
    out.firstKeyUs = firsts ? firstSum / double(firsts) : 0;
    out.laterKeysUs = laters ? laterSum / double(laters) : 0;
    return out;
}

// Cross-reference lookups on listXRef, as the display resolves the braces of a definition.
SearchFigures BenchXRefLookup() {
    const int upper = lexi::ListOf(lexi::kXRefList).count() - 1;
    QVector<QString> texts;
    QVector<int> lengths;
    for (int i = 1; i < lexi::gItems.size(); ++i) {
        for (const QString& ref : lexi::RemoveCrossReferences(lexi::gItems[i].definition()).refs) {
            texts.push_back(lexi::FoldUpper(lexi::TrimSpaces(ref)));
            lengths.push_back(int(ref.size()));
        }
    }
    SearchFigures out;
    out.steps = texts.size();
    if (texts.isEmpty()) return out;
    std::vector<double> passes;
    std::vector<int> found(static_cast<size_t>(texts.size()));
    for (int pass = 0; pass < kSearchPasses; ++pass) {
        QElapsedTimer clock;
        clock.start();
        for (qsizetype k = 0; k < texts.size(); ++k) {
            lexi::ListSearchState scratch;
            found[size_t(k)] = lexi::FindInList(lexi::kXRefList, scratch, texts[k], lengths[k], upper);
        }
        passes.push_back(double(clock.nsecsElapsed()) / 1e3 / double(texts.size()));
    }
    for (qsizetype k = 0; k < texts.size(); ++k)
        Check(out, found[size_t(k)], ExpectedRow(lexi::kXRefList, texts[k], lengths[k]));
    out.usPerStep = Summarise(passes);
    return out;
}

void Row(const char* what, const QString& best, const QString& median, const QString& note = {}) {
    std::printf("  %-34s %12s %12s  %s\n", what, qPrintable(best), qPrintable(median), qPrintable(note));
}

QString Num(double v, int decimals, const char* unit) {
    return QString::number(v, 'f', decimals) + QLatin1Char(' ') + QLatin1String(unit);
}

// The rows of a load's steps, best and median.
void PrintSteps(const LoadSeries& loads) {
    const std::pair<const char*, const std::vector<double>*> steps[] = {
        {"  read file (ReadAppFile)", &loads.read},
        {"  ParseGlossary", &loads.parse},
        {"  ExtractAllAcronyms", &loads.extract},
        {"  FillLists", &loads.fill}};
    for (const auto& [what, v] : steps) {
        const Figures f = Summarise(*v);
        Row(what, Num(f.best, 1, "ms"), Num(f.median, 1, "ms"));
    }
}

QString Mb(long kb) { return kb < 0 ? QStringLiteral("n/a") : Num(double(kb) / 1024.0, 1, "MB"); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: lexi_bench [FILE]\n");
        return 2;
    }
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "lexi_bench: no temporary directory\n");
        return 1;
    }
    QElapsedTimer wall;
    wall.start();

    // The file, under a name the program's file functions accept (a bare upper-case 8.3 name
    // in the program directory).
    QString appDir = tmp.path() + u'/';
    QString name = kBenchName;
    QString origin;
    if (argc == 2) {
        const QFileInfo given(QString::fromLocal8Bit(argv[1]));
        if (!given.isFile()) {
            std::fprintf(stderr, "lexi_bench: no file %s\n", argv[1]);
            return 1;
        }
        origin = given.absoluteFilePath();
        if (lexi::IsUsableFileName(given.fileName())) {
            appDir = given.absolutePath() + u'/';
            name = given.fileName();
        } else if (!QFile::copy(given.absoluteFilePath(), appDir + name)) {
            std::fprintf(stderr, "lexi_bench: cannot copy %s\n", argv[1]);
            return 1;
        }
    } else {
        if (!GenerateInChild(appDir + name)) {
            std::fprintf(stderr, "lexi_bench: cannot generate the glossary\n");
            return 1;
        }
        origin = QStringLiteral("generated, %1 items, seed %2")
                     .arg(lexibench::kDefaultItems)
                     .arg(lexibench::kDefaultSeed);
    }
    const QString path = appDir + name;

    QCoreApplication app(argc, argv);
    QuietPlatform platform;
    lexi::SetPlatform(&platform);
    lexi::SetMainWindow(nullptr);

    // The collation's table is built once for the program, whatever it loads.
    lexi::CollateCompare(u"a", u"b");
    IcuPrimaryKey(u"a");
    const long rssBefore = StatusKb("VmRSS");
    const bool peakReset = ResetPeakMemory();

    // Loading: one warm-up (the file in the page cache), then the timed runs.
    LoadOnce(appDir, name);
    if (lexi::gItems.size() <= 1) {
        std::fprintf(stderr, "lexi_bench: no glossary items in %s\n", qPrintable(origin));
        return 1;
    }
    const long rssFirst = StatusKb("VmRSS");
    const long hwmFirst = StatusKb("VmHWM");
    LoadSeries loads;
    for (int r = 0; r < kLoadRuns; ++r) loads.add(LoadOnce(appDir, name));
    const long rssLoaded = StatusKb("VmRSS");
    const long hwm = StatusKb("VmHWM");
    const lexi::GlossaryLists& L = lexi::Lists();
    const int items = int(lexi::gItems.size()) - 1;
    const int termRows = L.listTerms.count(), acronymRows = L.listAcronym.count(),
              xrefRows = L.listXRef.count();
    const lexi::Statistics stats = lexi::gStats;

    std::vector<double> whole;
    for (int r = 0; r < kLoadRuns; ++r) whole.push_back(LoadGlossaryOnce(appDir, name));

    // sort -f of the same file, timed the same way.
    bool sortOk = true;
    const QStringList sortArgs{QStringLiteral("-f"), path, QStringLiteral("-o"), QStringLiteral("/dev/null")};
    const QStringList sortArgs1{QStringLiteral("-f"), QStringLiteral("--parallel=1"), path,
                                QStringLiteral("-o"), QStringLiteral("/dev/null")};
    SortOnce(sortArgs, &sortOk);
    std::vector<double> sortMs, sort1Ms, sortEnvMs;
    for (int r = 0; r < kSortRuns; ++r) sortMs.push_back(SortOnce(sortArgs, &sortOk));
    for (int r = 0; r < kSortRuns; ++r) sort1Ms.push_back(SortOnce(sortArgs1, &sortOk));
    for (int r = 0; r < 3; ++r) sortEnvMs.push_back(SortOnce(sortArgs, &sortOk, true));
    const QString localeName = QString::fromLocal8Bit(
        qgetenv("LC_ALL").isEmpty()
            ? (qgetenv("LC_COLLATE").isEmpty() ? qgetenv("LANG") : qgetenv("LC_COLLATE"))
            : qgetenv("LC_ALL"));

    // Searching, on the lists as a normal load leaves them.
    LoadOnce(appDir, name);
    const SearchFigures termSearch = BenchTermSearch();
    const SearchFigures xrefLookup = BenchXRefLookup();

    // The alphabetized save of the loaded glossary, to a file of its own beside the input.
    const QString savedName = QStringLiteral("SAVED.TXT");
    bool saveOk =
        lexi::SaveAlphabetized(savedName, lexi::gItems, lexi::gDefaultPrefs) == lexi::SaveOutcome::Saved;
    // Memory that earlier runs freed goes back to the system first, so that what a save takes
    // shows as growth and is not drawn from what the allocator kept.
    malloc_trim(0);
    const long rssBeforeSave = StatusKb("VmRSS");
    const bool savePeakReset = ResetPeakMemory();
    std::vector<double> saveMs;
    for (int r = 0; r < kLoadRuns; ++r) {
        QElapsedTimer clock;
        clock.start();
        saveOk = saveOk && lexi::SaveAlphabetized(savedName, lexi::gItems, lexi::gDefaultPrefs) ==
                               lexi::SaveOutcome::Saved;
        saveMs.push_back(Ms(clock.nsecsElapsed()));
    }
    const long saveHwm = StatusKb("VmHWM");
    const qint64 savedBytes = QFileInfo(appDir + savedName).size();
    // For comparison: the same file built whole in memory, then written.
    malloc_trim(0);
    const long rssBeforeWhole = StatusKb("VmRSS");
    const bool wholePeakReset = ResetPeakMemory();
    {
        const QByteArray bytes = lexi::AlphabetizedGlossary(lexi::gItems, lexi::gDefaultPrefs);
        saveOk = saveOk && lexi::WriteAppFile(savedName, bytes);
    }
    const long wholeHwm = StatusKb("VmHWM");

    // The same glossary as a UTF-8 file (the mark, then the same characters), loaded the same
    // way after everything else has been measured.
    const QString utf8Name = QStringLiteral("BENCHU.TXT");
    LoadSeries utf8Loads;
    qint64 utf8Bytes = 0;
    {
        const std::optional<QByteArray> cp1252 = lexi::ReadAppFile(name);
        QByteArray utf8 = cp1252 ? QByteArray(lexi::kUtf8Mark, 3) : QByteArray();
        if (cp1252) {
            const qsizetype end = cp1252->indexOf(lexi::kFieldEnd);
            utf8 +=
                lexi::DecodeCp1252(QByteArrayView(*cp1252).first(end < 0 ? cp1252->size() : end)).toUtf8();
            if (end >= 0) utf8 += QByteArrayView(*cp1252).sliced(end);
        }
        if (!cp1252 || !lexi::WriteAppFile(utf8Name, utf8)) {
            std::fprintf(stderr, "lexi_bench: cannot write the UTF-8 copy\n");
            return 1;
        }
        utf8Bytes = utf8.size();
    }
    LoadOnce(appDir, utf8Name);
    for (int r = 0; r < kLoadRuns; ++r) utf8Loads.add(LoadOnce(appDir, utf8Name));
    const int utf8Items = int(lexi::gItems.size()) - 1;

    const Figures load = Summarise(loads.total), sorted = Summarise(sortMs), sorted1 = Summarise(sort1Ms);
    const Figures utf8Load = Summarise(utf8Loads.total);
    const qint64 fileBytes = QFileInfo(path).size();

    std::printf(
        "LEXIVORN lexi_bench  %s\n",
        qPrintable(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))));
    std::printf("  machine: %u cores, %s, Qt %s\n", std::thread::hardware_concurrency(),
                qPrintable(QSysInfo::prettyProductName()), qVersion());
    std::printf("  file:    %s (%s)\n", qPrintable(path), qPrintable(origin));
    std::printf("           %lld bytes, %d items, %d term rows, %d acronym rows, %d cross-reference rows\n",
                static_cast<long long>(fileBytes), items, termRows, acronymRows, xrefRows);
    std::printf("           gStats: %d terms, %d acronyms, %d cross-references\n\n", stats.terms,
                stats.acronyms, stats.xRefs);
    std::printf("  %-34s %12s %12s  %s\n", "measure", "best", "median", "note");
    Row("load into the lists", Num(load.best, 1, "ms"), Num(load.median, 1, "ms"),
        QStringLiteral("%1 runs: read, parse, acronyms, fill").arg(kLoadRuns));
    PrintSteps(loads);
    const Figures wholeF = Summarise(whole);
    Row("LoadGlossary() (whole procedure)", Num(wholeF.best, 1, "ms"), Num(wholeF.median, 1, "ms"),
        QStringLiteral("no main window"));
    Row("sort -f FILE -o /dev/null", Num(sorted.best, 1, "ms"), Num(sorted.median, 1, "ms"),
        QStringLiteral("%1 runs, LC_ALL=C%2").arg(kSortRuns).arg(sortOk ? "" : ", FAILED"));
    Row("sort -f --parallel=1", Num(sorted1.best, 1, "ms"), Num(sorted1.median, 1, "ms"),
        QStringLiteral("one thread, for reference"));
    const Figures sortedEnv = Summarise(sortEnvMs);
    Row("sort -f, locale of the caller", Num(sortedEnv.best, 1, "ms"), Num(sortedEnv.median, 1, "ms"),
        QStringLiteral("3 runs, %1, for reference")
            .arg(localeName.isEmpty() ? QStringLiteral("C") : localeName));
    const double ratioBest = load.best / sorted.best, ratioMedian = load.median / sorted.median;
    Row("ratio load / sort -f", Num(ratioBest, 2, "x"), Num(ratioMedian, 2, "x"),
        QStringLiteral("target: at most 1 x, best and median: %1")
            .arg(ratioBest <= 1.0 && ratioMedian <= 1.0 ? "met" : "NOT MET"));
    const double utf8RatioBest = utf8Load.best / load.best, utf8RatioMedian = utf8Load.median / load.median;
    Row("load, UTF-8 copy", Num(utf8Load.best, 1, "ms"), Num(utf8Load.median, 1, "ms"),
        QStringLiteral("%1 runs, %2 bytes, %3 items").arg(kLoadRuns).arg(utf8Bytes).arg(utf8Items));
    PrintSteps(utf8Loads);
    Row("ratio UTF-8 / Windows-1252 load", Num(utf8RatioBest, 2, "x"), Num(utf8RatioMedian, 2, "x"),
        QStringLiteral("target: at most 1.2 x, best and median: %1")
            .arg(utf8RatioBest <= 1.2 && utf8RatioMedian <= 1.2 ? "met" : "NOT MET"));
    Row("FindInList step, listTerms", Num(termSearch.usPerStep.best, 3, "us"),
        Num(termSearch.usPerStep.median, 3, "us"),
        QStringLiteral("mean of %1 typed steps, %2 passes, %3 wrong")
            .arg(termSearch.steps)
            .arg(kSearchPasses)
            .arg(termSearch.wrong));
    Row("  first key / later keys", Num(termSearch.firstKeyUs, 3, "us"), Num(termSearch.laterKeysUs, 3, "us"),
        QStringLiteral("means of single-step timings (two columns)"));
    Row("  slowest single step", Num(termSearch.worstUs, 1, "us"), QString(),
        QStringLiteral("typing \"%1\", fastest of 3 timings").arg(termSearch.worstText));
    const bool anyRefs = xrefLookup.steps > 0;
    Row("FindInList lookup, listXRef",
        anyRefs ? Num(xrefLookup.usPerStep.best, 3, "us") : QStringLiteral("n/a"),
        anyRefs ? Num(xrefLookup.usPerStep.median, 3, "us") : QStringLiteral("n/a"),
        QStringLiteral("mean of %1 cross-references, %2 passes, %3 wrong, %4 naming no term")
            .arg(xrefLookup.steps)
            .arg(kSearchPasses)
            .arg(xrefLookup.wrong)
            .arg(xrefLookup.unmatched));
    const Figures save = Summarise(saveMs);
    Row("alphabetized save", Num(save.best, 1, "ms"), Num(save.median, 1, "ms"),
        QStringLiteral("%1 runs, SaveAlphabetized, %2 bytes%3")
            .arg(kLoadRuns)
            .arg(savedBytes)
            .arg(saveOk ? "" : ", FAILED"));
    Row("ratio save / sort -f", Num(save.best / sorted.best, 2, "x"),
        Num(save.median / sorted.median, 2, "x"),
        QStringLiteral("target: at most 1.5 x, median: %1")
            .arg(save.median / sorted.median <= 1.5 ? "met" : "NOT MET"));
    Row("  memory the save takes",
        savePeakReset && saveHwm >= 0 ? Mb(saveHwm - rssBeforeSave) : QStringLiteral("n/a"), QString(),
        QStringLiteral("peak during the saves above VmRSS before them"));
    Row("  built whole, for comparison",
        wholePeakReset && wholeHwm >= 0 ? Mb(wholeHwm - rssBeforeWhole) : QStringLiteral("n/a"), QString(),
        QStringLiteral("AlphabetizedGlossary and WriteAppFile, measured the same way"));
    Row("VmRSS before loading", Mb(rssBefore), QString());
    Row("VmRSS after the first load", Mb(rssFirst), QString(),
        QStringLiteral("one glossary held in the lists"));
    Row("VmRSS after all load runs", Mb(rssLoaded), QString(),
        QStringLiteral("the same, plus what the allocator kept"));
    Row("VmHWM (peak)", Mb(hwm), QString(),
        peakReset ? QStringLiteral("peak over the load runs") : QStringLiteral("peak of the whole process"));
    // What one glossary in memory costs, against the file it came from.
    const double steady = double(rssFirst - rssBefore) * 1024.0 / double(fileBytes);
    Row("memory of one glossary / file", Num(steady, 2, "x"), QString(),
        QStringLiteral("VmRSS after the first load above before it; target: at most 2 x: %1")
            .arg(steady <= 2.0 ? "met" : "NOT MET"));
    if (peakReset) {
        const double peak = double(hwmFirst - rssBefore) * 1024.0 / double(fileBytes);
        Row("peak of the first load / file", Num(peak, 2, "x"), QString(),
            QStringLiteral("its VmHWM above VmRSS before it; target: at most 2.5 x: %1")
                .arg(peak <= 2.5 ? "met" : "NOT MET"));
    }
    std::printf("\n  bench time %.1f s\n", double(wall.elapsed()) / 1000.0);

    const bool good = sortOk && saveOk && termSearch.wrong == 0 && xrefLookup.wrong == 0;
    if (!good) std::fprintf(stderr, "lexi_bench: a search result or the sort run was wrong\n");
    return good ? 0 : 1;
}
