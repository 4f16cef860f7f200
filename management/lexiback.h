#pragma once
// LexiBack, the back-up and restore window of the open glossary (gCurGlos). It shows whether
// the data file and its back-up exist and whether revisions are pending, recommends what to do
// with each file, and on Process re-creates one file from the other, or writes either from the
// glossary in memory. The main window opens it modally:
//
//     LexiBack w(this);
//     w.exec();
//
// The conditions and the recommendation are worked out when the window is first shown and
// again after every Process, never merely because the window becomes active again (a message
// box or another program must not undo the owner's choice).
//
// Every file is written whole to a temporary file that replaces the old one only when every
// byte was written, so a copy or a write that fails leaves the old file as it was and says so.
// A back-up that the loader could not load whole (no items, or a line it would stop at) is
// never restored. After the data file has been re-created from its back-up, the main window
// loads the glossary again from it (reloadGlossary), so that items still in memory can never
// overwrite it; when the back-up is at the same time written from the current data, that
// happens once the back-up holds them, so the two files change places.
//
// A copy shows its progress block by block and lets window events run between blocks (not the
// owner's input, which waits for the end), so it goes at the speed of the disk.

#include <QDialog>
#include <QTimer>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lexi {

class LexiBack : public QDialog {
    Q_OBJECT
public:
    // The two option groups, as markAsRecreate names them.
    enum Group { GlossaryGroup = 0, BackupGroup = 1 };

    explicit LexiBack(QWidget* mainWindow = nullptr);
    ~LexiBack() override;

    // The window's operations.
    void showConditions();
    void recommendChoices();
    void updateChoiceState();
    void markAsRecreate(Group group);
    void focusChosenRecreate();

    // The buttons and the check box, as pressing them does (ignored while Process runs).
    void processPressed();
    void defaultPressed();
    void withdrawPressed();
    void enableAllClicked();
    // The owner's click on an option of a group (index 0..2).
    void optionClicked(Group group, int index);

    // Esc and the title bar's close button: Withdraw (not while a file is being written).
    void reject() override;

    bool glossaryFileExists() const { return mGlossaryFileExists; }
    bool backupFileExists() const { return mBackupFileExists; }
    bool allViableMode() const { return mAllViableMode; }
    bool processing() const { return mBusy; }
    // The selected option of optRecreate and of optBackup.
    int chosenRecreate() const;
    int chosenBackup() const;

    // Controls.
    QLabel* lblConditions = nullptr;
    QFrame* picConditions = nullptr;
    std::array<QLabel*, 3> lblCondition{};  // lblCondition1..3
    QLabel* lblChoices = nullptr;
    QFrame* picReCreate = nullptr;
    std::array<QRadioButton*, 3> optRecreate{};
    QFrame* picBackUp = nullptr;
    std::array<QRadioButton*, 3> optBackup{};
    QFrame* picCheckViable = nullptr;
    QCheckBox* chkEnableAll = nullptr;
    QFrame* shapeProgress = nullptr;
    QPushButton* cmdVar = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdProcess = nullptr;
    // Runs while the bar is shown, but nothing waits for its ticks.
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void placeOverMainWindow();
    void setUp();
    void refresh();
    void select(std::array<QRadioButton*, 3>& group, int index);

    // The work of Process.
    // What became of re-creating the data file from its back-up.
    enum class Restore { NotDone, Copied, Failed };
    Restore recreateFromBackup(const QString& dataFile, const QString& backupFile, bool revisionsGoToBackup);
    // Shows why Process cannot do what is chosen, before any file is touched; true when it
    // cannot.
    bool refuseBeforeTouchingFiles(int recreate, int backup, const QString& dataFile,
                                   const QString& backupFile);
    // What the back-up group's choice asks for, once the glossary group's is done; true when
    // the back-up was written from the current data.
    bool processBackupFile(int backup, Restore restored, const QString& dataFile, const QString& backupFile);
    // True when the file was written.
    bool writeFromCurrentData(const QString& name, bool isDataFile);
    void copyFile(const QString& source, const QString& destination);
    bool copyWithProgress(const QString& source, const QString& destination);
    void switchToExportView();
    void restoreView();
    void progressOn();
    void progressOff();
    void setProgressWidth(int twips);
    void letEventsRun();

    bool mGlossaryFileExists = false;
    bool mBackupFileExists = false;
    bool mAllViableMode = false;
    bool mSetUpDone = false;
    bool mBusy = false;
    int mFullWidth = 0;      // twips: the bar's width when the file is written
    int mProgressWidth = 0;  // twips
    int mRows = 0;           // rows of listTerms under the export setting
};

}  // namespace lexi
