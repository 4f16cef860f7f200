#include <QtTest>
class TestHelpFile : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
