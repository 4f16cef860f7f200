#include "qtplatform.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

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
    const bool wasBusy = mBusy;
    if (wasBusy) QApplication::restoreOverrideCursor();
    QMessageBox* box = makeBox(request);
    const int result = box->exec();
    delete box;
    if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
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
    switch (request.buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
    }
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
