// The main window's layout, the load of its first glossary, the activation work, the keys it
// claims, the timer, closing and the end on a signal.

#include "lexivorn.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>

#include "core/files.h"
#include "core/ini.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/prefs.h"
#include "core/writer.h"
#include "management/lexiback.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/sortedlistview.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;
using ui::TwRect;

namespace {
constexpr int kClientWidth = 8655;
constexpr int kClientHeight = 6465;

QPushButton* MakeButton(QWidget* parent, const QString& caption, QRect r, const QFont& font) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(r);
    b->setFont(font);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* MakeBox(QWidget* parent, QRect r, const QFont& font) {
    auto* t = new QLineEdit(parent);
    t->setGeometry(r);
    t->setFont(font);
    return t;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, QRect r, const QFont& font) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(r);
    l->setFont(font);
    return l;
}

// The copy key in a text box that has a selection copies it: the key keeps its universal
// meaning where there is something to copy, and is the menu's "Clear all bookmarks." only
// elsewhere. Copies and answers true in that case.
bool CopySelection(QObject* focused, const QKeyEvent* k, bool copy) {
    if (!k->matches(QKeySequence::Copy)) return false;
    if (auto* line = qobject_cast<QLineEdit*>(focused);
        line && line->hasSelectedText() && line->echoMode() == QLineEdit::Normal) {
        if (copy) line->copy();
        return true;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(focused); text && text->textCursor().hasSelection()) {
        if (copy) text->copy();
        return true;
    }
    return false;
}
}  // namespace

LexiVorn::LexiVorn() {
    setObjectName(QStringLiteral("LexiVorn"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(ui::SerifFont(9.75, true));  // the window's own font: the bookmark markers
    buildControls();
    buildMenus();
    connectSearch();
    connectFKeys();
    connectBookmarks();
    connect(cmdPrint, &QPushButton::clicked, this, &LexiVorn::onPrintTerm);
    prepareReaderAids();
    Timer1.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, &LexiVorn::timerTick);
    SetMainWindow(this);
    loadWindow();
}

LexiVorn::~LexiVorn() {
    qApp->removeEventFilter(this);
    Timer1.stop();
    // The children outlive this destructor's body, when the object is no longer a LexiVorn:
    // destroying them moves the focus and would call the handlers bound to this window.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        child->blockSignals(true);
    }
    closeHelpWindow();
    closeFindWindow();
    closeBindWindow();
    delete mPref.data();
    if (termSelection() == this) SetMainWindow(nullptr);  // unless another window took over
}

void LexiVorn::buildControls() {
    mClient = new QWidget(this);
    mClient->setFixedSize(Tw(kClientWidth), Tw(kClientHeight));
    setCentralWidget(mClient);
    QWidget* c = mClient;
    const QFont bold = ui::SansFont(8.25, true);
    const QFont regular = ui::SansFont(8.25, false);

    lblSearchTerm = MakeLabel(c, QStringLiteral("&Terminology:"), TwRect(420, 60, 2175, 255), bold);
    picSearchTerm = new QFrame(c);
    picSearchTerm->setGeometry(TwRect(420, 300, 2175, 315));
    picSearchTerm->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtSearchTerm = MakeBox(picSearchTerm, TwRect(60, 30, 2115, 255), bold);
    txtSearchTerm->setFrame(false);
    lblSearchTerm->setBuddy(txtSearchTerm);

    lblBookmarks = MakeLabel(c, QStringLiteral("----------------------- Bookmarks ----------------------"),
                             TwRect(2760, 60, 3825, 225), bold);
    lblBookmarks->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const std::array<QString, 4> marks{QStringLiteral("&Back"), QStringLiteral("&Forward"),
                                       QStringLiteral("&Mark"), QStringLiteral("&Gather")};
    for (int k = 0; k < 4; ++k) {
        cmdMark[k] = MakeButton(c, marks[k], TwRect(2760 + 990 * k, 300, 855, 315), bold);
        cmdMark[k]->setEnabled(false);
    }

    lblSearchAcronym = MakeLabel(c, QStringLiteral("&Acronyms:"), TwRect(6780, 60, 1455, 255), bold);
    picSearchAcronym = new QFrame(c);
    picSearchAcronym->setGeometry(TwRect(6780, 300, 1455, 315));
    picSearchAcronym->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtSearchAcronym = MakeBox(picSearchAcronym, TwRect(60, 30, 1365, 255), bold);
    txtSearchAcronym->setFrame(false);
    lblSearchAcronym->setBuddy(txtSearchAcronym);

    GlossaryLists& L = Lists();
    listTerms = new ui::SortedListView(c);
    listTerms->setGeometry(TwRect(420, 750, 6165, 1815));
    listTerms->setFont(bold);
    listTerms->setList(&L.listTerms);
    listAcronym = new ui::SortedListView(c);
    listAcronym->setGeometry(TwRect(6780, 780, 1455, 1815));
    listAcronym->setFont(bold);
    listAcronym->setList(&L.listAcronym);

    cmdHome = MakeButton(c, QStringLiteral("&Home"), TwRect(7110, 2790, 855, 315), bold);
    cmdHome->setEnabled(false);
    lblDefinition = MakeLabel(c, QStringLiteral(" lblDefinition"), TwRect(465, 3000, 6420, 255), bold);
    lblDefinition->setWordWrap(true);
    lblDefinition->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblDefinition->setTextFormat(Qt::PlainText);

    picDefinitions = new QFrame(c);
    picDefinitions->setGeometry(TwRect(420, 3240, 7815, 2235));
    picDefinitions->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtDefinition = new QPlainTextEdit(picDefinitions);
    txtDefinition->setGeometry(TwRect(75, 30, 7665, 2145));
    txtDefinition->setFont(bold);
    txtDefinition->setReadOnly(true);
    txtDefinition->setFrameStyle(QFrame::NoFrame);
    txtDefinition->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTemporary = MakeBox(picDefinitions, TwRect(45, 1890, 7455, 285), regular);
    txtTemporary->setReadOnly(true);
    txtTemporary->setFocusPolicy(Qt::NoFocus);
    txtTemporary->setFrame(false);

    cmdPrint = MakeButton(c, QStringLiteral("&Print"), TwRect(390, 5730, 1215, 495), bold);

    const QFont serifBold = ui::SerifFont(8.25, true);
    const QFont serif = ui::SerifFont(8.25, false);
    const std::array<QPoint, 4> keyAt{QPoint(1680, 5580), QPoint(1680, 6000), QPoint(4350, 5580),
                                      QPoint(4350, 6000)};
    const std::array<QRect, 4> boxAt{QRect(2070, 5610, 2235, 285), QRect(2070, 6030, 2235, 285),
                                     QRect(4740, 5610, 2205, 285), QRect(4740, 6030, 2205, 285)};
    for (int k = 0; k < 4; ++k) {
        cmdFKey[k] = MakeButton(c, QStringLiteral("F%1").arg(k + 1),
                                TwRect(keyAt[k].x(), keyAt[k].y(), 375, 345), serifBold);
        cmdFKey[k]->setVisible(false);
        cmdFKey[k]->setEnabled(false);
        const QRect& b = boxAt[k];
        txtFKey[k] = MakeBox(c, TwRect(b.x(), b.y(), b.width(), b.height()), serif);
        txtFKey[k]->setReadOnly(true);
        txtFKey[k]->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
        txtFKey[k]->setVisible(false);
    }
    // The instruction line spans the whole F-key area it stands in for, so that its text is
    // never clipped in the substitute fonts.
    lblInstruct = MakeLabel(c, QString(), TwRect(1680, 5580, 5265, 765), regular);
    lblInstruct->setWordWrap(true);
    lblInstruct->setAlignment(Qt::AlignCenter);
    lblInstruct->setVisible(false);
    cmdVar = MakeButton(c, QStringLiteral("&Quit"), TwRect(7020, 5730, 1215, 495), bold);
    connect(cmdVar, &QPushButton::clicked, this, &LexiVorn::onQuit);

    // The tab order.
    QWidget* order[] = {txtSearchTerm, listTerms,  txtSearchAcronym, listAcronym,   cmdHome,  cmdMark[0],
                        cmdMark[1],    cmdMark[2], cmdMark[3],       txtDefinition, cmdPrint, cmdFKey[0],
                        cmdFKey[1],    cmdFKey[2], cmdFKey[3],       cmdVar};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void LexiVorn::loadWindow() {
    static_assert(kHomeLeft == (kClientWidth - 855) / 2, "Home is centred in the client area");
    cmdHome->move(Tw(kHomeLeft), Tw(kHomeTop));
    picMarkers->setGeometry(Tw(kMarkersLeft), listTerms->y(), Tw(175), listTerms->height());

    // The window's colours, kept as the program's colour values.
    gFormForeColor = ui::kBlack;
    gFormBackColor = ui::kFace;
    gDefBackColor = ui::kBlue;
    ui::SetBackground(mClient, gFormBackColor);
    ui::SetForeground(mClient, gFormForeColor);
    for (QPushButton* b : mClient->findChildren<QPushButton*>()) b->setProperty("tag", b->text());
    for (QLineEdit* t : mClient->findChildren<QLineEdit*>()) {
        ui::SetBackground(t, t == txtSearchAcronym ? gFormBackColor : gDefBackColor);
        ui::SetForeground(t, t == txtSearchAcronym ? ui::kBlue : ui::kYellow);
    }
    ui::SetBackground(txtDefinition, gDefBackColor);
    ui::SetForeground(txtDefinition, ui::kYellow);
    for (ui::SortedListView* l : {listTerms, listAcronym})
        ui::SetListColours(l, gFormBackColor, gFormForeColor);
    for (QFrame* f : {picSearchTerm, picSearchAcronym}) ui::SetBackground(f, gFormBackColor);
    ui::SetBackground(picDefinitions, gDefBackColor);
    // The label's caption only names it: until a term is shown the heading is empty,
    // also when no glossary gets loaded at all.
    lblDefinition->clear();

    // The list handlers stay quiet until the first activation: the load fills the lists.
    gListsBusy = true;
    BuildGlossaryMenu();
    LoadGlossary();
    txtSearchAcronym->setMaxLength(gMaxAcronymLen);
    qApp->installEventFilter(this);
    showInstructionWhenAsked();
    fixSizeAndCentre();
    showStartTexts();
}

void LexiVorn::showInstructionWhenAsked() {
    if ((gPrefs[0][0] & 128) || (gPrefs[0][1] & 3) == 3) {
        lblInstruct->setVisible(true);
        ui::SetForeground(lblInstruct, ui::kBlue);
    }
}

void LexiVorn::fixSizeAndCentre() {
    adjustSize();
    setFixedSize(sizeHint());
    ui::placeOnScreen(this, QGuiApplication::primaryScreen(), {1, 2});
}

void LexiVorn::showStartTexts() {
    // The instruction line, the publisher in the temporary box, empty search boxes.
    lblInstruct->setText(gInstructionText);
    gTempText = QStringLiteral(" ") + gPublisherLine + QStringLiteral("  ") + gPublisherAddress;
    txtTemporary->setText(gTempText);
    txtTemporary->setCursorPosition(0);
    txtSearchTerm->clear();
    txtSearchAcronym->clear();
}

bool LexiVorn::event(QEvent* e) {
    // A window manager activates the main window again after every message box; only the
    // first activation and the one after a window of the program's own has closed count.
    if (e->type() == QEvent::WindowActivate && mBusyDepth == 0 &&
        (!mFirstActivationDone || mActivationPending)) {
        mActivationPending = false;
        onActivate();
    }
    return QMainWindow::event(e);
}

void LexiVorn::dialogClosed() {
    mActivationPending = true;
    if (isActiveWindow() && mBusyDepth == 0) {
        mActivationPending = false;
        onActivate();
    }
}

void LexiVorn::onActivate() {
    if (gEditMode || gPrefsOpen) return;
    // The "is loading" window closes itself when the main window first becomes active.
    const bool firstActivation = !mFirstActivationDone;
    if (!mFirstActivationDone) {
        mFirstActivationDone = true;
        // Deleted later: Qt is still delivering this activation to the window it replaces.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("LexiLdng")) {
                w->hide();
                w->deleteLater();
            }
    }
    gListsBusy = false;
    Timer1.start();
    platform().setBusyPointer(false);
    platform().processEvents();
    if (mnuBarGlosOpen[0]) mnuBarGlosOpen[0]->setEnabled(gDefaultDataExists);
    if (gCreateFirst) {
        // Asked at start-up to create a glossary because none was found: the wizard opens
        // once, after this activation has been delivered. Cancelled, it leaves an empty
        // window whose Glossary menu can still create one.
        if (firstActivation)
            QTimer::singleShot(0, this, [this] {
                if (gCreateFirst) openNewGlossaryWizard();
            });
        return;
    }
    showCurrentTerm();
}

// Key preview and the search boxes' focus, seen before the control that has the focus.
bool LexiVorn::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The menu shortcuts come before what a text box would do with the same keys
            // (Ctrl+A shows the about view, Ctrl+C clears the bookmarks unless there is a
            // selection to copy): the key is claimed here and goes to the menu item, or to the
            // copy, as the window previews the key press.
            auto* w = qobject_cast<QWidget*>(watched);
            auto* k = static_cast<QKeyEvent*>(event);
            if (w && w->window() == this &&
                (CopySelection(w, k, false) || menuShortcut(QKeySequence(k->keyCombination())))) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* w = qobject_cast<QWidget*>(watched);
            auto* k = static_cast<QKeyEvent*>(event);
            if (w && w->isWidgetType() && w->window() == this &&
                (CopySelection(w, k, true) || handleWindowKey(k)))
                return true;
            break;
        }
        case QEvent::Shortcut: {
            // A button's access key acts as a click does: the button takes the focus first, so
            // the box that had it is left (and emptied, and remembered for restoreFocus), and
            // the click runs at once, before the next key typed could go anywhere else.
            auto* b = qobject_cast<QPushButton*>(watched);
            if (b && b->window() == this && b->isEnabled() &&
                !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
                if (b->focusPolicy() & Qt::ClickFocus) b->setFocus(Qt::ShortcutFocusReason);
                b->click();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const bool in = event->type() == QEvent::FocusIn;
            if (watched == txtSearchTerm) onSearchBoxFocus(txtSearchTerm, picSearchTerm, in);
            if (watched == txtSearchAcronym) onSearchBoxFocus(txtSearchAcronym, picSearchAcronym, in);
            for (int k = 0; k < 4; ++k)
                if (watched == cmdFKey[k] || watched == txtFKey[k]) onFKeyFocus(k, in);
            break;
        }
        case QEvent::MouseButtonPress: {
            // Clicking the panel around a search box puts the focus into the box.
            if (watched == picSearchTerm && txtSearchTerm->isEnabled()) txtSearchTerm->setFocus();
            if (watched == picSearchAcronym && txtSearchAcronym->isEnabled()) txtSearchAcronym->setFocus();
            for (int k = 0; k < 4; ++k)
                if (watched == txtFKey[k] && cmdFKey[k]->isEnabled()) {
                    cmdFKey[k]->click();
                    return true;
                }
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool LexiVorn::handleWindowKey(QKeyEvent* e) {
    if (handleReaderKey(e)) return true;
    if (QAction* a = menuShortcut(QKeySequence(e->keyCombination()))) {
        a->trigger();
        return true;
    }
    switch (e->key()) {
        case Qt::Key_Home:
            if (cmdHome->isEnabled()) {
                cmdHome->click();
                return true;
            }
            return false;
        case Qt::Key_F1:
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F4: {
            // In edit mode the F-keys would name rows of the lists as they were before the
            // last rebuild: they do nothing.
            if (gEditMode) return false;
            const int k = e->key() - Qt::Key_F1;
            if (cmdFKey[k]->isEnabled()) {
                cmdFKey[k]->click();
                return true;
            }
            return false;
        }
        case Qt::Key_Escape:
            cmdVar->click();
            return true;
        default:
            return false;
    }
}

void LexiVorn::timerTick() {
    if (gPrefsOpen) return;
    if (!isActiveWindow()) return;
    refreshBookmarks();
    if (!txtTemporary->isHidden()) {
        if (gInstructTicks > 0) {
            if (gEditMode) {
                txtTemporary->setVisible(false);
                gInstructTicks = 0;
            } else if (gInstructTicks == mState.instructLimit) {
                ui::SetForeground(lblInstruct, gFormForeColor);
                txtTemporary->setVisible(false);
                gInstructTicks = 0;
                showFKeyButtons();
            } else {
                ++gInstructTicks;
            }
        } else {
            mState.instructLimit = (!lblInstruct->isHidden() && (gPrefs[0][1] & 3) == 0) ? 45 : 20;
            gInstructTicks = 1;
        }
    }
}

void LexiVorn::showInstructionLine() {
    ui::SetForeground(lblInstruct, gFormForeColor);
    lblInstruct->setFont(ui::SansFont(8.25, false));
    lblInstruct->setText(gInstructionText);
    lblInstruct->setVisible(true);
}

void LexiVorn::showFKeyButtons() {
    if (!cmdFKey[0]->isHidden()) return;
    // While the brief instructions are up (the strip is showing or counting down), the
    // F-key row waits for the count to end.
    if (!txtTemporary->isHidden() && (gPrefs[0][0] & 128)) return;
    if (!cmdFKey[0]->isEnabled()) return;
    lblInstruct->setVisible(false);
    for (int k = 0; k < 4; ++k) {
        cmdFKey[k]->setVisible(true);
        txtFKey[k]->setVisible(true);
        ui::SetBackground(txtFKey[k], gFormBackColor);
        ui::SetForeground(txtFKey[k], gFormForeColor);
    }
}

void LexiVorn::closeEvent(QCloseEvent* e) {
    // What is saved is the owner's preferences, not the temporary ones of edit mode.
    const PrefRow inForce = gPrefs[0];
    if (gEditMode) CopyPrefRow(0, 3);
    // Closing goes on whatever the answer, except after a save that failed: ending then would
    // lose the revisions the owner asked to keep. The owner can close again once the file can
    // be written, or answer No to let them go.
    if (!offerPendingRevisions()) {
        gPrefs[0] = inForce;
        resumeAfterFailedSave();
        e->ignore();
        return;
    }
    e->accept();
    unloadWindow();
}

void LexiVorn::unloadWindow() {
    if (mUnloading) return;
    mUnloading = true;
    UpdatePrefsTrailer();
    SaveSettings();
    EndProgram();
}

void LexiVorn::endUnattended() {
    if (mEndingUnattended) return;
    mEndingUnattended = true;
    continueUnattendedEnd();
}

bool LexiVorn::busyForEnd() const {
    if (mBusyDepth > 0 || WritesInProgress() > 0) return true;
    // Between its steps the back-up window puts temporary preferences in force and lets
    // events run; ended there, the temporary ones would be saved as the owner's.
    for (const LexiBack* b : findChildren<LexiBack*>())
        if (b->processing()) return true;
    return false;
}

void LexiVorn::continueUnattendedEnd() {
    // The unload under way (its last message box answered by now) ends the program itself.
    if (mUnloading) return;
    if (busyForEnd()) {
        QTimer::singleShot(50, this, &LexiVorn::continueUnattendedEnd);
        return;
    }
    // As closing does, but nobody can be asked whether to save: the owner's edits are kept,
    // since losing them is worse, and the file is written whole or not at all.
    if (gEditMode) CopyPrefRow(0, 3);
    if (gRevisionsPending && gCurGlos >= 0 && gCurGlos < gGlossaries.size()) saveRevisions();
    unloadWindow();
}

// ---- the parts the core sees ----

bool LexiVorn::timerEnabled() const { return Timer1.isActive(); }
void LexiVorn::setTimerEnabled(bool enabled) {
    if (enabled)
        Timer1.start();
    else
        Timer1.stop();
}
void LexiVorn::setCaption(const QString& caption) { setWindowTitle(caption); }
void LexiVorn::clearDefinitionText() {
    // A load has let the glossary in memory go by now, and its visits with it; the
    // preferences put in force keep the items, and history.
    if (!gGlossaryLoaded) mHistory.clear();
    txtDefinition->clear();
}
void LexiVorn::clearHeading() { lblDefinition->clear(); }
int LexiVorn::termsListDesignWidth() const { return 6165; }
int LexiVorn::definitionsPanelWidth() const { return 7815; }
void LexiVorn::setTermsListWidth(int twips) { listTerms->resize(Tw(twips), listTerms->height()); }
void LexiVorn::setAcronymAreaShown(bool shown) {
    lblSearchAcronym->setEnabled(shown);
    picSearchAcronym->setEnabled(shown);
    txtSearchAcronym->setEnabled(shown);
    listAcronym->setVisible(shown);
    // An empty acronym list hides its search box with its panel.
    picSearchAcronym->setVisible(shown);
}
int LexiVorn::selectedTermRow() const { return listTerms->selectedRow(); }
void LexiVorn::selectTermRow(int row) { listTerms->setSelectedRow(row); }
void LexiVorn::setMarkButtonEnabled(int index, bool enabled) { cmdMark[index]->setEnabled(enabled); }
void LexiVorn::showBlueHeading(const QString& text) {
    ui::SetForeground(lblDefinition, ui::kBlue);
    showHeading(text);
}
void LexiVorn::restoreHeadingColour() { ui::SetForeground(lblDefinition, gFormForeColor); }
void LexiVorn::focusTermSearch() { txtSearchTerm->setFocus(); }
void LexiVorn::focusTermsList() { listTerms->setFocus(); }
void LexiVorn::clearAllBookmarks() {
    // The rows are about to move: the bookmarks go before the lists are refilled, and the
    // term is displayed again once they are.
    gBookmarks = {0};
    for (RowInfo& r : gTermRows) r.marked = false;
    for (QPushButton* b : cmdMark) b->setEnabled(false);
    mState.forceRedisplay = true;
}
void LexiVorn::clearFKeyTexts() {
    for (QLineEdit* t : txtFKey) t->clear();
}
void LexiVorn::hideFKeyRow() {
    for (int k = 0; k < 4; ++k) {
        cmdFKey[k]->setVisible(false);
        txtFKey[k]->setVisible(false);
    }
}
void LexiVorn::showEditModeInstruction() {
    ui::SetForeground(lblInstruct, ui::kBlue);
    lblInstruct->setFont(ui::SansFont(8.25, true));
    lblInstruct->setText(QStringLiteral(
        "Each cross-reference, if there is one, is enclosed in single curly-braces, thus: {sample "
        "cross-reference}."));
    lblInstruct->setVisible(true);
}
void LexiVorn::closePreferencesWindow() {
    if (mPref) mPref->unload();
}

}  // namespace lexi
