// The user's own settings: the steps of the definition text's size and its limits, and the
// size kept in the per-user settings file between runs, a value edited by hand included.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "core/usersettings.h"

using namespace lexi;

class TestUserSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void steps_data();
    void steps();
    void keptBetweenRuns();
    void keptValueRead_data();
    void keptValueRead();

private:
    QTemporaryDir mSettingsDir;
    QString settingsFile() const { return mSettingsDir.path() + QStringLiteral("/lexivorn/lexivorn.conf"); }
};

void TestUserSettings::initTestCase() {
    QVERIFY(mSettingsDir.isValid());
    // Never the settings of whoever runs the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, mSettingsDir.path());
}

void TestUserSettings::steps_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("larger");
    QTest::addColumn<double>("smaller");
    QTest::newRow("the box's own size") << 8.25 << 9.0 << 8.0;
    QTest::newRow("the smallest stays") << 8.0 << 8.25 << 8.0;
    QTest::newRow("the largest stays") << 28.0 << 28.0 << 26.0;
    QTest::newRow("whole points up to 12") << 11.0 << 12.0 << 10.0;
    QTest::newRow("two points from 12") << 12.0 << 14.0 << 11.0;
    QTest::newRow("between steps") << 13.0 << 14.0 << 12.0;
    QTest::newRow("below the range") << 2.0 << 8.25 << 8.0;
    QTest::newRow("above the range") << 90.0 << 28.0 << 26.0;
}

void TestUserSettings::steps() {
    QFETCH(double, from);
    QFETCH(double, larger);
    QFETCH(double, smaller);
    QCOMPARE(LargerDefinitionPoints(from), larger);
    QCOMPARE(SmallerDefinitionPoints(from), smaller);
}

void TestUserSettings::keptBetweenRuns() {
    QFile::remove(settingsFile());
    QCOMPARE(ReadDefinitionPoints(), kDefinitionPointsDefault);
    QVERIFY(WriteDefinitionPoints(16));
    QVERIFY(QFile::exists(settingsFile()));
    QCOMPARE(ReadDefinitionPoints(), 16.0);
    QVERIFY(WriteDefinitionPoints(40));  // kept within the range
    QCOMPARE(ReadDefinitionPoints(), 28.0);
}

void TestUserSettings::keptValueRead_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("points");
    QTest::newRow("a step") << QByteArray("pointSize=20") << 20.0;
    QTest::newRow("between steps") << QByteArray("pointSize=13") << 13.0;
    QTest::newRow("too large") << QByteArray("pointSize=400") << 28.0;
    QTest::newRow("too small") << QByteArray("pointSize=1") << 8.0;
    QTest::newRow("not a number") << QByteArray("pointSize=huge") << kDefinitionPointsDefault;
    QTest::newRow("empty") << QByteArray("pointSize=") << kDefinitionPointsDefault;
    QTest::newRow("infinite") << QByteArray("pointSize=inf") << kDefinitionPointsDefault;
    QTest::newRow("another key only") << QByteArray("other=12") << kDefinitionPointsDefault;
}

void TestUserSettings::keptValueRead() {
    QFETCH(QByteArray, line);
    QFETCH(double, points);
    // A folder for each row: files of one size written in the same second would otherwise be
    // taken for the one QSettings has read already.
    static int row = 0;
    const QString folder = mSettingsDir.path() + QStringLiteral("/row%1").arg(++row);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/lexivorn")));
    QFile f(folder + QStringLiteral("/lexivorn/lexivorn.conf"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[definition]\n" + line + '\n');
    f.close();
    QCOMPARE(ReadDefinitionPoints(), points);
}

QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
