#include "qtplatform.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <utility>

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

// What a box answers when it is closed without a button: OK, No or Cancel.
MsgAnswer EscapeAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
    }
}

}  // namespace

MsgAnswer QtPlatform::defaultAnswer(const MessageRequest& r) {
    if (HasButton(r.buttons, r.defaultButton)) return r.defaultButton;
    return EscapeAnswer(r.buttons);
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
    auto* box = new QMessageBox(QApplication::activeWindow());
    box->setWindowTitle(r.title);
    // Texts are built with CR LF line breaks; a lone CR would show as nothing.
    QString text = r.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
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
    if (r.buttons == MsgButtons::YesNo) box->setEscapeButton(QMessageBox::No);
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
    mOpenBoxes.removeLast();
    delete box;
    if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    // Closed because nobody is there to answer it.
    if (mUnattended) return defaultAnswer(request);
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
    // Closed by the title bar: the box's escape answer.
    return EscapeAnswer(request.buttons);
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
