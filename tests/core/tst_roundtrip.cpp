// A glossary exported to CSV, TSV or TBX and imported into an empty glossary gives the same
// items: the alphabetized save of the imported items is the save of the glossary, byte for
// byte, and the import changes or refuses no row on the way.

#include <QBuffer>
#include <QFile>
#include <QtTest>

#include "core/exchange.h"
#include "core/importer.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/state.h"
#include "core/writer.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {

QByteArray ShippedGlossary() {
    QFile f(QStringLiteral(LEXI_DATA_DIR "/KORMATEX.TXT"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The glossary of these data file bytes in gItems, its lists filled as a load fills them.
void UseGlossary(const QByteArray& data) {
    gItems = ParseGlossary(data).items;
    gPrefs[0] = gDefaultPrefs;
    gTermAcronyms.resize(1);
    gDefAcronyms.resize(1);
    ExtractAllAcronyms();
    FillLists(false);
}

QByteArray Exported(ExportFormat format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportHeader header;
    header.title = QStringLiteral("ROUND TRIP");
    if (!WriteExport(format, header, buffer)) return {};
    return buffer.data();
}

}  // namespace

Q_DECLARE_METATYPE(lexi::ExportFormat)

class TestRoundTrip : public QObject {
    Q_OBJECT
    ScriptedPlatform mPlatform;

private Q_SLOTS:
    void init() { ResetCore(&mPlatform); }

    void sameItemsAfterTheSave_data() {
        QTest::addColumn<QByteArray>("glossary");
        QTest::addColumn<ExportFormat>("format");
        // Accents, quotes, commas, semicolons, "<" and "&", doubled braces, an acronym in
        // parentheses, a fifth reference, a reference with a comma, two items of one term.
        const QByteArray small = Fixture(QStringLiteral("roundtrip.txt"));
        const QByteArray shipped = ShippedGlossary();
        QVERIFY(!shipped.isEmpty());
        const std::pair<const char*, ExportFormat> formats[] = {
            {"csv", ExportFormat::Csv}, {"tsv", ExportFormat::Tsv}, {"tbx", ExportFormat::Tbx}};
        for (const auto& [name, format] : formats) {
            QTest::addRow("small %s", name) << small << format;
            QTest::addRow("shipped %s", name) << shipped << format;
        }
    }
    void sameItemsAfterTheSave() {
        QFETCH(QByteArray, glossary);
        QFETCH(ExportFormat, format);
        UseGlossary(glossary);
        const QByteArray saved = AlphabetizedGlossary(gItems, gDefaultPrefs);
        const QByteArray exported = Exported(format);
        QVERIFY(!exported.isEmpty());

        const QString name = QStringLiteral("items.") + ExportFormatSuffix(format);
        const ImportFile file = ReadImportFile(ImportFormatOf(name, exported), exported);
        QCOMPARE(file.error, QString());
        QCOMPARE(file.rows.size(), gItems.size() - 1);
        QVector<CheckedRow> rows;
        for (const ImportRow& r : file.rows) rows << CheckImportRow(r, false);
        const ImportPlan plan = PlanImport(QVector<GlossaryItem>(1), rows, DuplicateChoice::KeepExisting);
        QStringList notes;
        for (const ImportNote& n : plan.notes) notes << NoteLine(n);
        QCOMPARE(notes, QStringList());
        QCOMPARE(plan.added, int(gItems.size()) - 1);

        const QByteArray again = AlphabetizedGlossary(plan.items, gDefaultPrefs);
        if (again != saved) {
            // The first line that differs, readable.
            const QList<QByteArray> a = saved.split('\n'), b = again.split('\n');
            for (int k = 0; k < qMin(a.size(), b.size()); ++k)
                QCOMPARE(QString::fromLatin1(b[k]), QString::fromLatin1(a[k]));
        }
        QCOMPARE(again, saved);
    }
};

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
