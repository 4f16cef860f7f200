#include <QtTest>
class TestLexiHelp : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestLexiHelp)
#include "tst_lexihelp.moc"
