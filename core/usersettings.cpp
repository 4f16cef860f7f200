#include "usersettings.h"

#include <QSettings>
#include <array>
#include <cmath>

namespace lexi {

namespace {
constexpr std::array<double, 14> kSteps{8, 8.25, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28};
const QString kDefinitionPointsKey = QStringLiteral("definition/pointSize");

QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kUserSettingsOrganisation,
                     kUserSettingsApplication);
}

double IntoRange(double points) {
    if (!std::isfinite(points)) return kDefinitionPointsDefault;
    return qBound(kDefinitionPointsMin, points, kDefinitionPointsMax);
}
}  // namespace

double LargerDefinitionPoints(double points) {
    points = IntoRange(points);
    for (double step : kSteps)
        if (step > points) return step;
    return kDefinitionPointsMax;
}

double SmallerDefinitionPoints(double points) {
    points = IntoRange(points);
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < points) return *it;
    return kDefinitionPointsMin;
}

double ReadDefinitionPoints() {
    bool ok = false;
    const double points = UserSettings().value(kDefinitionPointsKey).toDouble(&ok);
    return ok ? IntoRange(points) : kDefinitionPointsDefault;
}

bool WriteDefinitionPoints(double points) {
    QSettings settings = UserSettings();
    settings.setValue(kDefinitionPointsKey, IntoRange(points));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace lexi
