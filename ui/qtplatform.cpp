#include "qtplatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/text.h"

namespace lexi::ui {

namespace {

QMessageBox::StandardButton ToButton(MsgAnswer a) {
    switch (a) {
        case MsgAnswer::Ok:
            return QMessageBox::Ok;
        case MsgAnswer::Cancel:
            return QMessageBox::Cancel;
        case MsgAnswer::Yes:
            return QMessageBox::Yes;
        case MsgAnswer::No:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

bool HasButton(MsgButtons buttons, MsgAnswer a) {
    switch (buttons) {
        case MsgButtons::Ok:
            return a == MsgAnswer::Ok;
        case MsgButtons::OkCancel:
            return a == MsgAnswer::Ok || a == MsgAnswer::Cancel;
        case MsgButtons::YesNo:
            return a == MsgAnswer::Yes || a == MsgAnswer::No;
        case MsgButtons::YesNoCancel:
            return a != MsgAnswer::Ok;
    }
    return false;
}

// What a box would have said, for whoever reads the standard error afterwards.
void ReportUnattended(const MessageRequest& r) {
    QString text = r.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray line = (QStringLiteral("LEXIVORN: ") + r.title.trimmed() + QStringLiteral(": ") + text +
                             QStringLiteral("\n"))
                                .toLocal8Bit();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The box shown. Esc and the title bar's close button give the request's escape answer,
// which need not be one of the box's buttons: a Yes/No question whose No would lose work is
// put aside by them, and nothing else can say so. So the box tells whether one of its buttons
// answered it; closed in any other way, it was escaped.
class QuestionBox : public QMessageBox {
public:
    explicit QuestionBox(QWidget* parent) : QMessageBox(parent) {
        connect(this, &QMessageBox::buttonClicked, this, [this] { mAnswered = true; });
    }
    bool answeredByButton() const { return mAnswered; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Not the escape button's click: the escape answer may be no button at all.
        if (e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }

private:
    bool mAnswered = false;
};

}  // namespace

MsgAnswer QtPlatform::escapeAnswer(const MessageRequest& r) { return EscapeAnswerOf(r); }

MsgAnswer QtPlatform::defaultAnswer(const MessageRequest& r) {
    if (HasButton(r.buttons, r.defaultButton)) return r.defaultButton;
    return escapeAnswer(r);
}

void QtPlatform::setUnattended(bool unattended) {
    mUnattended = unattended;
    if (!unattended) return;
    // Each box's exec() returns when the event loop runs again; messageBox() then gives the
    // default answer.
    for (const OpenBox& open : std::as_const(mOpenBoxes)) {
        if (!open.box) continue;
        ReportUnattended(open.request);
        open.box->done(0);
    }
}

QMessageBox* QtPlatform::makeBox(const MessageRequest& r) {
    auto* box = new QuestionBox(QApplication::activeWindow());
    box->setWindowTitle(r.title);
    // Texts are built with CR LF line breaks; a lone CR would show as nothing.
    QString text = r.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // A screen reader reads the box as its title and its question, whatever the style shows
    // (many window managers show no title on a box).
    box->setAccessibleName(TrimSpaces(r.title).isEmpty() ? QStringLiteral("Message") : TrimSpaces(r.title));
    box->setAccessibleDescription(text);
    switch (r.icon) {
        case MsgIcon::None:
            box->setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Question:
            box->setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Information:
            box->setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Exclamation:
            box->setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Stop:
            box->setIcon(QMessageBox::Critical);
            break;
    }
    QMessageBox::StandardButtons buttons;
    switch (r.buttons) {
        case MsgButtons::Ok:
            buttons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
    }
    box->setStandardButtons(buttons);
    if (buttons.testFlag(ToButton(r.defaultButton))) box->setDefaultButton(ToButton(r.defaultButton));
    // Where the escape answer is a button, the box knows it as its escape button too.
    if (const MsgAnswer esc = escapeAnswer(r); HasButton(r.buttons, esc)) box->setEscapeButton(ToButton(esc));
    return box;
}

MsgAnswer QtPlatform::messageBox(const MessageRequest& request) {
    if (mUnattended) {
        ReportUnattended(request);
        return defaultAnswer(request);
    }
    const bool wasBusy = mBusy;
    if (wasBusy) QApplication::restoreOverrideCursor();
    QMessageBox* box = makeBox(request);
    mOpenBoxes.append({box, request});
    const int result = box->exec();
    const auto* asked = dynamic_cast<QuestionBox*>(box);
    const bool escaped = asked && !asked->answeredByButton();
    mOpenBoxes.removeLast();
    delete box;
    if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    // Closed because nobody is there to answer it.
    if (mUnattended) return defaultAnswer(request);
    if (escaped) return escapeAnswer(request);
    switch (result) {
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        default:
            break;
    }
    return escapeAnswer(request);
}

void QtPlatform::beep() { QApplication::beep(); }

void QtPlatform::setBusyPointer(bool busy) {
    if (busy == mBusy) return;
    mBusy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtPlatform::processEvents() { QApplication::processEvents(); }

void QtPlatform::endProgram() {
    if (mEndHandler) mEndHandler();
    std::fflush(nullptr);
    // At once: no window's closing handlers run and nothing more is saved.
    std::_Exit(0);
}

}  // namespace lexi::ui
