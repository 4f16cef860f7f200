#include "readers.h"

#include <QWidget>

namespace lexi::ui {

void SetReaderName(QWidget* w, const QString& name) {
    if (w->accessibleName() != name) w->setAccessibleName(name);
}

void SetReaderDescription(QWidget* w, const QString& description) {
    if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

}  // namespace lexi::ui
