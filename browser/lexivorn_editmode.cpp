// Edit mode of the main window and the alphabetized save of the glossary.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include "core/files.h"
#include "core/model.h"
#include "core/prefs.h"
#include "core/recovery.h"
#include "core/writer.h"
#include "editing/lexiedit.h"
#include "lexicheck.h"
#include "lexivorn.h"
#include "ui/look.h"
#include "ui/sortedlistview.h"

namespace lexi {

namespace {
const QString kEditModeCaption =
    QStringLiteral("--") + QStringLiteral(" EDIT MODE - USE CAUTION ") + QStringLiteral("--");
const QString kCannotEditTitle = QStringLiteral(" CANNOT EDIT THIS GLOSSARY");

void SetWindowColour(QWidget* w, std::uint32_t bgr) {
    // Only the window face: buttons keep theirs, boxes and lists have colours of their own.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::FromColorValue(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->update();
}
}  // namespace

// Why the glossary in memory must not be written back, or an empty text when it may be.
static QString WhyNotEditable() {
    if (gCurGlos < 0 || gCurGlos >= gGlossaries.size() || !gGlossaryLoaded)
        return QStringLiteral("No glossary is loaded, so there is nothing to edit.");
    const QString path = gAppDir + gGlossaries[gCurGlos].dataFile;
    if (gGlossaryTruncated)
        return QStringLiteral("Glossary file ") + path +
               QStringLiteral(
                   " holds more items than this program can hold, and only the first 32,767 were "
                   "loaded.  Saving it from here would delete the others, so it cannot be edited here.");
    if (gGlossaryStoppedEarly)
        return QStringLiteral("Glossary file ") + path +
               QStringLiteral(
                   " has a line that is not a glossary item (an empty line, or one without \" - \"), "
                   "and the items after it were not loaded.  Saving it from here would delete them, so "
                   "it cannot be edited here until that line is mended with a text editor.");
    // A file its owner made read-only (or a link that names no file) is not replaced.
    if (const QString why = WriteRefusal(gGlossaries[gCurGlos].dataFile); !why.isEmpty())
        return why + QStringLiteral("  The glossary cannot be edited.");
    return QString();
}

void LexiVorn::glosEdit() {
    if (gEditMode) return;
    if (const QString why = WhyNotEditable(); !why.isEmpty()) {
        Beep();
        MsgBox(why, kCannotEditTitle, MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    // Edit mode starts without bookmarks, the bookmarked-terms window and find in definitions
    // (whose rows would no longer be the items' once they change).
    mState.markEnabledSave = {};
    closeBindWindow();
    closeFindWindow();
    clearBookmarks();
    StartJournal(gGlossaries[gCurGlos].dataFile);
    gEditMode = true;
    cmdVar->setText(QStringLiteral("&Finished"));
    hideMenusForEditing();
    showEditingControls();
    putEditingPreferencesInForce();
}

void LexiVorn::hideMenusForEditing() {
    // The menus that may not be used while items are edited are hidden and disabled, each
    // item with its shortcut: opening another glossary, back-up, print, clear bookmarks. What
    // each showed is kept in its tag, to be given back.
    for (QMenu* m : mnuBar) m->menuAction()->setProperty("tag", m->menuAction()->isVisible());
    setMenuShown(mnuBar[0], false);
    setMenuShown(mnuBar[1], false);
    mnuBarHelp[2]->setProperty("tag", mnuBarHelp[2]->isVisible());
    mnuBarHelp[2]->setVisible(false);
    mnuBarHelp[2]->setEnabled(false);
}

void LexiVorn::showEditingControls() {
    // The bookmarks heading says that items are being edited, on a yellow window; printing is
    // off, and the bookmark buttons become Revise, New and Delete. Each control keeps what it
    // showed in its tag.
    lblBookmarks->setProperty("tag", lblBookmarks->text());
    lblBookmarks->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblBookmarks->setText(kEditModeCaption);
    SetWindowColour(mClient, ui::kYellow);
    ui::SetForeground(lblBookmarks, ui::kRed);
    picMarkers->update();
    cmdPrint->setProperty("tag", cmdPrint->isEnabled() ? QStringLiteral("True") : QStringLiteral("False"));
    cmdPrint->setEnabled(false);
    const std::array<QString, 3> captions{QStringLiteral("&Revise"), QStringLiteral("&New"),
                                          QStringLiteral("&Delete")};
    for (int k = 0; k < 3; ++k) {
        mState.markEnabledSave[k] = cmdMark[k]->isEnabled();
        cmdMark[k]->setEnabled(true);
        cmdMark[k]->setProperty("tag", cmdMark[k]->text());
        cmdMark[k]->setText(captions[k]);
    }
    cmdMark[3]->setVisible(false);
}

void LexiVorn::putEditingPreferencesInForce() {
    // The owner's preferences are kept in row 3, to be put back when editing ends; editing
    // runs with the temporary ones.
    CopyPrefRow(3, 0);
    lblInstruct->clear();
    platform().processEvents();
    FormTemporaryPrefs();
    const QScopedValueRollback prefsOpen(gPrefsOpen, true);  // ProcessPreferences ends it
    loadPreferencesHidden();
    const QScopedValueRollback keepBraces(gKeepDoubleBraces, true);
    ProcessPreferences(PrefsCue::Change);
}

void LexiVorn::leaveEditMode() {
    showBrowsingControls();
    putBrowsingPreferencesBack();
    gEditMode = false;
    if (gRevisionsPending)
        rewriteGlossary(RevisionsCue::EditingEnded);
    else
        // The term was last shown in edit mode, without F-keys: shown again as browsing
        // shows it, its cross-references on the F-keys.
        showCurrentTerm();
}

void LexiVorn::showBrowsingControls() {
    // Every control gets back what it showed before edit mode, from its tag.
    lblInstruct->clear();
    gInstructTicks = 0;
    for (int k = 0; k < 3; ++k) {
        cmdMark[k]->setText(cmdMark[k]->property("tag").toString());
        cmdMark[k]->setEnabled(mState.markEnabledSave[k]);
    }
    cmdMark[3]->setEnabled(mState.markEnabledSave[3]);
    cmdMark[3]->setVisible(true);
    SetWindowColour(mClient, gFormBackColor);
    ui::SetForeground(lblBookmarks, gFormForeColor);
    lblBookmarks->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblBookmarks->setText(lblBookmarks->property("tag").toString());
    cmdPrint->setEnabled(cmdPrint->property("tag").toString() == QStringLiteral("True"));
    for (QMenu* m : mnuBar) setMenuShown(m, m->menuAction()->property("tag").toBool());
    const bool about = mnuBarHelp[2]->property("tag").toBool();
    mnuBarHelp[2]->setVisible(about);
    mnuBarHelp[2]->setEnabled(about);
    cmdVar->setText(QStringLiteral("&Quit"));
}

void LexiVorn::putBrowsingPreferencesBack() {
    // The owner's preferences, kept in row 3 while editing, are in force again.
    platform().processEvents();
    {
        const QScopedValueRollback prefsOpen(gPrefsOpen, true);  // ProcessPreferences ends it
        loadPreferencesHidden();
        CopyPrefRow(2, 3);
        ProcessPreferences(PrefsCue::EditingEnded);
    }
}

void LexiVorn::openTermEditor(EditCue cue) {
    // The editor refuses by itself what it cannot do (no row selected, the only item, a full
    // glossary) and then does not open.
    if (const int row = listTerms->selectedRow();
        cue == EditCue::Delete && row >= 0 && row < gTermRows.size())
        expectDeletion(gTermRows[row].item);
    {
        LexiEdit editor(cue, this);
        editor.exec();
    }
    followDeletion();
    // The check's report follows the items it names.
    if (mCheckWindow) mCheckWindow->refresh();
    dialogClosed();
}

void LexiVorn::setMenuShown(QMenu* menu, bool shown) {
    QAction* top = menu->menuAction();
    if (!shown) {
        // Every item goes dark with the menu, so that no shortcut reaches it; what each was
        // is kept to be given back.
        if (top->isVisible() || top->isEnabled()) {
            mMenuItemsEnabled.remove(menu);
            const QList<QAction*> items = menu->findChildren<QAction*>();
            for (QAction* a : items) {
                mMenuItemsEnabled[menu].push_back({a, a->isEnabled()});
                a->setEnabled(false);
            }
        }
        top->setVisible(false);
        top->setEnabled(false);
        return;
    }
    top->setVisible(true);
    top->setEnabled(true);
    for (const auto& [a, enabled] : mMenuItemsEnabled.value(menu)) a->setEnabled(enabled);
    mMenuItemsEnabled.remove(menu);
}

bool LexiVorn::saveRevisions(bool keptOpen, bool keptForLater) {
    const QString dataFile = gGlossaries[gCurGlos].dataFile;
    const QString path = gAppDir + dataFile;
    // The lists stay as they are (the selection is the position saved at the end);
    // the sort for the file is made apart from them.
    const QScopedValueRollback busy(mBusyDepth, mBusyDepth + 1);
    Timer1.stop();
    const QScopedValueRollback listsBusy(gListsBusy, true);
    platform().setBusyPointer(true);
    txtDefinition->clear();
    clearFKeyTexts();
    for (std::size_t k = 0; k < cmdMark.size(); ++k) {
        mMarkEnabledBeforeSave[k] = cmdMark[k]->isEnabled();
        cmdMark[k]->setEnabled(false);
    }
    showBlueHeading(QStringLiteral("Saving the glossary, alphabetized, as file ") + path +
                    QStringLiteral("."));
    platform().processEvents();
    // Written whole; a glossary loaded from its back-up is saved to its data file.
    const SaveOutcome outcome = SaveAlphabetized(dataFile, gItems, gPrefs[0]);
    platform().setBusyPointer(false);
    // A failure says what became of the revisions as well as of the file.
    QString stays;
    if (keptOpen)
        stays = gCRLF + gCRLF +
                QStringLiteral("The glossary stays open with its revisions, so that they are not lost.");
    else if (keptForLater)
        stays = gCRLF + gCRLF +
                QStringLiteral(
                    "The revisions are kept, so that they are not lost.  They are offered for saving again "
                    "when editing is next finished and when the program closes.");
    switch (outcome) {
        case SaveOutcome::Saved:
            gRevisionsPending = false;
            EndJournal(dataFile);
            break;
        case SaveOutcome::NothingToSave:
            MsgBox(QStringLiteral("FILE ") + path + QStringLiteral(" NOT CREATED."),
                   QStringLiteral(" THERE IS NOTHING TO SAVE!"));
            break;
        case SaveOutcome::OutOfMemory:
            // The revisions are kept: they are still in memory, and may be saved later.
            MsgBox(QStringLiteral("Unable to save revisions. Glossary file ") + dataFile +
                       QStringLiteral(" remains unchanged.") + stays,
                   QStringLiteral(" OUT OF MEMORY"), MsgButtons::Ok, MsgIcon::Exclamation);
            break;
        case SaveOutcome::WriteFailed:
            MsgBox(QStringLiteral("Unable to save the revisions.  File ") + path +
                       QStringLiteral(" is unchanged.") + stays,
                   QStringLiteral(" FILE WRITE ERROR"), MsgButtons::Ok, MsgIcon::Exclamation);
            break;
    }
    return outcome == SaveOutcome::Saved || outcome == SaveOutcome::NothingToSave;
}

bool LexiVorn::rewriteGlossary(RevisionsCue cue) {
    // What the window shows, to be shown again after the save.
    const int row = listTerms->selectedRow();
    mRowBeforeSave = row;
    mHeadingBeforeSave = lblDefinition->text();
    const bool lastChance = cue == RevisionsCue::LastChance;
    QString question = QStringLiteral("CHANGES HAVE NOT BEEN SAVED.") + gCRLF + gCRLF;
    if (lastChance) question += QStringLiteral("LAST CHANCE. ");
    question += QStringLiteral("SAVE THEM NOW?");
    // Only an explicit No lets revisions go. At the last chance Esc puts the question aside:
    // whatever was to close or replace the glossary does not happen. After Finished, Esc is
    // No, which keeps them for later.
    const MsgAnswer answer = MsgBox(question, QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED"),
                                    MsgButtons::YesNo, lastChance ? MsgIcon::Stop : MsgIcon::Question,
                                    MsgAnswer::Ok, lastChance ? MsgAnswer::Cancel : MsgAnswer::No);
    mSaveFailed = false;
    if (answer == MsgAnswer::Cancel) {
        platform().setBusyPointer(false);
        return false;
    }
    const bool yes = answer == MsgAnswer::Yes;
    // No at the last chance lets the revisions go, and their journal with them.
    if (lastChance && answer == MsgAnswer::No && gCurGlos >= 0 && gCurGlos < gGlossaries.size())
        EndJournal(gGlossaries[gCurGlos].dataFile);
    // A glossary that was not loaded whole is never written back: the items not loaded would
    // go (edit mode refuses such a glossary, so there are no revisions of one to save).
    const bool haveEntry = gCurGlos >= 0 && gCurGlos < gGlossaries.size() && WhyNotEditable().isEmpty();
    bool saved = true;
    if (yes && haveEntry) {
        saved = saveRevisions(lastChance, !lastChance);
        mSaveFailed = lastChance && !saved;
        // Editing has finished: the window browses the saved glossary.
        if (!lastChance) {
            restoreHeadingColour();
            Timer1.start();
            RebuildLists(OnRebuild::KeepEditor);
        }
    }
    if (!lastChance) {
        listTerms->setSelectedRow(row);
        showCurrentTerm();
        listTerms->setFocus();
    }
    platform().setBusyPointer(false);
    return saved;
}

void LexiVorn::resumeAfterFailedSave() {
    // A question put aside changed nothing on the window.
    if (!mSaveFailed) return;
    mSaveFailed = false;
    restoreHeadingColour();
    Timer1.start();
    RebuildLists(OnRebuild::KeepEditor);
    // The heading said that the glossary was being saved; with no term to show, it says again
    // what it said before.
    lblDefinition->setText(mHeadingBeforeSave);
    for (std::size_t k = 0; k < cmdMark.size(); ++k) cmdMark[k]->setEnabled(mMarkEnabledBeforeSave[k]);
    listTerms->setSelectedRow(mRowBeforeSave);
    showCurrentTerm();
    listTerms->setFocus();
}

}  // namespace lexi
