#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace lexi::ui {

double PixelsPerTwip() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    return (dpi > 0 ? dpi : 96.0) / 1440.0;
}

int Tw(int twips) { return int(std::lround(twips * PixelsPerTwip())); }
QRect TwRect(int left, int top, int width, int height) {
    return QRect(Tw(left), Tw(top), Tw(width), Tw(height));
}

}  // namespace lexi::ui
