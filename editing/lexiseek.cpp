#include "lexiseek.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/model.h"
#include "core/search.h"
#include "core/state.h"
#include "core/text.h"
#include "ui/dialogs.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/readers.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;
using ui::TwRect;

namespace {
// Design geometry, twips.
constexpr int kClientWidth = 6480;
constexpr int kClientHeight = 3885;
constexpr int kLeft = 120, kWidth = 6240;
constexpr int kStripHeight = 300;  // picSought, picFound
constexpr int kBoxHeight = 315;    // txtSought, txtTerm
constexpr int kSoughtTop = 120;
constexpr int kFoundTop = 855;
constexpr int kDefineTop = 1470, kDefineHeight = 1800;
constexpr int kButtonTop = 3390, kButtonWidth = 1095, kButtonHeight = 375, kButtonStep = 1285;

const QString kFoundCaption = QStringLiteral("TERM AND DEFINITION FOUND");
}  // namespace

LexiSeek::LexiSeek(const QString& sought, EditCue cue, QWidget* parent)
    : QDialog(parent), mSought(sought), mCue(cue) {
    ui::SetUpFixedDialog(this, QStringLiteral("LexiSeek"), QStringLiteral("SEEK"), kClientWidth,
                         kClientHeight);
    const QFont bold = ui::SansFont(8.25, true);
    setFont(bold);

    auto strip = [this, &bold](const QString& caption, int top, QFrame*& pic, QLabel*& label) {
        pic = new QFrame(this);
        pic->setGeometry(TwRect(kLeft, top, kWidth, kStripHeight));
        pic->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label = new QLabel(caption, pic);
        label->setGeometry(TwRect(30, 30, kWidth - 60, kStripHeight - 60));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(bold);
    };
    auto box = [this, &bold](int top) {
        auto* t = new QLineEdit(this);
        t->setGeometry(TwRect(kLeft, top, kWidth, kBoxHeight));
        t->setFont(bold);
        t->setReadOnly(true);
        return t;
    };
    strip(QStringLiteral("CROSS-REFERENCE SOUGHT"), kSoughtTop, picSought, lblSought);
    txtSought = box(kSoughtTop + kStripHeight);
    lblSought->setBuddy(txtSought);
    strip(kFoundCaption, kFoundTop, picFound, lblFound);
    txtTerm = box(kFoundTop + kStripHeight);
    lblFound->setBuddy(txtTerm);
    txtDefine = new QPlainTextEdit(this);
    txtDefine->setGeometry(TwRect(kLeft, kDefineTop, kWidth, kDefineHeight));
    txtDefine->setFont(bold);
    txtDefine->setReadOnly(true);
    txtDefine->setTabChangesFocus(true);
    txtDefine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDefine->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    const std::array<QString, 4> captions{QStringLiteral("&Up"), QStringLiteral("&Down"),
                                          QStringLiteral("&Paste"), QStringLiteral("&Home")};
    auto button = [this, &bold](const QString& caption, int index) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(TwRect(kLeft + kButtonStep * index, kButtonTop, kButtonWidth, kButtonHeight));
        b->setFont(bold);
        b->setAutoDefault(false);
        return b;
    };
    for (int k = 0; k < 4; ++k) {
        cmdChanges[k] = button(captions[k], k);
        cmdChanges[k]->setEnabled(false);
        connect(cmdChanges[k], &QPushButton::clicked, this, [this, k] { onChanges(k); });
    }
    cmdVar = button(QStringLiteral("&OK"), 4);
    cmdVar->setDefault(true);  // Enter; Esc rejects, which is the same button
    connect(cmdVar, &QPushButton::clicked, this, &LexiSeek::reject);

    // Blue boxes and labels with yellow text; the strips take their label's colour.
    for (QWidget* w : std::initializer_list<QWidget*>{lblSought, lblFound, txtSought, txtTerm, txtDefine}) {
        ui::SetBackground(w, ui::kBlue);
        ui::SetForeground(w, ui::kYellow);
    }
    ui::SetBackground(picSought, ui::Background(lblSought));
    ui::SetBackground(picFound, ui::Background(lblFound));
    txtSought->clear();
    txtTerm->clear();
    txtDefine->clear();

    mPasteCaption = cmdChanges[2]->text();
    mVarCaption = cmdVar->text();
    mFoundColour = ui::Foreground(lblFound);

    QWidget* order[] = {txtSought,     txtTerm,       txtDefine,     cmdChanges[0],
                        cmdChanges[1], cmdChanges[2], cmdChanges[3], cmdVar};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    placeOverMainWindow();
}

LexiSeek::~LexiSeek() {
    // The children go after this object has stopped being a LexiSeek; none may call back.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void LexiSeek::placeOverMainWindow() {
    QWidget* over = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("LexiVorn") && w->isVisible()) over = w;
    if (!over && parentWidget()) over = parentWidget()->window();
    if (over) ui::placeOver(this, over, {1, 2});
}

void LexiSeek::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mSetUpDone) return;
    mSetUpDone = true;
    placeOverMainWindow();  // again, now that the frame is known
    activate();
}

int LexiSeek::lastRow() const { return Lists().listXRef.count() - 1; }

QString LexiSeek::shownTermLower() const { return FoldLower(TrimSpaces(txtTerm->text())); }

void LexiSeek::showRow(int row) {
    const SortedList& xref = Lists().listXRef;
    const int item = xref.validRow(row) ? xref.itemData(row) : 0;
    if (item > 0 && item < gItems.size()) {
        txtTerm->setText(gItems[item].term());
        txtDefine->setPlainText(gItems[item].definition());
    } else {
        txtTerm->clear();
        txtDefine->clear();
    }
    txtTerm->setCursorPosition(0);
}

void LexiSeek::activate() {
    txtSought->setText(u' ' + FoldLower(mSought));
    txtSought->setCursorPosition(0);
    ListSearchState scratch;
    const int r = FindInList(kXRefList, scratch, FoldUpper(mSought), int(mSought.size()), lastRow());
    showRow(r);
    if (mCue == EditCue::Delete) {
        // Delete mode: a viewer only.
        cmdVar->setText(QStringLiteral("&Close"));
        for (QPushButton* b : cmdChanges) b->hide();
        nameControls();
        cmdVar->setFocus();
        return;
    }
    const bool any = lastRow() >= 0;
    cmdChanges[2]->setEnabled(any && mSought != shownTermLower());
    cmdChanges[0]->setEnabled(r > 0);
    cmdChanges[1]->setEnabled(r < lastRow());
    mFoundCaption = lblFound->text();
    mFoundRow = mShownRow = r;
    nameControls();
    cmdVar->setFocus();
}

void LexiSeek::onChanges(int k) {
    switch (k) {
        case 0:
            if (mShownRow > 0) --mShownRow;
            break;
        case 1:
            if (mShownRow < lastRow()) ++mShownRow;
            break;
        case 2:
            mChosen = shownTermLower();
            mShownRow = mFoundRow;
            break;
        default:
            mShownRow = mFoundRow;
            break;
    }
    showRow(mShownRow);
    const bool atFound = mShownRow == mFoundRow;
    cmdChanges[0]->setEnabled(mShownRow > 0);
    cmdChanges[1]->setEnabled(mShownRow < lastRow());
    cmdChanges[3]->setEnabled(!atFound);
    cmdChanges[2]->setText(atFound ? mPasteCaption : QStringLiteral("&Replace"));
    cmdChanges[2]->setEnabled((k == 2 ? mChosen : mSought) != shownTermLower());
    if (atFound) {
        ui::SetForeground(lblFound, mFoundColour);
        lblFound->setText(mFoundCaption);
    } else {
        ui::SetForeground(lblFound, ui::kCyan);
        lblFound->setText(mShownRow < mFoundRow ? QStringLiteral("A PRECEDING TERM")
                                                : QStringLiteral("A SUCCEEDING TERM"));
    }
    cmdVar->setText(atFound ? mVarCaption : QStringLiteral("&Withdraw"));
    nameControls();
    if (k == 2) {
        // The term goes back to the editor: not through reject(), which drops it.
        done(QDialog::Accepted);
        return;
    }
    // A button that has just been disabled leaves the focus with the close button.
    if (QWidget* f = focusWidget(); !f || !f->isEnabled()) cmdVar->setFocus();
}

// The strips' captions stand in frames of their own, where a screen reader does not find them
// as the boxes' labels: each box is named, the shown term and its definition as they change.
void LexiSeek::nameControls() {
    using ui::SetReaderName;
    SetReaderName(txtSought, QStringLiteral("Cross-reference sought"));
    const QString term = TrimSpaces(txtTerm->text());
    SetReaderName(txtTerm, mShownRow == mFoundRow  ? QStringLiteral("Term found")
                           : mShownRow < mFoundRow ? QStringLiteral("Preceding term")
                                                   : QStringLiteral("Succeeding term"));
    SetReaderName(txtDefine,
                  term.isEmpty() ? QStringLiteral("Definition") : QStringLiteral("Definition of ") + term);
    SetReaderName(cmdChanges[0], QStringLiteral("Up: the preceding term"));
    SetReaderName(cmdChanges[1], QStringLiteral("Down: the succeeding term"));
    SetReaderName(cmdChanges[3], QStringLiteral("Home: back to the term found"));
}

void LexiSeek::reject() {
    mChosen.clear();
    QDialog::reject();
}

QString LexiSeek::run(QWidget* parent, const QString& sought, EditCue cue) {
    LexiSeek seek(sought, cue, parent);
    seek.exec();
    return seek.chosenTerm();
}

}  // namespace lexi
