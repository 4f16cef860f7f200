#include "lexinew.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include "core/backup.h"
#include "core/creation.h"
#include "core/fieldrules.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/ports.h"
#include "core/state.h"
#include "core/text.h"
#include "ui/filterededit.h"
#include "ui/look.h"
#include "ui/placement.h"
#include "ui/readers.h"
#include "ui/twips.h"

namespace lexi {

using ui::Tw;
using ui::TwRect;

namespace {

constexpr int kClientWidth = 7245;
constexpr int kClientHeight = 6390;
constexpr int kCreditsLimit = 250;
constexpr int kDataBox = 2, kHelpBox = 3, kIniBox = 4, kCreditsBox = 5;

struct Place {
    int left, top, width, height;
};

constexpr std::array<Place, 10> kLabelPlaces{{
    {660, 225, 1110, 240},
    {645, 570, 1155, 255},
    {165, 975, 1635, 285},
    {180, 1395, 1605, 285},
    {150, 1770, 1605, 255},
    {3840, 225, 2790, 270},
    {3660, 1020, 2685, 285},
    {3660, 1410, 2685, 285},
    {3675, 1770, 2685, 285},
    {225, 2475, 1845, 225},
}};
const std::array<QString, 10> kLabelCaptions{
    QStringLiteral("&IDENTITY"),
    QStringLiteral("&TITLE"),
    QStringLiteral("&DATA FILENAME"),
    QStringLiteral("&HELP FILENAME"),
    QStringLiteral("INITIALI&ZER"),
    QStringLiteral("Lumberjack Jargon, for example."),
    QStringLiteral("LUMBERJK, for example."),
    QStringLiteral("see INSTRUCTIONS, below."),
    QStringLiteral("see INSTRUCTIONS, below."),
    QStringLiteral("&CREDITS (Optional) "),
};
constexpr std::array<Place, 5> kBoxPlaces{{
    {1845, 150, 1890, 315},
    {1845, 540, 4665, 315},
    {1845, 930, 1740, 315},
    {1830, 1350, 1755, 285},
    {1830, 1725, 1755, 285},
}};
constexpr std::array<int, 5> kBoxLimits{20, 50, 8, 12, 8};
// What a screen reader calls each name box, and the note beside it (a label number, or -1).
const std::array<QString, 5> kBoxReaderNames{
    QStringLiteral("Identity"),       QStringLiteral("Title"),       QStringLiteral("Data file name"),
    QStringLiteral("Help file name"), QStringLiteral("Initializer"),
};
constexpr std::array<int, 5> kBoxNotes{-1, 5, 6, 7, 8};

bool IsFileBox(int k) { return k == kDataBox || k == kIniBox; }

bool HasControl(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() == 127) return true;
    return false;
}

// The stored credits end their lines in CR LF; the box shows plain line breaks.
QString CreditsForBox(const QString& stored) {
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

}  // namespace

// A name box: every way of putting text into it goes through LexiNew::typeText (its rule, given
// when the wizard builds it), and entering and leaving it run the wizard's rules.
class NameBox : public ui::FilteredLineEdit {
public:
    NameBox(LexiNew* owner, int k) : ui::FilteredLineEdit(owner), mOwner(owner), mK(k) {}
    LexiNew* mOwner;
    int mK;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        // Whatever brings the focus here (a click, a key, the window coming back from a
        // message box or another program), the box is being edited again.
        if (mOwner) mOwner->boxEntered(mK);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // A message box or a menu taking the focus for a moment is not leaving the box.
        if (mOwner && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            mOwner->boxLeft(mK);
    }
};

LexiNew::LexiNew(WizardMode mode, QWidget* mainWindow) : QDialog(mainWindow), mMain(mainWindow) {
    setObjectName(QStringLiteral("LexiNew"));
    setWindowTitle(QStringLiteral(" CREATE A GLOSSARY"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(Tw(kClientWidth), Tw(kClientHeight));
    setFont(ui::SansFont(8.25, true));
    ui::SetBackground(this, ui::kFace);

    mEditMode = mode == WizardMode::EditCurrent;
    mCurGlos = gCurGlos;
    if (mEditMode && (mCurGlos < 0 || mCurGlos >= gGlossaries.size())) mEditMode = false;

    // Created first, so it stands behind the five rows.
    Picture1 = new QFrame(this);
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setGeometry(TwRect(180, 150, 6870, 2205));

    for (int k = 0; k < 10; ++k) {
        const Place& p = kLabelPlaces[std::size_t(k)];
        auto* l = new QLabel(kLabelCaptions[std::size_t(k)], this);
        l->setGeometry(TwRect(p.left, p.top, p.width, p.height));
        if (k < 5) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lbl[std::size_t(k)] = l;
    }
    for (int k = 5; k <= 8; ++k) lbl[std::size_t(k)]->setFont(ui::SansFont(8.25, false));
    for (int k = 0; k < 5; ++k) {
        const Place& p = kBoxPlaces[std::size_t(k)];
        auto* b = new NameBox(this, k);
        b->setEntryRule([this, k](const QString& text, ui::TextEntry) { typeText(k, text); });
        b->setGeometry(TwRect(p.left, p.top, p.width, p.height));
        b->setMaxLength(kBoxLimits[std::size_t(k)]);
        txtBox[std::size_t(k)] = b;
        lbl[std::size_t(k)]->setBuddy(b);
    }
    txtBox[1]->setText(QStringLiteral("GLOSSARY"));

    // The credits box reads the clipboard's text itself: Qt's own paste of a multi-line box
    // would take any text whole, past the credits' rules and limit.
    auto* credits = new ui::FilteredTextEdit(this);
    credits->setAcceptDrops(false);
    credits->setEntryRule([this](const QString& text, ui::TextEntry) { typeText(kCreditsBox, text); });
    txtCredits = credits;
    txtCredits->setGeometry(TwRect(180, 2715, 6855, 975));
    txtCredits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCredits->setTabChangesFocus(true);
    lbl[9]->setBuddy(txtCredits);
    chkUnicode = new QCheckBox(QStringLiteral("&Unicode (UTF-8)"), this);
    chkUnicode->setGeometry(TwRect(4680, 2430, 2355, 270));
    chkUnicode->setFont(ui::SansFont(8.25, false));
    // The boxes are named in words rather than their labels' capitals; the notes beside them
    // ("LUMBERJK, for example.") are their descriptions.
    for (int k = 0; k < 5; ++k) {
        ui::SetReaderName(txtBox[std::size_t(k)], kBoxReaderNames[std::size_t(k)]);
        if (const int note = kBoxNotes[std::size_t(k)]; note >= 0)
            ui::SetReaderDescription(txtBox[std::size_t(k)], lbl[std::size_t(note)]->text());
    }
    ui::SetReaderName(txtCredits, QStringLiteral("Credits (optional)"));
    txtInstruct = new QPlainTextEdit(this);
    txtInstruct->setGeometry(TwRect(180, 3855, 6885, 1635));
    txtInstruct->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInstruct->setReadOnly(true);
    txtInstruct->setTabChangesFocus(true);
    txtInstruct->setFont(ui::SansFont(8.25, false));
    ui::SetReaderName(txtInstruct, QStringLiteral("Instructions"));

    auto button = [this](const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(TwRect(left, 5685, 1245, 525));
        b->setAutoDefault(false);
        return b;
    };
    cmdDefault = button(QStringLiteral("De&fault"), 375);
    cmdProcess = button(QStringLiteral("&Process"), 3105);
    cmdWithdraw = button(QStringLiteral("&Withdraw"), 5640);
    cmdProcess->setDefault(true);
    cmdDefault->setEnabled(false);
    cmdProcess->setEnabled(false);

    QWidget* previous = txtBox[0];
    for (QWidget* next :
         std::initializer_list<QWidget*>{txtBox[1], txtBox[2], txtBox[3], txtBox[4], txtCredits, chkUnicode,
                                         txtInstruct, cmdDefault, cmdProcess, cmdWithdraw}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // The opening fill.
    if (mEditMode) {
        const GlossaryEntry& e = gGlossaries[mCurGlos];
        setWindowTitle(QStringLiteral("  ") + e.title);
        for (int k : {kDataBox, kIniBox}) {
            txtBox[std::size_t(k)]->setEnabled(false);
            txtBox[std::size_t(k)]->setMaxLength(12);
            lbl[std::size_t(k)]->setEnabled(false);
        }
        lbl[6]->hide();
        lbl[8]->hide();
        // An open glossary changes its files' encoding through the Glossary menu's conversion.
        chkUnicode->hide();
        txtBox[0]->setText(e.menuName);
        txtBox[1]->setText(e.title);
        txtBox[2]->setText(e.dataFile);
        txtBox[3]->setText(e.helpFile);
        // The default glossary's initialization file is always KORMATEX.INI, whatever name
        // the entry carries from the last start.
        txtBox[4]->setText(mCurGlos == 0 ? gDefaultIniFile : e.iniFile);
        txtCredits->setPlainText(CreditsForBox(e.creditsText));
    } else {
        txtBox[3]->setText(gDefaultHelpFile);
    }
    for (int k = 0; k < 5; ++k) {
        mTag[std::size_t(k)] = txtBox[std::size_t(k)]->text();
        ui::SetBackground(txtBox[std::size_t(k)], ui::kBlue);
        ui::SetForeground(txtBox[std::size_t(k)], ui::kYellow);
    }
    mTag[5] = txtCredits->toPlainText();
    ui::SetBackground(txtCredits, ui::kBlue);
    ui::SetForeground(txtCredits, ui::kYellow);
    ui::SetBackground(txtInstruct, ui::kBlack);
    ui::SetForeground(txtInstruct, 0xFFFFFF);
    txtInstruct->setPlainText(instructionsText(mEditMode, txtBox[3]->text()));

    connect(cmdDefault, &QPushButton::clicked, this, &LexiNew::restoreDefaults);
    connect(cmdProcess, &QPushButton::clicked, this, &LexiNew::processPressed);
    connect(cmdWithdraw, &QPushButton::clicked, this, &LexiNew::withdrawPressed);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &LexiNew::buttonsOnOff);
    Timer1->start();

    placeOverMainWindow();
    txtBox[0]->setFocus();
}

LexiNew::~LexiNew() {
    // The children go after this object has stopped being a LexiNew; none may call back.
    if (Timer1) Timer1->stop();
    for (QLineEdit* b : txtBox) {
        static_cast<NameBox*>(b)->mOwner = nullptr;
        static_cast<NameBox*>(b)->setEntryRule({});
    }
    static_cast<ui::FilteredTextEdit*>(txtCredits)->setEntryRule({});
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

int LexiNew::run(QWidget* over, WizardMode mode) {
    LexiNew wizard(mode, over);
    return wizard.exec();
}

void LexiNew::placeOverMainWindow() {
    if (mMain) ui::placeOver(this, mMain, {1, 2});
}

QString LexiNew::instructionsText(bool editMode, const QString& helpShown) {
    const QString def = gDefaultHelpFile;
    const QString createG =
        QStringLiteral("If not changed, or left blank, the default help file, ") + def +
        QStringLiteral(
            ", will be used.  If you enter a new help filename, you will have to write the file "
            "yourself.  It has to be a plain text file.  Leave as is, leave blank or enter up to 12 "
            "characters, including dot and extension.");
    QString g = createG;
    if (editMode && helpShown.isEmpty()) {
        g = QStringLiteral("If left blank, the default help file, ") + def +
            QStringLiteral(
                ", will be used.  If you enter a new help filename, you will have to write the file "
                "yourself.  It has to be a plain text file.  Leave blank or enter up to 12 characters, "
                "including dot and extension.");
    } else if (editMode && helpShown != def) {
        g = QStringLiteral("Leave as is to use the current file.  Leave blank to use ") + def +
            QStringLiteral(
                ", the default help file.  If you abandon the current file, it will NOT be erased!");
    }
    const QStringList paragraphs{
        QStringLiteral("INSTRUCTIONS:"),
        editMode ? QStringLiteral(
                       "IDENTIY - The name that appears under menu item 'Glossary...'.  This is the name "
                       "that you select to open this glossary.  Enter up to 20 characters.")
                 : QStringLiteral(
                       "IDENTIY - The name that will appear under menu item 'Glossary...'.  This is the "
                       "name that you will select to open the new glossary.  Enter up to 20 characters."),
        QStringLiteral(
            "TITLE - Text for the title bar on the new glossary.  Enter up to 50  characters.  The "
            "default is 'GLOSSARY'."),
        editMode ? QStringLiteral("DATA FILENAME - Cannot be changed.")
                 : QStringLiteral("DATA FILENAME - A unique filename for the new glossary.  Enter up to 8 "
                                  "characters.  Extension .TXT will be added automatically."),
        QStringLiteral("HELP FILENAME - A filename for a help file.  ") + g,
        editMode
            ? QStringLiteral("INITIALIZER - Cannot be changed.")
            : QStringLiteral("INITIALIZER - Filename for the new glossary's initialization file.  If left "
                             "blank, it will aquire the same name as the Data Filename, but with an .INI "
                             "extension.  Leave blank or enter up to 8 characters.  The extension will be "
                             "added automatically."),
        QStringLiteral(
            "CREDITS (Optional) - Whatever text you enter here will appear when the user selects menu "
            "item 'Help', submenu 'About', on the glossary's menu bar.  Enter such things as the "
            "author's name, who to contact, etc.  Leave blank or enter up to 250 characters."),
        QStringLiteral("The end."),
    };
    return paragraphs.join(gCRLF + gCRLF);
}

QString LexiNew::boxText(int k) const { return txtBox[std::size_t(k)]->text(); }

void LexiNew::setBoxText(int k, const QString& text) { txtBox[std::size_t(k)]->setText(text); }

QString LexiNew::creditsText() const {
    QString s = txtCredits->toPlainText();
    s.replace(u'\n', gCRLF);
    return s;
}

QMenu* LexiNew::createContextMenu(int k) {
    if (k == kCreditsBox) return static_cast<ui::FilteredTextEdit*>(txtCredits)->createEditMenu();
    return static_cast<NameBox*>(txtBox[std::size_t(k)])->createEditMenu();
}

QString LexiNew::boxName(int k) {
    static const std::array<QString, 6> names{
        QStringLiteral("IDENTITY"),      QStringLiteral("TITLE"),       QStringLiteral("DATA FILENAME"),
        QStringLiteral("HELP FILENAME"), QStringLiteral("INITIALIZER"), QStringLiteral("CREDITS")};
    return names[std::size_t(k)];
}

bool LexiNew::refuseOutsideCp1252(int k, const QString& text) {
    // The .INI of a UTF-8 glossary holds every character (the file names are 8.3 names, which
    // have rules of their own).
    if (mEditMode && gCurGlos >= 0 && gCurGlos < gGlossaries.size() && gGlossaries[gCurGlos].utf8)
        return false;
    if (!mEditMode && chkUnicode->isChecked()) return false;
    const qsizetype bad = FirstOutsideCp1252(text);
    if (bad < 0) return false;
    // The initialization file and the starter files are Windows-1252: the character would
    // come back from them as "?".
    Beep();
    MsgBox(
        QStringLiteral("THE CHARACTER ") + CharacterNameAt(text, bad) +
            QStringLiteral(" CANNOT BE USED IN THE ") + boxName(k) + QStringLiteral(".") + gCRLF + gCRLF +
            QStringLiteral("The glossary's files are written in the Windows-1252 character set, which "
                           "cannot hold this character; it would be saved as a question mark.  Use "
                           "characters of the set instead.") +
            (mEditMode ? QStringLiteral("  Or convert the glossary to Unicode first (Glossary, "
                                        "Edit..., Convert to Unicode.), and its files hold "
                                        "every character.")
                       : QStringLiteral("  Or tick Unicode (UTF-8), and the new glossary's files hold every "
                                        "character.")),
        QStringLiteral(" ") + boxName(k), MsgButtons::Ok, MsgIcon::Stop);
    return true;
}

void LexiNew::typeCredits(const QString& text) {
    if (!txtCredits->isEnabled() || txtCredits->isReadOnly()) return;
    // Line breaks of any kind are the box's own; other control characters are spaces.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n' || c == 0x85 || c == 0x2028 || c == 0x2029) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u'\n';
        } else {
            out += HasControl(QString(QChar(c))) ? QChar(u' ') : QChar(c);
        }
    }
    if (out.isEmpty() || refuseOutsideCp1252(kCreditsBox, out)) return;
    // The limit counts a line break as one character. A stored text that is longer is kept
    // whole; typing only never makes it longer.
    QTextCursor cursor = txtCredits->textCursor();
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    const qsizetype room = qMax<qsizetype>(0, kCreditsLimit - (txtCredits->toPlainText().size() - selected));
    if (out.size() > room) {
        Beep();
        out.truncate(room);
        if (out.isEmpty()) return;
    }
    cursor.insertText(out);
    txtCredits->setTextCursor(cursor);
}

void LexiNew::typeText(int k, const QString& text) {
    if (k == kCreditsBox) return typeCredits(text);
    QLineEdit* box = txtBox[std::size_t(k)];
    if (!box->isEnabled() || box->isReadOnly()) return;
    QString out;
    bool swallowed = false;
    for (QChar c : text) {
        if (k == 0) {
            out += c;
            continue;
        }
        if (c == u'\r' || c == u'\n' || c == u'\t') continue;  // a one-line box
        if (c.unicode() >= 'a' && c.unicode() <= 'z') {
            out += QChar(c.unicode() - 32);
        } else if (c == u'.' && IsFileBox(k)) {
            swallowed = true;
        } else {
            out += c;
        }
    }
    if (refuseOutsideCp1252(k, out)) return;
    if (swallowed) Beep();
    if (!out.isEmpty()) box->insert(out);
}

void LexiNew::boxEntered(int k) {
    // While Process runs, its questions take the focus and give it back; the boxes hold the
    // names being checked.
    if (mProcessing || !IsFileBox(k) || !txtBox[std::size_t(k)]->isEnabled()) return;
    // The extension is the program's: it disappears while the name is edited.
    QLineEdit* box = txtBox[std::size_t(k)];
    const qsizetype dot = box->text().indexOf(u'.');
    if (dot >= 0) box->setText(box->text().left(dot));
    box->setMaxLength(8);
}

void LexiNew::boxLeft(int k) {
    if (mProcessing) return;
    applyLeaveRules(k);
    buttonsOnOff();
}

void LexiNew::applyLeaveRules(int k) {
    QLineEdit* box = txtBox[std::size_t(k)];
    QString t = box->text();
    if (k >= 1) t = FoldUpper(t);
    t = TrimSpaces(t);
    if (IsFileBox(k) && box->isEnabled()) {
        // The name without an extension: the rules may run twice without the box being
        // entered in between (Process applies them to the focused box).
        const qsizetype dot = t.indexOf(u'.');
        if (dot >= 0) t = t.left(dot);
        if (!t.isEmpty()) {
            box->setMaxLength(12);
            box->setText(t + (k == kDataBox ? QStringLiteral(".TXT") : QStringLiteral(".INI")));
            if (k == kDataBox && TrimSpaces(boxText(kIniBox)).isEmpty()) {
                txtBox[kIniBox]->setMaxLength(12);
                setBoxText(kIniBox, t + QStringLiteral(".INI"));
            }
            return;
        }
    }
    box->setText(t);
}

void LexiNew::buttonsOnOff() {
    const bool filled = !TrimSpaces(boxText(0)).isEmpty() && !TrimSpaces(boxText(1)).isEmpty() &&
                        !TrimSpaces(boxText(2)).isEmpty();
    cmdProcess->setEnabled(filled);
    bool changed = false;
    for (int k = 0; k < 5; ++k)
        if (TrimSpaces(boxText(k)) != mTag[std::size_t(k)]) changed = true;
    cmdDefault->setEnabled(changed);
}

void LexiNew::restoreDefaults() {
    for (int k = 0; k < 5; ++k) {
        QLineEdit* box = txtBox[std::size_t(k)];
        if (IsFileBox(k) && box->isEnabled()) box->setMaxLength(qMax(8, int(mTag[std::size_t(k)].size())));
        box->setText(mTag[std::size_t(k)]);
    }
    txtCredits->clear();
    txtBox[0]->setFocus();
}

void LexiNew::reject() { withdrawPressed(); }

void LexiNew::withdrawPressed() {
    // Without a glossary in memory the main window has nothing to show, and nothing of an
    // owner's is lost by ending. With one (even its back-up, or one opened while the default
    // glossary's data file is missing) withdrawing only closes the wizard: its revisions and
    // settings stay.
    if (!gGlossaryLoaded) EndProgram();
    QDialog::reject();
}

void LexiNew::focusBox(int k) {
    if (k == 5)
        txtCredits->setFocus();
    else
        txtBox[std::size_t(k)]->setFocus();
}

void LexiNew::trimAll() {
    for (int k = 0; k < 5; ++k) setBoxText(k, TrimSpaces(boxText(k)));
    const QString credits = TrimSpaces(txtCredits->toPlainText());
    if (credits != txtCredits->toPlainText()) txtCredits->setPlainText(credits);
    const QString instruct = TrimSpaces(txtInstruct->toPlainText());
    if (instruct != txtInstruct->toPlainText()) txtInstruct->setPlainText(instruct);
}

void LexiNew::refuse(const QString& text, const QString& title, int k, bool beep) {
    if (beep) Beep();
    MsgBox(text, title, MsgButtons::Ok, MsgIcon::Stop);
    focusBox(k);
}

void LexiNew::rejectSameName(const QString& word, const QString& other, int k) {
    Beep();
    MsgBox(QStringLiteral("THE ") + word + QStringLiteral(" FILENAME MUST NOT BE THE SAME AS THE ") + other +
               QStringLiteral("!"),
           windowTitle(), MsgButtons::Ok, MsgIcon::Stop);
    setBoxText(k, QString());
    focusBox(k);
}

bool LexiNew::refuseNameInUse(const QString& name, const QString& title, int k, bool allowSharedHelp) {
    const auto user = GlossaryUsingName(name, allowSharedHelp);
    if (!user) return false;
    refuse(QStringLiteral("Filename ") + name + QStringLiteral(" is already used by glossary '") + *user +
               QStringLiteral("'.  Please supply a unique filename."),
           title, k, true);
    return true;
}

std::optional<QString> LexiNew::checkFileName(const QString& name, const QString& kind) {
    const std::optional<QString> upper = name.isEmpty() ? std::nullopt : ValidUpperFileName(name);
    if (upper) {
        mFileIsFree = !FileExists(*upper);
        return upper;
    }
    Beep();
    MsgBox(QStringLiteral("Filename '") + FoldUpper(name) + QStringLiteral("' is invalid."),
           QStringLiteral(" INVALID ") + kind + QStringLiteral(" FILENAME"), MsgButtons::Ok, MsgIcon::Stop);
    return std::nullopt;
}

bool LexiNew::checkTitle(bool forNew) {
    const QString title = boxText(1);
    if (title != gDefaultTitle) return true;
    const MsgAnswer a = MsgBox(
        QStringLiteral("Is ") + title + QStringLiteral(" a satisfactory title for ") +
            (forNew ? QStringLiteral("the new") : QStringLiteral("this")) + QStringLiteral(" glossary?."),
        QStringLiteral(" TITLE"), MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No, MsgAnswer::Cancel);
    if (a == MsgAnswer::Yes) return true;
    // No empties the box for another title; Esc goes back to it as it is.
    if (a == MsgAnswer::No) setBoxText(1, QString());
    focusBox(1);
    return false;
}

bool LexiNew::checkHelpFile() {
    mUsesDefaultHelp = true;
    if (boxText(kHelpBox).isEmpty())
        setBoxText(kHelpBox, gDefaultHelpFile);
    else if (boxText(kHelpBox) != gDefaultHelpFile)
        mUsesDefaultHelp = false;
    const QString h = boxText(kHelpBox);
    if (h == boxText(kDataBox)) {
        rejectSameName(QStringLiteral("HELP"), QStringLiteral("DATA FILENAME"), kHelpBox);
        return false;
    }
    if (h == boxText(kIniBox)) {
        rejectSameName(QStringLiteral("HELP"), QStringLiteral("INITIALIZER FILENAME"), kHelpBox);
        return false;
    }
    if (!mEditMode && !boxText(kDataBox).isEmpty() && h == DerivedBackupName(boxText(kDataBox))) {
        rejectSameName(QStringLiteral("HELP"), QStringLiteral("BACKUP FILENAME"), kHelpBox);
        return false;
    }
    QString name = h;
    if (!checkFileName(name, QStringLiteral("HELP"))) {
        focusBox(kHelpBox);
        return false;
    }
    setBoxText(kHelpBox, name);
    return true;
}

bool LexiNew::confirmMissingDefaultHelp() {
    const MsgAnswer a = MsgBox(QStringLiteral("Something is wrong. Default help file ") + boxText(kHelpBox) +
                                   QStringLiteral(" not found! Continue anyway?"),
                               QStringLiteral(" HELP FILENAME"), MsgButtons::YesNo, MsgIcon::Question,
                               MsgAnswer::No, MsgAnswer::No);
    if (a == MsgAnswer::Yes) return true;
    focusBox(kHelpBox);
    return false;
}

void LexiNew::processPressed() {
    bool done = false;
    {
        const QScopedValueRollback<bool> busy(mProcessing, true);
        done = runProcess();
    }
    if (done) {
        accept();
        return;
    }
    // Refused (or closed): the box that has the focus is being edited again, and a file box
    // loses the extension that Process gave it, with its limit of 8.
    for (int k : {kDataBox, kIniBox})
        if (focusWidget() == txtBox[std::size_t(k)]) boxEntered(k);
}

bool LexiNew::runProcess() {
    // Enter presses Process with the focus still in a box: that box's leave rules come first,
    // so the data and initializer names carry their extensions before they are checked.
    for (int k = 0; k < 5; ++k)
        if (focusWidget() == txtBox[std::size_t(k)]) applyLeaveRules(k);
    trimAll();
    // The timer may not have caught up with the last key: a name emptied just now is no name.
    buttonsOnOff();
    if (!cmdProcess->isEnabled()) return false;
    // Typing and pasting refuse such characters; whatever else put one into a box must not
    // reach a file either.
    for (int k = 0; k <= kCreditsBox; ++k) {
        const QString text = k == kCreditsBox ? txtCredits->toPlainText() : boxText(k);
        if (refuseOutsideCp1252(k, text)) {
            focusBox(k);
            return false;
        }
    }
    mCurGlos = mEditMode ? mCurGlos : gCurGlos;
    return mEditMode ? processEdit() : processCreate();
}

bool LexiNew::refuseDuplicateIdentity(const QString& identity, int own) {
    // The identity is the glossary's name in the menu; letter case does not tell two apart.
    for (int i = 0; i < gGlossaries.size(); ++i) {
        if (i == own || FoldUpper(identity) != FoldUpper(gGlossaries[i].menuName)) continue;
        MsgBox(QStringLiteral("Identifier '") + identity +
                   QStringLiteral("' is already in use. Please try again."),
               QStringLiteral(" DUPLICATE MENU IDENTIFIER"), MsgButtons::Ok, MsgIcon::Stop);
        focusBox(0);
        return true;
    }
    return false;
}

bool LexiNew::processCreate() {
    if (RefuseWhenGlossariesFull()) return false;
    const QString identity = boxText(0);
    if (refuseDuplicateIdentity(identity, -1)) return false;
    if (!checkTitle(true)) return false;
    const std::optional<QString> data = checkNewDataFile();
    if (!data) return false;
    deriveIniFileName(*data);
    if (!checkNewHelpFile()) return false;
    const QString help = boxText(kHelpBox);
    const std::optional<QString> ini = checkNewIniFile();
    if (!ini) return false;
    Beep();
    const MsgAnswer a =
        MsgBox(QStringLiteral("Create new glossary '") + identity + QStringLiteral("' for sure?"),
               QStringLiteral(" GLOSSARY ") +
                   (chkUnicode->isChecked() ? FoldUpperUnicode(identity) : FoldUpper(identity)),
               MsgButtons::OkCancel, MsgIcon::Question);
    if (a != MsgAnswer::Ok) {
        QDialog::reject();
        return false;
    }
    NewGlossaryNames names;
    names.identity = identity;
    names.title = boxText(1);
    names.dataFile = *data;
    names.helpFile = help;
    names.iniFile = *ini;
    names.credits = creditsText();
    names.usesDefaultHelp = mUsesDefaultHelp;
    names.utf8 = chkUnicode->isChecked();
    // A creation that failed has said so and left nothing behind; the owner may try again, or
    // withdraw (which still ends the program when no glossary could be opened at the start).
    return CreateGlossary(names);
}

std::optional<QString> LexiNew::checkNewDataFile() {
    if (FoldUpper(boxText(kDataBox)) == gDefaultHelpFile) {
        rejectSameName(QStringLiteral("DATA"), QStringLiteral("DEFAULT HELPFILE NAME"), kDataBox);
        return std::nullopt;
    }
    const std::optional<QString> checked = checkFileName(boxText(kDataBox), QStringLiteral("DATA"));
    if (!checked) {
        focusBox(kDataBox);
        return std::nullopt;
    }
    const QString data = *checked;
    setBoxText(kDataBox, data);
    if (!mFileIsFree) {
        refuse(
            QStringLiteral("Data file ") + data + QStringLiteral(" exists! Please supply a uniqie filename."),
            QStringLiteral(" DATA FILENAME"), kDataBox);
        return std::nullopt;
    }
    // A name another glossary uses must not become this one's, even while its file is away.
    if (refuseNameInUse(data, QStringLiteral(" DATA FILENAME"), kDataBox, false)) return std::nullopt;
    const QString backup = DerivedBackupName(data);
    if (FileExists(backup)) {
        refuse(QStringLiteral("Backup file ") + backup +
                   QStringLiteral(" exists! Please supply a unique data filename."),
               QStringLiteral(" DATA FILENAME"), kDataBox, true);
        return std::nullopt;
    }
    if (refuseNameInUse(backup, QStringLiteral(" DATA FILENAME"), kDataBox, false)) return std::nullopt;
    return data;
}

void LexiNew::deriveIniFileName(const QString& data) {
    // The initializer is derived here, before the help file name is compared with it.
    if (!boxText(kIniBox).isEmpty()) return;
    const qsizetype p = data.indexOf(u'.') + 1;
    if (p > 1)
        setBoxText(kIniBox, data.left(p) + QStringLiteral("INI"));
    else if (p == 0)
        setBoxText(kIniBox, data + QStringLiteral(".INI"));
}

bool LexiNew::checkNewHelpFile() {
    if (!checkHelpFile()) return false;
    const QString help = boxText(kHelpBox);
    if (!mFileIsFree) {
        if (!mUsesDefaultHelp) {
            refuse(QStringLiteral("Help file ") + help +
                       QStringLiteral(
                           " exists! Either supply a uniqie filename or accept the default help file."),
                   QStringLiteral(" HELP FILENAME"), kHelpBox);
            setBoxText(kHelpBox, mTag[kHelpBox]);
            return false;
        }
    } else if (mUsesDefaultHelp) {
        if (!confirmMissingDefaultHelp()) return false;
    } else if (refuseNameInUse(help, QStringLiteral(" HELP FILENAME"), kHelpBox, true)) {
        setBoxText(kHelpBox, mTag[kHelpBox]);
        return false;
    }
    return true;
}

std::optional<QString> LexiNew::checkNewIniFile() {
    const std::optional<QString> checked = checkFileName(boxText(kIniBox), QStringLiteral("INITIALIZATION"));
    if (!checked) {
        focusBox(kIniBox);
        return std::nullopt;
    }
    const QString ini = *checked;
    setBoxText(kIniBox, ini);
    if (!mFileIsFree) {
        refuse(QStringLiteral("Initialization file ") + ini +
                   QStringLiteral(" exists! Please supply a uniqie filename."),
               QStringLiteral(" INITIALIZATION FILENAME"), kIniBox);
        return std::nullopt;
    }
    if (refuseNameInUse(ini, QStringLiteral(" INITIALIZATION FILENAME"), kIniBox, false)) return std::nullopt;
    return ini;
}

bool LexiNew::processEdit() {
    GlossaryEntry& e = gGlossaries[mCurGlos];
    // A new identity must not be another glossary's, as for a new glossary; an unchanged one
    // is left as the files have it.
    if (boxText(0) != e.menuName && refuseDuplicateIdentity(boxText(0), mCurGlos)) return false;
    if (!checkTitle(false)) return false;
    if (!checkHelpFile()) return false;
    if (mFileIsFree && mUsesDefaultHelp && !confirmMissingDefaultHelp()) return false;
    // Nothing changed: nothing to save.
    const bool textsChanged = boxText(0) != e.menuName || boxText(1) != e.title ||
                              txtCredits->toPlainText() != CreditsForBox(e.creditsText);
    const bool helpChanged = boxText(kHelpBox) != e.helpFile;
    if (!textsChanged && !helpChanged) {
        QDialog::reject();
        return false;
    }
    if (helpChanged && !mUsesDefaultHelp && !keepOrDefaultHelpFile(e)) return false;
    Beep();
    if (MsgBox(QStringLiteral("Save changes?"), QStringLiteral("  EDITING ") + e.title, MsgButtons::OkCancel,
               MsgIcon::Question) != MsgAnswer::Ok) {
        QDialog::reject();
        return false;
    }
    // A failed starter help file has said so; the rest is saved all the same.
    const QString help = boxText(kHelpBox);
    if (!mUsesDefaultHelp && !help.isEmpty() && !FileExists(help)) WriteStarterHelp(help, e.dataFile, e.utf8);
    // The file is rewritten whole; the entry keeps its old texts when that fails.
    const GlossaryEntry before = e;
    e.menuName = boxText(0);
    e.title = boxText(1);
    e.helpFile = help;
    e.creditsText = creditsText();
    if (mCurGlos == 0) e.iniFile = gDefaultIniFile;
    if (!WriteIni(mCurGlos)) {
        e = before;
        return false;
    }
    showEditedInMainWindow(e);
    return true;
}

bool LexiNew::keepOrDefaultHelpFile(const GlossaryEntry& e) {
    // A help file of its own cannot be assigned here: the old one or the default.
    const MsgAnswer a = MsgBox(
        QStringLiteral("You must do one of two things:") + gCRLF + QString(6, u' ') +
            QStringLiteral("    A) Stick with ") + e.helpFile + QStringLiteral(", the current assignment") +
            gCRLF + QString(6, u' ') + QStringLiteral("or B) assign the default help file, ") +
            gDefaultHelpFile + QStringLiteral(".") + gCRLF + gCRLF +
            QStringLiteral("ASSIGN DEFAULT HELP FILE ") + gDefaultHelpFile + QStringLiteral("?"),
        QStringLiteral("  EDITING ") + e.title, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No,
        MsgAnswer::Cancel);
    // Esc chooses neither: back to the help box as it was typed, nothing saved.
    if (a == MsgAnswer::Cancel) {
        focusBox(kHelpBox);
        return false;
    }
    if (a == MsgAnswer::Yes) {
        setBoxText(kHelpBox, gDefaultHelpFile);
        mUsesDefaultHelp = true;
    } else {
        setBoxText(kHelpBox, e.helpFile);
    }
    return true;
}

void LexiNew::showEditedInMainWindow(const GlossaryEntry& e) {
    // The caption, the glossary's menu item and the about item show the saved texts.
    if (GlossaryMenu* menu = glossaryMenu()) {
        menu->setCaption(QStringLiteral("   ") + boxText(1));
        menu->setGlossarySlot(
            mCurGlos, QStringLiteral("&") + QString::number(mCurGlos) + u' ' + EscapeAccessKeys(boxText(0)),
            true, true);
        menu->setAboutMenuVisible(!(e.creditsFile.isEmpty() && e.creditsText.isEmpty()));
    }
}

}  // namespace lexi
