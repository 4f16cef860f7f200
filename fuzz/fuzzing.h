#pragma once
// What the fuzz targets share: the check that ends a run with a report, and the rules of the
// readers written out step by step, plainly and without regard to speed, for the fast code to
// be compared with on every input.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstddef>
#include <cstdint>

#include "core/xref.h"

// The entry function of a target: libFuzzer's, and the replay program's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace lexifuzz {

// Reports what failed (and which corpus file was being replayed, when one was), then aborts:
// the fuzzer keeps the input, the replay test fails.
[[noreturn]] void Fail(const char* what, const QString& detail);
// The corpus file being replayed (shown by Fail); null under the fuzzer.
void SetCurrentInput(const char* path);

#define FUZZ_CHECK(cond, detail)                               \
    do {                                                       \
        if (!(cond)) ::lexifuzz::Fail(#cond, QString(detail)); \
    } while (false)

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A text shown with its control characters and braces visible enough to read in a report.
QString Show(const QString& text);

// ---- the rules as written ----

// The acronyms of one text, each " " + the acronym: the innermost pair before the first ")"
// found by following each "(" in turn, positions counting from 1.
QStringList AcronymsByTheRule(const QString& text);

// The cross-references taken out one at a time, the shortened text searched again from its
// start each time.
lexi::PreparedDefinition RemoveByTheRule(QString text, bool alwaysJoin);

// Each "{{" from the left loses its first character, the search going on one position after
// it; then the same for "}}".
QString UndoubleByTheRule(QString text);

struct RuleItem {
    QString term;  // with its leading space
    QString definition;
};
struct RuleParse {
    QVector<RuleItem> items;
    bool truncated = false;
    bool stoppedEarly = false;
};
// The data file's text part (up to a Ctrl-Z) cut into lines: every CR LF, then every CR left,
// becomes an LF, and the text is split at the LFs. Items are read up to the first line that
// is empty or holds no " - ".
RuleParse ParseByTheRule(const QByteArray& bytes);

}  // namespace lexifuzz
