// The menu bar of the main window.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "core/ini.h"
#include "core/model.h"
#include "lexivorn.h"

namespace lexi {

void LexiVorn::buildMenus() {
    mnuBarGlos = menuBar()->addMenu(QStringLiteral("Glo&ssary...   "));
    mnuBarGlosOpenMenu = mnuBarGlos->addMenu(QStringLiteral("&Open..."));
    for (int i = 0; i < 10; ++i) {
        mnuBarGlosOpen[i] = mnuBarGlosOpenMenu->addAction(QStringLiteral("&%1").arg(i));
        mnuBarGlosOpen[i]->setCheckable(true);
        mnuBarGlosOpen[i]->setVisible(false);
        connect(mnuBarGlosOpen[i], &QAction::triggered, this, [this, i] { onOpenSlot(i); });
    }
    mnuBarGlos->addSeparator();
    mnuBarGlosQuit = mnuBarGlos->addAction(QStringLiteral("&Quit"));
    mnuBarGlosQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuBarGlosQuit, &QAction::triggered, this, [this] { cmdVar->click(); });
}

void LexiVorn::setGlossarySlot(int index, const QString& caption, bool visible, bool checked) {
    if (index < 0 || index >= int(mnuBarGlosOpen.size())) return;
    QAction* a = mnuBarGlosOpen[index];
    if (!caption.isEmpty()) a->setText(caption);
    a->setVisible(visible);
    a->setChecked(checked);
}

void LexiVorn::setNewGlossaryMenuVisible(bool) {
    // "&New..." arrives with the new-glossary wizard.
}

void LexiVorn::onOpenSlot(int slot) {
    // A checkable action flips itself when chosen; its check mark follows the Current flags.
    mnuBarGlosOpen[slot]->setChecked(slot < gGlossaries.size() && gGlossaries[slot].Current);
    if (slot == gCurGlos) return;
    platform().setBusyPointer(true);
    if (slot < gGlossaries.size()) {
        if (gCurGlos >= 0 && gCurGlos < gGlossaries.size()) SaveSettings();
        for (int k = 0; k < 4; ++k) {
            cmdMark[k]->setEnabled(false);
            cmdFKey[k]->setEnabled(false);
        }
        clearFKeyTexts();
        OpenGlossary(slot, int(gGlossaries.size()) - 1);
    }
    platform().setBusyPointer(false);
}

void LexiVorn::onQuit() {
    // The confirmation before quitting arrives with the rest of the menus.
    close();
}

}  // namespace lexi
