#include "placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace lexi::ui {

namespace {

QSize OwnSize(const QWidget* window, Measure measure) {
    if (measure == Measure::Frames && window->isVisible()) return window->frameGeometry().size();
    return window->size();
}

// The fraction multiplies before it divides: two fifths of 499 free pixels are 199, not 198.
// A window larger than the area gets a negative free size and sticks out on both sides.
void PlaceIn(QWidget* window, const QRect& area, QSize own, Down down) {
    window->move(area.left() + (area.width() - own.width()) / 2,
                 area.top() + down.numerator * (area.height() - own.height()) / down.denominator);
}

}  // namespace

void placeOver(QWidget* window, const QWidget* over, Down down, Measure measure) {
    if (!over) {
        placeOnScreen(window, window->screen() ? window->screen() : QGuiApplication::primaryScreen(), down);
        return;
    }
    const QRect area = measure == Measure::Frames ? over->frameGeometry() : over->geometry();
    PlaceIn(window, area, OwnSize(window, measure), down);
}

void placeOnScreen(QWidget* window, const QScreen* screen, Down down) {
    if (!screen) return;
    PlaceIn(window, screen->availableGeometry(), OwnSize(window, Measure::Frames), down);
}

}  // namespace lexi::ui
