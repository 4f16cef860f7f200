#include "lexihelp.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "core/helpfile.h"
#include "core/ports.h"
#include "core/printing.h"
#include "core/state.h"
#include "core/text.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/readers.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;

namespace {
// The help box holds this many columns and lines of its fixed-pitch font; help files are
// written for an 80-column screen.
constexpr int kColumns = 80;
constexpr int kLines = 25;
constexpr double kHelpPoints = 9;
constexpr int kMargin = 120;  // twips, around the help box and the button row
constexpr int kButtonWidth = 1095, kButtonHeight = 375;
constexpr int kLoadingWidth = 2400, kLoadingHeight = 495;
constexpr std::uint32_t kWhite = 0xFFFFFF;
}  // namespace

LexiHelp::LexiHelp(HelpOpener opener, QWidget* parent)
    : QDialog(parent), mGlossary(gCurGlos), mOpener(opener) {
    setObjectName(QStringLiteral("LexiHelp"));
    // From the menu the viewer is an ordinary window that stands beside the main window and
    // can be covered by it: window managers keep a dialog above the windows of its program.
    // From the editor it is the editor's modal dialog.
    const bool fromEditor = mOpener == HelpOpener::Editor;
    const Qt::WindowFlags kind = fromEditor ? Qt::Dialog : Qt::Window;
    setWindowFlags(kind | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(fromEditor);
    ui::SetBackground(this, ui::kFace);
    const QFont bold = ui::SansFont(8.25, true);
    setFont(bold);

    txtHelp = new QPlainTextEdit(this);
    txtHelp->setFont(ui::FixedFont(kHelpPoints));
    txtHelp->setReadOnly(true);
    txtHelp->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    txtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtHelp->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui::SetBackground(txtHelp, kWhite);
    ui::SetForeground(txtHelp, ui::kBlack);
    // The box is sized from its font, so that its columns and lines are there at any density.
    const QFontMetrics fm(txtHelp->font());
    const int frame = 2 * txtHelp->frameWidth();
    const int docMargin = 2 * int(txtHelp->document()->documentMargin());
    const int scrollBar = txtHelp->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, txtHelp);
    const int boxWidth = kColumns * fm.horizontalAdvance(u'M') + frame + docMargin + scrollBar + 2;
    const int boxHeight = kLines * fm.lineSpacing() + frame + docMargin;
    const int m = Tw(kMargin);
    txtHelp->setGeometry(m, m, boxWidth, boxHeight);

    const int rowTop = m + boxHeight + m;
    const int bw = Tw(kButtonWidth), bh = Tw(kButtonHeight);
    const int clientWidth = boxWidth + 2 * m;
    auto button = [this, &bold, bw, bh, rowTop](const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(left, rowTop, bw, bh);
        b->setFont(bold);
        b->setAutoDefault(false);
        return b;
    };
    cmdPrint = button(QStringLiteral("&Print"), m);
    cmdClose = button(QStringLiteral("&Close"), clientWidth - m - bw);
    lblDirectionKeys = new QLabel(QStringLiteral(" Dn, Up, PgDn, PgUp  or use a mouse "), this);
    lblDirectionKeys->setTextFormat(Qt::PlainText);
    lblDirectionKeys->setFont(bold);
    lblDirectionKeys->setAlignment(Qt::AlignCenter);
    lblDirectionKeys->setGeometry(m + bw + m, rowTop, clientWidth - 2 * (m + bw + m), bh);
    setFixedSize(clientWidth, rowTop + bh + m);

    // Over the middle of the help box.
    txtLoading = new QLabel(QStringLiteral("LOADING HELP"), this);
    txtLoading->setTextFormat(Qt::PlainText);
    txtLoading->setFont(ui::SansFont(9.75, true));
    txtLoading->setAlignment(Qt::AlignCenter);
    txtLoading->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui::SetBackground(txtLoading, kWhite);
    ui::SetForeground(txtLoading, ui::kBlack);
    const QRect box = txtHelp->geometry();
    const int lw = Tw(kLoadingWidth), lh = Tw(kLoadingHeight);
    txtLoading->setGeometry(box.left() + (box.width() - lw) / 2, box.top() + (box.height() - lh) / 2, lw, lh);
    txtLoading->raise();

    connect(cmdPrint, &QPushButton::clicked, this, &LexiHelp::onPrint);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);  // Esc rejects, which closes too
    setTabOrder(txtHelp, cmdPrint);
    setTabOrder(cmdPrint, cmdClose);

    placeOnScreen();
    // The viewer opened from the editor cannot print.
    const QString title =
        mGlossary >= 0 && mGlossary < gGlossaries.size() ? gGlossaries[mGlossary].title : QString();
    setWindowTitle(QStringLiteral("  ") + title + QStringLiteral(" (Help)"));
    ui::SetReaderName(txtHelp, QStringLiteral("Help for ") + TrimSpaces(title));
    ui::SetReaderName(cmdPrint, QStringLiteral("Print the help"));
    if (fromEditor) cmdPrint->hide();
    // The window shows "LOADING HELP" while the file is read.
    show();
    placeOnScreen();  // again, now that the frame is known
    platform().processEvents();
    mHelpShown = readHelpFile(HelpTarget::Window);
    txtLoading->hide();
    platform().setBusyPointer(false);
}

LexiHelp::~LexiHelp() {
    // The children go after this object has stopped being a LexiHelp; none may call back.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void LexiHelp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    txtHelp->setFocus();
}

// Centred across the screen, three fifths of the free height down.
void LexiHelp::placeOnScreen() { ui::placeOver(this, nullptr, {3, 5}); }

QString LexiHelp::helpFileName() const {
    if (mGlossary < 0 || mGlossary >= gGlossaries.size()) return QString();
    return gGlossaries[mGlossary].helpFile;
}

void LexiHelp::showError() {
    Beep();
    txtHelp->setPlainText(HelpNotFoundText(helpFileName()));
}

bool LexiHelp::readHelpFile(HelpTarget target) {
    platform().setBusyPointer(true);
    const QString helpFile = helpFileName();
    if (target == HelpTarget::Printer) {
        PrintService* service = printService();
        if (!service) {
            platform().setBusyPointer(false);
            return true;
        }
        const QString title = TrimSpaces(windowTitle());
        std::unique_ptr<LinePrinter> printer = service->startDocument(title);
        const HelpPrintResult r = PrintHelpFile(*printer, title, helpFile);
        if (r != HelpPrintResult::Done) showError();
        platform().setBusyPointer(false);
        // A file that could not be opened printed nothing: there is no document to send.
        if (r != HelpPrintResult::NotFound) FinishDocument(*printer);
        return r == HelpPrintResult::Done;
    }
    HelpText help = ReadHelpForDisplay(helpFile);
    if (!help.ok) {
        showError();
    } else {
        help.text.replace(gCRLF, QStringLiteral("\n"));
        txtHelp->setPlainText(help.text);
    }
    platform().setBusyPointer(false);
    return help.ok;
}

void LexiHelp::onPrint() {
    if ((gPrefs[0][1] & 4) && !PrinterReady(FoldUpper(TrimSpaces(windowTitle())))) return;
    readHelpFile(HelpTarget::Printer);
}

}  // namespace lexi
