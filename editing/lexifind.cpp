#include "lexifind.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSyntaxHighlighter>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/ports.h"
#include "core/state.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace lexi {

// The words found, marked in the definition's layout only: the text, and what printing or
// copying takes from it, stays as it is.
class FindHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;
    void setWords(const QStringList& words) {
        if (words == mWords) return;
        mWords = words;
        rehighlight();
    }

protected:
    void highlightBlock(const QString& text) override {
        if (mWords.isEmpty()) return;
        QTextCharFormat marked;
        marked.setBackground(ui::FromColorValue(ui::kYellow));
        marked.setForeground(ui::FromColorValue(ui::kBlue));
        for (const WordHit& h : FindWordHits(text, mWords)) setFormat(int(h.start), int(h.length), marked);
    }

private:
    QStringList mWords;
};

LexiFind::LexiFind(QPlainTextEdit* definition, QWidget* parent)
    : QDialog(parent), mGlossary(gCurGlos), mDefinition(definition) {
    setObjectName(QStringLiteral("LexiFind"));
    setWindowTitle(QStringLiteral(" FIND IN DEFINITIONS"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    const QFont bold = ui::SansFont(8.25, true);
    auto* layout = new QVBoxLayout(this);
    lblWords = new QLabel(QStringLiteral("&Words:"), this);
    lblWords->setFont(bold);
    txtWords = new QLineEdit(this);
    txtWords->setObjectName(QStringLiteral("txtWords"));
    txtWords->setFont(bold);
    lblWords->setBuddy(txtWords);
    listFound = new QTreeView(this);
    listFound->setObjectName(QStringLiteral("listFound"));
    listFound->setModel(&mModel);
    listFound->setRootIsDecorated(false);
    listFound->setUniformRowHeights(true);
    listFound->setHeaderHidden(true);
    listFound->setSelectionMode(QAbstractItemView::SingleSelection);
    listFound->setSelectionBehavior(QAbstractItemView::SelectRows);
    listFound->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listFound->setAllColumnsShowFocus(true);
    listFound->setFocusPolicy(Qt::ClickFocus);
    listFound->header()->setStretchLastSection(true);
    listFound->setColumnWidth(0, ui::Tw(3000));
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    layout->addWidget(lblWords);
    layout->addWidget(txtWords);
    layout->addWidget(listFound, 1);
    layout->addWidget(lblFound);
    resize(ui::Tw(8400), ui::Tw(4200));

    txtWords->installEventFilter(this);
    listFound->installEventFilter(this);
    connect(txtWords, &QLineEdit::textChanged, this, &LexiFind::search);
    // A click shows the item; the box keeps the focus, so that typing goes on searching.
    connect(listFound, &QTreeView::clicked, this, [this](const QModelIndex& i) { showRow(i.row()); });
    connect(listFound, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { showRow(i.row()); });
}

LexiFind::~LexiFind() {
    delete mHighlighter.data();
    txtWords->disconnect(this);
    listFound->disconnect(this);
}

void LexiFind::refresh() {
    mIndex.reset();
    if (isVisible()) {
        mIndex = std::make_unique<BackgroundFindIndex>(SnapshotItems(gItems));
        search();
        return;
    }
    // The rows listed name items that are no longer there.
    mModel.setResults(FindResults{});
    lblFound->clear();
    mSearchWhenShown = true;
}

const FindIndex& LexiFind::index() {
    if (!mIndex) mIndex = std::make_unique<BackgroundFindIndex>(SnapshotItems(gItems));
    return mIndex->index();
}

void LexiFind::search() {
    mSearchWhenShown = false;
    const QStringList words = FindWords(txtWords->text());
    FindResults found;
    if (!words.isEmpty())
        found = index().search(words, gItems, kListed);
    else
        found.words = words;
    mModel.setResults(std::move(found));
    lblFound->setText(FoundCountText(mModel.results()));
    if (mModel.rowCount() > 0) listFound->setCurrentIndex(mModel.index(0, 0));
    if (mHighlighter) mHighlighter->setWords(words);
}

void LexiFind::showRow(int row) {
    const int item = mModel.item(row);
    txtWords->setFocus();
    if (item < 1 || item >= gItems.size()) return;
    listFound->setCurrentIndex(mModel.index(row, 0));
    if (TermSelection* terms = termSelection()) {
        terms->selectTermRow(gItems[item].row);
        terms->showCurrentTerm();
    }
    // Showing the item may have made the main window active (a platform activates the window
    // whose controls change); the next search is typed here.
    if (isVisible() && !isActiveWindow()) activateWindow();
}

bool LexiFind::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == txtWords || watched == listFound)) {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                showRow(listFound->currentIndex().isValid() ? listFound->currentIndex().row() : 0);
                return true;
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_PageDown:
            case Qt::Key_PageUp:
                if (watched == txtWords) {
                    // The box keeps the focus; the list moves as if it had it.
                    QKeyEvent copy(k->type(), k->key(), Qt::NoModifier);
                    QCoreApplication::sendEvent(listFound, &copy);
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LexiFind::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Built while the window is drawn and the first word typed.
    if (!mIndex) mIndex = std::make_unique<BackgroundFindIndex>(SnapshotItems(gItems));
    if (mSearchWhenShown) search();
    if (!mPlaced) {
        mPlaced = true;
        placeBeside();
    }
    if (mDefinition && !mHighlighter) {
        mHighlighter = new FindHighlighter(mDefinition->document());
        mHighlighter->setWords(FindWords(txtWords->text()));
    }
    txtWords->selectAll();
    txtWords->setFocus();
}

void LexiFind::placeBeside() {
    // Beside the main window, on the side with more room, so that the definition and its
    // highlighted words stay in view; over it when neither side has room enough.
    const QWidget* over = parentWidget();
    const QScreen* screen = over ? over->screen() : nullptr;
    if (!over || !screen) {
        ui::placeOver(this, over, {1, 3});
        return;
    }
    const QRect free = screen->availableGeometry();
    const QRect main = over->frameGeometry();
    const int frame = frameGeometry().width() - width();
    const int right = free.right() - main.right() - frame, left = main.left() - free.left() - frame;
    const int room = std::max(right, left);
    if (room < ui::Tw(4800)) {
        ui::placeOver(this, over, {1, 3});
        return;
    }
    resize(std::min(width(), room), std::max(height(), over->height()));
    move(right >= left ? main.right() + 1 : main.left() - frameGeometry().width(), main.top());
}

void LexiFind::hideEvent(QHideEvent* e) {
    // The definition is shown plain again, and the index goes (a build under way is waited for).
    delete mHighlighter.data();
    mIndex.reset();
    QDialog::hideEvent(e);
}

}  // namespace lexi
