// A journal of accepted edits as the start-up reads one: any bytes. What is read is exactly
// the good part of the file: the header and the entries written again give its first
// goodLength bytes, and applying the entries to a few items never fails.

#include "core/journal.h"
#include "core/state.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = lexifuzz::Bytes(data, size);
    const lexi::JournalContents c = lexi::ParseJournal(bytes);
    FUZZ_CHECK(c.goodLength <= bytes.size(), QString::number(c.goodLength));
    if (c.status != lexi::JournalStatus::Read) {
        FUZZ_CHECK(c.entries.isEmpty(), QString());
        return 0;
    }
    QByteArray again = lexi::HeaderBytes(c.header);
    for (const lexi::JournalEntry& e : c.entries) again += lexi::EntryBytes(e);
    FUZZ_CHECK(again == bytes.left(c.goodLength), QString::fromLatin1(again.toHex()));
    FUZZ_CHECK((c.tail == lexi::JournalTail::None) == (c.goodLength == bytes.size()), QString());

    QVector<lexi::GlossaryItem> items(3);
    items[1].setTerm(QStringLiteral(" A"));
    items[2].setTerm(QStringLiteral(" B"));
    const lexi::ApplyReport report = lexi::ApplyJournal(items, c.entries);
    qsizetype changes = 0;
    for (const lexi::JournalEntry& e : c.entries) changes += e.changes.size();
    FUZZ_CHECK(report.applied + report.notApplied.size() == changes, QString());
    FUZZ_CHECK(items.size() >= 1 && items.size() - 1 <= lexi::kMaxItems, QString());
    return 0;
}
