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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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

    // Ticks with a repaint due: the displayed row is the selected one.
    std::vector<double> tick, paint;
    for (int k = 0; k < kTicks; ++k) {
        w.listTerms->setTopRow((k * 37) % rows);
        QElapsedTimer t;
        t.start();
        w.RefreshBookmarks();
        tick.push_back(t.nsecsElapsed() / 1e3);
        t.restart();
        w.picMarkers->repaint();
        paint.push_back(t.nsecsElapsed() / 1e3);
    }
    std::printf("lexi_browsebench: %d items, %d rows, %d bookmarks\n", lexibench::kDefaultItems, rows,
                kBookmarks);
    std::printf("| what | median | worst |\n|---|---|---|\n");
    std::printf("| timer tick, bookmark refresh | %.1f us | %.1f us |\n", Median(tick),
                *std::max_element(tick.begin(), tick.end()));
    std::printf("| marker painting | %.1f us | %.1f us |\n", Median(paint),
                *std::max_element(paint.begin(), paint.end()));
    std::printf("| Gather: load and fill LexiBind | %.1f ms | %.1f ms |\n", Median(gather),
                *std::max_element(gather.begin(), gather.end()));
    std::fflush(stdout);
    std::_Exit(0);  // the window's closing would save settings into the temporary directory
}
