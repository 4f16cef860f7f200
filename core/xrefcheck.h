#pragma once
// The cross-reference check: every cross-reference of every item, resolved as the display's
// F-keys resolve it, and what may be wrong with it. A misspelt reference does not fail: it
// lands on the nearest term, and nobody notices until a reader follows it. The check works
// on gItems and the all-terms list as they stand; it changes neither.

#include <QString>
#include <QVector>

namespace lexi {

enum class XRefProblemKind {
    NoMatch,     // it lands on a term that does not start with its text
    OwnItem,     // it lands on the item it is written in
    Ambiguous,   // its text is not a whole term (nor one without its acronym in parentheses)
                 // and starts more than one: it takes the first,
                 // and a term added before that one would take it over
    BeyondFour,  // a fifth or later reference: no F-key reaches it
    Repeated,    // the same reference once more in the same item
    Empty,       // nothing (or only blanks) between the braces
};

struct XRefProblem {
    int item = 0;       // the item the reference is written in
    QString reference;  // as written between its braces
    XRefProblemKind kind = XRefProblemKind::NoMatch;
    int landsOn = 0;  // the item it lands on; 0 when it lands on none
};

struct XRefCheck {
    int items = 0;
    int references = 0;             // every pair of braces the display meets, empty ones too
    QVector<XRefProblem> problems;  // in item order, each item's in text order
};

// Checks every item of gItems against Lists().listXRef, which must have been filled for them.
XRefCheck CheckCrossReferences();

// The problem in a few words, as the report and the command line show it.
QString ProblemDescription(XRefProblemKind kind);

// "TERM: {reference}: problem (lands on OTHER)", without the last part when it lands nowhere.
QString ProblemLine(const XRefProblem& problem);

// "No problem found in 944 items and 3,200 cross-references." or, with problems,
// "3 problems found in 944 items and 3,200 cross-references."
QString CheckSummary(const XRefCheck& check);

}  // namespace lexi
