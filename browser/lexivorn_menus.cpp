// The menu bar of the main window, the about view, quitting, the help viewer and the
// preferences dialog.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include "core/conversion.h"
#include "core/files.h"
#include "core/gathered.h"
#include "core/ini.h"
#include "core/model.h"
#include "editing/lexihelp.h"
#include "lexibind.h"
#include "lexicheck.h"
#include "lexisure.h"
#include "lexivorn.h"
#include "management/lexiback.h"
#include "management/lexinew.h"
#include "ui/longtext.h"
#include "ui/sortedlistview.h"

namespace lexi {

namespace {
// A hidden item is disabled too, so that its shortcut cannot reach it.
void ShowItem(QAction* a, bool shown) {
    a->setVisible(shown);
    a->setEnabled(shown);
}

QAction* AddItem(QMenu* menu, const QString& caption, QKeySequence key = {}) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

// Why the names and credits of the open glossary cannot be changed: a file of it that may not
// be written (its initialization file, which the change rewrites, or its data file, which its
// owner protects), or an empty text.
QString WhyCaptionNotEditable() {
    if (gCurGlos < 0 || gCurGlos >= gGlossaries.size()) return QString();
    const GlossaryEntry& e = gGlossaries[gCurGlos];
    for (const QString& name : {e.dataFile, gCurGlos == 0 ? gDefaultIniFile : e.iniFile})
        if (const QString why = IsUsableFileName(name) ? WriteRefusal(name) : QString(); !why.isEmpty())
            return why + QStringLiteral("  The names and credits of this glossary cannot be changed.");
    return QString();
}
}  // namespace

void LexiVorn::buildMenus() {
    QMenu* glos = menuBar()->addMenu(QStringLiteral("Glo&ssary...   "));
    mnuBar[0] = glos;
    mnuBarGlosOpenMenu = glos->addMenu(QStringLiteral("&Open..."));
    for (int i = 0; i < 10; ++i) {
        mnuBarGlosOpen[i] = mnuBarGlosOpenMenu->addAction(QStringLiteral("&%1").arg(i));
        mnuBarGlosOpen[i]->setCheckable(true);
        ShowItem(mnuBarGlosOpen[i], false);
        connect(mnuBarGlosOpen[i], &QAction::triggered, this, [this, i] { onOpenSlot(i); });
    }
    mnuBarGlosFind =
        AddItem(glos, QStringLiteral("&Find in definitions..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(mnuBarGlosFind, &QAction::triggered, this, &LexiVorn::onFind);
    mnuBarGlosBackup =
        AddItem(glos, QStringLiteral("&Backup/restore..."), QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(mnuBarGlosBackup, &QAction::triggered, this, [this] {
        if (gReadOnlyMode) return;
        withdrawAbout();
        {
            LexiBack backup(this);
            backup.exec();
        }
        mState.forceRedisplay = true;
        dialogClosed();
    });
    mnuBarGlosNew = AddItem(glos, QStringLiteral("&New..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(mnuBarGlosNew, &QAction::triggered, this, [this] {
        if (gReadOnlyMode) return;
        withdrawAbout();
        openNewGlossaryWizard();
    });
    mnuBarGlosExport = AddItem(glos, QStringLiteral("E&xport..."));
    connect(mnuBarGlosExport, &QAction::triggered, this, &LexiVorn::exportGlossary);
    glos->addSeparator();
    mnuBarGlosEditMenu = glos->addMenu(QStringLiteral("&Edit..."));
    mnuBarGlosEdit[0] = AddItem(mnuBarGlosEditMenu, QStringLiteral("&Glossary."));
    mnuBarGlosEdit[1] =
        AddItem(mnuBarGlosEditMenu, QStringLiteral("&Caption, ID, helpfile name, and credits."));
    mnuBarGlosCheck = AddItem(mnuBarGlosEditMenu, QStringLiteral("Check cross-re&ferences."));
    mnuBarGlosImport = AddItem(mnuBarGlosEditMenu, QStringLiteral("&Import items..."));
    connect(mnuBarGlosCheck, &QAction::triggered, this, &LexiVorn::openCheckWindow);
    connect(mnuBarGlosImport, &QAction::triggered, this, &LexiVorn::importItems);
    mnuBarGlosConvert = AddItem(mnuBarGlosEditMenu, QStringLiteral("Convert to &Unicode."));
    connect(mnuBarGlosConvert, &QAction::triggered, this, &LexiVorn::convertToUnicode);
    connect(mnuBarGlosEdit[0], &QAction::triggered, this, &LexiVorn::glosEdit);
    connect(mnuBarGlosEdit[1], &QAction::triggered, this, [this] {
        if (gReadOnlyMode) return;
        if (const QString why = WhyCaptionNotEditable(); !why.isEmpty()) {
            Beep();
            MsgBox(why, QStringLiteral(" CANNOT EDIT THIS GLOSSARY"), MsgButtons::Ok, MsgIcon::Stop);
            return;
        }
        LexiNew::run(this, WizardMode::EditCurrent);
        dialogClosed();
    });
    mnuBarGlosDeleteMenu = glos->addMenu(QStringLiteral("&Delete..."));
    mnuBarGlosDelete[0] = AddItem(mnuBarGlosDeleteMenu, QStringLiteral("Delete my &backup file only."));
    mnuBarGlosDelete[1] = AddItem(mnuBarGlosDeleteMenu, QStringLiteral("Delete this &entire glossary."));
    connect(mnuBarGlosDelete[0], &QAction::triggered, this, &LexiVorn::onDeleteBackup);
    connect(mnuBarGlosDelete[1], &QAction::triggered, this, &LexiVorn::onDeleteGlossary);
    glos->addSeparator();
    mnuBarGlosPrefs = AddItem(glos, QStringLiteral("&Preferences..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(mnuBarGlosPrefs, &QAction::triggered, this, &LexiVorn::onPreferences);
    glos->addSeparator();
    mnuBarGlosQuit = AddItem(glos, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuBarGlosQuit, &QAction::triggered, this, [this] {
        withdrawAbout();
        cmdVar->click();
    });

    mnuBar[1] = menuBar()->addMenu(QStringLiteral("&Clear bookmarks...   "));
    mnuBarClear = AddItem(mnuBar[1], QStringLiteral("&Clear all bookmarks.       "),
                          QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(mnuBarClear, &QAction::triggered, this, [this] { clearBookmarks(); });
    // Shown once there are bookmarks (the timer keeps it in step).
    ShowItem(mnuBar[1]->menuAction(), false);
    mnuBarClear->setEnabled(false);

    mnuBar[2] = menuBar()->addMenu(QStringLiteral("He&lp...   "));
    mnuBarHelp[0] =
        AddItem(mnuBar[2], QStringLiteral("He&lp               "), QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuBarHelp[1] = mnuBar[2]->addSeparator();
    mnuBarHelp[2] =
        AddItem(mnuBar[2], QStringLiteral("&About              "), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(mnuBarHelp[0], &QAction::triggered, this, &LexiVorn::onHelp);
    connect(mnuBarHelp[2], &QAction::triggered, this, &LexiVorn::showAbout);

    for (QMenu* m : mnuBar) connect(m, &QMenu::aboutToShow, this, &LexiVorn::prepareMenus);
}

QAction* LexiVorn::menuShortcut(const QKeySequence& key) const {
    for (QAction* a : {mnuBarClear, mnuBarHelp[0], mnuBarHelp[2], mnuBarGlosQuit, mnuBarGlosBackup,
                       mnuBarGlosNew, mnuBarGlosPrefs})
        if (a && a->isEnabled() && a->isVisible() && a->shortcut() == key) return a;
    return nullptr;
}

// Before a menu drops down: the items that depend on the files of the current glossary.
void LexiVorn::prepareMenus() {
    bool captionItem = true;
    bool whole = false;
    bool backup = false;
    if (gCurGlos >= 0 && gCurGlos < gGlossaries.size()) {
        const GlossaryEntry& e = gGlossaries[gCurGlos];
        whole = FileExists(e.dataFile);
        backup = whole && FileExists(e.backupFile);
        // The default glossary's names and credits are the author's to change.
        if (gCurGlos == 0) captionItem = gAuthorMode;
    }
    // The default data file may have come back (or gone) since the menu was built.
    RefreshDefaultDataExists();
    mnuBarGlosOpen[0]->setEnabled(mnuBarGlosOpen[0]->isVisible() && gDefaultDataExists);
    ShowItem(mnuBarGlosDelete[1], whole);
    ShowItem(mnuBarGlosDelete[0], backup);
    ShowItem(mnuBarGlosDeleteMenu->menuAction(), whole);
    ShowItem(mnuBarGlosEdit[0], true);
    ShowItem(mnuBarGlosEdit[1], captionItem);
    ShowItem(mnuBarGlosCheck, gGlossaryLoaded);
    ShowItem(mnuBarGlosImport, gGlossaryLoaded);
    // A UTF-8 glossary is never turned back: that would lose its characters.
    ShowItem(mnuBarGlosConvert, gGlossaryLoaded && GlossaryEncoding() == TextEncoding::Windows1252);
    ShowItem(mnuBarGlosEditMenu->menuAction(), true);
    mnuBarGlosExport->setEnabled(gGlossaryLoaded);
    greyWritingItems();
}

// While the program runs for reading only, the items that would write stay listed but greyed,
// shortcuts included.
void LexiVorn::greyWritingItems() {
    if (!gReadOnlyMode) return;
    for (QAction* a :
         {mnuBarGlosBackup, mnuBarGlosNew, mnuBarGlosEditMenu->menuAction(), mnuBarGlosEdit[0],
          mnuBarGlosEdit[1], mnuBarGlosImport, mnuBarGlosConvert, mnuBarGlosDeleteMenu->menuAction(),
          mnuBarGlosDelete[0], mnuBarGlosDelete[1], mnuBarGlosPrefs})
        a->setEnabled(false);
}

void LexiVorn::setGlossarySlot(int index, const QString& caption, bool visible, bool checked) {
    if (index < 0 || index >= int(mnuBarGlosOpen.size())) return;
    QAction* a = mnuBarGlosOpen[index];
    if (!caption.isEmpty()) a->setText(caption);
    a->setVisible(visible);
    // The default glossary's slot stays listed but greyed while its data file is missing.
    a->setEnabled(visible && (index != 0 || gDefaultDataExists));
    a->setChecked(checked);
}

void LexiVorn::setNewGlossaryMenuVisible(bool visible) {
    ShowItem(mnuBarGlosNew, visible);
    greyWritingItems();
}

void LexiVorn::setAboutMenuVisible(bool visible) { ShowItem(mnuBarHelp[2], visible); }

void LexiVorn::onOpenSlot(int slot) {
    // A checkable action flips itself when chosen; its check mark follows the Current flags.
    mnuBarGlosOpen[slot]->setChecked(slot < gGlossaries.size() && gGlossaries[slot].current);
    if (slot == gCurGlos) return;
    // Revisions that could not be saved keep their glossary open: opening another would drop
    // them from memory.
    if (!offerPendingRevisions()) {
        resumeAfterFailedSave();
        return;
    }
    platform().setBusyPointer(true);
    closeBindWindow();
    if (slot < gGlossaries.size()) {
        // The help shown is the old glossary's, and so are the items found.
        closeHelpWindow();
        closeFindWindow();
        const QScopedValueRollback busy(mBusyDepth, mBusyDepth + 1);
        if (gCurGlos >= 0 && gCurGlos < gGlossaries.size()) SaveSettings();
        for (int k = 0; k < 4; ++k) {
            cmdMark[k]->setEnabled(false);
            cmdFKey[k]->setEnabled(false);
        }
        clearFKeyTexts();
        OpenGlossary(slot, int(gGlossaries.size()) - 1);
        mState.forceRedisplay = true;
    }
    platform().setBusyPointer(false);
}

bool LexiVorn::prepareToReplaceGlossary() {
    if (!offerPendingRevisions()) {
        resumeAfterFailedSave();
        return false;
    }
    if (gCurGlos >= 0 && gCurGlos < gGlossaries.size()) SaveSettings();
    closeBindWindow();
    closeHelpWindow();
    closeFindWindow();
    return true;
}

void LexiVorn::reloadGlossary() {
    if (gCurGlos < 0 || gCurGlos >= gGlossaries.size()) return;
    closeBindWindow();
    delete mCheckWindow.data();
    for (int k = 0; k < 4; ++k) {
        cmdMark[k]->setEnabled(false);
        cmdFKey[k]->setEnabled(false);
    }
    clearFKeyTexts();
    // What was in memory is what the file was before; the file is what counts now, and the
    // load drops the revisions.
    {
        const QScopedValueRollback busy(mBusyDepth, mBusyDepth + 1);
        OpenGlossary(gCurGlos, int(gGlossaries.size()) - 1);
    }
    if (mFind) mFind->refresh();
    mState.forceRedisplay = true;
}

void LexiVorn::convertToUnicode() {
    if (gReadOnlyMode || !gGlossaryLoaded) return;
    withdrawAbout();
    if (const QString why = ConversionRefusal(gCurGlos); !why.isEmpty()) {
        Beep();
        MsgBox(why, ConversionTitle(), MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    // Esc is No: the files stay as they are.
    if (MsgBox(ConversionQuestion(gCurGlos), ConversionTitle(), MsgButtons::YesNo, MsgIcon::Question,
               MsgAnswer::No, MsgAnswer::No) != MsgAnswer::Yes)
        return;
    // The session's bookmarks, position and preferences go into the entry first, so that the
    // converted .INI keeps them and the glossary shown again from it opens where it was.
    SaveSettings();
    // A failed conversion has said so and put every file back; a converted glossary is shown
    // again from its files, as UTF-8.
    if (ConvertGlossaryToUtf8(gCurGlos)) reloadGlossary();
    dialogClosed();
}

bool LexiVorn::offerPendingRevisions() {
    return !gRevisionsPending || rewriteGlossary(RevisionsCue::LastChance);
}

void LexiVorn::onQuit() {
    if (gEditMode) {
        leaveEditMode();
        return;
    }
    if (gPrefs[0][1] & 16) {
        bool yes = false;
        {
            LexiSure sure(this);
            yes = sure.exec() == QDialog::Accepted;
        }
        if (!yes) {
            restoreFocus();
            dialogClosed();
            return;
        }
    }
    close();
}

void LexiVorn::onHelp() {
    if (mHelp) {
        // One viewer: choosing Help again brings the open one forward.
        mHelp->show();
        mHelp->raise();
        mHelp->activateWindow();
        return;
    }
    platform().setBusyPointer(true);
    // Without a parent: a window owned by the main window would be kept above it. It goes
    // with its glossary (closeHelpWindow) and with the main window.
    auto* help = new LexiHelp(HelpOpener::Menu, nullptr);
    help->setAttribute(Qt::WA_DeleteOnClose);
    mHelp = help;
    connect(help, &QObject::destroyed, this, [this] { dialogClosed(); });
    help->show();
}

void LexiVorn::onPreferences() {
    if (gReadOnlyMode) return;
    withdrawAbout();
    loadPreferencesHidden();
    bool processed = false;
    connect(mPref, &LexiPref::processed, this, [&processed] { processed = true; });
    mPref->exec();
    // Process puts the focus on the terms list once the window is gone.
    if (processed) listTerms->setFocus();
    dialogClosed();
}

void LexiVorn::loadPreferencesHidden() {
    if (!mPref) mPref = new LexiPref(this);
}

void LexiVorn::onFind() {
    // Rows selected in edit mode choose what is revised; finding is for reading.
    if (gEditMode || !gGlossaryLoaded) return;
    withdrawAbout();
    if (!mFind) {
        mFind = new LexiFind(txtDefinition, this);
        connect(mFind, &QDialog::finished, this, [this] { dialogClosed(); });
    }
    mFind->show();
    mFind->raise();
    mFind->activateWindow();
}

void LexiVorn::closeFindWindow() { delete mFind.data(); }

void LexiVorn::closeHelpWindow() {
    // The check's report names the items of the glossary that goes with it.
    delete mCheckWindow.data();
    if (!mHelp) return;
    LexiHelp* help = mHelp;
    mHelp = nullptr;
    help->disconnect(this);
    delete help;
}

void LexiVorn::withdrawAbout() {
    if (gTempTextFlag) showAbout();
}

void LexiVorn::showAbout() {
    QString heading = AboutHeading(gStats);
    QFont f = txtTemporary->font();
    f.setBold(false);
    txtTemporary->setFont(f);
    auto showStrip = [this] {
        txtTemporary->setText(gTempText);
        txtTemporary->setCursorPosition(0);
        txtTemporary->setVisible(true);
        gInstructTicks = 0;
    };
    auto setDefinition = [this](QString text) {
        text.replace(gCRLF, QStringLiteral("\n"));
        ui::ShowLongText(txtDefinition, text);
    };
    const bool haveEntry = gCurGlos >= 0 && gCurGlos < gGlossaries.size();
    const GlossaryEntry empty;
    const GlossaryEntry& e = haveEntry ? gGlossaries[gCurGlos] : empty;
    if (gTempTextFlag) {
        gTempTextFlag = false;
        txtTemporary->setText(gTempText);
        txtTemporary->setCursorPosition(0);
        ui::ShowLongText(txtDefinition, mState.savedDefinition);
        showHeading(mState.savedHeading);
        return;
    }
    if (e.creditsFile.isEmpty()) {
        mState.savedHeading = lblDefinition->text();
        mState.savedDefinition = ui::WholeText(txtDefinition);
        setDefinition(e.creditsText);
        showStrip();
        cmdMark[2]->setEnabled(false);
        gTempTextFlag = true;
    } else if (std::optional<QString> credits = ReadCreditsFile(e.creditsFile)) {
        mState.savedHeading = lblDefinition->text();
        mState.savedDefinition = ui::WholeText(txtDefinition);
        setDefinition(*credits);
        showStrip();
        cmdMark[2]->setEnabled(false);
        gTempTextFlag = true;
    } else {
        // Only the message: the term shown stays as it was, heading included.
        Beep();
        MsgBox(QStringLiteral("Credits file ") + e.creditsFile +
                   QStringLiteral(" not found.  It must be in directory ") + gAppDir +
                   QStringLiteral(" along with this application."),
               QStringLiteral("APPLICATION LEXIVORN.EXE"));
        return;
    }
    // The label shows text as it is; the doubled ampersand stands for one.
    showHeading(heading.replace(QStringLiteral("&&"), QStringLiteral("&")));
}

}  // namespace lexi
