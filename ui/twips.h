#pragma once
// Window geometry is designed in twips (1440 to the logical inch); this is the one place
// where twips become pixels, so the windows keep their proportions at any screen density.

#include <QRect>

namespace lexi::ui {

double PixelsPerTwip();
int Tw(int twips);  // twips -> pixels
QRect TwRect(int left, int top, int width, int height);

}  // namespace lexi::ui
