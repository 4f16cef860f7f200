#pragma once
// What screen readers are told about a control beyond its caption: its accessible name and
// description, set only when they change, since every setting is announced again.

#include <QString>

class QWidget;

namespace lexi::ui {

void SetReaderName(QWidget* w, const QString& name);
void SetReaderDescription(QWidget* w, const QString& description);

}  // namespace lexi::ui
