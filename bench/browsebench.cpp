// lexi_browsebench: the bookmark work of the main window on a large glossary. A glossary of
// 32,767 items is generated in a temporary program directory and opened in the real main
// window (offscreen unless QT_QPA_PLATFORM says otherwise); 1,000 rows spread over the list
// are bookmarked. Measured: one timer tick's bookmark refresh with a repaint due (markers,
// buttons, menu, a withdrawn bookmarked-terms window compared with the bookmarks), the
// markers' painting, and Gather filling the bookmarked-terms window.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/program.h"
#include "browser/lexibind.h"
#include "browser/lexivorn.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/recovery.h"
#include "core/startup.h"
#include "core/state.h"
#include "editing/lexiedit.h"
#include "glossarygen.h"
#include "ui/qtplatform.h"
#include "ui/sortedlistview.h"
#include "windowdriver.h"

namespace {

using lexibench::TimedAccept;

constexpr int kBookmarks = 1000;
constexpr int kTicks = 2000;
constexpr int kGathers = 10;
constexpr int kEdits = 5;
// Accepts of each kind timed; one delete and one compose before them are not, since the first
// Accept of an editing session also creates its journal file.
constexpr int kAccepts = 21;
constexpr int kComposesInARow = 50;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    lexi::KeepLargeBlocksApart();  // as the program starts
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
        w.showCurrentTerm();
        w.markButtonPressed(2);
    }
    if (int(lexi::gBookmarks.size()) - 1 != kBookmarks) return 1;

    // Gather: the window is loaded and filled (fillGathered) as Gather does before showing it.
    std::vector<double> gather;
    for (int k = 0; k < kGathers; ++k) {
        QElapsedTimer t;
        t.start();
        auto* bind = new lexi::LexiBind(&w);
        gather.push_back(t.nsecsElapsed() / 1e6);
        delete bind;
    }

    // The program has painted its window long before the first tick; so has the bench.
    w.refreshBookmarks();
    w.picMarkers->repaint();
    // Ticks with a repaint due: the displayed row is the selected one.
    std::vector<double> tick, paint, both;
    for (int k = 0; k < kTicks; ++k) {
        w.listTerms->setTopRow((k * 37) % rows);
        QElapsedTimer t;
        t.start();
        w.refreshBookmarks();
        tick.push_back(t.nsecsElapsed() / 1e3);
        t.restart();
        w.picMarkers->repaint();
        paint.push_back(t.nsecsElapsed() / 1e3);
        both.push_back(tick.back() + paint.back());
    }
    // Editing: the glossary loaded anew, edit mode entered, every question answered Yes.
    lexibench::YesPlatform yes;
    lexi::SetPlatform(&yes);
    std::vector<double> loadMs, rebuildMs;
    for (int k = 0; k < kEdits; ++k) {
        QElapsedTimer t;
        t.start();
        lexi::LoadGlossary();
        loadMs.push_back(t.nsecsElapsed() / 1e6);
    }
    w.glosEdit();
    for (int k = 0; k < kEdits; ++k) {
        QElapsedTimer t;
        t.start();
        lexi::RebuildLists(lexi::OnRebuild::KeepEditor);
        rebuildMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> revise, compose, remove;
    const int editRows = lexi::Lists().listTerms.count();
    w.listTerms->setSelectedRow(editRows / 2);
    w.showCurrentTerm();
    TimedAccept(w, 2, [](lexi::LexiEdit*) {});
    TimedAccept(w, 1, [](lexi::LexiEdit* e) {
        e->txtTerm->setText(QStringLiteral("BENCH TERM WARM-UP"));
        e->txtDefine->setPlainText(QStringLiteral("A term composed by the benchmark."));
    });
    for (int k = 0; k < kAccepts; ++k) {
        w.listTerms->setSelectedRow((k + 1) * editRows / (kAccepts + 2));
        w.showCurrentTerm();
        // The glossary is full: a delete makes room for the compose.
        remove.push_back(TimedAccept(w, 2, [](lexi::LexiEdit*) {}));
        compose.push_back(TimedAccept(w, 1, [k](lexi::LexiEdit* e) {
            e->txtTerm->setText(QStringLiteral("BENCH TERM %1").arg(k));
            e->txtDefine->setPlainText(QStringLiteral("A term composed by the benchmark."));
        }));
        revise.push_back(TimedAccept(w, 0, [k](lexi::LexiEdit* e) {
            e->txtDefine->setPlainText(e->txtDefine->toPlainText() + QStringLiteral(" Revised %1.").arg(k));
        }));
    }
    // The same revises with no journal kept, for what the journal's append and sync add.
    std::vector<double> reviseUnjournaled;
    lexi::DropJournalWriter();
    for (int k = 0; k < kEdits; ++k) {
        w.listTerms->setSelectedRow((k + 1) * editRows / (kEdits + 2));
        w.showCurrentTerm();
        reviseUnjournaled.push_back(TimedAccept(w, 0, [k](lexi::LexiEdit* e) {
            e->txtDefine->setPlainText(e->txtDefine->toPlainText() + QStringLiteral(" Again %1.").arg(k));
        }));
    }
    // The glossary is full (32,767 items, as many as it can hold): fifty deletes in a row make
    // room for the fifty composes in a row.
    auto inARow = [&w](int button, const std::function<void(lexi::LexiEdit*, int)>& fill, int* accepted) {
        QElapsedTimer t;
        t.start();
        *accepted = 0;
        for (int k = 0; k < kComposesInARow; ++k)
            *accepted += TimedAccept(w, button, [&fill, k](lexi::LexiEdit* e) { fill(e, k); }) >= 0;
        return t.nsecsElapsed() / 1e6;
    };
    int deletesOk = 0, composesOk = 0;
    const double deletesMs = inARow(
        2, [](lexi::LexiEdit*, int) {}, &deletesOk);
    const double rowMs = inARow(
        1,
        [](lexi::LexiEdit* e, int k) {
            e->txtTerm->setText(QStringLiteral("ROW TERM %1").arg(k));
            e->txtDefine->setPlainText(QStringLiteral("One of fifty terms composed in a row."));
        },
        &composesOk);
    const int itemsAfter = int(lexi::gItems.size()) - 1;
    const bool allOpened = std::find(revise.begin(), revise.end(), -1.0) == revise.end() &&
                           std::find(compose.begin(), compose.end(), -1.0) == compose.end() &&
                           std::find(remove.begin(), remove.end(), -1.0) == remove.end() &&
                           deletesOk == kComposesInARow && composesOk == kComposesInARow;

    std::printf("lexi_browsebench: %d items, %d rows, %d bookmarks\n", lexibench::kDefaultItems, rows,
                kBookmarks);
    auto row = [](const char* what, const std::vector<double>& v, const char* unit) {
        std::printf("| %s | %.1f %s | %.1f %s | %.1f %s |\n", what, Percentile(v, 0.5), unit,
                    Percentile(v, 0.99), unit, *std::max_element(v.begin(), v.end()), unit);
    };
    std::printf("| what | median | 99th percentile | worst |\n|---|---|---|---|\n");
    row("timer tick: bookmark refresh", tick, "us");
    row("timer tick: marker painting", paint, "us");
    row("timer tick: both", both, "us");
    row("Gather: load and fill LexiBind", gather, "ms");
    row("LoadGlossary (for the ratio)", loadMs, "ms");
    row("RebuildLists", rebuildMs, "ms");
    row("Accept of a revise, to the redisplayed term", revise, "ms");
    row("Accept of a revise, no journal kept", reviseUnjournaled, "ms");
    row("Accept of a compose, to the redisplayed term", compose, "ms");
    row("Accept of a delete, to the redisplayed term", remove, "ms");
    std::printf("| %d deletes in a row | %.0f ms in all | %.1f ms each | %d accepted |\n", kComposesInARow,
                deletesMs, deletesMs / kComposesInARow, deletesOk);
    std::printf("| %d composes in a row | %.0f ms in all | %.1f ms each | %d accepted, %d items after |\n",
                kComposesInARow, rowMs, rowMs / kComposesInARow, composesOk, itemsAfter);
    std::printf("(slowest tick: number %d of %d)\n",
                int(std::max_element(both.begin(), both.end()) - both.begin()) + 1, kTicks);
    std::fflush(stdout);
    if (!allOpened) std::fprintf(stderr, "lexi_browsebench: an edit was refused\n");
    std::_Exit(allOpened ? 0 : 1);  // the window's closing would save settings into the temporary directory
}
