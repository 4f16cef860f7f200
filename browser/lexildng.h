#pragma once
// LexiLdng: the small "is loading" window shown while the first glossary loads.

#include <QWidget>

class QLabel;

namespace lexi {

class LexiLdng : public QWidget {
public:
    LexiLdng();
    QLabel* lblTGLoading = nullptr;
};

}  // namespace lexi
