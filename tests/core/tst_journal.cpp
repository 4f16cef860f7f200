// The journal of accepted edits: its names, its entries written and read back, torn and
// damaged entries, applying entries to the items, the data file check, keeping a journal
// aside, and writes that fail.

#include <sys/stat.h>

#include <QRandomGenerator>
#include <QTest>

#include "core/files.h"
#include "core/journal.h"
#include "core/state.h"
#include "core/text.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

Q_DECLARE_METATYPE(lexi::JournalEntry)
Q_DECLARE_METATYPE(QVector<lexi::JournalEntry>)
Q_DECLARE_METATYPE(QVector<lexi::GlossaryItem>)

namespace {

const QString kData = QStringLiteral("KORMATEX.TXT");
const QString kJournal = QStringLiteral("KORMATEX.TXJ");

QString U(const char16_t* s) { return QString::fromUtf16(s); }

// Items 1.. from pairs of term (without its leading space) and definition.
QVector<GlossaryItem> Items(std::initializer_list<std::pair<QString, QString>> pairs) {
    QVector<GlossaryItem> items(1);
    for (const auto& [term, definition] : pairs) {
        GlossaryItem item;
        item.setTerm(u' ' + term);
        item.setDefinition(definition);
        items.append(item);
    }
    return items;
}

JournalText T(const QString& term, const QString& definition) { return {u' ' + term, definition}; }

JournalEntry Revise(int slot, JournalText before, JournalText after, qint64 time = 1000) {
    return {JournalKind::Revise, time, {{slot, std::move(before), std::move(after)}}};
}
JournalEntry Compose(int slot, JournalText after, qint64 time = 1000) {
    return {JournalKind::Compose, time, {{slot, std::nullopt, std::move(after)}}};
}
JournalEntry Delete(int slot, JournalText before, qint64 time = 1000) {
    return {JournalKind::Delete, time, {{slot, std::move(before), std::nullopt}}};
}

// Term and definition of every item, for comparing items without their rows.
QStringList Texts(const QVector<GlossaryItem>& items) {
    QStringList out;
    for (int i = 1; i < items.size(); ++i) out << items[i].term() + u'|' + items[i].definition();
    return out;
}

JournalHeader Header() {
    return JournalHeader{kData, 1234, 0x0123456789ABCDEFull, 1767225600000};  // 2026-01-01 00:00 UTC
}

// Three entries of each editor kind, written by a writer, and the bytes of the journal.
QVector<JournalEntry> ThreeEntries() {
    return {Revise(2, T("ALPHA", "first letter"), T("ALPHA", U(u"first letter, é and €")), 1767225600000),
            Compose(4, T("DELTA", "fourth {ALPHA}"), 1767225660000),
            Delete(1, T("OMEGA", "last letter"), 1767225720000)};
}

QByteArray JournalOf(const QVector<JournalEntry>& entries) {
    QByteArray bytes = HeaderBytes(Header());
    for (const JournalEntry& e : entries) bytes += EntryBytes(e);
    return bytes;
}

}  // namespace

class TestJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void journalName_data();
    void journalName();
    void keptName_data();
    void keptName();
    void entriesRoundTrip_data();
    void entriesRoundTrip();
    void tornLastEntryDropped();
    void damagedEntryEndsTheJournal_data();
    void damagedEntryEndsTheJournal();
    void statusOfOddFiles_data();
    void statusOfOddFiles();
    void mutatedJournalNeverGivesAWrongEntry();
    void firstEditTime();
    void apply_data();
    void apply();
    void replayGivesTheSessionsItems();
    void batchEntry_data();
    void batchEntry();
    void dataFileCheck_data();
    void dataFileCheck();
    void keepAsideTakesNextFreeName();
    void keepAsideAndRemoveLeaveOtherFilesAlone_data();
    void keepAsideAndRemoveLeaveOtherFilesAlone();
    void removeJournal();
    void writerRefusesAJournalNotItsOwn_data();
    void writerRefusesAJournalNotItsOwn();
    void appendFailingAtEachStep_data();
    void appendFailingAtEachStep();
    void readOnlyModeWritesNoJournal();
    void trimTornTail();
    void trimDamagedTailKeepsItAside();

private:
    std::unique_ptr<CoreEnv> env;
};

void TestJournal::init() { env = std::make_unique<CoreEnv>(); }
void TestJournal::cleanup() {
    FailWriteStep(0);
    env->finish();
    env.reset();
}

void TestJournal::journalName_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("journal");
    QTest::newRow("default glossary") << "KORMATEX.TXT"
                                      << "KORMATEX.TXJ";
    QTest::newRow("short name") << "AB.TXT"
                                << "AB.TXJ";
    QTest::newRow("one-letter extension") << "LUMBERJK.D"
                                          << "LUMBERJK.J";
    QTest::newRow("no extension") << "LUMBERJK"
                                  << "LUMBERJK.J";
    QTest::newRow("extension ending in J") << "LUMBERJK.TXJ"
                                           << "LUMBERJK.TX!";
    QTest::newRow("directory part") << "../X.TXT"
                                    << "";
    QTest::newRow("lower case") << "kormatex.txt"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestJournal::journalName() {
    QFETCH(QString, data);
    QFETCH(QString, journal);
    const QString name = JournalFileName(data);
    QCOMPARE(name, journal);
    if (!name.isEmpty()) {
        QVERIFY(IsUsableFileName(name));
        QVERIFY(name != data);
    }
}

void TestJournal::keptName_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("kept");
    QTest::newRow("first") << "KORMATEX.TXT" << 0 << "KORMATEX.TXK";
    QTest::newRow("second") << "KORMATEX.TXT" << 1 << "KORMATE1.TXK";
    QTest::newRow("tenth") << "KORMATEX.TXT" << 9 << "KORMATE9.TXK";
    QTest::newRow("two digits") << "KORMATEX.TXT" << 10 << "KORMAT10.TXK";
    QTest::newRow("four digits") << "KORMATEX.TXT" << 9999 << "KORM9999.TXK";
    QTest::newRow("short name, not cut") << "AB.TXT" << 1 << "AB1.TXK";
    QTest::newRow("one letter, many digits") << "A.TXT" << 1234567 << "A1234567.TXK";
    QTest::newRow("no extension") << "LUMBERJK" << 2 << "LUMBERJ2.K";
    QTest::newRow("extension ending in K") << "LUMBERJK.TXK" << 0 << "LUMBERJK.TX~";
    QTest::newRow("no room for the number") << "A.TXT" << 12345678 << "";
    QTest::newRow("unusable data name") << "A/B.TXT" << 0 << "";
}

void TestJournal::keptName() {
    QFETCH(QString, data);
    QFETCH(int, n);
    QFETCH(QString, kept);
    const QString name = KeptJournalName(data, n);
    QCOMPARE(name, kept);
    if (!name.isEmpty()) QVERIFY2(IsUsableFileName(name), qPrintable(name));
}

void TestJournal::entriesRoundTrip_data() {
    QTest::addColumn<JournalEntry>("entry");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8 glossary") << Revise(5, T(U(u"ΆΛΦΑ"), U(u"Łódź, řeka, Ёж, 中文")),
                                              T(U(u"ΆΛΦΑ 😀"), U(u"𠀀 and 😀 whole")))
                                    << true;
    QTest::newRow("revise") << Revise(7, T("ALPHA", "old {BETA}"), T("ALPHA (A)", "new {BETA} {GAMMA}"))
                            << false;
    QTest::newRow("compose") << Compose(32767, T(U(u"RÉSEAU"), U(u"net: € ‰ “quoted” … µ ±"))) << false;
    QTest::newRow("delete") << Delete(1, T("OMEGA", "{{literal}} braces")) << false;
    QTest::newRow("every byte value of the set")
        << Compose(3, T("BYTES", DecodeCp1252(QByteArray::fromHex(
                                     "0102030405060708090b0c0e0f101112131415161718191a1b1c1d1e1f7f"
                                     "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"
                                     "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf"
                                     "c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf"
                                     "e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"))))
        << false;
    QTest::newRow("long definition") << Revise(2, T("LONG", QString(5000, u'x')),
                                               T("LONG", QString(70000, u'y')))
                                     << false;
    QTest::newRow("empty texts") << Revise(2, JournalText{}, JournalText{}) << false;
    JournalEntry import{JournalKind::Batch, 1767225600123, {}};
    import.changes = {{3, T("BETA", "old"), T("BETA", "imported")},
                      {10, std::nullopt, T("NEW ONE", "added")},
                      {11, std::nullopt, T("NEW TWO", "added too")},
                      { 9,
                        T("GONE", "removed"),
                        std::nullopt }};
    QTest::newRow("batch of an import") << import << false;
    JournalEntry conversion{JournalKind::Batch, -5, {}};
    for (int i = 1; i <= 500; ++i)
        conversion.changes.append({i, T(QString::number(i), "before"), T(QString::number(i), "after")});
    QTest::newRow("batch of a conversion, time before 1970") << conversion << false;
}

void TestJournal::entriesRoundTrip() {
    QFETCH(JournalEntry, entry);
    QFETCH(bool, utf8);
    JournalHeader header = Header();
    header.utf8 = utf8;
    JournalWriter writer(header);
    QCOMPARE(writer.append(Revise(1, T("FIRST", "one"), T("FIRST", "two"))), JournalWrite::Written);
    QCOMPARE(writer.append(entry), JournalWrite::Written);
    const JournalContents c = ReadJournal(kData);
    QCOMPARE(c.status, JournalStatus::Read);
    QCOMPARE(c.header, header);
    QCOMPARE(c.tail, JournalTail::None);
    QCOMPARE(c.entries.size(), 2);
    QCOMPARE(c.entries[1], entry);
    // A Windows-1252 journal's bytes are as they always were.
    if (!utf8) QCOMPARE(env->dir.read(kJournal).at(10), '\0');
    QCOMPARE(c.goodLength, env->dir.read(kJournal).size());
}

void TestJournal::tornLastEntryDropped() {
    const QVector<JournalEntry> entries = ThreeEntries();
    const QByteArray whole = JournalOf(entries);
    const qsizetype lastStart = JournalOf(entries.mid(0, 2)).size();
    for (qsizetype cut = lastStart; cut < whole.size(); ++cut) {
        const JournalContents c = ParseJournal(QByteArrayView(whole).first(cut));
        QCOMPARE(c.status, JournalStatus::Read);
        QCOMPARE(c.entries, entries.mid(0, 2));
        QCOMPARE(c.tail, cut == lastStart ? JournalTail::None : JournalTail::Torn);
        QCOMPARE(c.goodLength, lastStart);
    }
    QCOMPARE(ParseJournal(whole).entries, entries);
}

void TestJournal::damagedEntryEndsTheJournal_data() {
    QTest::addColumn<int>("offset");  // into the second entry
    QTest::newRow("its length") << 0;
    QTest::newRow("its inverted length") << 5;
    QTest::newRow("its checksum") << 9;
    QTest::newRow("its kind") << 16;
    QTest::newRow("its time") << 20;
    QTest::newRow("its change count") << 26;
    QTest::newRow("its text") << 40;
}

void TestJournal::damagedEntryEndsTheJournal() {
    QFETCH(int, offset);
    const QVector<JournalEntry> entries = ThreeEntries();
    QByteArray bytes = JournalOf(entries);
    const qsizetype second = JournalOf(entries.mid(0, 1)).size();
    bytes[second + offset] = char(bytes[second + offset] ^ 0x10);
    const JournalContents c = ParseJournal(bytes);
    QCOMPARE(c.status, JournalStatus::Read);
    // The third entry was accepted after the second: without it, it is not applied either.
    QCOMPARE(c.entries, entries.mid(0, 1));
    QCOMPARE(c.tail, JournalTail::Damaged);
    QCOMPARE(c.goodLength, second);
}

void TestJournal::statusOfOddFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<JournalStatus>("status");
    QTest::addColumn<JournalTail>("tail");
    const QByteArray header = HeaderBytes(Header());
    QTest::newRow("empty file") << QByteArray() << JournalStatus::Unfinished << JournalTail::None;
    QTest::newRow("part of the mark")
        << QByteArray("LEXIJ") << JournalStatus::Unfinished << JournalTail::None;
    QTest::newRow("part of the header") << header.left(40) << JournalStatus::Unfinished << JournalTail::None;
    QTest::newRow("header alone") << header << JournalStatus::Read << JournalTail::None;
    QTest::newRow("a data file") << DataFile({"ALPHA - first"}) << JournalStatus::Foreign
                                 << JournalTail::None;
    QTest::newRow("a short other file") << QByteArray("ALPHA") << JournalStatus::Foreign << JournalTail::None;
    QTest::newRow("garbage") << Fixture(QStringLiteral("garbage.bin")) << JournalStatus::Foreign
                             << JournalTail::None;
    QByteArray badName = header;
    badName[12] = '/';
    QTest::newRow("header with a damaged name") << badName << JournalStatus::Damaged << JournalTail::None;
    QByteArray badCheck = header;
    badCheck[30] = char(badCheck[30] ^ 1);
    QTest::newRow("header failing its check")
        << badCheck + EntryBytes(ThreeEntries()[0]) << JournalStatus::Damaged << JournalTail::None;
    QByteArray later = header;
    later[8] = 2;
    QTest::newRow("a later format") << later << JournalStatus::Damaged << JournalTail::None;
    QTest::newRow("zeros after the header")
        << header + QByteArray(4096, '\0') << JournalStatus::Read << JournalTail::Damaged;
    QTest::newRow("a few zeros after the header")
        << header + QByteArray(10, '\0') << JournalStatus::Read << JournalTail::Torn;
    // A body that checks but says it holds more changes than it has.
    QByteArray body;
    body.append('\x01').append(8, '\0').append("\xff\xff\xff\x0f", 4);
    QByteArray entry;
    const quint32 len = quint32(body.size());
    entry.append(reinterpret_cast<const char*>(&len), 4);
    const quint32 inv = ~len;
    entry.append(reinterpret_cast<const char*>(&inv), 4);
    const quint64 check = Fnv1a64(body);
    entry.append(reinterpret_cast<const char*>(&check), 8);
    QTest::newRow("a count the entry cannot hold")
        << header + entry + body << JournalStatus::Read << JournalTail::Damaged;
    // A well-formed compose entry whose change carries a before: not what a compose is.
    JournalEntry odd = Compose(2, T("A", "b"));
    odd.changes[0].before = T("A", "a");
    QTest::newRow("a compose with a before")
        << header + EntryBytes(odd) << JournalStatus::Read << JournalTail::Damaged;
}

void TestJournal::statusOfOddFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(JournalStatus, status);
    QFETCH(JournalTail, tail);
    const JournalContents c = ParseJournal(bytes);
    QCOMPARE(c.status, status);
    QCOMPARE(c.tail, tail);
    QVERIFY(c.entries.isEmpty());
    // The same through the file.
    env->dir.write(kJournal, bytes);
    QCOMPARE(ReadJournal(kData).status, status);
}

void TestJournal::mutatedJournalNeverGivesAWrongEntry() {
    // Outside input: whatever happened to the bytes, what is read is a beginning of what was
    // written, never an entry that was not.
    const QVector<JournalEntry> entries = ThreeEntries();
    const QByteArray whole = JournalOf(entries);
    QRandomGenerator random(22);
    for (int run = 0; run < 3000; ++run) {
        QByteArray bytes = whole;
        const int kind = random.bounded(4);
        const qsizetype at = random.bounded(int(bytes.size()));
        if (kind == 0) {
            bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
        } else if (kind == 1) {
            bytes.truncate(at);
        } else if (kind == 2) {
            bytes.insert(at, char(random.bounded(256)));
        } else {
            bytes.remove(at, 1 + random.bounded(20));
        }
        const JournalContents c = ParseJournal(bytes);
        QVERIFY(c.entries.size() <= entries.size());
        QCOMPARE(c.entries, entries.mid(0, c.entries.size()));
        QVERIFY(c.goodLength <= bytes.size());
    }
}

void TestJournal::firstEditTime() {
    const JournalContents c = ParseJournal(JournalOf(ThreeEntries()));
    QCOMPARE(c.firstEditTime().toUTC(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    QVERIFY(!ParseJournal(HeaderBytes(Header())).firstEditTime().isValid());
}

void TestJournal::apply_data() {
    QTest::addColumn<QVector<GlossaryItem>>("items");
    QTest::addColumn<QVector<JournalEntry>>("entries");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("applied");
    QTest::addColumn<QString>("notApplied");  // "entry.change ..."
    const auto abc = Items({{"ALPHA", "a"}, {"BETA", "b"}, {"GAMMA", "c"}});
    QTest::newRow("revise in its slot")
        << abc << QVector<JournalEntry>{Revise(2, T("BETA", "b"), T("BETA", "bb"))}
        << QStringList{" ALPHA|a", " BETA|bb", " GAMMA|c"} << 1 << "";
    QTest::newRow("revise found though its slot moved")
        << abc << QVector<JournalEntry>{Revise(1, T("GAMMA", "c"), T("GAMMA2", "cc"))}
        << QStringList{" ALPHA|a", " BETA|b", " GAMMA2|cc"} << 1 << "";
    QTest::newRow("revise whose item is not there")
        << abc
        << QVector<JournalEntry>{Revise(2, T("BETA", "other definition"), T("BETA", "x")),
                                 Revise(3, T("GAMMA", "c"), T("GAMMA", "y"))}
        << QStringList{" ALPHA|a", " BETA|b", " GAMMA|y"} << 1 << "0.0";
    QTest::newRow("compose at the end")
        << abc << QVector<JournalEntry>{Compose(4, T("AARDVARK", "d"))}
        << QStringList{" ALPHA|a", " BETA|b", " GAMMA|c", " AARDVARK|d"} << 1 << "";
    QTest::newRow("delete moves the rest down")
        << abc
        << QVector<JournalEntry>{Delete(1, T("ALPHA", "a")), Revise(2, T("GAMMA", "c"), T("GAMMA", "z"))}
        << QStringList{" BETA|b", " GAMMA|z"} << 2 << "";
    QTest::newRow("delete of an item not there")
        << abc << QVector<JournalEntry>{Delete(1, T("ZULU", "a"))}
        << QStringList{" ALPHA|a", " BETA|b", " GAMMA|c"} << 0 << "0.0";
    const auto twins = Items({{"SAME", "x"}, {"OTHER", "o"}, {"SAME", "x"}});
    QTest::newRow("of identical items, the one in the slot")
        << twins << QVector<JournalEntry>{Revise(3, T("SAME", "x"), T("SAME", "y"))}
        << QStringList{" SAME|x", " OTHER|o", " SAME|y"} << 1 << "";
    QTest::newRow("of identical items, the first when the slot holds another")
        << twins << QVector<JournalEntry>{Delete(2, T("SAME", "x"))} << QStringList{" OTHER|o", " SAME|x"}
        << 1 << "";
    QTest::newRow("revised, then revised again, then deleted")
        << abc
        << QVector<JournalEntry>{Revise(2, T("BETA", "b"), T("BETA", "b2")),
                                 Revise(2, T("BETA", "b2"), T("BETA", "b3")), Delete(2, T("BETA", "b3"))}
        << QStringList{" ALPHA|a", " GAMMA|c"} << 3 << "";
    JournalEntry batch{JournalKind::Batch, 0, {}};
    batch.changes = {{2, T("BETA", "b"), T("BETA", "imported")},
                     {4, std::nullopt, T("DELTA", "new")},
                     {9, T("MISSING", "m"), T("MISSING", "n")},
                     {1, T("ALPHA", "a"), std::nullopt}};
    QTest::newRow("batch") << abc << QVector<JournalEntry>{batch}
                           << QStringList{" BETA|imported", " GAMMA|c", " DELTA|new"} << 3 << "0.2";
    QTest::newRow("no items yet") << QVector<GlossaryItem>(1)
                                  << QVector<JournalEntry>{Compose(1, T("FIRST", "f"))}
                                  << QStringList{" FIRST|f"} << 1 << "";
}

void TestJournal::apply() {
    QFETCH(QVector<GlossaryItem>, items);
    QFETCH(QVector<JournalEntry>, entries);
    QFETCH(QStringList, expected);
    QFETCH(int, applied);
    QFETCH(QString, notApplied);
    const ApplyReport report = ApplyJournal(items, entries);
    QCOMPARE(Texts(items), expected);
    QCOMPARE(report.applied, applied);
    QStringList missed;
    for (const auto& [e, k] : report.notApplied) missed << QStringLiteral("%1.%2").arg(e).arg(k);
    QCOMPARE(missed.join(u' '), notApplied);
}

void TestJournal::replayGivesTheSessionsItems() {
    // A session of edits as the term editor makes them, each entry made before its change,
    // among identical items too; the entries applied to the items the session began with give
    // the same items in the same slots.
    const QVector<GlossaryItem> start =
        Items({{"SAME", "x"}, {"ALPHA", "a"}, {"SAME", "x"}, {"BETA", "b"}, {"SAME", "x"}, {"GAMMA", "c"}});
    QVector<GlossaryItem> session = start;
    QVector<JournalEntry> entries;
    QRandomGenerator random(7);
    for (int step = 0; step < 300; ++step) {
        const int kind = random.bounded(3);
        const int n = int(session.size()) - 1;
        if (kind == 0 || n == 0) {
            const QString term = u' ' + (random.bounded(2) ? QStringLiteral("SAME") : QStringLiteral("NEW"));
            entries.append(ComposeEntry(session, term, QStringLiteral("x")));
            GlossaryItem item;
            item.setTerm(term);
            item.setDefinition(QStringLiteral("x"));
            session.append(item);
        } else if (kind == 1) {
            const int i = 1 + random.bounded(n);
            const QString definition = random.bounded(2) ? QStringLiteral("x") : QString::number(step);
            entries.append(ReviseEntry(session, i, session[i].term(), definition));
            session[i].setDefinition(definition);
        } else if (n > 1) {
            const int i = 1 + random.bounded(n);
            entries.append(DeleteEntry(session, i));
            session.remove(i);
        }
    }
    QVector<GlossaryItem> replayed = start;
    const ApplyReport report = ApplyJournal(replayed, ParseJournal(JournalOf(entries)).entries);
    QVERIFY(report.notApplied.isEmpty());
    QCOMPARE(report.applied, entries.size());
    QCOMPARE(Texts(replayed), Texts(session));
}

void TestJournal::batchEntry_data() {
    QTest::addColumn<QVector<GlossaryItem>>("before");
    QTest::addColumn<QVector<GlossaryItem>>("after");
    QTest::addColumn<int>("changes");
    const auto abc = Items({{"ALPHA", "a"}, {"BETA", "b"}, {"GAMMA", "c"}});
    QTest::newRow("import: replaced and added")
        << abc
        << Items({{"ALPHA", "a"}, {"BETA", "imported"}, {"GAMMA", "c"}, {"DELTA", "d"}, {"EPSILON", "e"}})
        << 3;
    QTest::newRow("conversion: every item")
        << abc << Items({{"ALPHA", "A"}, {"BETA", "B"}, {"GAMMA", "C"}}) << 3;
    QTest::newRow("fewer items") << abc << Items({{"BETA", "b"}}) << 3;
    QTest::newRow("to no items") << abc << QVector<GlossaryItem>(1) << 3;
    QTest::newRow("nothing differs") << abc << abc << 0;
}

void TestJournal::batchEntry() {
    QFETCH(QVector<GlossaryItem>, before);
    QFETCH(QVector<GlossaryItem>, after);
    QFETCH(int, changes);
    const std::optional<JournalEntry> entry = BatchEntry(before, after);
    QCOMPARE(entry.has_value(), changes > 0);
    if (!entry) return;
    QCOMPARE(entry->changes.size(), changes);
    QCOMPARE(entry->kind, JournalKind::Batch);
    QVector<GlossaryItem> items = before;
    const ApplyReport report = ApplyJournal(items, ParseJournal(JournalOf({*entry})).entries);
    QVERIFY(report.notApplied.isEmpty());
    QCOMPARE(Texts(items), Texts(after));
}

void TestJournal::dataFileCheck_data() {
    QTest::addColumn<QByteArray>("now");  // empty: the data file is gone
    QTest::addColumn<QString>("checkedAs");
    QTest::addColumn<DataFileCheck>("check");
    const QByteArray data = DataFile({"ALPHA - a", "BETA - b"});
    QTest::newRow("unchanged") << data << kData << DataFileCheck::Belongs;
    QByteArray sameSize = data;
    sameSize[3] = 'X';
    QTest::newRow("one byte changed") << sameSize << kData << DataFileCheck::Changed;
    QTest::newRow("an item added") << data + "GAMMA - c\r\n" << kData << DataFileCheck::Changed;
    QTest::newRow("made empty") << QByteArray("\x1a") << kData << DataFileCheck::Changed;
    QTest::newRow("gone") << QByteArray() << kData << DataFileCheck::Changed;
    QTest::newRow("another data file") << data << QStringLiteral("KORMATEX.TXX") << DataFileCheck::Other;
}

void TestJournal::dataFileCheck() {
    QFETCH(QByteArray, now);
    QFETCH(QString, checkedAs);
    QFETCH(DataFileCheck, check);
    env->dir.write(kData, DataFile({"ALPHA - a", "BETA - b"}));
    const std::optional<JournalHeader> header = HeaderForDataFile(kData);
    QVERIFY(header);
    QCOMPARE(header->dataFile, kData);
    QCOMPARE(header->dataSize, env->dir.read(kData).size());
    if (now.isEmpty())
        env->dir.remove(kData);
    else
        env->dir.write(kData, now);
    if (checkedAs != kData) env->dir.write(checkedAs, now);
    // What the journal holds is what is checked.
    JournalWriter writer(*header);
    QCOMPARE(writer.append(Compose(3, T("GAMMA", "c"))), JournalWrite::Written);
    QCOMPARE(CheckDataFile(ReadJournal(kData).header, checkedAs), check);
}

void TestJournal::keepAsideTakesNextFreeName() {
    JournalWriter writer(Header());
    QCOMPARE(writer.append(ThreeEntries()[0]), JournalWrite::Written);
    const QByteArray journal = env->dir.read(kJournal);
    env->dir.write(QStringLiteral("KORMATEX.TXK"), "an earlier one");
    env->dir.makeSubdirectory(QStringLiteral("KORMATE1.TXK"));
    QCOMPARE(KeepJournalAside(kData), QStringLiteral("KORMATE2.TXK"));
    QVERIFY(!env->dir.exists(kJournal));
    QCOMPARE(env->dir.read(QStringLiteral("KORMATE2.TXK")), journal);
    QCOMPARE(env->dir.read(QStringLiteral("KORMATEX.TXK")), QByteArray("an earlier one"));
    // The next one goes beside it; with no journal there is nothing to keep.
    QCOMPARE(KeepJournalAside(kData), QString());
    JournalWriter again(Header());
    QCOMPARE(again.append(ThreeEntries()[1]), JournalWrite::Written);
    QCOMPARE(KeepJournalAside(kData), QStringLiteral("KORMATE3.TXK"));
    QCOMPARE(ReadJournal(kData).status, JournalStatus::Absent);
}

void TestJournal::keepAsideAndRemoveLeaveOtherFilesAlone_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("another glossary's data file") << DataFile({"ALPHA - a"});
    JournalHeader other = Header();
    other.dataFile = QStringLiteral("KORMATEX.TXX");  // whose journal has the same name
    QTest::newRow("the journal of another data file") << HeaderBytes(other) + EntryBytes(ThreeEntries()[0]);
}

void TestJournal::keepAsideAndRemoveLeaveOtherFilesAlone() {
    QFETCH(QByteArray, bytes);
    env->dir.write(kJournal, bytes);
    QCOMPARE(KeepJournalAside(kData), QString());
    QVERIFY(RemoveJournal(kData));  // no journal of this data file is left
    QCOMPARE(env->dir.read(kJournal), bytes);
    QVERIFY(!env->dir.exists(QStringLiteral("KORMATEX.TXK")));
    // Nor is it appended to.
    JournalWriter writer(Header());
    QCOMPARE(writer.append(ThreeEntries()[1]), JournalWrite::Mismatch);
    QCOMPARE(env->dir.read(kJournal), bytes);
}

void TestJournal::removeJournal() {
    QVERIFY(RemoveJournal(kData));  // none there
    JournalWriter writer(Header());
    QCOMPARE(writer.append(ThreeEntries()[0]), JournalWrite::Written);
    QVERIFY(RemoveJournal(kData));
    QVERIFY(!env->dir.exists(kJournal));
    // A journal whose first entry never reached the disk goes too.
    env->dir.write(kJournal, HeaderBytes(Header()).left(20));
    QVERIFY(RemoveJournal(kData));
    QVERIFY(!env->dir.exists(kJournal));
    // One whose header is damaged cannot say whose it is: it stays.
    QByteArray damaged = JournalOf(ThreeEntries());
    damaged[20] = char(damaged[20] ^ 4);
    env->dir.write(kJournal, damaged);
    QVERIFY(!RemoveJournal(kData));
    QCOMPARE(env->dir.read(kJournal), damaged);
}

void TestJournal::writerRefusesAJournalNotItsOwn_data() {
    QTest::addColumn<QString>("meddling");
    QTest::newRow("removed") << "removed";
    QTest::newRow("cut") << "cut";
    QTest::newRow("grown") << "grown";
    QTest::newRow("another header") << "header";
}

void TestJournal::writerRefusesAJournalNotItsOwn() {
    QFETCH(QString, meddling);
    JournalWriter writer(Header());
    QCOMPARE(writer.append(ThreeEntries()[0]), JournalWrite::Written);
    QByteArray bytes = env->dir.read(kJournal);
    if (meddling == QStringLiteral("removed")) {
        env->dir.remove(kJournal);
    } else if (meddling == QStringLiteral("cut")) {
        bytes.chop(1);
    } else if (meddling == QStringLiteral("grown")) {
        bytes += "x";
    } else {
        JournalHeader other = Header();
        other.dataHash ^= 1;
        bytes.replace(0, 56, HeaderBytes(other));
    }
    if (meddling != QStringLiteral("removed")) env->dir.write(kJournal, bytes);
    // Appending after it would make entries that follow what is not the session's journal.
    QCOMPARE(writer.append(ThreeEntries()[1]), JournalWrite::Mismatch);
    QCOMPARE(env->dir.exists(kJournal), meddling != QStringLiteral("removed"));
    if (meddling != QStringLiteral("removed")) QCOMPARE(env->dir.read(kJournal), bytes);
}

void TestJournal::appendFailingAtEachStep_data() {
    QTest::addColumn<bool>("first");  // the append that makes the journal
    QTest::addColumn<int>("step");
    QTest::newRow("making: opening") << true << 1;
    QTest::newRow("making: writing") << true << 2;
    QTest::newRow("making: syncing") << true << 3;
    QTest::newRow("making: opening the directory") << true << 4;
    QTest::newRow("making: syncing the directory") << true << 5;
    QTest::newRow("appending: opening") << false << 1;
    QTest::newRow("appending: writing") << false << 2;
    QTest::newRow("appending: syncing") << false << 3;
}

void TestJournal::appendFailingAtEachStep() {
    QFETCH(bool, first);
    QFETCH(int, step);
    const QVector<JournalEntry> entries = ThreeEntries();
    JournalWriter writer(Header());
    if (!first) QCOMPARE(writer.append(entries[0]), JournalWrite::Written);
    const bool existed = env->dir.exists(kJournal);
    const QByteArray before = existed ? env->dir.read(kJournal) : QByteArray();

    FailWriteStep(step);
    QCOMPARE(writer.append(entries[1]), JournalWrite::Failed);
    QVERIFY(WriteStepFailed());
    FailWriteStep(0);
    // The journal is as it was: an Accept that is refused leaves nothing behind.
    QCOMPARE(env->dir.exists(kJournal), existed);
    if (existed) QCOMPARE(env->dir.read(kJournal), before);

    // The same writer goes on when the disk works again.
    FailWriteStep(100);
    QCOMPARE(writer.append(entries[2]), JournalWrite::Written);
    // The table above names every step an append takes.
    QCOMPARE(WriteStepsCounted(), first ? 5 : 3);
    FailWriteStep(0);
    const QVector<JournalEntry> expected =
        first ? QVector<JournalEntry>{entries[2]} : QVector<JournalEntry>{entries[0], entries[2]};
    QCOMPARE(ReadJournal(kData).entries, expected);
    QCOMPARE(ReadJournal(kData).tail, JournalTail::None);
}

void TestJournal::readOnlyModeWritesNoJournal() {
    gReadOnlyMode = true;
    JournalWriter writer(Header());
    QCOMPARE(writer.append(ThreeEntries()[0]), JournalWrite::Failed);
    QVERIFY(!env->dir.exists(kJournal));
    gReadOnlyMode = false;
    QCOMPARE(writer.append(ThreeEntries()[0]), JournalWrite::Written);
    gReadOnlyMode = true;
    QVERIFY(KeepJournalAside(kData).isEmpty());
    QVERIFY(!RemoveJournal(kData));
    QVERIFY(env->dir.exists(kJournal));
    gReadOnlyMode = false;
}

void TestJournal::trimTornTail() {
    const QVector<JournalEntry> entries = ThreeEntries();
    const QByteArray whole = JournalOf(entries);
    env->dir.write(kJournal, whole.left(whole.size() - 3));
    const JournalContents c = ReadJournal(kData);
    QCOMPARE(c.tail, JournalTail::Torn);
    QString kept = QStringLiteral("?");
    QVERIFY(TrimJournal(kData, c, &kept));
    QCOMPARE(kept, QString());  // an append that never finished was no edit
    QCOMPARE(env->dir.read(kJournal), JournalOf(entries.mid(0, 2)));
    // The journal goes on after its good entries.
    JournalWriter writer = JournalWriter::resume(c);
    QCOMPARE(writer.append(entries[2]), JournalWrite::Written);
    QCOMPARE(ReadJournal(kData).entries, entries);
}

void TestJournal::trimDamagedTailKeepsItAside() {
    const QVector<JournalEntry> entries = ThreeEntries();
    QByteArray damaged = JournalOf(entries);
    const qsizetype second = JournalOf(entries.mid(0, 1)).size();
    damaged[second + 30] = char(damaged[second + 30] ^ 1);
    env->dir.write(kJournal, damaged);
    const JournalContents c = ReadJournal(kData);
    QCOMPARE(c.tail, JournalTail::Damaged);

    FailWriteStep(1);
    QString kept;
    QVERIFY(!TrimJournal(kData, c, &kept));
    FailWriteStep(0);
    QCOMPARE(env->dir.read(kJournal), damaged);

    QVERIFY(TrimJournal(kData, c, &kept));
    QCOMPARE(kept, QStringLiteral("KORMATEX.TXK"));
    QCOMPARE(env->dir.read(kept), damaged);
    QCOMPARE(env->dir.read(kJournal), JournalOf(entries.mid(0, 1)));
    JournalWriter writer = JournalWriter::resume(c);
    QCOMPARE(writer.append(entries[1]), JournalWrite::Written);
    QCOMPARE(ReadJournal(kData).entries, entries.mid(0, 2));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
