#include "lexipref.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "core/ports.h"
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
constexpr int kClientWidth = 8160;
constexpr int kClientHeight = 4620;
constexpr int kLeft = 240;          // the left edge of the controls
constexpr int kIndent = 600;        // the boxes and buttons under a heading label
constexpr int kRight = 4140;        // the second column
constexpr int kFullWidth = 7680;    // from kLeft to the right margin
constexpr int kColumnWidth = 3780;  // one of two columns
constexpr int kRowHeight = 285;
constexpr int kButtonTop = 4035, kButtonWidth = 1215, kButtonHeight = 375;

struct Place {
    int left, top, width, height;
};

// chkOpts 0..8: the two extractions with their melding boxes beside them, what is saved, the
// instructions, the two confirmations side by side.
constexpr std::array<Place, kPrefBoxCount> kBoxPlaces{{
    {kLeft, 180, kRight - kLeft - 105, kRowHeight},
    {kRight, 180, kColumnWidth, kRowHeight},
    {kLeft, 465, kRight - kLeft - 105, kRowHeight},
    {kRight, 465, kColumnWidth, kRowHeight},
    {kIndent, 1200, kFullWidth + kLeft - kIndent, kRowHeight},
    {kIndent, 1485, kFullWidth + kLeft - kIndent, kRowHeight},
    {kLeft, 1830, kFullWidth, kRowHeight},
    {kLeft, 2310, kRight - kLeft - 105, kRowHeight},
    {kRight, 2310, kColumnWidth, kRowHeight},
}};
constexpr std::array<int, kPrefOptionCount> kOptionTops{3045, 3330, 3615};

const std::array<QString, kPrefBoxCount> kBoxCaptions{
    QStringLiteral("&Extract acronyms from terms--------->"),
    QStringLiteral("and &meld them into the terms list."),
    QStringLiteral("E&xtract acronyms form definitions-->"),
    QStringLiteral("and me&ld them into the terms list."),
    QStringLiteral("the mo&st recent position in the Terms list."),
    QStringLiteral("the &bookmarks."),
    QStringLiteral("Display user i&nstructions briefly before displaying the F-Keys."),
    QStringLiteral("Confirm before p&rinting."),
    QStringLiteral("Confirm before q&uitting."),
};
const std::array<QString, kPrefOptionCount> kOptionCaptions{
    QStringLiteral("&assigned to F-keys as cross-references. Maximum: 4."),
    QStringLiteral("&ignored; neither assigned to F-keys nor displayed."),
    QStringLiteral("&displayed exactly as written."),
};
// What a screen reader says of a box or an option whose caption leans on its neighbour or its
// heading ("and meld them ...", "the bookmarks."); empty where the caption says it all.
const std::array<QString, kPrefBoxCount> kBoxReaderNames{
    QStringLiteral("Extract acronyms from terms"),
    QStringLiteral("Meld the acronyms from terms into the terms list"),
    QStringLiteral("Extract acronyms from definitions"),
    QStringLiteral("Meld the acronyms from definitions into the terms list"),
    QStringLiteral("Save the most recent position in the Terms list"),
    QStringLiteral("Save the bookmarks"),
    QString(),
    QString(),
    QString(),
};
const std::array<QString, kPrefOptionCount> kOptionReaderNames{
    QStringLiteral("Braced text assigned to F-keys as cross-references, at most 4"),
    QStringLiteral("Braced text ignored, neither assigned to F-keys nor displayed"),
    QStringLiteral("Braced text displayed exactly as written"),
};
}  // namespace

LexiPref::LexiPref(QWidget* mainWindow) : QDialog(mainWindow), mMain(mainWindow) {
    ui::SetUpFixedDialog(this, QStringLiteral("LexiPref"), QStringLiteral(" PREFERENCES"), kClientWidth,
                         kClientHeight);
    const QFont bold = font();
    ui::SetForeground(this, gFormForeColor);

    auto label = [this](const QString& caption, const QRect& r) {
        auto* l = new QLabel(caption, this);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(r);
        return l;
    };
    auto line = [this](int top) {
        auto* f = new QFrame(this);
        f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        f->setGeometry(TwRect(kLeft, top, kFullWidth, 30));
        return f;
    };

    // The factory state: what a dialog shows until its set-up has read the row in force.
    const PrefChoices factory = FactoryPrefChoices();
    for (int n = 0; n < kPrefBoxCount; ++n) {
        const Place& p = kBoxPlaces[std::size_t(n)];
        QCheckBox* b = new QCheckBox(kBoxCaptions[std::size_t(n)], this);
        b->setGeometry(TwRect(p.left, p.top, p.width, p.height));
        b->setChecked(factory.boxes[std::size_t(n)]);
        b->installEventFilter(this);
        chkOpts[std::size_t(n)] = b;
    }
    Line1 = line(855);
    lblSave = label(QStringLiteral("From session to session, save:"), TwRect(kLeft, 945, kFullWidth, 255));
    Line2 = line(2220);
    Line3 = line(2700);
    lblCurley = label(QStringLiteral("Text that is enclosed in {curly braces} shall be:"),
                      TwRect(kLeft, 2790, kFullWidth, 255));
    for (int n = 0; n < kPrefOptionCount; ++n) {
        auto* o = new QRadioButton(kOptionCaptions[std::size_t(n)], this);
        o->setGeometry(
            TwRect(kIndent, kOptionTops[std::size_t(n)], kFullWidth + kLeft - kIndent, kRowHeight));
        optCurlyBrace[std::size_t(n)] = o;
    }
    mOption = factory.option;
    optCurlyBrace[std::size_t(mOption)]->setChecked(true);

    auto button = [this](const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(TwRect(left, kButtonTop, kButtonWidth, kButtonHeight));
        b->installEventFilter(this);
        return b;
    };
    cmdProcess = button(QStringLiteral("&Process"), kLeft);
    cmdDefault = button(QStringLiteral("De&fault"), kLeft + kButtonWidth + 105);
    cmdWithdraw = button(QStringLiteral("&Withdraw"), kLeft + kFullWidth - kButtonWidth);
    cmdProcess->setDefault(true);
    // The keyboard hint, between the buttons.
    const int hintLeft = kLeft + 2 * kButtonWidth + 210;
    const int hintWidth = kFullWidth - 3 * kButtonWidth - 315;
    lblDnUpTabSpacebar = label(QStringLiteral(" Dn   Up   Tab   Spacebar "),
                               TwRect(hintLeft, kButtonTop - 15, hintWidth, 210));
    lblOrClick = label(QStringLiteral(" or click on the options "),
                       TwRect(hintLeft, kButtonTop + 195, hintWidth, 210));
    for (QLabel* l : {lblDnUpTabSpacebar, lblOrClick}) l->setAlignment(Qt::AlignCenter);
    for (int n = 0; n < kPrefBoxCount; ++n)
        if (!kBoxReaderNames[std::size_t(n)].isEmpty())
            ui::SetReaderName(chkOpts[std::size_t(n)], kBoxReaderNames[std::size_t(n)]);
    for (int n = 0; n < kPrefOptionCount; ++n)
        ui::SetReaderName(optCurlyBrace[std::size_t(n)], kOptionReaderNames[std::size_t(n)]);

    for (int n = 0; n < kPrefBoxCount; ++n)
        connect(chkOpts[std::size_t(n)], &QCheckBox::clicked, this, [this, n] { boxClicked(n); });
    for (int n = 0; n < kPrefOptionCount; ++n)
        connect(optCurlyBrace[std::size_t(n)], &QRadioButton::clicked, this, [this, n] { optionClicked(n); });
    connect(cmdProcess, &QPushButton::clicked, this, &LexiPref::onProcess);
    connect(cmdDefault, &QPushButton::clicked, this, &LexiPref::onDefault);
    connect(cmdWithdraw, &QPushButton::clicked, this, &LexiPref::onWithdraw);

    QWidget* previous = chkOpts[0];
    auto chain = [&previous, this](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int n = 1; n < kPrefBoxCount; ++n) chain(chkOpts[std::size_t(n)]);
    for (QRadioButton* o : optCurlyBrace) chain(o);
    for (QPushButton* b : {cmdProcess, cmdDefault, cmdWithdraw}) chain(b);

    placeOverMainWindow();
}

LexiPref::~LexiPref() {
    // The children go after this object has stopped being a LexiPref; none may call back.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

// Centred across the main window, two fifths of the free height down.
void LexiPref::placeOverMainWindow() {
    if (mMain) ui::placeOver(this, mMain, {2, 5});
}

void LexiPref::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The set-up belongs to the opening, not to every activation: coming back from a message
    // box or another program must leave what the reader has chosen.
    if (mActivated) return;
    mActivated = true;
    placeOverMainWindow();
    activate();
}

void LexiPref::activate() {
    // The whole row in force, so that bytes 2 to 7 of an older working copy (edit mode's
    // temporary settings, the back-up window's) are not put in force by Process.
    CopyPrefRow(2, 0);
    const PrefChoices shown = PrefChoicesFromRow(gPrefs[0]);
    for (int n = 0; n <= 6; ++n) setBox(n, shown.boxes[std::size_t(n)]);
    // The box handling above wrote byte 1 from boxes that did not show it yet.
    gPrefs[2][1] = gPrefs[0][1];
    setOption(shown.option);
    setBox(7, shown.boxes[7]);
    setBox(8, shown.boxes[8]);
    updateEnabled();
    if (!gEditMode) chkOpts[0]->setFocus();
}

PrefChoices LexiPref::choices() const {
    PrefChoices c;
    for (int n = 0; n < kPrefBoxCount; ++n) c.boxes[std::size_t(n)] = chkOpts[std::size_t(n)]->isChecked();
    c.option = mOption;
    return c;
}

void LexiPref::boxClicked(int n) {
    if (gEditMode) {
        // In edit mode the dialog shows the preferences in force and takes no change.
        QCheckBox* b = chkOpts[std::size_t(n)];
        b->setChecked(!b->isChecked());
        return;
    }
    boxClick();
}

void LexiPref::optionClicked(int n) {
    if (gEditMode) {
        optCurlyBrace[std::size_t(mOption)]->setChecked(true);
        return;
    }
    if (n == mOption) return;
    mOption = n;
    optionClick(n);
}

void LexiPref::setBox(int n, bool ticked) {
    QCheckBox* b = chkOpts[std::size_t(n)];
    if (b->isChecked() == ticked) return;
    b->setChecked(ticked);
    if (!gEditMode) boxClick();
    updateEnabled();
}

void LexiPref::setOption(int n) {
    if (n == mOption) return;
    mOption = n;
    optCurlyBrace[std::size_t(n)]->setChecked(true);
    if (!gEditMode) optionClick(n);
    updateEnabled();
}

void LexiPref::boxClick() {
    const PrefChoices c = choices();
    gPrefs[2][0] = PrefByte0FromBoxes(c);
    gPrefs[2][1] = PrefByte1FromBoxes(gPrefs[2][1], c);
    updateEnabled();
}

void LexiPref::optionClick(int n) {
    gPrefs[2][1] = PrefByte1FromOption(gPrefs[2][1], n);
    updateEnabled();
}

void LexiPref::updateEnabled() {
    const PrefChoices c = choices();
    for (int n : {1, 3, 6}) chkOpts[std::size_t(n)]->setEnabled(PrefBoxEnabled(n, c));
}

void LexiPref::onDefault() {
    if (gEditMode) return;
    const PrefChoices factory = FactoryPrefChoices();
    for (int n = 0; n < kPrefBoxCount; ++n) setBox(n, factory.boxes[std::size_t(n)]);
    setOption(factory.option);
    // The handling runs only for controls that changed; when the boxes already showed the
    // factory state the working copy could still hold a mode of 3 or a stray bit value 8.
    boxClick();
    optionClick(factory.option);
}

void LexiPref::onProcess() {
    if (mUnloaded) return;
    {
        const QScopedValueRollback prefsOpen(gPrefsOpen, true);  // ProcessPreferences ends it
        setResult(QDialog::Accepted);
        hide();
        ProcessPreferences(PrefsCue::Change);
    }
    // ProcessPreferences has the main window close the dialog; without a main window nobody
    // else would.
    unload();
    Q_EMIT processed();
}

void LexiPref::onWithdraw() {
    if (mUnloaded) return;
    setResult(QDialog::Rejected);
    unload();
}

void LexiPref::reject() { onWithdraw(); }

void LexiPref::unload() {
    if (mUnloaded) return;
    mUnloaded = true;
    hide();
    deleteLater();
}

// A plain letter acts like the access key of the same letter while the focus is on a check
// box or a command button; the option buttons keep their ordinary keys.
bool LexiPref::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
    if (k->text().size() != 1) return false;
    const PrefKeyAction a = PrefKeyActionFor(k->text().front());
    switch (a.kind) {
        case PrefKeyKind::None:
            return false;
        case PrefKeyKind::ToggleBox:
            // Also a box that is not offered; in edit mode nothing changes.
            if (!gEditMode) setBox(a.index, !chkOpts[std::size_t(a.index)]->isChecked());
            return true;
        case PrefKeyKind::SelectOption:
            if (!gEditMode) setOption(a.index);
            return true;
        case PrefKeyKind::Default:
            cmdDefault->click();
            return true;
        case PrefKeyKind::Process:
            cmdProcess->click();
            return true;
        case PrefKeyKind::Withdraw:
            cmdWithdraw->click();
            return true;
    }
    return false;
}

}  // namespace lexi
