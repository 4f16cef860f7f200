// Deleting the open glossary's back-up, or the whole glossary, from the Glossary menu.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include "core/deleting.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/model.h"
#include "core/startup.h"
#include "lexivorn.h"
#include "management/lexinew.h"

namespace lexi {

void LexiVorn::onDeleteBackup() {
    if (gReadOnlyMode) return;
    const int index = gCurGlos;
    if (index < 0 || index >= gGlossaries.size()) return;
    const std::optional<DeletePlan> plan = AskDeleteBackup(index);
    if (!plan || !ConfirmLastChance(index, *plan)) return;
    DeleteMarkedFiles(index, *plan);
}

namespace {
// Which glossary is opened once glossary deleted is gone and last is the last entry left: the
// one now at the deleted one's place (the first of the others when the default glossary went,
// whose entry stays), else the last; -1 when there is none to open.
int GlossaryToOpenAfterDeleting(int deleted, int last, bool defaultDataExists) {
    if (deleted > 0 && (defaultDataExists || last > 0)) return deleted <= last ? deleted : last;
    if (deleted == 0 && last > 0) return 1;
    if (defaultDataExists) return 0;
    return -1;
}
}  // namespace

void LexiVorn::emptyWindowOfGlossary() {
    GlossaryLists& L = Lists();
    L.listTerms.clear();
    L.listAcronym.clear();
    L.listXRef.clear();
    L.listXRefKeys.clear();
    gItems.resize(1);
    gTermRows.clear();
    gBookmarks = {0};
    mHistory.clear();
    setWindowTitle(QString());
    txtDefinition->clear();
    lblDefinition->clear();
    for (QPushButton* b : cmdMark) b->setEnabled(false);
    clearFKeyTexts();
    hideFKeyRow();
    showInstructionLine();
}

void LexiVorn::onDeleteGlossary() {
    if (gReadOnlyMode) return;
    const int index = gCurGlos;
    if (index < 0 || index >= gGlossaries.size()) return;
    const bool backupShown = mnuBarGlosDelete[0]->isVisible();
    const std::optional<DeletePlan> plan = AskDeleteGlossary(index, backupShown);
    if (!plan || !ConfirmLastChance(index, *plan)) return;
    // The glossary stays known, and loaded, as long as its data file is there.
    if (!DeleteMarkedFiles(index, *plan)) return;

    // Nothing of the deleted glossary is kept or saved: its revisions, its bookmarks, its
    // windows, its settings.
    gRevisionsPending = false;
    gGlossaryLoaded = false;
    closeBindWindow();
    closeHelpWindow();
    closeFindWindow();
    // Until the menu is built again, the deleted glossary's item shows only its number.
    setGlossarySlot(index, QStringLiteral("&") + QString::number(index), true, false);
    emptyWindowOfGlossary();
    RemoveGlossaryEntry(index);
    // The default glossary stays on offer while its data file is there: another glossary
    // that names the same file spared it.
    RefreshDefaultDataExists();
    mnuBarGlosOpen[0]->setEnabled(gDefaultDataExists);
    const int last = int(gGlossaries.size()) - 1;
    int next = GlossaryToOpenAfterDeleting(index, last, gDefaultDataExists);
    // A glossary that the start could not list for want of a slot takes the freed one, as it
    // will at the next start: the menu shows what that start will find, and "New..." is
    // offered only while that start has room for one more. It is opened only when nothing
    // else is left.
    DiscoverGlossaries();
    if (next < 0 && gGlossaries.size() > last + 1) next = last + 1;
    if (next >= 0) {
        {
            const QScopedValueRollback busy(mBusyDepth, mBusyDepth + 1);
            OpenGlossary(next, int(gGlossaries.size()) - 1);
        }
        mState.forceRedisplay = true;
        return;
    }
    BuildGlossaryMenu();
    openNewGlossaryWizard();
}

void LexiVorn::openNewGlossaryWizard() {
    LexiNew::run(this, WizardMode::Create);
    mState.forceRedisplay = true;
    dialogClosed();
}

}  // namespace lexi
