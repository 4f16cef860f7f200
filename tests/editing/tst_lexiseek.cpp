// The cross-reference seek dialog: the term a sought text reaches, browsing up and down with
// the captions and colours of each place, Paste and Replace handing the term back, every other
// way out leaving the cross-reference alone, the viewer of delete mode, and a set-up that runs
// once per opening.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "core/glossarytext.h"
#include "core/model.h"
#include "core/state.h"
#include "editing/lexiseek.h"
#include "support/testenv.h"
#include "ui/look.h"

using namespace lexi;
using namespace lexitest;

namespace {
// Rows of listXRef: 0 ALPHA PARTICLE, 1 ALPHABET, 2 BETA DECAY, 3 DELTA FUNCTION, 4 GAMMA RAY.
const QStringList kTerms{"GAMMA RAY", "ALPHABET", "DELTA FUNCTION", "ALPHA PARTICLE", "BETA DECAY"};
QString DefinitionOf(const QString& term) {
    if (term == QStringLiteral("BETA DECAY"))
        return QStringLiteral("Emission of an electron {{e-}}. {gamma ray}");
    return QStringLiteral("Definition of ") + term.toLower() + u'.';
}
}  // namespace

class TestLexiSeek : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<LexiSeek> seek;

    void fill(const QStringList& terms) {
        gItems = QVector<GlossaryItem>(1);
        for (const QString& t : terms) gItems.push_back(GlossaryItem{DefinitionOf(t), u' ' + t, 0});
        gPrefs[0][0] = 0;  // no acronyms: every row is a term
        Lists().listTerms.clear();
        Lists().listXRef.clear();
        Lists().listAcronym.clear();
        FillLists(false);
    }
    void open(const QString& sought, EditCue editCue = EditCue::Revise) {
        seek = std::make_unique<LexiSeek>(sought, editCue);
        seek->show();
        QVERIFY(QTest::qWaitForWindowExposed(seek.get()));
    }
    QPushButton* up() const { return seek->cmdChanges[0]; }
    QPushButton* down() const { return seek->cmdChanges[1]; }
    QPushButton* paste() const { return seek->cmdChanges[2]; }
    QPushButton* home() const { return seek->cmdChanges[3]; }
    QString term() const { return seek->txtTerm->text(); }
    QString found() const { return seek->lblFound->text(); }

    // The state of the buttons and the heading, compared in one go so that a failure shows all.
    static QString Buttons(const LexiSeek& s) {
        QStringList out;
        for (QPushButton* b : s.cmdChanges) out << b->text() + (b->isEnabled() ? "+" : "-");
        out << s.cmdVar->text();
        return out.join(u' ');
    }

private Q_SLOTS:
    void initTestCase() { ui::InstallFontSubstitutes(); }
    void init() {
        platform = std::make_unique<ScriptedPlatform>();
        ResetCore(platform.get(), nullptr);
        fill(kTerms);
    }
    void cleanup() {
        seek.reset();
        platform->verifyDone();
        SetPlatform(nullptr);
    }

    void captionsAndColoursAtLoad() {
        seek = std::make_unique<LexiSeek>(QStringLiteral("beta"), EditCue::Revise);
        QCOMPARE(seek->windowTitle(), QStringLiteral("SEEK"));
        QCOMPARE(seek->lblSought->text(), QStringLiteral("CROSS-REFERENCE SOUGHT"));
        QCOMPARE(seek->lblFound->text(), QStringLiteral("TERM AND DEFINITION FOUND"));
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up- &Down- &Paste- &Home- &OK"));
        QVERIFY(seek->cmdVar->isDefault());
        for (QWidget* w : std::initializer_list<QWidget*>{seek->lblSought, seek->lblFound, seek->txtSought,
                                                          seek->txtTerm, seek->txtDefine}) {
            QCOMPARE(ui::Background(w), ui::kBlue);
            QCOMPARE(ui::Foreground(w), ui::kYellow);
        }
        QCOMPARE(ui::Background(seek->picSought), ui::kBlue);
        QCOMPARE(ui::Background(seek->picFound), ui::kBlue);
        QVERIFY(seek->txtSought->text().isEmpty());
        QVERIFY(seek->txtTerm->text().isEmpty());
        QVERIFY(seek->txtDefine->toPlainText().isEmpty());
    }

    void reachedTerm_data() {
        QTest::addColumn<QString>("sought");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("prefix of a term") << "beta" << 2 << "&Up+ &Down+ &Paste+ &Home- &OK";
        QTest::newRow("first of several with the prefix") << "alpha" << 0 << "&Up- &Down+ &Paste+ &Home- &OK";
        QTest::newRow("equal to the term: nothing to paste")
            << "alpha particle" << 0 << "&Up- &Down+ &Paste- &Home- &OK";
        QTest::newRow("last row") << "gamma" << 4 << "&Up+ &Down- &Paste+ &Home- &OK";
        QTest::newRow("begins no term: where it would stand") << "c" << 2 << "&Up+ &Down+ &Paste+ &Home- &OK";
        QTest::newRow("before every term") << "aa" << 0 << "&Up- &Down+ &Paste+ &Home- &OK";
        QTest::newRow("compared as written: capitals differ from the term")
            << "ALPHABET" << 1 << "&Up+ &Down+ &Paste+ &Home- &OK";
    }
    void reachedTerm() {
        QFETCH(QString, sought);
        QFETCH(int, row);
        QFETCH(QString, buttons);
        open(sought);
        QCOMPARE(seek->foundRow(), row);
        QCOMPARE(seek->shownRow(), row);
        QCOMPARE(seek->txtSought->text(), u' ' + sought.toLower());
        const int item = Lists().listXRef.itemData(row);
        QCOMPARE(term(), gItems[item].term());
        QCOMPARE(seek->txtDefine->toPlainText(), gItems[item].definition());
        QCOMPARE(found(), QStringLiteral("TERM AND DEFINITION FOUND"));
        QCOMPARE(Buttons(*seek), buttons);
    }

    // In a UTF-8 glossary a reference of any script, a character beyond the Basic Multilingual
    // Plane among them, finds its term as the display does and is pasted back whole, in small
    // letters.
    void utf8ReferenceFoundAndPastedWhole_data() {
        QTest::addColumn<QString>("sought");
        QTest::addColumn<QString>("term");
        QTest::newRow("an emoji first") << "\U0001F600 smile"
                                        << "\U0001F600 SMILE";
        QTest::newRow("a rare CJK character") << "\U00020000x"
                                              << "\U00020000X";
        QTest::newRow("Greek, accents as written") << "\u03ac\u03bb\u03c6\u03b1"
                                                   << "\u0386\u039b\u03a6\u0391";
        QTest::newRow("Cyrillic, typed without its diaeresis") << "\u0435\u0436\u0438\u043a"
                                                               << "\u0401\u0416\u0418\u041a";
    }
    void utf8ReferenceFoundAndPastedWhole() {
        QFETCH(QString, sought);
        QFETCH(QString, term);
        SetGlossaryEncoding(TextEncoding::Utf8);
        fill({"ALPHA", "\u0386\u039b\u03a6\u0391", "\u0401\u0416\u0418\u041a", "\U0001F600 SMILE",
              "\U00020000X", "ZULU"});
        open(sought);
        QCOMPARE(this->term(), u' ' + term);
        QCOMPARE(seek->txtSought->text(), u' ' + sought);
        if (paste()->isEnabled()) QTest::mouseClick(paste(), Qt::LeftButton);
        const QString pasted = seek->chosenTerm().isEmpty() ? sought : seek->chosenTerm();
        QCOMPARE(pasted, term.toLower());
    }

    void definitionInItsStoredForm() {
        open(QStringLiteral("beta d"));
        QCOMPARE(term(), QStringLiteral(" BETA DECAY"));
        QCOMPARE(seek->txtDefine->toPlainText(),
                 QStringLiteral("Emission of an electron {{e-}}. {gamma ray}"));
    }

    void browsing() {
        open(QStringLiteral("beta"));
        QTest::mouseClick(up(), Qt::LeftButton);
        QCOMPARE(seek->shownRow(), 1);
        QCOMPARE(term(), QStringLiteral(" ALPHABET"));
        QCOMPARE(found(), QStringLiteral("A PRECEDING TERM"));
        QCOMPARE(ui::Foreground(seek->lblFound), ui::kCyan);
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up+ &Down+ &Replace+ &Home+ &Withdraw"));

        QTest::mouseClick(up(), Qt::LeftButton);
        QCOMPARE(term(), QStringLiteral(" ALPHA PARTICLE"));
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up- &Down+ &Replace+ &Home+ &Withdraw"));

        QTest::mouseClick(home(), Qt::LeftButton);
        QCOMPARE(seek->shownRow(), 2);
        QCOMPARE(term(), QStringLiteral(" BETA DECAY"));
        QCOMPARE(found(), QStringLiteral("TERM AND DEFINITION FOUND"));
        QCOMPARE(ui::Foreground(seek->lblFound), ui::kYellow);
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up+ &Down+ &Paste+ &Home- &OK"));

        QTest::mouseClick(down(), Qt::LeftButton);
        QCOMPARE(found(), QStringLiteral("A SUCCEEDING TERM"));
        QCOMPARE(ui::Foreground(seek->lblFound), ui::kCyan);
        QTest::mouseClick(down(), Qt::LeftButton);
        QCOMPARE(term(), QStringLiteral(" GAMMA RAY"));
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up+ &Down- &Replace+ &Home+ &Withdraw"));
        // The focus left the button that was disabled under it.
        QVERIFY(seek->focusWidget() && seek->focusWidget()->isEnabled());

        QTest::mouseClick(up(), Qt::LeftButton);
        QTest::mouseClick(up(), Qt::LeftButton);
        QCOMPARE(seek->shownRow(), 2);
        QCOMPARE(found(), QStringLiteral("TERM AND DEFINITION FOUND"));
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up+ &Down+ &Paste+ &Home- &OK"));
    }

    // A sought text equal to the found term offers nothing to paste there; a neighbour can
    // replace it.
    void replaceOfferedAwayFromAnEqualTerm() {
        open(QStringLiteral("alphabet"));
        QVERIFY(!paste()->isEnabled());
        QTest::mouseClick(down(), Qt::LeftButton);
        QCOMPARE(paste()->text(), QStringLiteral("&Replace"));
        QVERIFY(paste()->isEnabled());
        QTest::mouseClick(home(), Qt::LeftButton);
        QCOMPARE(paste()->text(), QStringLiteral("&Paste"));
        QVERIFY(!paste()->isEnabled());
    }

    void pasteHandsBackTheTerm_data() {
        QTest::addColumn<QString>("sought");
        QTest::addColumn<int>("moves");  // Up (-) or Down (+) presses before Paste/Replace
        QTest::addColumn<QString>("result");
        QTest::newRow("paste the found term") << "beta" << 0 << "beta decay";
        QTest::newRow("replace by the preceding term") << "beta" << -1 << "alphabet";
        QTest::newRow("replace by a succeeding term") << "alpha" << 4 << "gamma ray";
    }
    void pasteHandsBackTheTerm() {
        QFETCH(QString, sought);
        QFETCH(int, moves);
        QFETCH(QString, result);
        open(sought);
        for (int k = 0; k < qAbs(moves); ++k) QTest::mouseClick(moves < 0 ? up() : down(), Qt::LeftButton);
        QTest::mouseClick(paste(), Qt::LeftButton);
        QCOMPARE(seek->chosenTerm(), result);
        QVERIFY(!seek->isVisible());
        QCOMPARE(seek->result(), int(QDialog::Accepted));
    }

    // Run as the editor runs it.
    void modalPasteReturnsAccepted() {
        LexiSeek dialog(QStringLiteral("delta"), EditCue::Revise);
        QTimer::singleShot(0, &dialog,
                           [&dialog] { QTest::mouseClick(dialog.cmdChanges[2], Qt::LeftButton); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenTerm(), QStringLiteral("delta function"));
    }

    void everyOtherWayOutLeavesTheReference_data() {
        QTest::addColumn<int>("moves");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("caption");  // of the close button when leaving
        QTest::newRow("OK") << 0 << "click"
                            << "&OK";
        QTest::newRow("Withdraw") << 1 << "click"
                                  << "&Withdraw";
        QTest::newRow("Enter") << 1 << "enter"
                               << "&Withdraw";
        QTest::newRow("Esc") << 0 << "esc"
                             << "&OK";
        QTest::newRow("title bar") << -1 << "close"
                                   << "&Withdraw";
    }
    void everyOtherWayOutLeavesTheReference() {
        QFETCH(int, moves);
        QFETCH(QString, way);
        QFETCH(QString, caption);
        open(QStringLiteral("beta"));
        if (moves) QTest::mouseClick(moves < 0 ? up() : down(), Qt::LeftButton);
        QCOMPARE(seek->cmdVar->text(), caption);
        if (way == u"click")
            QTest::mouseClick(seek->cmdVar, Qt::LeftButton);
        else if (way == u"enter")
            QTest::keyClick(seek.get(), Qt::Key_Return);
        else if (way == u"esc")
            QTest::keyClick(seek.get(), Qt::Key_Escape);
        else
            seek->close();
        QVERIFY(seek->chosenTerm().isEmpty());
        QVERIFY(!seek->isVisible());
        QCOMPARE(seek->result(), int(QDialog::Rejected));
    }

    void deleteModeIsAViewer() {
        open(QStringLiteral("delta"), EditCue::Delete);
        QCOMPARE(term(), QStringLiteral(" DELTA FUNCTION"));
        QCOMPARE(seek->txtSought->text(), QStringLiteral(" delta"));
        QCOMPARE(seek->cmdVar->text(), QStringLiteral("&Close"));
        for (QPushButton* b : seek->cmdChanges) QVERIFY(!b->isVisible());
        QTest::keyClick(seek.get(), Qt::Key_Return);
        QVERIFY(seek->chosenTerm().isEmpty());
        QVERIFY(!seek->isVisible());
    }

    // Becoming active again, or shown again, keeps what the owner chose.
    void setUpRunsOncePerOpening() {
        open(QStringLiteral("beta"));
        QTest::mouseClick(up(), Qt::LeftButton);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(seek.get(), &activate);
        seek->hide();
        seek->show();
        QVERIFY(QTest::qWaitForWindowExposed(seek.get()));
        QCOMPARE(seek->shownRow(), 1);
        QCOMPARE(term(), QStringLiteral(" ALPHABET"));
        QCOMPARE(found(), QStringLiteral("A PRECEDING TERM"));
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up+ &Down+ &Replace+ &Home+ &Withdraw"));
    }

    void emptyListOffersNothing() {
        fill({});
        open(QStringLiteral("beta"));
        QVERIFY(term().isEmpty());
        QCOMPARE(Buttons(*seek), QStringLiteral("&Up- &Down- &Paste- &Home- &OK"));
    }

    void centredOverTheMainWindow() {
        QWidget main;
        main.setObjectName(QStringLiteral("LexiVorn"));
        main.setGeometry(100, 80, 900, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        open(QStringLiteral("beta"));
        const QRect m = main.frameGeometry(), s = seek->frameGeometry();
        QVERIFY2(qAbs(s.center().x() - m.center().x()) <= 1 && qAbs(s.center().y() - m.center().y()) <= 1,
                 qPrintable(QStringLiteral("main %1,%2 seek %3,%4")
                                .arg(m.center().x())
                                .arg(m.center().y())
                                .arg(s.center().x())
                                .arg(s.center().y())));
    }
};

QTEST_MAIN(TestLexiSeek)
#include "tst_lexiseek.moc"
