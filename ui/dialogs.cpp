/*
 * Gives a dialog its shared frame, modality, font and background in one call, and fixes its size
 * after converting it from twips.
 */
#include "dialogs.h"

#include <QDialog>

#include "look.h"
#include "twips.h"

namespace lexi::ui {

void SetUpFixedDialog(QDialog* d, const QString& objectName, const QString& title, int widthTwips,
                      int heightTwips) {
    d->setObjectName(objectName);
    d->setWindowTitle(title);
    // Replaces the dialog's whole flag set, so window flags given to it earlier are lost.
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    d->setModal(true);
    d->setFixedSize(Tw(widthTwips), Tw(heightTwips));
    d->setFont(SansFont(8.25, true));
    SetBackground(d, kFace);
}

}  // namespace lexi::ui
