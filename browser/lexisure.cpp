#include "lexisure.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

#include "core/prefs.h"
#include "core/state.h"
#include "ui/dialogs.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/readers.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;
using ui::TwRect;

namespace {
constexpr int kClientWidth = 3360;
constexpr int kClientHeight = 1710;
}  // namespace

LexiSure::LexiSure(QWidget* mainWindow) : QDialog(mainWindow), mMain(mainWindow) {
    ui::SetUpFixedDialog(this, QStringLiteral("LexiSure"), QStringLiteral("QUIT"), kClientWidth,
                         kClientHeight);
    const QFont buttons = ui::SansFont(9.75, true);
    cmdResponse[0] = new QPushButton(QStringLiteral("&Yes"), this);
    cmdResponse[0]->setGeometry(TwRect(240, 1200, 1215, 375));
    cmdResponse[1] = new QPushButton(QStringLiteral("&No"), this);
    cmdResponse[1]->setGeometry(TwRect(1920, 1200, 1215, 375));
    for (QPushButton* b : cmdResponse) b->setFont(buttons);
    cmdResponse[0]->setDefault(true);
    chkStopAsking = new QCheckBox(QStringLiteral(" &Stop asking!"), this);
    chkStopAsking->setGeometry(TwRect(900, 675, 1695, 315));
    chkStopAsking->setFont(ui::SansFont(8.25, true));
    chkStopAsking->setChecked(false);
    connect(chkStopAsking, &QCheckBox::clicked, this, &LexiSure::onStopAsking);
    connect(cmdResponse[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdResponse[1], &QPushButton::clicked, this, &QDialog::reject);
    // The question is painted, not a label: a screen reader reads it as the window's text.
    ui::SetReaderDescription(this, questionText());
    ui::SetReaderName(chkStopAsking, QStringLiteral("Stop asking"));
    // No, Esc and the title bar's close button all come through here.
    connect(this, &QDialog::rejected, this, &LexiSure::onNo);
}

LexiSure::~LexiSure() {
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void LexiSure::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Shown modally, the dialog keeps the main window from taking any input; disabling the
    // main window as well would disable the dialog with it, as its child.
    if (mMain) ui::placeOver(this, mMain, {2, 3}, ui::Measure::ClientAreas);
    cmdResponse[0]->setFocus();
}

void LexiSure::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setFont(ui::SansFont(12, true));
    p.setPen(ui::FromColorValue(gFormForeColor));
    const QFontMetrics fm(p.font());
    const QString text = questionText();
    p.drawText((width() - fm.horizontalAdvance(text)) / 2, Tw(200) + fm.ascent(), text);
}

void LexiSure::onStopAsking() {
    // Ticking the box switches the question off at once; it is saved with the preferences.
    std::uint8_t& b = gPrefs[0][1];
    b = std::uint8_t(b & ~(8 | 16));
    if (!chkStopAsking->isChecked()) b = std::uint8_t(b | 16);
}

void LexiSure::onNo() { CopyPrefRow(1, 0); }

}  // namespace lexi
