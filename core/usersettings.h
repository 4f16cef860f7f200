#pragma once
// What the program keeps for its user between runs, apart from any glossary: the per-user
// settings file of QSettings, named by organisation "lexivorn" and application "lexivorn"
// (~/.config/lexivorn/lexivorn.conf on Linux). The glossaries' own .INI files keep a format
// of their own and hold nothing of this. Today it keeps the point size of the definition text.

#include <QString>

namespace lexi {

inline const QString kUserSettingsOrganisation = QStringLiteral("lexivorn");
inline const QString kUserSettingsApplication = QStringLiteral("lexivorn");

// The definition text's point sizes: the box's own size, and the range a reader may choose.
inline constexpr double kDefinitionPointsDefault = 8.25;
inline constexpr double kDefinitionPointsMin = 8;
inline constexpr double kDefinitionPointsMax = 28;

// One step larger or smaller than points, as a browser zooms: 8, 8.25 (the box's own size),
// 9, 10, 11, 12, then every two points up to 28. A size between steps goes to the next step;
// at either end the size stays.
double LargerDefinitionPoints(double points);
double SmallerDefinitionPoints(double points);

// The size the user chose last; the default when none was kept, and the nearest size of the
// range for a kept value out of it (a file edited by hand: not a number gives the default).
double ReadDefinitionPoints();
// Keeps points (put into the range) for the next runs. False when the settings file could
// not be written: the size holds for this run only.
bool WriteDefinitionPoints(double points);

}  // namespace lexi
