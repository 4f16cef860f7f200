#include "display.h"

#include <QTextBoundaryFinder>

namespace lexi {

QString DisplayCutNote() {
    return QStringLiteral(" ... the rest of this text is not shown here; it is printed in full.");
}

qsizetype LongestUnbrokenRun(QStringView text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text.data(), text.size());
    qsizetype longest = 0;
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        longest = qMax(longest, at - from);
        from = at;
    }
    return qMax(longest, text.size() - from);
}

DisplayText PrepareDisplay(const QString& text, qsizetype limit) {
    DisplayText shown;
    if (text.size() <= limit) {
        shown.text = text;
    } else {
        qsizetype cut = qMax<qsizetype>(0, limit);
        if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) --cut;
        shown.text = text.left(cut) + u'\n' + DisplayCutNote();
        shown.truncated = true;
    }
    shown.wrapAnywhere = LongestUnbrokenRun(shown.text) > kLongestUnbrokenRun;
    return shown;
}

}  // namespace lexi
