// The preferences dialog: its controls, which bit each option writes, the letter keys,
// Default, Withdraw, Process through ProcessPreferences, the set-up at opening (all eight
// bytes, once per opening), the hidden load, and the files written at the end of the program
// after a change.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/ini.h"
#include "core/prefs.h"
#include "core/state.h"
#include "core/writer.h"
#include "editing/lexipref.h"
#include "support/testenv.h"
#include "ui/look.h"
#include "ui/twips.h"

using namespace lexi;
using namespace lexitest;
using lexi::ui::Tw;

Q_DECLARE_METATYPE(lexi::PrefRow)

namespace {

// Builds a row from its first bytes and leaves the others zero: Row({229, 20, 3}) is 229, 20, 3
// and five zeros. The list may hold no more values than a row has bytes.
PrefRow Row(std::initializer_list<int> bytes) {
    PrefRow r{};
    std::size_t k = 0;
    for (int b : bytes) r[k++] = std::uint8_t(b);
    return r;
}

// Turns a row into text so that a failed QCOMPARE prints both rows in full, for example
// "229,20,3,0,0,0,0,0".
QString Bytes(const PrefRow& r) {
    QStringList out;
    for (std::uint8_t b : r) out << QString::number(b);
    return out.join(u',');
}

// Runs action on the next modal window to come up (exec() blocks the test meanwhile).
// The poll holds itself only weakly; the pending timer holds it, so it goes when it stops.
void WhenModal(std::function<void(QWidget*)> action) {
    // The function lives on the heap because it outlasts this call: the caller goes on into
    // exec(), whose event loop then runs the timers.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [action, self] {
        // Takes whichever modal window is active, so an action that wants a particular dialog must
        // compare the pointer itself. The action runs once and polling stops, even if the action
        // ignored the window.
        if (QWidget* w = QApplication::activeModalWidget()) {
            action(w);
            return;
        }
        // The lock succeeds because the timer callback now running holds a strong pointer; the
        // next timer takes over a new one. Without that hand-over the function would be destroyed
        // between two polls.
        if (auto again = self.lock()) QTimer::singleShot(10, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// The main window as ProcessPreferences sees it: it unloads the dialog it holds when asked to
// close the Preferences window, as the real one does.
class PrefMainWindow : public FakeMainWindow {
public:
    // A QPointer, because the dialog can be deleted by the test or by itself before the main
    // window is asked to close it.
    QPointer<LexiPref> pref;
    void closePreferencesWindow() override {
        // The base class is called first so that the call is in the log before the dialog goes.
        FakeMainWindow::closePreferencesWindow();
        if (pref) pref->unload();
    }
};

// The order is that of chkOpts, 0 to 8. The letter after each ampersand is the access key that
// letterKeys() presses.
const std::array<QString, kPrefBoxCount> kBoxCaptions{
    QStringLiteral("&Extract acronyms from terms--------->"),
    QStringLiteral("and &meld them into the terms list."),
    QStringLiteral("E&xtract acronyms form definitions-->"),
    QStringLiteral("and me&ld them into the terms list."),
    QStringLiteral("the mo&st recent position in the Terms list."),
    QStringLiteral("the &bookmarks."),
    QStringLiteral("Display user i&nstructions briefly before displaying the F-Keys."),
    QStringLiteral("Confirm before p&rinting."),
    QStringLiteral("Confirm before q&uitting."),
};
// The index is the option number that option() returns: 0 for F-keys, 1 for ignored, 2 for as
// written.
const std::array<QString, kPrefOptionCount> kOptionCaptions{
    QStringLiteral("&assigned to F-keys as cross-references. Maximum: 4."),
    QStringLiteral("&ignored; neither assigned to F-keys nor displayed."),
    QStringLiteral("&displayed exactly as written."),
};

// Only the preference bytes, bookmarks and position differ between the cases; the other fields
// come from the program's defaults.
IniContent DefaultIni(const QByteArray& prefs, const QVector<int>& bookmarks, int position) {
    IniContent ini;
    ini.field1 = gDefaultIniFile;
    ini.dataFile = gDefaultDataFile;
    ini.menuName = gDefaultMenuName;
    ini.backupFile = gDefaultBackupFile;
    ini.title = gDefaultTitle;
    ini.prefs = prefs;
    ini.helpFile = gDefaultHelpFile;
    ini.creditsFile = gDefaultCreditsFile;
    ini.publisher = gPublisherLine;
    ini.bookmarks = bookmarks;
    ini.position = position;
    return ini;
}

}  // namespace

// The fixture that every test here shares. init() puts the factory row in force but creates no
// dialog, so that a test can first set up its own row or edit mode and then call open(), or load()
// for a dialog that stays hidden.
class TestLexiPref : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<PrefMainWindow> port;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<QWidget> browser;  // stands where the main window would
    QPointer<LexiPref> pref;

    // Rows 0 and 1 (in force and last applied) hold row; row 2 holds what an earlier use
    // left there.
    void inForce(const PrefRow& row, const PrefRow& stale = Row({255 - 8, 255 - 8, 7, 7, 7, 7, 7, 7})) {
        gPrefs[0] = gPrefs[1] = row;
        // The default stale row is 247, 247 and six sevens, unlike the factory row in each byte,
        // so a byte that opening fails to copy shows up in the comparison.
        gPrefs[2] = stale;
        gPrefs[3] = Row({});
    }
    void load() {
        pref = new LexiPref(browser.get());
        port->pref = pref;
    }
    void open() {
        load();
        pref->show();
        QVERIFY(QTest::qWaitForWindowExposed(pref.data()));
    }
    // The deferred deletion has run.
    bool gone() {
        // Plain event processing can leave DeferredDelete events waiting when no outer loop
        // returns, so they are delivered by hand. If no deletion is pending, nothing happens and
        // the result is false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pref.isNull();
    }
    // Data functions run before any dialog exists, so tables name controls by text and the test
    // looks them up here. An unknown name gives a null pointer.
    QWidget* control(const QString& name) const {
        for (int n = 0; n < kPrefBoxCount; ++n)
            if (name == QStringLiteral("chkOpts%1").arg(n)) return pref->chkOpts[std::size_t(n)];
        for (int n = 0; n < kPrefOptionCount; ++n)
            if (name == QStringLiteral("optCurlyBrace%1").arg(n)) return pref->optCurlyBrace[std::size_t(n)];
        if (name == QStringLiteral("cmdProcess")) return pref->cmdProcess;
        if (name == QStringLiteral("cmdDefault")) return pref->cmdDefault;
        if (name == QStringLiteral("cmdWithdraw")) return pref->cmdWithdraw;
        return nullptr;
    }
    // The ticks of boxes 0..8, x = ticked.
    QString ticks() const {
        QString s;
        for (QCheckBox* b : pref->chkOpts) s += b->isChecked() ? u'x' : u'.';
        return s;
    }
    // Gives -1 when no option is selected, which matches none of the expected values.
    int option() const {
        for (int n = 0; n < kPrefOptionCount; ++n)
            if (pref->optCurlyBrace[std::size_t(n)]->isChecked()) return n;
        return -1;
    }

private Q_SLOTS:
    void initTestCase() { ui::InstallFontSubstitutes(); }
    // The colours are set before any dialog is made, since the dialog takes its background from
    // them. The browser window has a fixed size and must be on screen, because the dialog is
    // placed relative to its frame.
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        port = std::make_unique<PrefMainWindow>();
        ResetCore(platform.get(), port.get());
        dir = std::make_unique<ProgramDir>();
        gFormBackColor = ui::kFace;
        gFormForeColor = ui::kBlack;
        browser = std::make_unique<QWidget>();
        browser->setGeometry(100, 80, 860, 660);
        browser->show();
        QVERIFY(QTest::qWaitForWindowExposed(browser.get()));
        inForce(gDefaultPrefs);
    }
    void cleanup() {
        delete pref.data();
        browser.reset();
        platform->verifyDone();
        SetMainWindow(nullptr);
        SetPlatform(nullptr);
        port.reset();
        dir.reset();
    }

    void controlsAsDesigned();
    void placedOverTheMainWindow();
    void opensShowingTheRowInForce_data();
    void opensShowingTheRowInForce();
    void allEightBytesCopiedAtOpening();
    void clickChangesItsBit_data();
    void clickChangesItsBit();
    void offeredBoxesFollowTheChoices();
    void letterKeys_data();
    void letterKeys();
    void defaultGivesTheFactoryBytes_data();
    void defaultGivesTheFactoryBytes();
    void withdrawChangesNothing_data();
    void withdrawChangesNothing();
    void processPutsTheCopyInForce_data();
    void processPutsTheCopyInForce();
    void modalRunEnds_data();
    void modalRunEnds();
    void activationAgainKeepsChoices_data();
    void activationAgainKeepsChoices();
    void hiddenLoadTouchesNoRow();
    void editModeTakesNoChange();
    void filesAtTheEndAfterProcess_data();
    void filesAtTheEndAfterProcess();
};

void TestLexiPref::controlsAsDesigned() {
    open();
    QCOMPARE(pref->windowTitle(), QStringLiteral(" PREFERENCES"));
    QVERIFY(pref->isModal());
    for (int n = 0; n < kPrefBoxCount; ++n) QCOMPARE(pref->chkOpts[std::size_t(n)]->text(), kBoxCaptions[n]);
    for (int n = 0; n < kPrefOptionCount; ++n)
        QCOMPARE(pref->optCurlyBrace[std::size_t(n)]->text(), kOptionCaptions[n]);
    QCOMPARE(pref->lblSave->text(), QStringLiteral("From session to session, save:"));
    QCOMPARE(pref->lblCurley->text(), QStringLiteral("Text that is enclosed in {curly braces} shall be:"));
    QCOMPARE(pref->lblOrClick->text(), QStringLiteral(" or click on the options "));
    QCOMPARE(pref->lblDnUpTabSpacebar->text(), QStringLiteral(" Dn   Up   Tab   Spacebar "));
    QCOMPARE(pref->cmdProcess->text(), QStringLiteral("&Process"));
    QCOMPARE(pref->cmdDefault->text(), QStringLiteral("De&fault"));
    QCOMPARE(pref->cmdWithdraw->text(), QStringLiteral("&Withdraw"));
    // The default button is what Enter presses, and the first check box must hold the focus on
    // opening.
    QVERIFY(pref->cmdProcess->isDefault());
    QCOMPARE(pref->focusWidget(), pref->chkOpts[0]);
    QCOMPARE(ui::Background(pref), ui::kFace);

    // Every caption fits its control, and no two controls overlap.
    QList<QWidget*> all;
    for (QCheckBox* b : pref->chkOpts) all << b;
    for (QRadioButton* o : pref->optCurlyBrace) all << o;
    all << pref->lblSave << pref->lblCurley << pref->lblOrClick << pref->lblDnUpTabSpacebar
        << pref->cmdProcess << pref->cmdDefault << pref->cmdWithdraw << pref->Line1 << pref->Line2
        << pref->Line3;
    // Geometry is relative to the parent, so these checks count on each control being a direct
    // child of the dialog. QLabel derives from QFrame, which is why the caption check lets labels
    // back in after leaving out plain frames.
    for (QWidget* w : all) {
        // Class and position identify the failing control in the message, since object names are
        // not relied on.
        const QByteArray name = w->metaObject()->className() + QByteArray(" at ") +
                                QByteArray::number(w->x()) + ',' + QByteArray::number(w->y());
        QVERIFY2(pref->rect().contains(w->geometry()), name.constData());
        // Lines have no caption.
        if (!qobject_cast<QFrame*>(w) || qobject_cast<QLabel*>(w))
            QVERIFY2(w->sizeHint().width() <= w->width(), name.constData());
        for (QWidget* other : all)
            if (other != w) QVERIFY(!w->geometry().intersects(other->geometry()));
    }
}

// Centred across the main window, two fifths of the free height down.
void TestLexiPref::placedOverTheMainWindow() {
    open();
    const QRect m = browser->frameGeometry();
    const QRect own = pref->frameGeometry();
    // If the main window is 660 high and the dialog 400, the dialog's top lies 2 * 260 / 5 = 104
    // below the main window's. One pixel is allowed for rounding.
    QVERIFY(qAbs(own.left() - (m.left() + (m.width() - own.width()) / 2)) <= 1);
    QVERIFY(qAbs(own.top() - (m.top() + 2 * (m.height() - own.height()) / 5)) <= 1);
}

void TestLexiPref::opensShowingTheRowInForce_data() {
    QTest::addColumn<PrefRow>("row");
    QTest::addColumn<QString>("ticks");  // boxes 0..8: x ticked, . clear
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("offered");  // boxes 0..8: e enabled, . disabled
    // Byte 0 is 229 = 128 + 64 + 32 + 4 + 1, which ticks boxes 6, 5, 4, 2 and 0. Byte 1 is 20 = 16
    // + 4, which ticks 8 and 7, and its two low bits are 0, so option 0 is selected.
    QTest::newRow("factory") << Row({229, 20, 3}) << "x.x.xxxxx" << 0 << "eeeeeeeee";
    // Boxes 1 and 3 are offered only while 0 and 2 are ticked, and box 6 only while option 0 is
    // selected. Here none of these holds, so all three are disabled.
    QTest::newRow("nothing ticked, ignored") << Row({0, 1}) << "........." << 1 << "e.e.ee.ee";
    // Byte 0 is 23, which ticks boxes 0 to 3. Byte 1 is 6: bit 4 ticks box 7 and mode 2 selects
    // the third option, which disables box 6.
    QTest::newRow("melding, as written") << Row({1 + 2 + 4 + 16, 2 + 4}) << "xxxx...x." << 2 << "eeeeee.ee";
    // The low bits 3 select the same option as 0. The 224 in byte 1 has no control and must not
    // affect the display, while 16 ticks box 8.
    QTest::newRow("mode 3 selects the F-keys") << Row({128, 3 + 16 + 224}) << "......x.x" << 0 << "e.e.eeeee";
}

void TestLexiPref::opensShowingTheRowInForce() {
    // The fetched ticks and option hide the methods of the same names, so the calls below need
    // this->.
    QFETCH(PrefRow, row);
    QFETCH(QString, ticks);
    QFETCH(int, option);
    QFETCH(QString, offered);
    inForce(row);
    open();
    QCOMPARE(this->ticks(), ticks);
    QCOMPARE(this->option(), option);
    QString enabled;
    for (QCheckBox* b : pref->chkOpts) enabled += b->isEnabled() ? u'e' : u'.';
    QCOMPARE(enabled, offered);
    // Opening has replaced the stale working copy, and the row in force is unchanged.
    QCOMPARE(Bytes(gPrefs[2]), Bytes(row));
    QCOMPARE(Bytes(gPrefs[0]), Bytes(row));
}

// Bytes 2 to 7 of an older working copy must not come back into force with Process.
void TestLexiPref::allEightBytesCopiedAtOpening() {
    const PrefRow row = Row({229, 20, 5, 17, 34, 51, 68, 85});
    // Row 2 starts with 99 and zeros where the row in force has 5, 17, 34 and so on. If opening
    // copied only the first two bytes, Process would put those leftovers in force.
    inForce(row, Row({1, 1, 99, 0, 0, 0, 0, 0}));
    open();
    QCOMPARE(Bytes(gPrefs[2]), Bytes(row));
    pref->chkOpts[7]->click();  // no confirmation before printing
    pref->cmdProcess->click();
    // Clearing the print confirmation takes 4 from byte 1, 20 to 16; all other bytes come through
    // as they were.
    QCOMPARE(Bytes(gPrefs[0]), Bytes(Row({229, 16, 5, 17, 34, 51, 68, 85})));
    QCOMPARE(Bytes(gPrefs[1]), Bytes(gPrefs[0]));
}

// A click writes the box's bit, or the option's mode, into the working copy and nothing else;
// the row in force waits for Process.
void TestLexiPref::clickChangesItsBit_data() {
    QTest::addColumn<PrefRow>("row");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("byte0");
    QTest::addColumn<int>("byte1");
    const PrefRow factory = Row({229, 20, 3});
    // The factory byte 0 is 229, and each box adds or removes one bit: box 0 is worth 1, box 1 is
    // 2, box 2 is 4, box 3 is 16, box 4 is 32, box 5 is 64 and box 6 is 128. Unticking box 0
    // therefore gives 228.
    QTest::newRow("extract from terms off") << factory << "chkOpts0" << 228 << 20;
    QTest::newRow("meld term acronyms") << factory << "chkOpts1" << 231 << 20;
    QTest::newRow("extract from definitions off") << factory << "chkOpts2" << 225 << 20;
    QTest::newRow("meld definition acronyms") << factory << "chkOpts3" << 245 << 20;
    QTest::newRow("position not saved") << factory << "chkOpts4" << 197 << 20;
    QTest::newRow("bookmarks not saved") << factory << "chkOpts5" << 165 << 20;
    QTest::newRow("no brief instructions") << factory << "chkOpts6" << 101 << 20;
    // Boxes 7 and 8 live in byte 1 with values 4 and 16, so 20 becomes 16 here and 4 in the next
    // case.
    QTest::newRow("no print confirmation") << factory << "chkOpts7" << 229 << 16;
    QTest::newRow("no quit confirmation") << factory << "chkOpts8" << 229 << 4;
    // The option is stored in the two low bits of byte 1: 20 becomes 21 for ignored and 22 for as
    // written.
    QTest::newRow("braces ignored") << factory << "optCurlyBrace1" << 229 << 21;
    QTest::newRow("braces as written") << factory << "optCurlyBrace2" << 229 << 22;
    QTest::newRow("back to the F-keys") << Row({229, 22}) << "optCurlyBrace0" << 229 << 20;
    // 226 has mode 2 and the high bits but neither confirmation. Ticking box 8 adds 16 and gives
    // 242.
    QTest::newRow("confirmation on, mode and high bits kept")
        << Row({0, 2 + 224}) << "chkOpts8" << 0 << 2 + 224 + 16;
    // Byte 1 goes from 116 to 118: only the two low bits change, from 0 to 2.
    QTest::newRow("option keeps confirmations and high bits")
        << Row({0, 4 + 16 + 96}) << "optCurlyBrace2" << 0 << 4 + 16 + 96 + 2;
    // Mode 3 already shows option 0 as selected. Clicking a selected option button changes no
    // state, so the stored 3 must not turn into 0.
    QTest::newRow("already selected option changes nothing") << Row({0, 3}) << "optCurlyBrace0" << 0 << 3;
}

void TestLexiPref::clickChangesItsBit() {
    QFETCH(PrefRow, row);
    QFETCH(QString, control);
    QFETCH(int, byte0);
    QFETCH(int, byte1);
    inForce(row);
    open();
    // The fetched name hides the method control(), hence this->.
    QWidget* w = this->control(control);
    QVERIFY(w);
    // Clicks near the left edge, where the tick box or option circle is drawn. The middle of the
    // widget can lie beyond a short caption, where a click has no effect.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(Tw(90), w->height() / 2));
    // Starts from the whole row, so the comparison also proves that bytes 2 to 7 were left alone.
    PrefRow want = row;
    want[0] = std::uint8_t(byte0);
    want[1] = std::uint8_t(byte1);
    QCOMPARE(Bytes(gPrefs[2]), Bytes(want));
    QCOMPARE(Bytes(gPrefs[0]), Bytes(row));
    QCOMPARE(Bytes(gPrefs[1]), Bytes(row));
    // Nothing may be asked of the main window until Process is pressed.
    QVERIFY(port->log.isEmpty());
}

void TestLexiPref::offeredBoxesFollowTheChoices() {
    open();
    pref->chkOpts[0]->click();
    QVERIFY(!pref->chkOpts[1]->isEnabled());
    // Box 1 was clear in the factory row, so disabling it leaves it clear.
    QVERIFY(!pref->chkOpts[1]->isChecked());
    pref->chkOpts[3]->click();  // melding definition acronyms
    pref->chkOpts[2]->click();
    QVERIFY(!pref->chkOpts[3]->isEnabled());
    QVERIFY(pref->chkOpts[3]->isChecked());  // the tick stays and is stored
    // From 229, unticking box 0 takes 1, ticking box 3 adds 16 and unticking box 2 takes 4, which
    // leaves 240. The disabled box 3 still counts.
    QCOMPARE(int(gPrefs[2][0]), 224 + 16);
    // Box 6 concerns the F-keys, so either of the other two options disables it and option 0
    // offers it again.
    pref->optCurlyBrace[1]->click();
    QVERIFY(!pref->chkOpts[6]->isEnabled());
    pref->optCurlyBrace[2]->click();
    QVERIFY(!pref->chkOpts[6]->isEnabled());
    pref->optCurlyBrace[0]->click();
    QVERIFY(pref->chkOpts[6]->isEnabled());
    pref->chkOpts[0]->click();
    QVERIFY(pref->chkOpts[1]->isEnabled());
}

// A plain letter acts as the access key while a check box or a command button has the focus,
// also on a box that is not offered; on an option button, or with Ctrl, it does nothing.
void TestLexiPref::letterKeys_data() {
    QTest::addColumn<PrefRow>("row");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("byte0");
    QTest::addColumn<int>("byte1");
    QTest::addColumn<bool>("open");
    const PrefRow factory = Row({229, 20});
    const int none = Qt::NoModifier;
    // The focus is on box 5, yet E must untick box 0: the letter picks the control, not the focus.
    QTest::newRow("E on a box") << factory << "chkOpts5" << int(Qt::Key_E) << none << 228 << 20 << true;
    QTest::newRow("shift M on a button")
        << factory << "cmdDefault" << int(Qt::Key_M) << int(Qt::ShiftModifier) << 231 << 20 << true;
    QTest::newRow("X") << factory << "chkOpts0" << int(Qt::Key_X) << none << 225 << 20 << true;
    QTest::newRow("L") << factory << "chkOpts0" << int(Qt::Key_L) << none << 245 << 20 << true;
    QTest::newRow("S") << factory << "chkOpts0" << int(Qt::Key_S) << none << 197 << 20 << true;
    QTest::newRow("B") << factory << "chkOpts8" << int(Qt::Key_B) << none << 165 << 20 << true;
    QTest::newRow("N") << factory << "chkOpts0" << int(Qt::Key_N) << none << 101 << 20 << true;
    QTest::newRow("R") << factory << "cmdWithdraw" << int(Qt::Key_R) << none << 229 << 16 << true;
    QTest::newRow("U") << factory << "chkOpts0" << int(Qt::Key_U) << none << 229 << 4 << true;
    QTest::newRow("I") << factory << "chkOpts0" << int(Qt::Key_I) << none << 229 << 21 << true;
    QTest::newRow("D") << factory << "cmdProcess" << int(Qt::Key_D) << none << 229 << 22 << true;
    QTest::newRow("A") << Row({229, 22}) << "chkOpts0" << int(Qt::Key_A) << none << 229 << 20 << true;
    // In 228 box 0 is clear, so box 1 is disabled. The letter still sets its bit, 2, and gives
    // 230.
    QTest::newRow("M on the box that is not offered")
        << Row({228, 20}) << "chkOpts0" << int(Qt::Key_M) << none << 230 << 20 << true;
    // Default brings byte 0 from 0 to 229. In byte 1 it replaces mode 1 with 0 and adds 16 + 4,
    // keeping 224, so 225 becomes 244.
    QTest::newRow("F") << Row({0, 1 + 224}) << "chkOpts0" << int(Qt::Key_F) << none << 229 << 20 + 224
                       << true;
    // W and P close the dialog, so the last column is false. The working copy holds the factory
    // bytes in both cases, as nothing was changed before.
    QTest::newRow("W") << factory << "chkOpts0" << int(Qt::Key_W) << none << 229 << 20 << false;
    QTest::newRow("P") << factory << "chkOpts3" << int(Qt::Key_P) << none << 229 << 20 << false;
    QTest::newRow("letter on an option button")
        << factory << "optCurlyBrace0" << int(Qt::Key_M) << none << 229 << 20 << true;
    QTest::newRow("ctrl M") << factory << "chkOpts0" << int(Qt::Key_M) << int(Qt::ControlModifier) << 229
                            << 20 << true;
    // Alt with the letter is the ordinary access key, which works from an option button where the
    // plain letter does not.
    QTest::newRow("alt X, the access key")
        << factory << "optCurlyBrace0" << int(Qt::Key_X) << int(Qt::AltModifier) << 225 << 20 << true;
}

void TestLexiPref::letterKeys() {
    QFETCH(PrefRow, row);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, byte0);
    QFETCH(int, byte1);
    // This flag hides the method open(), so the dialog is opened through this->open().
    QFETCH(bool, open);
    inForce(row);
    this->open();
    pref->activateWindow();
    // Focus and access keys work only in the active window, so the test waits for activation
    // before setting the focus.
    QVERIFY(QTest::qWaitForWindowActive(pref.data()));
    QWidget* w = control(focus);
    w->setFocus();
    QCOMPARE(QApplication::focusWidget(), w);
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // An access key clicks its box a moment later, as a click is shown.
    QTRY_COMPARE(int(gPrefs[2][0]), byte0);
    QCOMPARE(int(gPrefs[2][1]), byte1);
    // gone() comes first: it carries out a pending deletion, and if the dialog has gone the
    // expression stops before using the null pointer.
    QCOMPARE(!gone() && pref->isVisible(), open);
}

// De&fault followed by Process gives 229 and 20, whatever was in force; bits 32 to 128 of
// byte 1 and bytes 2 to 7 stay.
void TestLexiPref::defaultGivesTheFactoryBytes_data() {
    QTest::addColumn<PrefRow>("row");
    QTest::addColumn<PrefRow>("after");
    QTest::newRow("nothing ticked") << Row({0, 0, 3}) << Row({229, 20, 3});
    // 246 is 224 + 16 + 4 + 2. Default clears the mode bits and keeps 224, giving 244; byte 0
    // loses the two melding bits, 2 and 16, and goes from 247 to 229.
    QTest::newRow("everything ticked, as written") << Row({247, 246, 1, 2}) << Row({229, 244, 1, 2});
    // 23 is 16 + 4 + 3, which already looks like the factory setting on screen. Default must write
    // mode 0 all the same, as clicking the selected option would leave the 3.
    QTest::newRow("factory boxes, mode 3") << Row({229, 23, 3}) << Row({229, 20, 3});
    QTest::newRow("already the factory bytes") << Row({229, 20, 3}) << Row({229, 20, 3});
}

void TestLexiPref::defaultGivesTheFactoryBytes() {
    QFETCH(PrefRow, row);
    QFETCH(PrefRow, after);
    inForce(row);
    open();
    pref->cmdDefault->click();
    QCOMPARE(ticks(), QStringLiteral("x.x.xxxxx"));
    QCOMPARE(option(), 0);
    for (QCheckBox* b : pref->chkOpts) QVERIFY(b->isEnabled());
    // Default only fills in the choices; the dialog stays open until Process or Withdraw.
    QVERIFY(!gone());
    pref->cmdProcess->click();
    QCOMPARE(Bytes(gPrefs[0]), Bytes(after));
}

void TestLexiPref::withdrawChangesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Withdraw") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("title bar") << "close";
}

void TestLexiPref::withdrawChangesNothing() {
    QFETCH(QString, how);
    // The last byte is 1, not 0, so that losing it would show in the comparison.
    const PrefRow row = Row({229, 20, 3, 0, 0, 0, 0, 9 - 8});
    inForce(row);
    open();
    QSignalSpy processed(pref.data(), &LexiPref::processed);
    // Mixes single clicks with Default, so the working copy has been changed in several ways
    // before the dialog is abandoned.
    pref->chkOpts[1]->click();
    pref->chkOpts[5]->click();
    pref->chkOpts[8]->click();
    pref->optCurlyBrace[2]->click();
    pref->cmdDefault->click();
    pref->chkOpts[0]->click();
    if (how == QStringLiteral("button"))
        pref->cmdWithdraw->click();
    else if (how == QStringLiteral("esc"))
        QTest::keyClick(pref->chkOpts[0], Qt::Key_Escape);
    else
        pref->close();
    // From here on the dialog no longer exists. The spy keeps its own record and can still be
    // read.
    QVERIFY(gone());
    QCOMPARE(Bytes(gPrefs[0]), Bytes(row));
    QCOMPARE(Bytes(gPrefs[1]), Bytes(row));
    QVERIFY(!gPrefsOpen);
    // An abandoned dialog closes by itself: not even closePreferencesWindow may be asked of the
    // main window.
    QCOMPARE(port->log, QStringList());
    QVERIFY(processed.isEmpty());
}

// Process puts the working copy in force through ProcessPreferences: rows 0, 1 and 2 agree,
// the main window does what the change asks, closes the dialog and shows the term again.
void TestLexiPref::processPutsTheCopyInForce_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<PrefRow>("after");
    QTest::addColumn<QStringList>("done");     // calls the main window must have had
    QTest::addColumn<QStringList>("notDone");  // and must not have had
    // Shared by all four cases, since Process closes the dialog and shows the term even when
    // nothing was changed.
    const QStringList close{"closePreferencesWindow", "showCurrentTerm"};
    // The + binds tighter than <<, so the joined list goes into the table as one cell. Melding
    // adds 2 to byte 0, 229 to 231.
    QTest::newRow("melding rebuilds the lists")
        << "chkOpts1" << Row({231, 20, 3}) << QStringList{"clearAllBookmarks", "selectTermRow"} + close
        << QStringList{"showFKeyButtons"};
    QTest::newRow("print confirmation: F-keys, no rebuild")
        << "chkOpts7" << Row({229, 16, 3}) << QStringList{"showFKeyButtons"} + close
        << QStringList{"clearAllBookmarks", "selectTermRow"};
    QTest::newRow("braces as written")
        << "optCurlyBrace2" << Row({229, 22, 3}) << QStringList{"hideFKeyRow", "showInstructionLine"} + close
        << QStringList{"clearAllBookmarks", "showFKeyButtons"};
    // An empty control name means that Process is pressed without any click before it.
    QTest::newRow("nothing changed") << "" << Row({229, 20, 3}) << close
                                     << QStringList{"clearAllBookmarks", "showFKeyButtons", "hideFKeyRow"};
}

void TestLexiPref::processPutsTheCopyInForce() {
    QFETCH(QString, control);
    QFETCH(PrefRow, after);
    QFETCH(QStringList, done);
    QFETCH(QStringList, notDone);
    inForce(Row({229, 20, 3}));
    open();
    QSignalSpy processed(pref.data(), &LexiPref::processed);
    // Check boxes and option buttons are both QAbstractButtons, which makes the cast valid for
    // each name in the table.
    if (!control.isEmpty()) static_cast<QAbstractButton*>(this->control(control))->click();
    pref->cmdProcess->click();
    QCOMPARE(Bytes(gPrefs[0]), Bytes(after));
    QCOMPARE(Bytes(gPrefs[1]), Bytes(after));
    QCOMPARE(Bytes(gPrefs[2]), Bytes(after));
    QVERIFY(!gPrefsOpen);
    QVERIFY(!processed.isEmpty());
    // Must be asked before gone(), which deletes the dialog and clears the pointer.
    QVERIFY(pref->isHidden());
    QVERIFY(gone());
    // Only presence is checked here, so the order of these calls is left open apart from the one
    // pair compared below.
    for (const QString& call : done) QVERIFY2(port->log.contains(call), qPrintable(port->log.join(u' ')));
    for (const QString& call : notDone) QVERIFY2(!port->log.contains(call), qPrintable(port->log.join(u' ')));
    // The term is shown again after the dialog has been closed.
    QVERIFY(port->log.lastIndexOf(QStringLiteral("showCurrentTerm")) >
            port->log.indexOf(QStringLiteral("closePreferencesWindow")));
}

// Opened with exec(), as the main window does, the dialog's run ends with Process and with
// Withdraw, and the dialog goes.
void TestLexiPref::modalRunEnds_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("byte0");
    // Box 1 is ticked in both cases. Process brings its bit into force, 231, while Withdraw leaves
    // 229.
    QTest::newRow("Process") << "cmdProcess" << int(QDialog::Accepted) << 231;
    QTest::newRow("Withdraw") << "cmdWithdraw" << int(QDialog::Rejected) << 229;
}

void TestLexiPref::modalRunEnds() {
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(int, byte0);
    // Only loaded, because exec() shows the dialog itself.
    load();
    // Set up before exec(), which does not return until the clicks have ended the run.
    WhenModal([this, button](QWidget* w) {
        if (w != pref) return;
        pref->chkOpts[1]->click();
        static_cast<QPushButton*>(control(button))->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // If neither button ends the run, this ends it after five seconds with -1, a result that is
    // neither Accepted nor Rejected. The test then fails instead of hanging. With the dialog as
    // context object, the connection goes when the dialog does.
    connect(&guard, &QTimer::timeout, pref.data(), [this] { pref->done(-1); });
    guard.start(5000);
    QCOMPARE(pref->exec(), result);
    QVERIFY(gone());
    QCOMPARE(int(gPrefs[0][0]), byte0);
}

// The set-up belongs to the opening: the dialog becoming active again after a message box or
// after another window must leave the reader's choices and the working copy as they were.
void TestLexiPref::activationAgainKeepsChoices_data() {
    QTest::addColumn<QString>("away");
    QTest::newRow("message box") << "message";
    QTest::newRow("another window") << "window";
}

void TestLexiPref::activationAgainKeepsChoices() {
    QFETCH(QString, away);
    open();
    pref->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(pref.data()));
    pref->chkOpts[1]->click();
    pref->chkOpts[7]->click();
    pref->optCurlyBrace[2]->click();
    const PrefRow working = gPrefs[2];
    // Ticking box 1 makes byte 0 231. In byte 1, clearing box 7 takes 4 and the third option adds
    // 2, so 20 becomes 18.
    QCOMPARE(Bytes(working), Bytes(Row({231, 18, 3})));
    std::unique_ptr<QWidget> other;
    if (away == QStringLiteral("message")) {
        // Queued before the message box, because information() blocks until it is answered. The
        // dialog itself is modal too, so the action must not accept it by mistake.
        WhenModal([this](QWidget* w) {
            if (w != pref) static_cast<QDialog*>(w)->accept();
        });
        QMessageBox::information(pref.data(), QStringLiteral("NOTE"), QStringLiteral("Something happened."));
    } else {
        other = std::make_unique<QWidget>();
        other->setGeometry(0, 0, 200, 100);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        other->hide();
    }
    pref->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(pref.data()));
    // Box 1 is ticked and box 7 clear, as clicked; a repeated set-up would have brought back
    // "x.x.xxxxx".
    QCOMPARE(ticks(), QStringLiteral("xxx.xxx.x"));
    QCOMPARE(option(), 2);
    QCOMPARE(Bytes(gPrefs[2]), Bytes(working));
    pref->cmdProcess->click();
    QCOMPARE(Bytes(gPrefs[0]), Bytes(working));
}

// Edit mode and the back-up window load the dialog hidden before ProcessPreferences, with the
// temporary settings already in row 2; ProcessPreferences closes it.
void TestLexiPref::hiddenLoadTouchesNoRow() {
    // Differs from the factory row in box 1 and the brace option, so the dialog's ticks reveal
    // whether it read the row in force.
    inForce(Row({231, 21, 3, 1, 2}));
    FormTemporaryPrefs();
    // A full copy of all the rows, taken after the temporary settings are formed and before the
    // dialog is constructed.
    const auto before = gPrefs;
    gEditMode = true;
    gPrefsOpen = true;
    load();
    QVERIFY(pref->isHidden());
    // Row 0 would show "xxx.xxxxx", so the factory ticks prove that a hidden load takes nothing
    // from it.
    QCOMPARE(ticks(), QStringLiteral("x.x.xxxxx"));  // the factory state
    for (int r = 0; r < 4; ++r) QCOMPARE(Bytes(gPrefs[std::size_t(r)]), Bytes(before[std::size_t(r)]));
    ProcessPreferences(PrefsCue::Change);
    // The temporary settings drop melding, 231 to 229, and show braces as written, 21 to 22. Bytes
    // 2 to 4 are carried along.
    QCOMPARE(Bytes(gPrefs[0]), Bytes(Row({229, 22, 3, 1, 2})));
    QVERIFY(!gPrefsOpen);
    QVERIFY(gone());
}

// In edit mode the dialog shows the preferences in force and takes no change from clicks,
// keys or Default; Process then puts nothing new in force.
void TestLexiPref::editModeTakesNoChange() {
    const PrefRow row = Row({229, 22, 3});
    inForce(row);
    // Set before open(), so the dialog is in edit mode from the start.
    gEditMode = true;
    open();
    QCOMPARE(ticks(), QStringLiteral("x.x.xxxxx"));
    QCOMPARE(option(), 2);
    QCOMPARE(Bytes(gPrefs[2]), Bytes(row));
    // Tries each way of changing something: boxes, an option, letter keys for a box and an option,
    // and Default.
    pref->chkOpts[1]->click();
    pref->chkOpts[0]->click();
    pref->optCurlyBrace[0]->click();
    QTest::keyClick(pref->chkOpts[4], Qt::Key_S);
    QTest::keyClick(pref->chkOpts[4], Qt::Key_I);
    pref->cmdDefault->click();
    QCOMPARE(ticks(), QStringLiteral("x.x.xxxxx"));
    QCOMPARE(option(), 2);
    QCOMPARE(Bytes(gPrefs[2]), Bytes(row));
    // Process must still close the dialog, although it has nothing new to put in force.
    pref->cmdProcess->click();
    QCOMPARE(Bytes(gPrefs[0]), Bytes(row));
    QVERIFY(gone());
}

// The end of the program after a change: the data file's trailer and the initialization file
// hold the new row in force.
void TestLexiPref::filesAtTheEndAfterProcess_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QByteArray>("prefs");
    QTest::addColumn<QVector<int>>("bookmarks");
    QTest::addColumn<int>("position");
    // Clearing box 7 takes 4 from byte 1 and the ignored option adds 1, so 20 becomes 17.
    // Bookmarks and position are both still saved.
    QTest::newRow("no print confirmation, braces ignored")
        << QStringList{"chkOpts7", "optCurlyBrace1"} << PrefBytes({229, 17, 3, 0, 0, 0, 0, 0})
        << QVector<int>{2, 4, 1} << 3;
    // Without the 64 bit, 229 becomes 165 and the list of bookmarks is written as a single 0.
    QTest::newRow("bookmarks not saved")
        << QStringList{"chkOpts5"} << PrefBytes({165, 20, 3, 0, 0, 0, 0, 0}) << QVector<int>{0} << 3;
    // Without the 32 bit, 229 becomes 197 and the position is written as -1 in place of the
    // selected row 3.
    QTest::newRow("position not saved")
        << QStringList{"chkOpts4"} << PrefBytes({197, 20, 3, 0, 0, 0, 0, 0}) << QVector<int>{2, 4, 1} << -1;
}

void TestLexiPref::filesAtTheEndAfterProcess() {
    QFETCH(QStringList, clicks);
    QFETCH(QByteArray, prefs);
    QFETCH(QVector<int>, bookmarks);
    QFETCH(int, position);
    const QStringList lines{QStringLiteral("ALPHA - first"), QStringLiteral("BETA - second")};
    // The trailer holds the eight bytes in reverse order, so the factory row 229, 20, 3 ends the
    // list.
    dir->write(gDefaultDataFile, DataFileWithTrailer(lines, PrefBytes({0, 0, 0, 0, 0, 3, 20, 229})));
    // Both saving steps work from the core's global state, so the glossary is marked as current
    // and loaded, with bookmarks and a selected row to be written.
    gGlossaries = {DefaultEntry()};
    gGlossaries[0].current = true;
    gCurGlos = 0;
    gGlossaryLoaded = true;
    gEditSwitches = {true, true, false};
    gBookmarks = {2, 4, 1};
    port->selectedRow = 3;
    inForce(gDefaultPrefs);
    open();
    for (const QString& c : clicks) static_cast<QAbstractButton*>(control(c))->click();
    pref->cmdProcess->click();
    QVERIFY(gone());
    // Called after Process, since both files must take the row that is now in force.
    UpdatePrefsTrailer();
    SaveSettings();
    // The initialization file has the bytes in order and the trailer has them reversed: 229, 17, 3
    // and five zeros become five zeros, 3, 17, 229. The index is signed so that the loop can end
    // below zero.
    QByteArray reversed;
    for (qsizetype k = prefs.size() - 1; k >= 0; --k) reversed += prefs[k];
    QCOMPARE(dir->read(gDefaultDataFile), DataFileWithTrailer(lines, reversed));
    QCOMPARE(dir->read(gDefaultIniFile), IniFile(DefaultIni(prefs, bookmarks, position)));
}

QTEST_MAIN(TestLexiPref)
#include "tst_lexipref.moc"
