#include "journal.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "files.h"
#include "text.h"

namespace lexi {

// ---- Names ----

namespace {

// dataFile with the last character of its extension replaced by mark (by other when it is
// mark already), or ".mark" added when it has no extension.
QString WithExtensionMark(const QString& dataFile, QChar mark, QChar other) {
    if (!IsUsableFileName(dataFile)) return {};
    const qsizetype dot = dataFile.indexOf(u'.');
    if (dot < 0) return dataFile + u'.' + mark;
    QString name = dataFile;
    name.back() = name.back() == mark ? other : mark;
    return name;
}

bool PathTaken(const QString& name) {
    struct stat st {};
    return ::lstat(QFile::encodeName(AppPath(name)).constData(), &st) == 0;
}

}  // namespace

QString JournalFileName(const QString& dataFile) { return WithExtensionMark(dataFile, u'J', u'!'); }

QString KeptJournalName(const QString& dataFile, int n) {
    const QString first = WithExtensionMark(dataFile, u'K', u'~');
    if (first.isEmpty() || n < 0) return {};
    if (n == 0) return first;
    const qsizetype dot = first.indexOf(u'.');
    const QString base = first.left(dot);
    const QString digits = QString::number(n);
    if (digits.size() >= 8) return {};
    // The first character stays: an 8.3 name may not begin with a digit.
    return base.left(8 - digits.size()) + digits + first.mid(dot);
}

// ---- Hash ----

std::uint64_t Fnv1a64(QByteArrayView bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// ---- Entries ----

namespace {

JournalText TextOf(const GlossaryItem& item) { return {item.term(), item.definition()}; }

JournalEntry Timed(JournalKind kind, JournalChange change) {
    return {kind, QDateTime::currentMSecsSinceEpoch(), {std::move(change)}};
}

}  // namespace

JournalEntry ReviseEntry(const QVector<GlossaryItem>& items, int item, const QString& term,
                         const QString& definition) {
    return Timed(JournalKind::Revise, {item, TextOf(items.at(item)), JournalText{term, definition}});
}

JournalEntry ComposeEntry(const QVector<GlossaryItem>& items, const QString& term,
                          const QString& definition) {
    return Timed(JournalKind::Compose, {int(items.size()), std::nullopt, JournalText{term, definition}});
}

JournalEntry DeleteEntry(const QVector<GlossaryItem>& items, int item) {
    return Timed(JournalKind::Delete, {item, TextOf(items.at(item)), std::nullopt});
}

std::optional<JournalEntry> BatchEntry(const QVector<GlossaryItem>& before,
                                       const QVector<GlossaryItem>& after) {
    JournalEntry e{JournalKind::Batch, QDateTime::currentMSecsSinceEpoch(), {}};
    const int common = int(qMin(before.size(), after.size()));
    for (int i = 1; i < common; ++i) {
        if (before[i].term() != after[i].term() || before[i].definition() != after[i].definition())
            e.changes.append({i, TextOf(before[i]), TextOf(after[i])});
    }
    for (int i = common; i < after.size(); ++i) e.changes.append({i, std::nullopt, TextOf(after[i])});
    for (int i = int(before.size()) - 1; i >= common && i >= 1; --i)
        e.changes.append({i, TextOf(before[i]), std::nullopt});
    if (e.changes.isEmpty()) return std::nullopt;
    return e;
}

// ---- Bytes ----
//
// Every number is little-endian. The header:
//   0  8  "LEXIJRNL"
//   8  2  format version, 1
//  10  1  encoding of the texts: 0 = Windows-1252, 1 = UTF-8 (the journal of a UTF-8 data file)
//  11  1  length of the data file's name, 1 to 12
//  12 12  the name, zero-padded
//  24  8  the data file's size
//  32  8  Fnv1a64 of the data file's bytes
//  40  8  the time the header was made
//  48  8  Fnv1a64 of bytes 0 to 47
// Each entry:
//   0  4  body length L
//   4  4  L with every bit inverted, so that a damaged length is told from a torn entry
//   8  8  Fnv1a64 of the body
//  16  L  body: kind (1), time (8), change count (4), then each change: slot (4), which
//         texts follow (1: bit 1 before, bit 2 after), each text as a term and a
//         definition, each a length (4) and its bytes.

namespace {

constexpr char kMagic[8] = {'L', 'E', 'X', 'I', 'J', 'R', 'N', 'L'};
constexpr int kHeaderSize = 56;
constexpr int kEntryPreamble = 16;
constexpr std::uint16_t kVersion = 1;
constexpr std::uint8_t kWindows1252 = 0;
constexpr std::uint8_t kUtf8 = 1;
constexpr std::uint8_t kHasBefore = 1, kHasAfter = 2;
// Kept journals of one data file: NAME.TXK and NAME1.TXK to NAME9999.TXK.
constexpr int kMostKeptJournals = 10000;

template <typename T>
void Put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void PutText(QByteArray& out, const QString& text, bool utf8) {
    const QByteArray bytes = utf8 ? text.toUtf8() : EncodeCp1252(text);
    Put<std::uint32_t>(out, std::uint32_t(bytes.size()));
    out.append(bytes);
}

// A reader of bytes that never reads past the end: a failed read sets ok false for good.
struct Reader {
    QByteArrayView bytes;
    qsizetype pos = 0;
    bool ok = true;

    template <typename T>
    T get() {
        if (!ok || bytes.size() - pos < qsizetype(sizeof(T))) {
            ok = false;
            return T{};
        }
        const T value = qFromLittleEndian<T>(bytes.data() + pos);
        pos += sizeof(T);
        return value;
    }
    QByteArrayView take(qsizetype n) {
        if (!ok || n < 0 || bytes.size() - pos < n) {
            ok = false;
            return {};
        }
        const QByteArrayView part = bytes.sliced(pos, n);
        pos += n;
        return part;
    }
    bool utf8 = false;
    QString text() {
        const QByteArrayView b = take(get<std::uint32_t>());
        return utf8 ? QString::fromUtf8(b) : DecodeCp1252(b);
    }
};

std::optional<JournalHeader> ParseHeader(QByteArrayView bytes) {
    if (bytes.size() < kHeaderSize || bytes.first(8) != QByteArrayView(kMagic, 8)) return std::nullopt;
    Reader in{bytes.first(kHeaderSize)};
    in.take(8);
    const auto version = in.get<std::uint16_t>();
    const auto encoding = in.get<std::uint8_t>();
    const auto nameLength = in.get<std::uint8_t>();
    const QByteArrayView name = in.take(12);
    JournalHeader h;
    h.dataSize = in.get<qint64>();
    h.dataHash = in.get<std::uint64_t>();
    h.created = in.get<qint64>();
    const auto check = in.get<std::uint64_t>();
    if (!in.ok || check != Fnv1a64(bytes.first(48)) || version != kVersion ||
        (encoding != kWindows1252 && encoding != kUtf8) || nameLength < 1 || nameLength > 12 ||
        h.dataSize < 0)
        return std::nullopt;
    h.utf8 = encoding == kUtf8;
    h.dataFile = QString::fromLatin1(name.first(nameLength));
    for (const char c : name.sliced(nameLength))
        if (c != 0) return std::nullopt;
    if (!IsUsableFileName(h.dataFile)) return std::nullopt;
    return h;
}

std::optional<JournalEntry> ParseBody(QByteArrayView body, bool utf8) {
    Reader in{body};
    in.utf8 = utf8;
    JournalEntry e;
    const auto kind = in.get<std::uint8_t>();
    e.time = in.get<qint64>();
    const auto count = in.get<std::uint32_t>();
    if (!in.ok || kind < 1 || kind > 4 || count == 0) return std::nullopt;
    e.kind = JournalKind(kind);
    // Each change takes at least five bytes, so a count the body cannot hold fails here.
    if (count > std::uint64_t(body.size() - in.pos) / 5) return std::nullopt;
    e.changes.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        JournalChange c;
        const auto slot = in.get<std::uint32_t>();
        const auto which = in.get<std::uint8_t>();
        if (!in.ok || slot < 1 || slot > std::uint32_t(kMaxItems) + 1 || which == 0 ||
            (which & ~(kHasBefore | kHasAfter)) != 0)
            return std::nullopt;
        c.slot = int(slot);
        if (which & kHasBefore) {
            QString term = in.text();
            c.before = JournalText{std::move(term), in.text()};
        }
        if (which & kHasAfter) {
            QString term = in.text();
            c.after = JournalText{std::move(term), in.text()};
        }
        if (!in.ok) return std::nullopt;
        e.changes.append(std::move(c));
    }
    if (in.pos != body.size()) return std::nullopt;
    // The kinds of the term editor change one item, each in its own way.
    const JournalChange& first = e.changes.first();
    const bool fits = e.kind == JournalKind::Batch ||
                      (count == 1 && (e.kind == JournalKind::Revise    ? first.before && first.after
                                      : e.kind == JournalKind::Compose ? !first.before && first.after
                                                                       : first.before && !first.after));
    if (!fits) return std::nullopt;
    return e;
}

}  // namespace

QByteArray HeaderBytes(const JournalHeader& header) {
    QByteArray out(kMagic, 8);
    Put<std::uint16_t>(out, kVersion);
    Put<std::uint8_t>(out, header.utf8 ? kUtf8 : kWindows1252);
    QByteArray name = header.dataFile.toLatin1().left(12);
    Put<std::uint8_t>(out, std::uint8_t(name.size()));
    name.resize(12, '\0');
    out.append(name);
    Put<qint64>(out, header.dataSize);
    Put<std::uint64_t>(out, header.dataHash);
    Put<qint64>(out, header.created);
    Put<std::uint64_t>(out, Fnv1a64(out));
    return out;
}

QByteArray EntryBytes(const JournalEntry& entry, bool utf8) {
    QByteArray body;
    Put<std::uint8_t>(body, std::uint8_t(entry.kind));
    Put<qint64>(body, entry.time);
    Put<std::uint32_t>(body, std::uint32_t(entry.changes.size()));
    for (const JournalChange& c : entry.changes) {
        Put<std::uint32_t>(body, std::uint32_t(c.slot));
        Put<std::uint8_t>(body, std::uint8_t((c.before ? kHasBefore : 0) | (c.after ? kHasAfter : 0)));
        for (const auto* t : {&c.before, &c.after}) {
            if (!*t) continue;
            PutText(body, (*t)->term, utf8);
            PutText(body, (*t)->definition, utf8);
        }
    }
    QByteArray out;
    out.reserve(kEntryPreamble + body.size());
    Put<std::uint32_t>(out, std::uint32_t(body.size()));
    Put<std::uint32_t>(out, ~std::uint32_t(body.size()));
    Put<std::uint64_t>(out, Fnv1a64(body));
    out.append(body);
    return out;
}

// ---- Reading ----

QDateTime JournalContents::firstEditTime() const {
    if (entries.isEmpty()) return {};
    return QDateTime::fromMSecsSinceEpoch(entries.first().time);
}

JournalContents ParseJournal(QByteArrayView bytes) {
    JournalContents c;
    if (bytes.size() < kHeaderSize) {
        const QByteArrayView start = bytes.first(qMin<qsizetype>(bytes.size(), 8));
        c.status = start == QByteArrayView(kMagic, start.size()) ? JournalStatus::Unfinished
                                                                 : JournalStatus::Foreign;
        return c;
    }
    if (bytes.first(8) != QByteArrayView(kMagic, 8)) {
        c.status = JournalStatus::Foreign;
        return c;
    }
    const std::optional<JournalHeader> header = ParseHeader(bytes);
    if (!header) {
        c.status = JournalStatus::Damaged;
        return c;
    }
    c.status = JournalStatus::Read;
    c.header = *header;
    qsizetype pos = kHeaderSize;
    while (pos < bytes.size()) {
        Reader in{bytes.sliced(pos)};
        const auto length = in.get<std::uint32_t>();
        const auto inverted = in.get<std::uint32_t>();
        const auto check = in.get<std::uint64_t>();
        if (!in.ok) {
            c.tail = JournalTail::Torn;
            break;
        }
        if (inverted != ~length) {
            c.tail = JournalTail::Damaged;
            break;
        }
        const QByteArrayView body = in.take(length);
        if (!in.ok) {
            c.tail = JournalTail::Torn;
            break;
        }
        std::optional<JournalEntry> entry;
        if (check == Fnv1a64(body)) entry = ParseBody(body, header->utf8);
        if (!entry) {
            // Later entries were accepted after this one and may depend on it: applying them
            // without it would make items the owner never had.
            c.tail = JournalTail::Damaged;
            break;
        }
        c.entries.append(std::move(*entry));
        pos += kEntryPreamble + qsizetype(length);
    }
    c.goodLength = pos;
    return c;
}

JournalContents ReadJournal(const QString& dataFile) {
    const QString name = JournalFileName(dataFile);
    JournalContents c;
    if (name.isEmpty() || !PathTaken(name)) return c;  // Absent
    if (!FileExists(name)) {
        c.status = JournalStatus::Foreign;  // a folder, a link to nothing
        return c;
    }
    const std::optional<QByteArray> bytes = ReadAppFile(name);
    if (!bytes) {
        c.status = JournalStatus::Damaged;
        return c;
    }
    return ParseJournal(*bytes);
}

// ---- The data file ----

std::optional<JournalHeader> HeaderForDataFile(const QString& dataFile) {
    if (!FileExists(dataFile)) return std::nullopt;
    const std::optional<QByteArray> bytes = ReadAppFile(dataFile);
    if (!bytes) return std::nullopt;
    return JournalHeader{dataFile, bytes->size(), Fnv1a64(*bytes), QDateTime::currentMSecsSinceEpoch(),
                         StartsWithUtf8Mark(*bytes)};
}

DataFileCheck CheckDataFile(const JournalHeader& header, const QString& dataFile) {
    if (header.dataFile != dataFile) return DataFileCheck::Other;
    if (!FileExists(dataFile)) return DataFileCheck::Changed;
    const qint64 size = QFileInfo(AppPath(dataFile)).size();
    if (size != header.dataSize) return DataFileCheck::Changed;
    const std::optional<QByteArray> bytes = ReadAppFile(dataFile);
    if (!bytes || bytes->size() != header.dataSize || Fnv1a64(*bytes) != header.dataHash)
        return DataFileCheck::Changed;
    return DataFileCheck::Belongs;
}

// ---- Applying ----

namespace {

bool Holds(const GlossaryItem& item, const JournalText& text) {
    return item.term() == text.term && item.definition() == text.definition;
}

// The item that holds text: the one in slot when it does, else the first that does; -1 when
// none does.
int FindItem(const QVector<GlossaryItem>& items, const JournalText& text, int slot) {
    if (slot >= 1 && slot < items.size() && Holds(items[slot], text)) return slot;
    for (int i = 1; i < items.size(); ++i)
        if (Holds(items[i], text)) return i;
    return -1;
}

}  // namespace

ApplyReport ApplyJournal(QVector<GlossaryItem>& items, const QVector<JournalEntry>& entries) {
    ApplyReport report;
    if (items.isEmpty()) items.resize(1);  // element 0 holds nothing
    for (int e = 0; e < entries.size(); ++e) {
        const QVector<JournalChange>& changes = entries[e].changes;
        for (int k = 0; k < changes.size(); ++k) {
            const JournalChange& c = changes[k];
            bool applied = false;
            if (c.before) {
                const int i = FindItem(items, *c.before, c.slot);
                if (i >= 0 && c.after) {
                    items[i].setTerm(c.after->term);
                    items[i].setDefinition(c.after->definition);
                    applied = true;
                } else if (i >= 0) {
                    items.remove(i);
                    applied = true;
                }
            } else if (c.after && items.size() - 1 < kMaxItems) {
                GlossaryItem item;
                item.setTerm(c.after->term);
                item.setDefinition(c.after->definition);
                items.append(std::move(item));
                applied = true;
            }
            if (applied)
                ++report.applied;
            else
                report.notApplied.append({e, k});
        }
    }
    return report;
}

// ---- Writing ----

JournalWriter::JournalWriter(JournalHeader header) : mHeader(std::move(header)) {}

JournalWriter JournalWriter::resume(const JournalContents& contents) {
    JournalWriter w(contents.header);
    w.mLength = contents.goodLength;
    return w;
}

JournalWrite JournalWriter::append(const JournalEntry& entry) {
    const QString name = JournalFileName(mHeader.dataFile);
    if (name.isEmpty()) return JournalWrite::Failed;
    const QByteArray bytes = EntryBytes(entry, mHeader.utf8);
    if (mLength < 0) {
        if (PathTaken(name)) return JournalWrite::Mismatch;
        const QByteArray head = HeaderBytes(mHeader);
        if (!AppendAppFile(name, head + bytes, true)) return JournalWrite::Failed;
        mLength = head.size() + bytes.size();
        return JournalWrite::Written;
    }
    // The journal must still be the one this writer left: its header, its length.
    if (!FileExists(name) || QFileInfo(AppPath(name)).size() != mLength) return JournalWrite::Mismatch;
    const std::optional<QByteArray> head = ReadAppFile(name, kHeaderSize);
    const std::optional<JournalHeader> onDisk = head ? ParseHeader(*head) : std::nullopt;
    if (!onDisk || onDisk->dataFile != mHeader.dataFile || onDisk->dataSize != mHeader.dataSize ||
        onDisk->dataHash != mHeader.dataHash)
        return JournalWrite::Mismatch;
    if (!AppendAppFile(name, bytes, false)) return JournalWrite::Failed;
    mLength += bytes.size();
    return JournalWrite::Written;
}

namespace {

// The first name of KeptJournalName that nothing holds; empty when every one is taken.
QString FreeKeptName(const QString& dataFile) {
    for (int n = 0; n < kMostKeptJournals; ++n) {
        const QString name = KeptJournalName(dataFile, n);
        if (name.isEmpty() || !PathTaken(name)) return name;
    }
    return {};
}

// Whether the file of the journal's name is dataFile's journal, as far as its first bytes tell:
// a file in its place that is something else (another glossary's file) is never moved or
// removed.
bool IsOwnJournal(const QString& name, const QString& dataFile, JournalStatus* status) {
    const std::optional<QByteArray> head = ReadAppFile(name, kHeaderSize);
    JournalContents c;
    if (head)
        c = ParseJournal(*head);
    else
        c.status = JournalStatus::Damaged;
    if (status) *status = c.status;
    return c.status != JournalStatus::Foreign &&
           (c.status != JournalStatus::Read || c.header.dataFile == dataFile);
}

}  // namespace

bool TrimJournal(const QString& dataFile, const JournalContents& contents, QString* keptAs) {
    if (keptAs) keptAs->clear();
    if (contents.status != JournalStatus::Read || contents.tail == JournalTail::None) return true;
    const QString name = JournalFileName(dataFile);
    const std::optional<QByteArray> bytes = ReadAppFile(name);
    // The file must still be the one that was read.
    if (!bytes || ParseJournal(*bytes).goodLength != contents.goodLength) return false;
    if (contents.tail == JournalTail::Damaged) {
        const QString kept = FreeKeptName(dataFile);
        if (kept.isEmpty() || !WriteAppFile(kept, *bytes)) return false;
        if (keptAs) *keptAs = kept;
    }
    return WriteAppFile(name, bytes->left(contents.goodLength));
}

bool RemoveJournal(const QString& dataFile) {
    const QString name = JournalFileName(dataFile);
    if (name.isEmpty() || !PathTaken(name)) return true;
    if (!FileExists(name)) return true;  // no journal: a folder or a link of that name
    JournalStatus status = JournalStatus::Absent;
    if (!IsOwnJournal(name, dataFile, &status)) return true;
    // A damaged header cannot say whose journal it is; it was offered at the opening already.
    if (status == JournalStatus::Damaged) return false;
    return RemoveAppFile(name);
}

QString KeepJournalAside(const QString& dataFile) {
    const QString name = JournalFileName(dataFile);
    if (name.isEmpty() || !FileExists(name) || !IsOwnJournal(name, dataFile, nullptr)) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString kept = FreeKeptName(dataFile);
        if (kept.isEmpty()) return {};
        if (RenameAppFile(name, kept)) return kept;
        // Taken between the test and the rename: the next free name.
        if (!PathTaken(kept) || !PathTaken(name)) return {};
    }
    return {};
}

}  // namespace lexi
