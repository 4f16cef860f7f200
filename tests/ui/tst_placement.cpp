// Where a window opens over another window or on the screen: centred across, the given
// fraction of the free height down, with integer pixels as the windows have always used.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include "ui/placement.h"

using namespace lexi;

class TestPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overAWindow_data();
    void overAWindow();
    void withoutAWindowOnTheScreen();
};

// The window over which the others are placed: 800 x 600 at (100, 100), never shown, so that
// its frame is its client area.
static const QRect kOver(100, 100, 800, 600);

void TestPlacement::overAWindow_data() {
    QTest::addColumn<QSize>("own");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("centred") << QSize(200, 100) << 1 << 2 << QPoint(400, 350);
    QTest::newRow("a third down") << QSize(200, 100) << 1 << 3 << QPoint(400, 266);
    QTest::newRow("two thirds down, odd width") << QSize(201, 100) << 2 << 3 << QPoint(399, 433);
    // 2 * 499 / 5 is 199; dividing first would give 198.
    QTest::newRow("two fifths, multiplied first") << QSize(200, 101) << 2 << 5 << QPoint(400, 299);
    QTest::newRow("three fifths") << QSize(200, 100) << 3 << 5 << QPoint(400, 400);
    QTest::newRow("larger than the window") << QSize(1000, 700) << 2 << 5 << QPoint(0, 60);
    // -101 / 3 is -33 (towards zero), not -34.
    QTest::newRow("larger, a third") << QSize(1000, 701) << 1 << 3 << QPoint(0, 67);
}

void TestPlacement::overAWindow() {
    QFETCH(QSize, own);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(QPoint, expected);
    QWidget over;
    over.setGeometry(kOver);
    for (const ui::Measure measure : {ui::Measure::Frames, ui::Measure::ClientAreas}) {
        QWidget window;
        window.resize(own);
        ui::placeOver(&window, &over, {numerator, denominator}, measure);
        QCOMPARE(window.pos(), expected);
    }
}

void TestPlacement::withoutAWindowOnTheScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect a = screen->availableGeometry();
    QWidget window;
    window.resize(200, 100);
    ui::placeOver(&window, nullptr, {3, 5});
    const QPoint expected(a.left() + (a.width() - 200) / 2, a.top() + 3 * (a.height() - 100) / 5);
    QCOMPARE(window.pos(), expected);
    QWidget other;
    other.resize(200, 100);
    ui::placeOnScreen(&other, screen, {3, 5});
    QCOMPARE(other.pos(), expected);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
