// A journal of accepted edits as the start-up reads one: any bytes. What is read is exactly
// the good part of the file: the header and the entries written again give its first
// GoodLength bytes, and applying the entries to a few items never fails.

#include "core/journal.h"
#include "core/state.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = lexifuzz::Bytes(data, size);
    const lexi::JournalContents c = lexi::ParseJournal(bytes);
    FUZZ_CHECK(c.GoodLength <= bytes.size(), QString::number(c.GoodLength));
    if (c.Status != lexi::JournalStatus::Read) {
        FUZZ_CHECK(c.Entries.isEmpty(), QString());
        return 0;
    }
    QByteArray again = lexi::HeaderBytes(c.Header);
    for (const lexi::JournalEntry& e : c.Entries) again += lexi::EntryBytes(e);
    FUZZ_CHECK(again == bytes.left(c.GoodLength), QString::fromLatin1(again.toHex()));
    FUZZ_CHECK((c.Tail == lexi::JournalTail::None) == (c.GoodLength == bytes.size()), QString());

    QVector<lexi::GlossaryItem> items(3);
    items[1].Term = QStringLiteral(" A");
    items[2].Term = QStringLiteral(" B");
    const lexi::ApplyReport report = lexi::ApplyJournal(items, c.Entries);
    qsizetype changes = 0;
    for (const lexi::JournalEntry& e : c.Entries) changes += e.Changes.size();
    FUZZ_CHECK(report.Applied + report.NotApplied.size() == changes, QString());
    FUZZ_CHECK(items.size() >= 1 && items.size() - 1 <= lexi::kMaxItems, QString());
    return 0;
}
