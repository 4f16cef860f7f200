#pragma once
// Cross-references in a definition: "{target}" written in single braces; "{{" and "}}" are
// literal braces and never open or close one.

#include <QString>
#include <QStringList>

namespace lexi {

struct PreparedDefinition {
    QString text;      // the definition as displayed
    QStringList refs;  // the non-empty texts between the braces, in text order (raw)
};

// Removes every {..} cross-reference from the text (collecting the references), as the
// display does for cross-reference modes 0 and 1. The two sides of a removed reference are
// joined with one blank, except that a reference at the very start leaves the rest trimmed
// (unless alwaysJoin, as the gathered bookmarks text does). An opening brace without a
// closing one ends the processing and the rest of the text stays as it is.
PreparedDefinition RemoveCrossReferences(QString text, bool alwaysJoin = false);

}  // namespace lexi
