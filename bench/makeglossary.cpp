// lexi_makeglossary N OUTFILE [SEED]: writes a generated glossary data file of N items
// (default 32,767). The same N and SEED always give the same file.

#include <QFile>
#include <QString>
#include <cstdio>

#include "glossarygen.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: lexi_makeglossary N OUTFILE [SEED]\n"
                 "  N        number of items (default %d when given as 0 or -)\n"
                 "  OUTFILE  the data file to write\n"
                 "  SEED     unsigned number (default %llu); the same seed gives the same file\n",
                 lexibench::kDefaultItems, static_cast<unsigned long long>(lexibench::kDefaultSeed));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return Usage();
    int items = lexibench::kDefaultItems;
    const QString n = QString::fromLocal8Bit(argv[1]);
    if (n != QStringLiteral("-") && n != QStringLiteral("0")) {
        bool ok = false;
        items = n.toInt(&ok);
        if (!ok || items < 1) return Usage();
    }
    std::uint64_t seed = lexibench::kDefaultSeed;
    if (argc == 4) {
        bool ok = false;
        seed = QString::fromLocal8Bit(argv[3]).toULongLong(&ok);
        if (!ok) return Usage();
    }
    const QByteArray bytes = lexibench::MakeGlossary(items, seed);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "lexi_makeglossary: cannot write %s\n", argv[2]);
        return 1;
    }
    out.close();
    std::printf("%s: %d items, %lld bytes, seed %llu\n", argv[2], items, static_cast<long long>(bytes.size()),
                static_cast<unsigned long long>(seed));
    return 0;
}
