#include "fuzzing.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

#include "core/state.h"
#include "core/text.h"

namespace lexifuzz {

namespace {
const char* gCurrentInput = nullptr;
}  // namespace

void SetCurrentInput(const char* path) { gCurrentInput = path; }

void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    if (!detail.isEmpty()) std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    if (gCurrentInput) std::fprintf(stderr, "  input: %s\n", gCurrentInput);
    std::fflush(stderr);
    std::abort();
}

QString Show(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c == u'\\')
            out += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return u'"' + out + u'"';
}

QStringList AcronymsByTheRule(const QString& text) {
    QStringList out;
    auto find = [&text](QChar c, qsizetype from) { return text.indexOf(c, from - 1) + 1; };  // 0: none
    qsizetype s = 1;
    for (;;) {
        qsizetype open = find(u'(', s), close = 0, start = 0;
        if (open == 0) return out;
        while (open != 0) {
            start = open + 1;
            open = 0;
            close = find(u')', start);
            if (close > start) {
                open = find(u'(', start);
                if (open > close) open = 0;
            }
        }
        if (close <= start) return out;
        const QString a = lexi::FoldUpper(lexi::TrimSpaces(text.mid(start - 1, close - start)));
        if ((a.size() <= lexi::gMaxAcronymLen || a == QStringLiteral("HOLY GRAIL")) && !a.isEmpty()) {
            const QChar c = a[0];
            if (c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) out << u' ' + a;
        }
        s = close;
    }
}

lexi::PreparedDefinition RemoveByTheRule(QString text, bool alwaysJoin) {
    lexi::PreparedDefinition out;
    for (;;) {
        const qsizetype open = lexi::FindSingle(text, u'{', 0);
        if (open < 0) break;
        const qsizetype close = lexi::FindSingle(text, u'}', open + 1);
        if (close < 0) break;
        const QString inner = text.mid(open + 1, close - open - 1);
        if (!inner.isEmpty()) out.refs.push_back(inner);
        if (open == 0 && !alwaysJoin)
            text = lexi::TrimSpaces(QStringView(text).mid(close + 1));
        else
            text = lexi::RTrimSpaces(QStringView(text).left(open)) + u' ' +
                   lexi::LTrimSpaces(QStringView(text).mid(close + 1));
    }
    out.text = text;
    return out;
}

QString UndoubleByTheRule(QString text) {
    for (const QStringView pair : {QStringView(u"{{"), QStringView(u"}}")}) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype p = text.indexOf(pair, from);
            if (p < 0) break;
            text.remove(p, 1);
            from = p + 1;
        }
    }
    return text;
}

RuleParse ParseByTheRule(const QByteArray& bytes) {
    RuleParse out;
    QString text = lexi::DecodeCp1252(bytes);
    const qsizetype z = text.indexOf(QChar(26));
    if (z >= 0) text.truncate(z);
    // One line end: a run of CRs with the LF after it, or an LF with a lone CR after it.
    static const QRegularExpression lineEnd(QStringLiteral("\\r+\\n?|\\n(?:\\r(?!\\n))?"));
    text.replace(lineEnd, QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n')) lines.removeLast();  // the last line end ends a line, not opens one
    const QString separator = QStringLiteral(" - ");
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines[k];
        const qsizetype p = line.indexOf(separator);
        if (line.isEmpty() || p < 0) {
            for (qsizetype j = k + 1; j < lines.size(); ++j)
                if (lines[j].contains(separator)) out.stoppedEarly = true;
            break;
        }
        if (out.items.size() >= lexi::kMaxItems) {
            out.truncated = true;
            break;
        }
        out.items.push_back(
            RuleItem{u' ' + lexi::TrimSpaces(line.left(p)), lexi::TrimSpaces(line.mid(p + 3))});
    }
    return out;
}

}  // namespace lexifuzz
