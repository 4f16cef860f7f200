/*
 * Converts between QColor and packed colour values with red in the lowest byte, builds fonts by
 * family name, and colours widgets through their palettes. The setters change a copy of the
 * widget's palette and hand it back, so the roles they don't name keep their colours.
 * InstallFontSubstitutes registers the replacements for the family names that the font functions
 * ask for.
 */
#include "look.h"

#include <QPalette>

namespace lexi::ui {

// 0x0080FF gives red 255, green 128 and blue 0; the top byte is ignored.
QColor FromColorValue(std::uint32_t v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The reverse of FromColorValue; alpha is dropped and the top byte is zero.
std::uint32_t ToColorValue(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

void InstallFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Fixedsys"), QStringLiteral("Liberation Mono"));
}

static QFont Make(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont SansFont(double points, bool bold) { return Make(QStringLiteral("MS Sans Serif"), points, bold); }
QFont SerifFont(double points, bool bold) { return Make(QStringLiteral("MS Serif"), points, bold); }
QFont FixedFont(double points) {
    QFont f = Make(QStringLiteral("Fixedsys"), points, false);
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Sets three roles because widgets paint their background from different ones: plain windows from
// Window, text boxes and lists from Base, buttons from Button. Without autofill a plain child
// widget would let its parent show through.
void SetBackground(QWidget* w, std::uint32_t bgr) {
    QPalette p = w->palette();
    const QColor c = FromColorValue(bgr);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetForeground(QWidget* w, std::uint32_t bgr) {
    QPalette p = w->palette();
    const QColor c = FromColorValue(bgr);
    // A disabled control keeps the grey text that tells it is disabled.
    const QColor grey(128, 128, 128);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, grey);
    }
    w->setPalette(p);
}

void SetListColours(QWidget* list, std::uint32_t back, std::uint32_t fore) {
    QPalette p = list->palette();
    p.setColor(QPalette::Base, FromColorValue(back));
    p.setColor(QPalette::Text, FromColorValue(fore));
    list->setPalette(p);
}

// Reads Base, the role that both SetBackground and SetListColours write.
std::uint32_t Background(const QWidget* w) { return ToColorValue(w->palette().color(QPalette::Base)); }
std::uint32_t Foreground(const QWidget* w) { return ToColorValue(w->palette().color(QPalette::WindowText)); }

}  // namespace lexi::ui
