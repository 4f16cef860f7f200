#include <QtTest>
class TestPrinting : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
