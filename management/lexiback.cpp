#include "lexiback.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "core/backup.h"
#include "core/files.h"
#include "core/model.h"
#include "core/ports.h"
#include "core/prefs.h"
#include "core/recovery.h"
#include "core/state.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/readers.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;
using ui::TwRect;

namespace {

// Geometry in twips. The window holds the controls with the margins of the original layout.
constexpr int kClientWidth = 6345;
constexpr int kClientHeight = 5850;
constexpr int kProgressLeft = 60, kProgressTop = 30, kProgressHeight = 240;
constexpr int kProgressDesignWidth = 5490;
constexpr int kProgressStartWidth = 100;

const QString kChoicesCaption = QStringLiteral("RECOMMENDED CHOICES");
const QString kValidChoices = QStringLiteral("VALID CHOICES");
const QString kAllViable = QStringLiteral("ALL VIABLE CHOICES");
const QString kNothingToSave = QStringLiteral(" THERE IS NOTHING TO SAVE!");
const QString kWriteError = QStringLiteral(" FILE WRITE ERROR");
const QString kNamesRefused = QStringLiteral(" BACK-UP FILE NAME REFUSED");
const QString kNotFromMemory = QStringLiteral(" CANNOT WRITE THE CURRENT DATA");
const QString kChangedTitle = QStringLiteral(" GLOSSARY ITEMS HAVE BEEN CHANGED");
const QString kRestoreRefused = QStringLiteral(" BACK-UP FILE NOT RESTORED");

struct OptionDesign {
    const char* caption;
    int left, top, width, height;
};
constexpr std::array<OptionDesign, 3> kRecreateDesign{{
    {"CREATE THE &GLOSSARY FROM THE BACK-UP FILE.", 60, 15, 5520, 330},
    {"CREATE THE G&LOSSARY FROM THE CURRENT DATA.", 60, 315, 5505, 330},
    {"DO NOT CREATE THE GL&OSSARY FILE.", 60, 615, 5115, 330},
}};
constexpr std::array<OptionDesign, 3> kBackupDesign{{
    {"CREATE THE &BACK-UP FROM THE GLOSSARY FILE.", 45, 30, 5535, 330},
    {"CREATE THE B&ACK-UP FROM THE CURRENT DATA.", 45, 330, 5535, 330},
    {"DO NOT CREATE THE BA&CK-UP FILE.", 45, 630, 4905, 330},
}};

bool IsRecommended(const QRadioButton* o) { return o->property("tag").toBool(); }

GlossaryEntry* CurrentEntry() {
    return gCurGlos >= 0 && gCurGlos < gGlossaries.size() ? &gGlossaries[gCurGlos] : nullptr;
}

}  // namespace

// ---- loading ----

LexiBack::LexiBack(QWidget* mainWindow) : QDialog(mainWindow) {
    setObjectName(QStringLiteral("LexiBack"));
    setWindowTitle(QStringLiteral("BACK-UP THIS GLOSSARY"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    buildControls();
    placeOverMainWindow();
    Timer1.setInterval(100);
}

LexiBack::~LexiBack() {
    // The children go after this object has stopped being a LexiBack; none may call back.
    Timer1.stop();
    Timer1.blockSignals(true);
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void LexiBack::buildControls() {
    setFixedSize(Tw(kClientWidth), Tw(kClientHeight));
    const QFont bold = ui::SansFont(8.25, true);
    setFont(bold);
    ui::SetBackground(this, ui::kBlack);

    auto heading = [this](const QString& caption, QRect r) {
        auto* l = new QLabel(caption, this);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(r);
        ui::SetBackground(l, ui::kBlack);
        ui::SetForeground(l, 0xFFFFFF);
        return l;
    };
    auto picture = [this](QRect r) {
        auto* f = new QFrame(this);
        f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        f->setGeometry(r);
        ui::SetBackground(f, ui::kFace);
        ui::SetForeground(f, ui::kBlack);
        return f;
    };

    lblConditions = heading(QStringLiteral("CURRENT CONDITIONS"), TwRect(345, 255, 5655, 225));
    picConditions = picture(TwRect(345, 495, 5655, 1020));
    const std::array<QRect, 3> conditionPlaces{TwRect(90, 75, 5475, 270), TwRect(105, 375, 5475, 255),
                                               TwRect(75, 690, 5520, 270)};
    for (int k = 0; k < 3; ++k) {
        lblCondition[k] = new QLabel(picConditions);
        lblCondition[k]->setTextFormat(Qt::PlainText);
        lblCondition[k]->setGeometry(conditionPlaces[k]);
    }

    lblChoices = heading(kChoicesCaption, TwRect(345, 1845, 5655, 240));
    lblChoices->setProperty("tag", kChoicesCaption);

    auto options = [](QFrame* parent, const std::array<OptionDesign, 3>& design,
                      std::array<QRadioButton*, 3>& opt) {
        for (int k = 0; k < 3; ++k) {
            const OptionDesign& d = design[k];
            opt[k] = new QRadioButton(QString::fromLatin1(d.caption), parent);
            opt[k]->setGeometry(TwRect(d.left, d.top, d.width, d.height));
            opt[k]->setProperty("tag", false);
        }
    };
    picReCreate = picture(TwRect(330, 2070, 5640, 990));
    options(picReCreate, kRecreateDesign, optRecreate);
    picBackUp = picture(TwRect(345, 3255, 5640, 1005));
    options(picBackUp, kBackupDesign, optBackup);
    // Each file is left alone until the recommendation is made.
    optRecreate[2]->setChecked(true);
    optBackup[2]->setChecked(true);
    for (int k = 0; k < 3; ++k) {
        connect(optRecreate[k], &QRadioButton::clicked, this, [this, k] { optionClicked(GlossaryGroup, k); });
        connect(optBackup[k], &QRadioButton::clicked, this, [this, k] { optionClicked(BackupGroup, k); });
    }

    // A screen reader names each group of options by the file it acts on.
    ui::SetReaderName(picConditions, QStringLiteral("Current conditions"));
    ui::SetReaderName(picReCreate, QStringLiteral("The glossary file"));
    ui::SetReaderName(picBackUp, QStringLiteral("The back-up file"));

    picCheckViable = picture(TwRect(330, 4455, 5640, 330));
    chkEnableAll = new QCheckBox(QStringLiteral("&ENABLE ALL VIABLE CHOICES."), picCheckViable);
    chkEnableAll->setGeometry(TwRect(75, 30, 3165, 255));
    connect(chkEnableAll, &QCheckBox::clicked, this, [this] { enableAllClicked(); });
    shapeProgress = new QFrame(picCheckViable);
    shapeProgress->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui::SetBackground(shapeProgress, 0x808080);
    ui::SetForeground(shapeProgress, ui::kBlack);
    setProgressWidth(kProgressDesignWidth);
    shapeProgress->hide();

    auto button = [this, &bold](const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(TwRect(left, 5025, 1215, 495));
        b->setFont(bold);
        b->setAutoDefault(false);
        ui::SetBackground(b, ui::kFace);
        ui::SetForeground(b, ui::kBlack);
        return b;
    };
    cmdVar = button(QStringLiteral("&Withdraw"), 330);
    cmdDefault = button(QStringLiteral("&Default"), 2595);
    cmdDefault->setEnabled(false);
    cmdProcess = button(QStringLiteral("&Process"), 4815);
    cmdProcess->setDefault(true);
    connect(cmdVar, &QPushButton::clicked, this, [this] { withdrawPressed(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { defaultPressed(); });
    connect(cmdProcess, &QPushButton::clicked, this, [this] { processPressed(); });

    const std::array<QWidget*, 10> tabOrder{optRecreate[0], optRecreate[1], optRecreate[2], optBackup[0],
                                            optBackup[1],   optBackup[2],   chkEnableAll,   cmdVar,
                                            cmdDefault,     cmdProcess};
    for (std::size_t k = 1; k < tabOrder.size(); ++k) setTabOrder(tabOrder[k - 1], tabOrder[k]);
}

void LexiBack::placeOverMainWindow() { ui::placeOver(this, parentWidget(), {1, 2}); }

void LexiBack::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    placeOverMainWindow();  // again, now that the frame is known
    if (!mSetUpDone) setUp();
}

void LexiBack::setUp() {
    mSetUpDone = true;
    showConditions();
    recommendChoices();
    updateChoiceState();
    focusChosenRecreate();
}

// ---- conditions and choices ----

void LexiBack::showConditions() {
    const GlossaryEntry* e = CurrentEntry();
    const QString dataFile = e ? e->dataFile : QString();
    const QString backupFile = e ? e->backupFile : QString();
    // Each file found is marked for re-creation in its group.
    mGlossaryFileExists = !dataFile.isEmpty() && FileExists(dataFile);
    if (mGlossaryFileExists) markAsRecreate(GlossaryGroup);
    lblCondition[0]->setText(
        QStringLiteral("GLOSSARY FILE '") + dataFile +
        (mGlossaryFileExists ? QStringLiteral("' EXISTS.") : QStringLiteral("' NO LONGER EXISTS.")));
    // A back-up named like the data file is the data file itself, not a back-up of it.
    mBackupFileExists = !backupFile.isEmpty() && backupFile.compare(dataFile, Qt::CaseInsensitive) != 0 &&
                        FileExists(backupFile);
    if (mBackupFileExists) {
        markAsRecreate(BackupGroup);
        lblCondition[1]->setText(QStringLiteral("BACK-UP FILE '") + backupFile + QStringLiteral("' EXISTS."));
    } else {
        lblCondition[1]->setText(QStringLiteral("THERE IS NO BACK-UP FILE FOR THIS GLOSSARY."));
    }
    lblCondition[2]->setText(gRevisionsPending
                                 ? QStringLiteral("GLOSSARY REVISIONS ARE PENDING, BUT NOT SAVED.")
                                 : QStringLiteral("THERE ARE NO PENDING REVISIONS."));
}

void LexiBack::markAsRecreate(Group group) {
    for (QRadioButton* o : group == GlossaryGroup ? optRecreate : optBackup)
        o->setText(MarkedAsRecreate(o->text()));
}

void LexiBack::select(std::array<QRadioButton*, 3>& group, int index) {
    // Setting an option from the program is not the owner's click: no click handling runs.
    group[index]->setChecked(true);
}

void LexiBack::recommendChoices() {
    const BackupRecommendation r =
        RecommendBackupChoices(mBackupFileExists, gRevisionsPending, mGlossaryFileExists);
    for (int k = 0; k < 2; ++k) {
        optBackup[k]->setEnabled(r.backupEnabled[k]);
        optRecreate[k]->setEnabled(r.recreateEnabled[k]);
    }
    optBackup[2]->setEnabled(true);
    optRecreate[2]->setEnabled(true);
    select(optBackup, r.backupChoice);
    select(optRecreate, r.recreateChoice);
    // The recommendation is remembered.
    for (QRadioButton* o : optRecreate) o->setProperty("tag", o->isChecked());
    for (QRadioButton* o : optBackup) o->setProperty("tag", o->isChecked());
}

int LexiBack::chosenRecreate() const {
    for (int k = 0; k < 3; ++k)
        if (optRecreate[k]->isChecked()) return k;
    return 2;
}

int LexiBack::chosenBackup() const {
    for (int k = 0; k < 3; ++k)
        if (optBackup[k]->isChecked()) return k;
    return 2;
}

void LexiBack::updateChoiceState() {
    // Default is offered, and the heading reads VALID CHOICES, once the choices differ from
    // the recommendation; Process, once a file is to be written.
    const bool recommended =
        IsRecommended(optRecreate[chosenRecreate()]) && IsRecommended(optBackup[chosenBackup()]);
    cmdDefault->setEnabled(!recommended);
    if (!mAllViableMode)
        lblChoices->setText(recommended ? lblChoices->property("tag").toString() : kValidChoices);
    cmdProcess->setEnabled(!(optBackup[2]->isChecked() && optRecreate[2]->isChecked()));
    if (cmdDefault->isEnabled() && !cmdProcess->isEnabled()) cmdDefault->setFocus();
}

void LexiBack::focusChosenRecreate() { optRecreate[chosenRecreate()]->setFocus(); }

void LexiBack::optionClicked(Group group, int index) {
    if (mBusy) return;
    // A file is never copied from the other in both directions at once.
    if (group == BackupGroup && index == 0) select(optRecreate, 2);
    if (group == GlossaryGroup && index < 2) select(optBackup, 2);
    updateChoiceState();
}

void LexiBack::defaultPressed() {
    if (mBusy) return;
    for (auto* group : {&optRecreate, &optBackup})
        for (QRadioButton* o : *group)
            if (IsRecommended(o)) o->setChecked(true);
    updateChoiceState();
}

void LexiBack::enableAllClicked() {
    if (mBusy) return;
    mAllViableMode = !mAllViableMode;
    // The box shows the mode, whoever changed the box.
    chkEnableAll->setChecked(mAllViableMode);
    if (mAllViableMode) {
        if (mBackupFileExists) optRecreate[0]->setEnabled(true);
        if (mGlossaryFileExists) optBackup[0]->setEnabled(true);
        optBackup[1]->setEnabled(true);
        optRecreate[1]->setEnabled(true);
        lblChoices->setText(kAllViable);
    } else {
        lblChoices->setText(lblChoices->property("tag").toString());
        recommendChoices();
        defaultPressed();
    }
}

void LexiBack::withdrawPressed() {
    if (mBusy) return;
    chkEnableAll->setChecked(false);
    done(QDialog::Rejected);
}

void LexiBack::reject() { withdrawPressed(); }

// ---- Process ----

void LexiBack::processPressed() {
    if (mBusy || !cmdProcess->isEnabled()) return;
    GlossaryEntry* e = CurrentEntry();
    if (!e) return;
    const int recreate = chosenRecreate();
    const int backup = chosenBackup();
    // A glossary made by the wizard has no back-up name yet: it is derived from the data
    // file's name, and kept once the names are found fit for use.
    const QString dataFile = e->dataFile;
    const QString backupFile = e->backupFile.isEmpty() ? DerivedBackupName(dataFile) : e->backupFile;
    if (refuseBeforeTouchingFiles(recreate, backup, dataFile, backupFile)) return;

    mBusy = true;
    mFullWidth = kProgressDesignWidth;
    platform().setBusyPointer(true);
    if (recreate == 0 || backup != 2) e->backupFile = backupFile;
    // Re-creating the data file from the back-up and the back-up from the current data is a
    // swap: the back-up receives the glossary as it was before the restore, the items in
    // memory with their revisions. So the glossary is loaded again from the restored file
    // only once the back-up holds them.
    const bool swap = recreate == 0 && backup == 1;
    Restore restored = Restore::NotDone;
    if (recreate == 0)
        restored = recreateFromBackup(dataFile, backupFile, swap);
    else if (recreate == 1)
        writeFromCurrentData(dataFile, true);
    const bool backupWritten = processBackupFile(backup, restored, dataFile, backupFile);
    if (restored == Restore::Copied) {
        platform().setBusyPointer(false);
        if (swap && !backupWritten) {
            // The items in memory are in no file now: they stay open, to be written back.
            KeepGlossaryNotReloaded(dataFile, backupFile,
                                    QStringLiteral("the glossary that was open was to go into file ") +
                                        gAppDir + backupFile + QStringLiteral(", and is in no file now"));
        } else {
            ReloadRestoredGlossary(dataFile, backupFile);
        }
        platform().setBusyPointer(true);
    }
    mBusy = false;
    // The window shows what the files are now, and offers to finish.
    refresh();
    cmdVar->setText(QStringLiteral("&Finshed"));
    // The caption's spelling is the window's own; a screen reader is given the word.
    ui::SetReaderName(cmdVar, QStringLiteral("Finished"));
    platform().setBusyPointer(false);
    cmdVar->setFocus();
}

bool LexiBack::refuseBeforeTouchingFiles(int recreate, int backup, const QString& dataFile,
                                         const QString& backupFile) {
    // Everything that would be refused is refused before any file is touched.
    const bool usesBackupName = recreate == 0 || backup != 2;
    QString refusal;
    if (usesBackupName)
        refusal = BackupNamesRefusal(dataFile, backupFile);
    else if (!IsUsableFileName(dataFile))
        refusal = BackupNamesRefusal(dataFile, DerivedBackupName(dataFile));
    if (!refusal.isEmpty()) {
        Beep();
        MsgBox(refusal, kNamesRefused, MsgButtons::Ok, MsgIcon::Stop);
        return true;
    }
    for (const auto& [way, name] : {std::pair{recreate == 1, dataFile}, std::pair{backup == 1, backupFile}}) {
        if (!way) continue;
        if (const QString why = LoadedGlossaryRefusal(name); !why.isEmpty()) {
            Beep();
            MsgBox(why, kNotFromMemory, MsgButtons::Ok, MsgIcon::Stop);
            return true;
        }
    }
    // A file that may not be written (read-only, a link that names no file) is not replaced.
    for (const auto& [way, name] : {std::pair{recreate != 2, dataFile}, std::pair{backup != 2, backupFile}}) {
        if (!way) continue;
        if (const QString why = WriteRefusal(name); !why.isEmpty()) {
            Beep();
            MsgBox(why + QStringLiteral("  Nothing was changed."), QStringLiteral(" FILE CANNOT BE WRITTEN"),
                   MsgButtons::Ok, MsgIcon::Stop);
            return true;
        }
    }
    // A back-up that the loader could not load whole would replace the glossary by nothing,
    // or by a part of it.
    if (recreate == 0 && FileExists(backupFile)) {
        if (const QString why = RestoreRefusal(dataFile, backupFile); !why.isEmpty()) {
            Beep();
            MsgBox(why, kRestoreRefused, MsgButtons::Ok, MsgIcon::Stop);
            return true;
        }
    }
    return false;
}

bool LexiBack::processBackupFile(int backup, Restore restored, const QString& dataFile,
                                 const QString& backupFile) {
    if (backup == 0) {
        copyFile(dataFile, backupFile);
    } else if (backup == 1 && restored == Restore::Failed) {
        // The back-up still holds the only copy of what was to be restored.
        platform().setBusyPointer(false);
        MsgBox(QStringLiteral("File ") + gAppDir + backupFile +
                   QStringLiteral(" was not written from the current data either: it still holds what was to "
                                  "be restored.  File ") +
                   gAppDir + backupFile + QStringLiteral(" is unchanged."),
               kWriteError, MsgButtons::Ok, MsgIcon::Exclamation);
        platform().setBusyPointer(true);
    } else if (backup == 1) {
        return writeFromCurrentData(backupFile, false);
    }
    return false;
}

void LexiBack::refresh() {
    const bool wasOn = mAllViableMode;
    if (wasOn) enableAllClicked();  // leaves the mode
    showConditions();
    recommendChoices();
    updateChoiceState();
    if (wasOn) enableAllClicked();  // enters it again
}

LexiBack::Restore LexiBack::recreateFromBackup(const QString& dataFile, const QString& backupFile,
                                               bool revisionsGoToBackup) {
    if (!FileExists(backupFile)) return Restore::NotDone;  // gone since the window opened: nothing to copy
    // The glossary is loaded again from the re-created file, which drops what memory holds,
    // unless the back-up is to receive it.
    if (gRevisionsPending && !revisionsGoToBackup) {
        platform().setBusyPointer(false);
        Beep();
        const QString question =
            QStringLiteral("GLOSSARY REVISIONS ARE PENDING, BUT NOT SAVED.") + gCRLF + gCRLF +
            QStringLiteral("Glossary file ") + gAppDir + dataFile +
            QStringLiteral(" is to be re-created from file ") + gAppDir + backupFile +
            QStringLiteral(" and the glossary loaded again from it.  The revisions will be lost.") + gCRLF +
            gCRLF + QStringLiteral("RE-CREATE THE GLOSSARY FILE NOW?");
        const MsgAnswer answer = MsgBox(question, kChangedTitle, MsgButtons::YesNo, MsgIcon::Question,
                                        MsgAnswer::No, MsgAnswer::No);
        platform().setBusyPointer(true);
        if (answer != MsgAnswer::Yes) return Restore::NotDone;
    }
    return copyWithProgress(backupFile, dataFile) ? Restore::Copied : Restore::Failed;
}

void LexiBack::copyFile(const QString& source, const QString& destination) {
    if (!FileExists(source)) return;  // gone since the window opened: nothing to copy
    copyWithProgress(source, destination);
}

bool LexiBack::copyWithProgress(const QString& source, const QString& destination) {
    const bool existed = FileExists(destination);
    const qint64 size = QFileInfo(AppPath(source)).size();
    // The bar is full once the last block is copied.
    const qint64 blocks = size / kCopyBlock;
    const int step = int((mFullWidth - 10) / (blocks + 1));
    progressOn();
    // The bar grows by a step after every block, and the window is painted and
    // answers the window system as the copy goes.
    const CopyOutcome outcome = CopyAppFileInBlocks(source, destination, [this, step] {
        setProgressWidth(mProgressWidth + step);
        letEventsRun();
    });
    progressOff();
    if (outcome == CopyOutcome::Failed) {
        platform().setBusyPointer(false);
        MsgBox(QStringLiteral("Unable to copy file ") + gAppDir + source + QStringLiteral(" to ") + gAppDir +
                   destination + QStringLiteral(".  File ") + gAppDir + destination +
                   (existed ? QStringLiteral(" is unchanged.") : QStringLiteral(" was not created.")),
               kWriteError, MsgButtons::Ok, MsgIcon::Exclamation);
        platform().setBusyPointer(true);
    }
    return outcome == CopyOutcome::Copied;
}

bool LexiBack::writeFromCurrentData(const QString& name, bool isDataFile) {
    const QString path = gAppDir + name;
    bool written = false;
    switchToExportView();
    if (mRows > 0) {
        const bool existed = FileExists(name);
        progressOn();
        const SaveOutcome outcome = WriteLoadedGlossary(name, gPrefs[3]);
        progressOff();
        platform().setBusyPointer(false);
        switch (outcome) {
            case SaveOutcome::Saved:
                written = true;
                // Only a written data file holds the revisions.
                if (isDataFile) {
                    gRevisionsPending = false;
                    EndJournal(name);
                }
                break;
            case SaveOutcome::NothingToSave:
                MsgBox(QStringLiteral("FILE ") + path + QStringLiteral(" NOT CREATED."), kNothingToSave);
                break;
            case SaveOutcome::WriteFailed:
            case SaveOutcome::OutOfMemory:
                MsgBox(QStringLiteral("Unable to write file ") + path + QStringLiteral(".  File ") + path +
                           (existed ? QStringLiteral(" is unchanged.") : QStringLiteral(" was not created.")),
                       kWriteError, MsgButtons::Ok, MsgIcon::Exclamation);
                break;
        }
        platform().setBusyPointer(true);
    } else {
        platform().setBusyPointer(false);
        MsgBox(QStringLiteral("FILE ") + path + QStringLiteral(" NOT CREATED."), kNothingToSave);
        platform().setBusyPointer(true);
    }
    restoreView();
    return written;
}

void LexiBack::switchToExportView() {
    // Row 3 keeps the preferences in force; row 2 lists every term once, no acronym melded in.
    FormTemporaryPrefs();
    {
        const QScopedValueRollback prefsOpen(gPrefsOpen, true);  // ProcessPreferences ends it
        ProcessPreferences(PrefsCue::Forced);
    }
    platform().processEvents();
    mRows = Lists().listTerms.count();
}

void LexiBack::restoreView() {
    const QScopedValueRollback prefsOpen(gPrefsOpen, true);  // ProcessPreferences ends it
    CopyPrefRow(2, 3);
    ProcessPreferences(PrefsCue::Forced);
}

void LexiBack::progressOn() {
    chkEnableAll->hide();
    Timer1.start();
    setProgressWidth(kProgressStartWidth);
    shapeProgress->show();
}

void LexiBack::progressOff() {
    // The bar at its full width is shown once before it goes.
    setProgressWidth(mFullWidth);
    letEventsRun();
    shapeProgress->hide();
    chkEnableAll->show();
    Timer1.stop();
}

void LexiBack::setProgressWidth(int twips) {
    mProgressWidth = qMin(twips, kProgressDesignWidth);
    shapeProgress->setGeometry(TwRect(kProgressLeft, kProgressTop, mProgressWidth, kProgressHeight));
}

void LexiBack::letEventsRun() {
    // The owner's input waits until the file is written; painting, the window system and the
    // end on a signal go on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace lexi
