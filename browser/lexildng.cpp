#include "lexildng.h"

#include <QGuiApplication>
#include <QLabel>

#include "core/state.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace lexi {

LexiLdng::LexiLdng() {
    setObjectName(QStringLiteral("LexiLdng"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral(" ONE MOMENT, PLEASE"));
    setFixedSize(ui::Tw(5400), ui::Tw(900));
    ui::SetBackground(this, ui::kFace);
    lblTGLoading = new QLabel(QStringLiteral("TELECOMMUNICATIONS GLOSSARY  IS  LOADING."), this);
    lblTGLoading->setFont(ui::SansFont(9.75, true));
    lblTGLoading->setGeometry(ui::TwRect(120, 240, 5160, 420));
    lblTGLoading->setAlignment(Qt::AlignCenter);
    // Centred across, two fifths of the free height down.
    ui::placeOnScreen(this, QGuiApplication::primaryScreen(), {2, 5});
    // The glossary being loaded is named; without one the label keeps its own text.
    if (gCurGlos >= 0 && gCurGlos < gGlossaries.size())
        lblTGLoading->setText(gGlossaries[gCurGlos].title + QStringLiteral(" IS LOADING"));
    setCursor(Qt::WaitCursor);
}

}  // namespace lexi
