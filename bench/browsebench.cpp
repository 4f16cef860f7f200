// lexi_browsebench: the bookmark work of the main window on a large glossary. A glossary of
// 32,767 items is generated in a temporary program directory and opened in the real main
// window (offscreen unless QT_QPA_PLATFORM says otherwise); 1,000 rows spread over the list
// are bookmarked. Measured: one timer tick's bookmark refresh with a repaint due (markers,
// buttons, menu, a withdrawn bookmarked-terms window compared with the bookmarks), the
// markers' painting, and Gather filling the bookmarked-terms window.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "browser/lexibind.h"
#include "browser/lexivorn.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/startup.h"
#include "core/state.h"
#include "glossarygen.h"
#include "ui/qtplatform.h"
#include "ui/sortedlistview.h"

namespace {

constexpr int kBookmarks = 1000;
constexpr int kTicks = 2000;
constexpr int kGathers = 10;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lexi::ui::QtPlatform platform;
    lexi::SetPlatform(&platform);
    QTemporaryDir dir;
    {
        QFile f(dir.path() + QStringLiteral("/KORMATEX.TXT"));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(lexibench::MakeGlossary(lexibench::kDefaultItems, lexibench::kDefaultSeed)) < 0)
            return 1;
    }
    lexi::PrepareStart(dir.path() + QStringLiteral("/"), QString());
    lexi::LexiVorn w;
    w.show();
    w.activateWindow();
    app.processEvents();

    const int rows = lexi::Lists().listTerms.count();
    for (int k = 0; k < kBookmarks; ++k) {
        w.listTerms->setSelectedRow(int(qint64(k) * rows / kBookmarks));
        w.ShowCurrentTerm();
        w.MarkButtonPressed(2);
    }
    if (int(lexi::gBookmarks.size()) - 1 != kBookmarks) return 1;

    // Gather: the window is loaded and filled (FillGathered) as Gather does before showing it.
    std::vector<double> gather;
    for (int k = 0; k < kGathers; ++k) {
        QElapsedTimer t;
        t.start();
        auto* bind = new lexi::LexiBind(&w);
        gather.push_back(t.nsecsElapsed() / 1e6);
        delete bind;
    }

    // The program has painted its window long before the first tick; so has the bench.
    w.RefreshBookmarks();
    w.picMarkers->repaint();
    // Ticks with a repaint due: the displayed row is the selected one.
    std::vector<double> tick, paint, both;
    for (int k = 0; k < kTicks; ++k) {
        w.listTerms->setTopRow((k * 37) % rows);
        QElapsedTimer t;
        t.start();
        w.RefreshBookmarks();
        tick.push_back(t.nsecsElapsed() / 1e3);
        t.restart();
        w.picMarkers->repaint();
        paint.push_back(t.nsecsElapsed() / 1e3);
        both.push_back(tick.back() + paint.back());
    }
    std::printf("lexi_browsebench: %d items, %d rows, %d bookmarks\n", lexibench::kDefaultItems, rows,
                kBookmarks);
    auto row = [](const char* what, const std::vector<double>& v, const char* unit) {
        std::printf("| %s | %.1f %s | %.1f %s | %.1f %s |\n", what, Percentile(v, 0.5), unit, Percentile(v, 0.99), unit,
                    *std::max_element(v.begin(), v.end()), unit);
    };
    std::printf("| what | median | 99th percentile | worst |\n|---|---|---|---|\n");
    row("timer tick: bookmark refresh", tick, "us");
    row("timer tick: marker painting", paint, "us");
    row("timer tick: both", both, "us");
    row("Gather: load and fill LexiBind", gather, "ms");
    std::printf("(slowest tick: number %d of %d)\n", int(std::max_element(both.begin(), both.end()) - both.begin()) + 1, kTicks);
    std::fflush(stdout);
    std::_Exit(0);  // the window's closing would save settings into the temporary directory
}
