#include "lexibind.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/gathered.h"
#include "core/ports.h"
#include "core/printing.h"
#include "ui/dialogs.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/readers.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;
using ui::TwRect;

namespace {
constexpr int kClientWidth = 8460;
constexpr int kClientHeight = 6375;
constexpr int kPicTop = 180, kPicHeight = 5115;
constexpr int kNoteHeight = 250;  // what the text gains when the note line is not shown
}  // namespace

LexiBind::LexiBind(QWidget* mainWindow) : QDialog(mainWindow) {
    ui::SetUpFixedDialog(this, QStringLiteral("LexiBind"), QStringLiteral("BOOKMARKED TERMS"), kClientWidth,
                         kClientHeight);
    const QFont bold = ui::SansFont(8.25, true);

    picGathered = new QFrame(this);
    picGathered->setGeometry(TwRect(300, kPicTop, 7875, kPicHeight));
    picGathered->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtGathered = new QPlainTextEdit(this);
    txtGathered->setGeometry(TwRect(360, kPicTop, 7785, kPicHeight));
    txtGathered->setReadOnly(true);
    txtGathered->setFrameStyle(QFrame::NoFrame);
    txtGathered->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtGathered->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    ui::SetBackground(txtGathered, gDefBackColor);
    ui::SetForeground(txtGathered, ui::kYellow);
    lblExtracted = new QLabel(
        QStringLiteral(
            "<< points to an acronym that was extracted from the information that follows the symbol."),
        this);
    lblExtracted->setGeometry(TwRect(300, 5340, 7875, 255));
    lblExtracted->setTextFormat(Qt::PlainText);
    lblExtracted->setAlignment(Qt::AlignCenter);
    lblExtracted->setAutoFillBackground(true);
    // The panel and the note share the text box's background, so that they read as one.
    ui::SetBackground(picGathered, ui::Background(txtGathered));
    ui::SetBackground(lblExtracted, ui::Background(txtGathered));
    ui::SetForeground(lblExtracted, ui::kYellow);

    auto button = [this, &bold](const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(TwRect(left, 5700, 1245, 525));
        b->setFont(bold);
        b->setAutoDefault(false);
        return b;
    };
    cmdPrint = button(QStringLiteral("&Print"), 360);
    cmdClose = button(QStringLiteral("&Close"), 3630);
    cmdWithdraw = button(QStringLiteral("&Withdraw"), 6870);
    connect(cmdPrint, &QPushButton::clicked, this, &LexiBind::onPrint);
    connect(cmdClose, &QPushButton::clicked, this, &LexiBind::onClose);
    connect(cmdWithdraw, &QPushButton::clicked, this, &QDialog::reject);  // also Esc
    ui::SetReaderName(txtGathered, QStringLiteral("Bookmarked terms"));
    ui::SetReaderName(cmdPrint, QStringLiteral("Print the bookmarked terms"));
    setTabOrder(txtGathered, cmdPrint);
    setTabOrder(cmdPrint, cmdClose);
    setTabOrder(cmdClose, cmdWithdraw);

    if (mainWindow) ui::placeOver(this, mainWindow, {1, 2}, ui::Measure::ClientAreas);
    fillGathered();
}

LexiBind::~LexiBind() {
    // The children go after this object has stopped being a LexiBind; none may call back.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
    gBindFlag = false;
    gShowExtractedNote = false;
}

void LexiBind::fillGathered() {
    mText = GatherBookmarks();
    mGathered = gBookmarks.mid(1);
    QString shown = mText;
    shown.replace(gCRLF, QStringLiteral("\n"));
    txtGathered->setPlainText(shown);
    gBindFlag = true;
    if (isVisible()) showEvent(nullptr);
}

void LexiBind::showEvent(QShowEvent* e) {
    if (e) QDialog::showEvent(e);
    const bool note = gShowExtractedNote;
    lblExtracted->setVisible(note);
    const int h = note ? kPicHeight : kPicHeight + kNoteHeight;
    picGathered->resize(picGathered->width(), Tw(h));
    txtGathered->resize(txtGathered->width(), Tw(h));
    txtGathered->setFocus();
}

void LexiBind::closeEvent(QCloseEvent* e) {
    // Closing by the title bar unloads the window, as Close does.
    mUnload = true;
    QDialog::closeEvent(e);
}

void LexiBind::onClose() {
    mUnload = true;
    accept();
}

void LexiBind::onPrint() {
    const QString title = windowTitle().trimmed();
    if ((gPrefs[0][1] & 4) && !PrinterReady(title)) {
        txtGathered->setFocus();
        return;
    }
    PrintService* service = printService();
    if (!service) return;
    platform().setBusyPointer(true);
    std::unique_ptr<LinePrinter> printer = service->startDocument(title);
    LayoutGathered(*printer, title, mText);
    platform().setBusyPointer(false);
    FinishDocument(*printer);
}

}  // namespace lexi
