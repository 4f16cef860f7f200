#include "scriptedplatform.h"

#include <QTest>

namespace lexitest {

using lexi::MsgAnswer;
using lexi::MsgButtons;
using lexi::MsgIcon;

QString Visible(const QString& s) {
    QString out;
    for (const QChar c : s) {
        if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c.unicode() < 32 || c.unicode() == 127)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return u'"' + out + u'"';
}

QString ButtonsName(MsgButtons b) {
    switch (b) {
        case MsgButtons::Ok:
            return QStringLiteral("OK");
        case MsgButtons::OkCancel:
            return QStringLiteral("OK+Cancel");
        case MsgButtons::YesNo:
            return QStringLiteral("Yes+No");
        case MsgButtons::YesNoCancel:
            return QStringLiteral("Yes+No+Cancel");
    }
    return QStringLiteral("?");
}

QString IconName(MsgIcon i) {
    switch (i) {
        case MsgIcon::None:
            return QStringLiteral("no icon");
        case MsgIcon::Question:
            return QStringLiteral("question");
        case MsgIcon::Information:
            return QStringLiteral("information");
        case MsgIcon::Exclamation:
            return QStringLiteral("exclamation");
        case MsgIcon::Stop:
            return QStringLiteral("stop");
    }
    return QStringLiteral("?");
}

QString AnswerName(MsgAnswer a) {
    switch (a) {
        case MsgAnswer::Ok:
            return QStringLiteral("OK");
        case MsgAnswer::Cancel:
            return QStringLiteral("Cancel");
        case MsgAnswer::Yes:
            return QStringLiteral("Yes");
        case MsgAnswer::No:
            return QStringLiteral("No");
    }
    return QStringLiteral("?");
}

static QString Describe(const QString& text, const QString& title, MsgButtons b, MsgIcon i,
                        std::optional<MsgAnswer> def) {
    QString s = QStringLiteral("    title:   %1\n    text:    %2\n    buttons: %3, icon: %4")
                    .arg(Visible(title), Visible(text), ButtonsName(b), IconName(i));
    if (def) s += QStringLiteral(", default: ") + AnswerName(*def);
    return s;
}

void ScriptedPlatform::expect(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon,
                              MsgAnswer answer, std::optional<MsgAnswer> defaultButton) {
    mQueue.push_back(ExpectedMessage{text, title, buttons, icon, answer, defaultButton});
}

void ScriptedPlatform::expect(const ExpectedMessage& m) { mQueue.push_back(m); }

void ScriptedPlatform::expectEscape(const QString& text, const QString& title, MsgButtons buttons,
                                    MsgIcon icon, std::optional<MsgAnswer> defaultButton) {
    ExpectedMessage m{text, title, buttons, icon, MsgAnswer::Ok, defaultButton};
    m.escape = true;
    mQueue.push_back(m);
}

void ScriptedPlatform::fail(const QString& report) {
    failures.push_back(report);
    // Printed in full whatever Qt Test does with a second failure in one test function.
    qWarning("%s", qPrintable(report));
    QTest::qFail(qPrintable(report), __FILE__, __LINE__);
}

MsgAnswer ScriptedPlatform::messageBox(const lexi::MessageRequest& r) {
    shown.push_back(r);
    log.push_back(QStringLiteral("message:") + r.title);
    const int n = ++mNextIndex;
    const QString actual = Describe(r.text, r.title, r.buttons, r.icon, r.defaultButton);
    if ((r.buttons == MsgButtons::YesNo || r.buttons == MsgButtons::YesNoCancel) && !r.escapeAnswer)
        fail(QStringLiteral("MESSAGE BOX #%1 ASKS YES OR NO WITHOUT SAYING WHAT ESC ANSWERS:\n%2")
                 .arg(n)
                 .arg(actual));
    if (mQueue.isEmpty()) {
        fail(QStringLiteral("UNEXPECTED MESSAGE BOX #%1:\n%2").arg(n).arg(actual));
        return r.defaultButton;
    }
    const ExpectedMessage e = mQueue.takeFirst();
    const bool same = e.text == r.text && e.title == r.title && e.buttons == r.buttons && e.icon == r.icon &&
                      (!e.defaultButton || *e.defaultButton == r.defaultButton);
    if (!same) {
        fail(QStringLiteral("MESSAGE BOX #%1 DIFFERS FROM THE EXPECTED ONE\n  shown:\n%2\n  expected:\n%3")
                 .arg(n)
                 .arg(actual, Describe(e.text, e.title, e.buttons, e.icon, e.defaultButton)));
    }
    if (e.escape) return lexi::EscapeAnswerOf(r);
    return e.answer;
}

void ScriptedPlatform::verifyDone() {
    if (!mQueue.isEmpty()) {
        QString report =
            QStringLiteral("%1 EXPECTED MESSAGE BOX(ES) NEVER SHOWN; the first:\n").arg(mQueue.size());
        const ExpectedMessage& e = mQueue.first();
        report += Describe(e.text, e.title, e.buttons, e.icon, e.defaultButton);
        mQueue.clear();
        fail(report);
    }
}

void ScriptedPlatform::beep() {
    ++beeps;
    log.push_back(QStringLiteral("beep"));
}

void ScriptedPlatform::setBusyPointer(bool b) {
    busyCalls.push_back(b);
    busy = b;
    log.push_back(b ? QStringLiteral("busy") : QStringLiteral("arrow"));
}

void ScriptedPlatform::processEvents() {
    ++processEventsCalls;
    log.push_back(QStringLiteral("events"));
}

void ScriptedPlatform::endProgram() {
    ended = true;
    log.push_back(QStringLiteral("end"));
    throw ProgramEnded{};
}

}  // namespace lexitest
