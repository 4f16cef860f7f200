// Replays a fuzz target's corpus outside the fuzzer: every file of each directory given (or
// each file given) goes once through the target's entry function. A failed check aborts and
// names the file. Built into the ordinary test suite, so the corpora run with every test run,
// also under the sanitizers.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "fuzzing.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY_OR_FILE...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int a = 1; a < argc; ++a) {
        const QFileInfo given(QString::fromLocal8Bit(argv[a]));
        QStringList files;
        if (given.isDir()) {
            for (const QFileInfo& f : QDir(given.filePath()).entryInfoList(QDir::Files, QDir::Name))
                files << f.filePath();
        } else if (given.isFile()) {
            files << given.filePath();
        }
        if (files.isEmpty()) {
            std::fprintf(stderr, "%s: nothing to replay in %s\n", argv[0], argv[a]);
            return 1;
        }
        for (const QString& path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], qPrintable(path));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            const QByteArray name = path.toLocal8Bit();
            lexifuzz::SetCurrentInput(name.constData());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   std::size_t(bytes.size()));
            lexifuzz::SetCurrentInput(nullptr);
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return 0;
}
