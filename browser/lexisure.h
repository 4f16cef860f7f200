#pragma once
// LexiSure, the question before quitting. Yes accepts the dialog (the caller then closes the
// main window); No, Esc and the title bar's close button leave the program running.

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace lexi {

class LexiSure : public QDialog {
    Q_OBJECT
public:
    explicit LexiSure(QWidget* mainWindow);
    ~LexiSure() override;

    std::array<QPushButton*, 2> cmdResponse{};
    QCheckBox* chkStopAsking = nullptr;

    static QString questionText() { return QStringLiteral("QUIT FOR SURE?"); }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void onStopAsking();
    void onNo();

    QWidget* mMain = nullptr;
};

}  // namespace lexi
