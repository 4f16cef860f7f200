// lexi_startbench: how long the real program takes from its start to a main window the user can
// type into, with the default glossary and with a generated one of 32,767 items, and how much
// resident memory it holds with each once it is shown.
//
// Each start runs the built program (a child started with fork and exec) on a fresh copy of a
// program directory in a temporary folder (LEXIVORN_DATA_DIR), under an X server: an Xvfb
// that the bench starts itself (no window manager), or the one --display names. The bench
// watches the server's root window for MapNotify and takes the time at which the top-level
// window whose name is the main window's caption is mapped; a reparenting window manager's
// frame is looked into for it. The program is then killed with SIGKILL, so that it writes
// nothing (no settings, no trailer) and the next start finds the directory as the first did.
// The starts of the two glossaries take turns, after untimed warm-ups of each; with
// --compare, a second build of the program (another version, say) takes its turn after each
// start of the first, and its figures follow.
//
// Memory: one more start of each, left to settle (no processor time used for 300 ms) before
// VmRSS and VmHWM are read from /proc/PID/status; what the large glossary adds is given as a
// ratio to its file's size.
//
// Exit 0 when every start was measured, 1 when one failed (the window never came, the program
// ended), 2 on a wrong command line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "figures.h"
#include "glossarygen.h"
#include "procstatus.h"

extern char** environ;

namespace {

using lexibench::Figures;
using lexibench::Summarise;

constexpr int kDefaultRuns = 11;
constexpr int kWarmUps = 2;
constexpr int kWaitMs = 20000;  // the longest a start may take before it counts as failed
constexpr double kTargetMs = 100;
constexpr double kTargetRatio = 1.3;
constexpr double kTargetSteady = 2.0;
constexpr double kTargetPeak = 2.5;

// The main window's caption: two spaces and the default glossary's title, which both program
// directories show (neither has an initialization file).
const char* const kMainCaption = "  TELECOMMUNICATIONS GLOSSARY";
const char* const kSplashCaption = " ONE MOMENT, PLEASE";

const char* const kShippedFiles[] = {"KORMATEX.TXT", "LEXIHELP.TXT", "AUTHCRED.TXT"};

qint64 NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// An Xvfb of the bench's own, on the first free display (-displayfd), ended with the bench.
class OwnXServer {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        mPid = fork();
        if (mPid < 0) return false;
        if (mPid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const QByteArray fd = QByteArray::number(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        bool ok = false;
        number.toInt(&ok);
        if (ok) mDisplay = ':' + number;
        return ok;
    }
    ~OwnXServer() {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    QByteArray display() const { return mDisplay; }

private:
    pid_t mPid = -1;
    QByteArray mDisplay;
};

// A connection to the X server that sees every top-level window being mapped.
class MapWatcher {
public:
    bool connect(const QByteArray& display) {
        mConn = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(mConn)) return false;
        mRoot = xcb_setup_roots_iterator(xcb_get_setup(mConn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t c = xcb_change_window_attributes_checked(mConn, mRoot, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t* e = xcb_request_check(mConn, c)) {
            std::free(e);
            return false;
        }
        mNetWmName = atom("_NET_WM_NAME");
        return true;
    }
    ~MapWatcher() {
        if (mConn) xcb_disconnect(mConn);
    }

    // Drops the events of earlier starts.
    void drain() {
        xcb_flush(mConn);
        while (xcb_generic_event_t* e = xcb_poll_for_event(mConn)) std::free(e);
    }

    // Waits until a top-level window named caption is mapped, or child ends, or the time runs
    // out. Returns the time of the mapping (NowNs). splashNs receives the time the splash was
    // mapped, when it was.
    std::optional<qint64> waitFor(const char* caption, pid_t child, qint64* splashNs) {
        const qint64 deadline = NowNs() + qint64(kWaitMs) * 1000000;
        const int fd = xcb_get_file_descriptor(mConn);
        while (NowNs() < deadline) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(mConn)) {
                const qint64 at = NowNs();
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
                std::free(e);
                if (!mapped) continue;
                if (namedOrHolds(w, caption, 2)) return at;
                if (splashNs && namedOrHolds(w, kSplashCaption, 2)) *splashNs = at;
            }
            if (xcb_connection_has_error(mConn)) return std::nullopt;
            if (waitpid(child, nullptr, WNOHANG) == child) return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
        }
        return std::nullopt;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            mConn, xcb_intern_atom(mConn, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    QByteArray property(xcb_window_t w, xcb_atom_t name) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(mConn, xcb_get_property(mConn, 0, w, name, XCB_ATOM_ANY, 0, 256), nullptr);
        QByteArray out;
        if (r)
            out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                             xcb_get_property_value_length(r));
        std::free(r);
        return out;
    }

    // The window is named caption, or (a window manager's frame) one of its children down to
    // depth levels is.
    bool namedOrHolds(xcb_window_t w, const char* caption, int depth) {
        QByteArray name = property(w, mNetWmName);
        if (name.isEmpty()) name = property(w, XCB_ATOM_WM_NAME);
        if (name == caption) return true;
        if (depth == 0) return false;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(mConn, xcb_query_tree(mConn, w), nullptr);
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        bool found = false;
        for (int k = 0; k < xcb_query_tree_children_length(tree) && !found; ++k)
            found = namedOrHolds(children[k], caption, depth - 1);
        std::free(tree);
        return found;
    }

    xcb_connection_t* mConn = nullptr;
    xcb_window_t mRoot = 0;
    xcb_atom_t mNetWmName = XCB_ATOM_NONE;
};

// The processor time the process has used (user and system, in clock ticks), or -1.
long long CpuTicks(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray all = f.readAll();
    // The fields after the command's closing parenthesis, from field 3 (the state) on.
    const QList<QByteArray> fields = all.mid(all.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();  // utime, stime: fields 14 and 15
}

// Waits until the process has used no processor time for 300 ms (at most 10 s).
void WaitUntilIdle(pid_t pid) {
    long long last = CpuTicks(pid);
    int still = 0;
    for (int k = 0; k < 100 && still < 3; ++k) {
        usleep(100000);
        const long long now = CpuTicks(pid);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

struct Memory {
    long rssKb = -1;
    long hwmKb = -1;
};

struct Start {
    bool ok = false;
    double splashMs = -1;
    double mainMs = -1;
    Memory memory;
};

class Bench {
public:
    Bench(QByteArray display, QString work) : mDisplay(std::move(display)), mWork(std::move(work)) {}

    // One start on a fresh copy of the program directory source; with settle, the memory is
    // read once the program is idle.
    Start run(QByteArray program, const QString& source, MapWatcher& watcher, bool settle) {
        Start out;
        const QString dir = mWork + QStringLiteral("/run%1").arg(++mRuns);
        if (!copyDirectory(source, dir)) return out;
        const QByteArray dataDir = QFile::encodeName(dir);
        const QByteArray log = QFile::encodeName(dir + QStringLiteral("/../run.log"));
        std::vector<QByteArray> env;
        for (char** e = environ; *e; ++e) {
            const QByteArray v(*e);
            if (!v.startsWith("DISPLAY=") && !v.startsWith("QT_QPA_PLATFORM=") && !v.startsWith("LEXIVORN_"))
                env.push_back(v);
        }
        env.push_back("DISPLAY=" + mDisplay);
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("LEXIVORN_DATA_DIR=" + dataDir);
        std::vector<char*> envp;
        for (QByteArray& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        char* argv[] = {program.data(), nullptr};

        watcher.drain();
        const qint64 t0 = NowNs();
        const pid_t pid = fork();
        if (pid < 0) return out;
        if (pid == 0) {
            const int fd = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            execve(argv[0], argv, envp.data());
            _exit(127);
        }
        qint64 splash = -1;
        const std::optional<qint64> mapped = watcher.waitFor(kMainCaption, pid, &splash);
        if (mapped) {
            out.ok = true;
            out.mainMs = lexibench::Ms(*mapped - t0);
            if (splash > 0) out.splashMs = lexibench::Ms(splash - t0);
            if (settle) {
                WaitUntilIdle(pid);
                out.memory = {lexibench::StatusKb(QString::number(pid), "VmRSS"),
                              lexibench::StatusKb(QString::number(pid), "VmHWM")};
            }
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!out.ok) {
            QFile f(QFile::decodeName(log));
            f.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "lexi_startbench: no main window from %s; its output:\n%s\n",
                         program.constData(), f.readAll().right(2000).constData());
        }
        QDir(dir).removeRecursively();
        return out;
    }

private:
    static bool copyDirectory(const QString& from, const QString& to) {
        if (!QDir().mkpath(to)) return false;
        for (const QString& name : QDir(from).entryList(QDir::Files))
            if (!QFile::copy(from + u'/' + name, to + u'/' + name)) return false;
        return true;
    }

    QByteArray mDisplay;
    QString mWork;
    int mRuns = 0;
};

void Row(const char* what, const QString& a, const QString& b, const QString& note = {}) {
    std::printf("  %-36s %12s %12s  %s\n", what, qPrintable(a), qPrintable(b), qPrintable(note));
}

QString Num(double v, int decimals, const char* unit) {
    return QString::number(v, 'f', decimals) + QLatin1Char(' ') + QLatin1String(unit);
}

QString Mb(long kb) { return kb < 0 ? QStringLiteral("n/a") : Num(double(kb) / 1024.0, 1, "MB"); }

const char* Met(bool met) { return met ? "met" : "NOT met"; }

// The figures of one program.
struct Measured {
    explicit Measured(QByteArray path) : program(std::move(path)) {}
    QByteArray program;
    std::vector<double> shippedMs, largeMs, shippedSplash, largeSplash;
    Start shippedMemory, largeMemory;
};

void Report(const Measured& m, int runs, qint64 fileBytes) {
    std::printf("\n  program: %s\n", m.program.constData());
    const Figures a = Summarise(m.shippedMs), b = Summarise(m.largeMs);
    Row("exec to the main window mapped", QStringLiteral("best"), QStringLiteral("median"));
    Row("default glossary", Num(a.best, 1, "ms"), Num(a.median, 1, "ms"),
        QStringLiteral("%1 runs").arg(runs));
    Row("32,767 items", Num(b.best, 1, "ms"), Num(b.median, 1, "ms"),
        QStringLiteral("target: median at most %1 ms: %2").arg(kTargetMs).arg(Met(b.median <= kTargetMs)));
    const double bestRatio = b.best / a.best, medianRatio = b.median / a.median;
    Row("ratio 32,767 items / default", Num(bestRatio, 2, "x"), Num(medianRatio, 2, "x"),
        QStringLiteral("target: at most %1 x: %2")
            .arg(kTargetRatio)
            .arg(Met(bestRatio <= kTargetRatio && medianRatio <= kTargetRatio)));
    if (!m.shippedSplash.empty() && !m.largeSplash.empty()) {
        const Figures sa = Summarise(m.shippedSplash), sb = Summarise(m.largeSplash);
        Row("  splash mapped, default", Num(sa.best, 1, "ms"), Num(sa.median, 1, "ms"),
            QStringLiteral("for reference"));
        Row("  splash mapped, 32,767 items", Num(sb.best, 1, "ms"), Num(sb.median, 1, "ms"));
    }
    Row("resident memory once shown", QStringLiteral("VmRSS"), QStringLiteral("VmHWM"),
        QStringLiteral("peak"));
    const Memory& ms = m.shippedMemory.memory;
    const Memory& ml = m.largeMemory.memory;
    Row("default glossary", Mb(ms.rssKb), Mb(ms.hwmKb));
    Row("32,767 items", Mb(ml.rssKb), Mb(ml.hwmKb));
    const long steady = ml.rssKb - ms.rssKb, peak = ml.hwmKb - ms.hwmKb;
    Row("above the default glossary", Mb(steady), Mb(peak));
    const double steadyRatio = double(steady) * 1024 / double(fileBytes);
    const double peakRatio = double(peak) * 1024 / double(fileBytes);
    Row("ratio to the file's size", Num(steadyRatio, 2, "x"), Num(peakRatio, 2, "x"),
        QStringLiteral("target: at most %1 x steady, %2 x peak: %3")
            .arg(kTargetSteady)
            .arg(kTargetPeak)
            .arg(Met(steadyRatio <= kTargetSteady && peakRatio <= kTargetPeak)));
}

int Usage() {
    std::fprintf(stderr,
                 "usage: lexi_startbench [--runs N] [--display :N] [--program PATH] [--compare PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = kDefaultRuns;
    QByteArray display;
    QByteArray program = LEXI_STARTBENCH_PROGRAM;
    QByteArray compared;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype k = 0; k < args.size(); ++k) {
        const QString& a = args[k];
        if (k + 1 >= args.size()) return Usage();
        const QString value = args[++k];
        if (a == QStringLiteral("--runs")) {
            bool ok = false;
            runs = value.toInt(&ok);
            if (!ok || runs < 1) return Usage();
        } else if (a == QStringLiteral("--display")) {
            display = value.toLocal8Bit();
        } else if (a == QStringLiteral("--program")) {
            program = QFile::encodeName(QFileInfo(value).absoluteFilePath());
        } else if (a == QStringLiteral("--compare")) {
            compared = QFile::encodeName(QFileInfo(value).absoluteFilePath());
        } else {
            return Usage();
        }
    }
    for (const QByteArray& p : {program, compared})
        if (!p.isEmpty() && access(p.constData(), X_OK) != 0) {
            std::fprintf(stderr, "lexi_startbench: no program %s\n", p.constData());
            return 1;
        }
    QTemporaryDir tmp;
    if (!tmp.isValid()) return 1;

    // The two program directories: the shipped files, and the same with the generated
    // glossary as the default glossary's data file.
    const QString shipped = tmp.path() + QStringLiteral("/default");
    const QString large = tmp.path() + QStringLiteral("/large");
    QDir().mkpath(shipped);
    QDir().mkpath(large);
    for (const char* name : kShippedFiles) {
        const QString from = QStringLiteral(LEXI_STARTBENCH_DATA "/") + QLatin1String(name);
        if (!QFile::copy(from, shipped + u'/' + QLatin1String(name)) ||
            !QFile::copy(from, large + u'/' + QLatin1String(name))) {
            std::fprintf(stderr, "lexi_startbench: cannot copy %s\n", qPrintable(from));
            return 1;
        }
    }
    const QByteArray bytes = lexibench::MakeGlossary(lexibench::kDefaultItems, lexibench::kDefaultSeed);
    {
        QFile::remove(large + QStringLiteral("/KORMATEX.TXT"));
        QFile f(large + QStringLiteral("/KORMATEX.TXT"));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
    }
    const qint64 shippedBytes = QFileInfo(shipped + QStringLiteral("/KORMATEX.TXT")).size();

    OwnXServer own;
    if (display.isEmpty()) {
        if (!own.start()) {
            std::fprintf(stderr, "lexi_startbench: could not start Xvfb (apt-get install xvfb)\n");
            return 1;
        }
        display = own.display();
    }
    MapWatcher watcher;
    if (!watcher.connect(display)) {
        std::fprintf(stderr, "lexi_startbench: cannot watch the X server %s\n", display.constData());
        return 1;
    }
    Bench bench(display, tmp.path());
    std::vector<Measured> programs{Measured(program)};
    if (!compared.isEmpty()) programs.emplace_back(compared);

    // The starts take turns: each glossary, each program, so that what else the machine does
    // weighs on all of them alike.
    bool allOk = true;
    for (int k = 0; k < kWarmUps + runs && allOk; ++k)
        for (const bool isLarge : {false, true})
            for (Measured& m : programs) {
                const Start s = bench.run(m.program, isLarge ? large : shipped, watcher, false);
                allOk = allOk && s.ok;
                if (k < kWarmUps) continue;
                (isLarge ? m.largeMs : m.shippedMs).push_back(s.mainMs);
                if (s.splashMs >= 0) (isLarge ? m.largeSplash : m.shippedSplash).push_back(s.splashMs);
            }
    for (Measured& m : programs) {
        if (!allOk) break;
        m.shippedMemory = bench.run(m.program, shipped, watcher, true);
        m.largeMemory = bench.run(m.program, large, watcher, true);
        allOk = m.shippedMemory.ok && m.largeMemory.ok;
    }
    if (!allOk) return 1;

    std::printf(
        "  display: %s%s\n", display.constData(),
        own.display().isEmpty() ? "" : " (an Xvfb of the bench's own, 1280x1024x24, no window manager)");
    std::printf("  default glossary: the shipped KORMATEX.TXT, %lld bytes\n",
                static_cast<long long>(shippedBytes));
    std::printf("  large glossary:   generated, %d items, seed %llu, %lld bytes, as KORMATEX.TXT\n",
                lexibench::kDefaultItems, static_cast<unsigned long long>(lexibench::kDefaultSeed),
                static_cast<long long>(bytes.size()));
    for (const Measured& m : programs) Report(m, runs, bytes.size());
    return 0;
}
