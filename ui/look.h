#pragma once
// Colours and fonts of the program's windows.

#include <QColor>
#include <QFont>
#include <QWidget>
#include <cstdint>

namespace lexi::ui {

// Colours are kept as the program's colour values (0x00BBGGRR).
QColor FromColorValue(std::uint32_t bgr);
std::uint32_t ToColorValue(const QColor& c);
inline constexpr std::uint32_t kBlue = 0xFF0000;    // RGB 0, 0, 255
inline constexpr std::uint32_t kYellow = 0x00FFFF;  // RGB 255, 255, 0
inline constexpr std::uint32_t kCyan = 0xFFFF00;    // RGB 0, 255, 255
inline constexpr std::uint32_t kRed = 0x0000FF;     // RGB 255, 0, 0
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kFace = 0xC8D0D4;  // the window face: RGB 212, 208, 200

// The design fonts, mapped to the Liberation families.
void InstallFontSubstitutes();
QFont SansFont(double points, bool bold);   // "MS Sans Serif"
QFont SerifFont(double points, bool bold);  // "MS Serif"
QFont FixedFont(double points);             // "Fixedsys"

void SetBackground(QWidget* w, std::uint32_t bgr);
void SetForeground(QWidget* w, std::uint32_t bgr);
// A list's rows only: its scroll bar keeps the window's colours.
void SetListColours(QWidget* list, std::uint32_t back, std::uint32_t fore);
std::uint32_t Background(const QWidget* w);
std::uint32_t Foreground(const QWidget* w);

}  // namespace lexi::ui
