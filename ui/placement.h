#pragma once
// Where a window opens: centred across the window it belongs to, or across a screen, and a
// given fraction of the free height down.

class QScreen;
class QWidget;

namespace lexi::ui {

// A fraction of the height left free above and below a window: {1, 2} centres it, {1, 3} puts
// a third of the free height above it and two thirds below.
struct Down {
    int numerator = 1;
    int denominator = 2;
};

// What the placement measures: the windows with their frames, or only their client areas
// (the frames' top-left corner then goes where the client area's would be centred).
enum class Measure { Frames, ClientAreas };

// Moves window centred across over, with `down` of the free height above it. The window's own
// frame is known only once it has been shown; before, its size stands for it. Without over,
// the window is placed on its screen's available area.
void placeOver(QWidget* window, const QWidget* over, Down down, Measure measure = Measure::Frames);
// The same on screen's available area; nothing moves without a screen.
void placeOnScreen(QWidget* window, const QScreen* screen, Down down);

}  // namespace lexi::ui
