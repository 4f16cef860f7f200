// The shipped help and credits files as a reader meets them: the help file prints on pages
// whose numbered footers all sit at the same height, every page ends with a sentence, and it
// names every menu item of the main window with its shortcut; the credits run on as one text
// in the about view and carry the licence of the glossary content, its address and where to
// send corrections. The credit goes to one name wherever the project names itself, LICENSE
// says which licence covers each shipped file, and the build's program directory carries it.

#include <QDir>
#include <QFile>
#include <QtTest>

#include "core/state.h"
#include "core/text.h"

using namespace lexi;

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QByteArray ReadData(const QString& name) { return ReadFile(QStringLiteral(LEXI_DATA_DIR "/") + name); }

// A file of the source tree, by its path there.
QByteArray ReadSource(const QString& path) { return ReadFile(QStringLiteral(LEXI_DATA_DIR "/../") + path); }

// The credits as the about view shows them: the lines run on into one text.
QString CreditsText() { return DecodeCp1252(ReadData(QStringLiteral("AUTHCRED.TXT"))).simplified(); }

const QString kCreditName = QStringLiteral("The LEXIVORN Project");

// The lines of a file whose every line ends in CR LF, without their line ends; empty when a
// line lacks its CR LF.
QList<QByteArray> CrLfLines(const QByteArray& bytes) {
    if (!bytes.endsWith("\r\n")) return {};
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();  // what follows the last line end
    for (QByteArray& l : lines) {
        if (!l.endsWith('\r')) return {};
        l.chop(1);
    }
    return lines;
}

// The printed help gives each page three margin lines (the first page also the title and an
// empty line), then the page's lines, then the form feed's empty line and the footer on line
// 58: a page of more lines would push its footer lower than the others.
constexpr int kMaxPageLines = 52;

}  // namespace

class TestShippedHelp : public QObject {
    Q_OBJECT
    QList<QByteArray> mHelp;

private Q_SLOTS:
    void initTestCase() {
        const QByteArray bytes = ReadData(QStringLiteral("LEXIHELP.TXT"));
        QVERIFY2(!bytes.isEmpty(), "data/LEXIHELP.TXT is missing");
        // Windows-1252 throughout: every byte is a character of the set, and no control
        // character but the form feed stands in a line.
        QCOMPARE(EncodeCp1252(DecodeCp1252(bytes)), bytes);
        mHelp = CrLfLines(bytes);
        QVERIFY2(!mHelp.isEmpty(), "a line of the help file lacks its CR LF");
    }

    // A page is the run of lines before a line that holds only a form feed. The last page is
    // ended by one too, so that it is printed with its number. A page ends with a sentence:
    // its last line with text ends in a full stop or a colon, so a page break never falls in
    // the middle of one.
    void everyPageFitsAndEndsWithASentence() {
        QVERIFY2(mHelp.last() == "\f", "the last page is not ended by a form-feed line");
        int pages = 0;
        QList<QByteArray> page;
        for (int n = 0; n < mHelp.size(); ++n) {
            const QByteArray& line = mHelp[n];
            const QString where = QStringLiteral("line %1").arg(n + 1);
            if (line.contains('\f')) {
                QVERIFY2(line == "\f", qPrintable(where + QStringLiteral(" holds more than a form feed")));
                ++pages;
                QVERIFY2(page.size() <= kMaxPageLines,
                         qPrintable(QStringLiteral("page %1 has %2 lines").arg(pages).arg(page.size())));
                while (!page.isEmpty() && page.last().trimmed().isEmpty()) page.removeLast();
                QVERIFY2(!page.isEmpty(), qPrintable(QStringLiteral("page %1 is empty").arg(pages)));
                const QByteArray last = page.last();
                QVERIFY2(last.endsWith('.') || last.endsWith(':'),
                         qPrintable(QStringLiteral("page %1 ends inside a sentence: ").arg(pages) +
                                    QString::fromLatin1(last)));
                page.clear();
                continue;
            }
            QVERIFY2(line.size() <= 70,
                     qPrintable(where + QStringLiteral(" has %1 characters").arg(line.size())));
            QVERIFY2(!line.contains('\t'), qPrintable(where + QStringLiteral(" holds a tab")));
            QVERIFY2(line.isEmpty() || line.startsWith("  "),
                     qPrintable(where + QStringLiteral(" does not start with two spaces")));
            page << line;
        }
        QVERIFY(pages >= 2);
    }

    // The captions of the main window's menus, as the menu bar shows them without their
    // access-key marks and padding, with the shortcut the help must name beside them.
    void namesEveryMenuItem_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("Glossary menu") << "Glossary..." << QString();
        QTest::newRow("Open") << "Open..." << QString();
        QTest::newRow("Backup/restore") << "Backup/restore..."
                                        << "Ctrl+B";
        QTest::newRow("New") << "New..."
                             << "Ctrl+N";
        QTest::newRow("Edit") << "Edit..." << QString();
        QTest::newRow("Edit, Glossary") << "Glossary." << QString();
        QTest::newRow("Edit, Caption") << "Caption, ID, helpfile name, and credits." << QString();
        QTest::newRow("Delete") << "Delete..." << QString();
        QTest::newRow("Delete, backup") << "Delete my backup file only." << QString();
        QTest::newRow("Delete, glossary") << "Delete this entire glossary." << QString();
        QTest::newRow("Preferences") << "Preferences..."
                                     << "Ctrl+P";
        QTest::newRow("Quit") << "Quit"
                              << "Ctrl+Q";
        QTest::newRow("Clear bookmarks menu") << "Clear bookmarks..." << QString();
        QTest::newRow("Clear all bookmarks") << "Clear all bookmarks."
                                             << "Ctrl+C";
        QTest::newRow("Help menu") << "Help..." << QString();
        QTest::newRow("Help") << "Help"
                              << "Ctrl+L";
        QTest::newRow("About") << "About"
                               << "Ctrl+A";
        QTest::newRow("Find in definitions") << "Find in definitions..."
                                             << "Ctrl+F";
        QTest::newRow("Export") << "Export..." << QString();
        QTest::newRow("Edit, Check") << "Check cross-references." << QString();
        QTest::newRow("Edit, Import") << "Import items..." << QString();
        QTest::newRow("Edit, Convert") << "Convert to Unicode." << QString();
    }

    // The keys and command-line options the program has beyond its menus, each named where a
    // reader looks for it.
    void namesEveryKeyAndOption_data() {
        QTest::addColumn<QString>("name");
        for (const char* k : {"Ctrl+Shift+C", "Alt+Left", "Alt+Right", "Ctrl+Plus", "Ctrl+Minus", "Ctrl+0",
                              "--help", "--version", "--check [DATAFILE]", "--export FORMAT OUTFILE",
                              "--import FILE DATAFILE", "Unicode (UTF-8)"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }

    void namesEveryKeyAndOption() {
        QFETCH(QString, name);
        const bool named = std::any_of(mHelp.begin(), mHelp.end(), [&](const QByteArray& raw) {
            return DecodeCp1252(raw).contains(name);
        });
        QVERIFY2(named, qPrintable(name + QStringLiteral(" is not named")));
    }

    // The contents name every chapter, in the order of the file, with the page it starts on:
    // a chapter added or a page moved without the contents following is found here.
    void contentsGiveEveryChapterItsPage() {
        QStringList headings;
        QVector<int> pages;
        int page = 1;
        for (qsizetype k = 0; k + 1 < mHelp.size(); ++k) {
            if (mHelp[k] == "\f") {
                ++page;
                continue;
            }
            const QString line = DecodeCp1252(mHelp[k]).trimmed();
            const QString under = DecodeCp1252(mHelp[k + 1]).trimmed();
            if (!line.isEmpty() && under.size() == line.size() && under.count(u'-') == under.size()) {
                headings << line;
                pages << page;
            }
        }
        // "    Name ....  N   Name .... N": the left column first, then the right.
        static const QRegularExpression kEntry(QStringLiteral("(\\S[^.]*?) \\.+ *(\\d+)"));
        QList<std::pair<QString, int>> left, right;
        for (const QByteArray& raw : mHelp) {
            const QString line = DecodeCp1252(raw);
            for (auto it = kEntry.globalMatch(line); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                (m.capturedStart() < 30 ? left : right).push_back({m.captured(1), m.captured(2).toInt()});
            }
            if (line.trimmed().startsWith(QStringLiteral("WHAT LEXIVORN IS"))) break;
        }
        const QList<std::pair<QString, int>> entries = left + right;
        QCOMPARE(entries.size(), headings.size());
        for (qsizetype k = 0; k < entries.size(); ++k)
            QVERIFY2(entries[k].second == pages[k],
                     qPrintable(QStringLiteral("%1: the contents say page %2, it starts on page %3")
                                    .arg(headings[k])
                                    .arg(entries[k].second)
                                    .arg(pages[k])));
    }

    void namesEveryMenuItem() {
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        bool named = false;
        bool withShortcut = false;
        for (const QByteArray& raw : mHelp) {
            const QString line = DecodeCp1252(raw);
            if (!line.contains(caption)) continue;
            named = true;
            // The menu table gives each item its line, the shortcut at its end.
            if (!shortcut.isEmpty() && line.trimmed().startsWith(caption) &&
                line.trimmed().endsWith(shortcut))
                withShortcut = true;
        }
        QVERIFY2(named, qPrintable(caption + QStringLiteral(" is not named")));
        if (!shortcut.isEmpty())
            QVERIFY2(withShortcut, qPrintable(caption + QStringLiteral(" is not listed with ") + shortcut));
    }

    // The about view joins the lines of the credits file with nothing between them: each line
    // ends in a space, or its last word would run into the next line's first.
    void creditsRunOnAndCarryTheLicence() {
        const QByteArray bytes = ReadData(QStringLiteral("AUTHCRED.TXT"));
        QVERIFY2(!bytes.isEmpty(), "data/AUTHCRED.TXT is missing");
        QCOMPARE(EncodeCp1252(DecodeCp1252(bytes)), bytes);
        const QList<QByteArray> lines = CrLfLines(bytes);
        QVERIFY2(!lines.isEmpty(), "a line of the credits file lacks its CR LF");
        for (int n = 0; n < lines.size(); ++n) {
            QVERIFY2(lines[n].endsWith(' ') && !lines[n].trimmed().isEmpty(),
                     qPrintable(QStringLiteral("credits line %1 does not end in a space").arg(n + 1)));
        }
        const QString joined = DecodeCp1252(lines.join(QByteArray()));
        QVERIFY2(joined.contains(QStringLiteral("CC BY 4.0")),
                 "the credits do not name the CC BY 4.0 licence");
        QVERIFY2(joined.contains(QStringLiteral("Edition")), "the credits do not name the edition");
    }

    // Where a reader of the about view turns to reuse the glossary or to correct it.
    void creditsSayWhereToTurn_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("the licence's address") << "https://creativecommons.org/licenses/by/4.0/";
        QTest::newRow("where corrections go") << "maintainers@lexivorn.org";
        QTest::newRow("whom to credit") << kCreditName;
    }
    void creditsSayWhereToTurn() {
        QFETCH(QString, text);
        QVERIFY2(CreditsText().contains(text), qPrintable(QStringLiteral("the credits do not give ") + text));
    }

    // One name for the credit, wherever the project names itself, and no other.
    void namesTheProjectOneWay_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("credits") << CreditsText();
        QTest::newRow("LICENSE") << QString::fromUtf8(ReadSource(QStringLiteral("LICENSE")));
        QTest::newRow("publisher line") << gPublisherLine;
        QTest::newRow("package copyright")
            << QString::fromUtf8(ReadSource(QStringLiteral("data/debian/copyright")));
        QTest::newRow("AppStream metadata") << QString::fromUtf8(
            ReadSource(QStringLiteral("data/desktop/org.lexivorn.LexiVorn.metainfo.xml.in")));
    }
    void namesTheProjectOneWay() {
        QFETCH(QString, text);
        const QString flat = text.simplified();
        QVERIFY2(flat.contains(kCreditName), qPrintable(kCreditName + QStringLiteral(" is not named")));
        const QString name = QStringLiteral("LEXIVORN Project");
        for (qsizetype at = flat.indexOf(name); at >= 0; at = flat.indexOf(name, at + 1))
            QVERIFY2(
                flat.mid(at - 4, 4) == QStringLiteral("The "),
                qPrintable(QStringLiteral("named otherwise: ") + flat.mid(qMax<qsizetype>(0, at - 12), 40)));
        QVERIFY2(!flat.contains(QStringLiteral("LEXIVORN team"), Qt::CaseInsensitive),
                 "named the LEXIVORN team");
    }

    // Every file the program ships with, and which licence LICENSE says covers it: the
    // paragraph of LICENSE that names the file names the licence.
    void licenceCoversEveryShippedFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("licence");
        QTest::newRow("the help file") << "LEXIHELP.TXT"
                                       << "MIT License";
        QTest::newRow("the glossary") << "KORMATEX.TXT"
                                      << "CC BY 4.0";
        QTest::newRow("the credits") << "AUTHCRED.TXT"
                                     << "CC BY 4.0";
    }
    void licenceCoversEveryShippedFile() {
        QFETCH(QString, file);
        QFETCH(QString, licence);
        const QStringList paragraphs =
            QString::fromUtf8(ReadSource(QStringLiteral("LICENSE"))).split(QStringLiteral("\n\n"));
        QStringList naming;
        for (const QString& p : paragraphs)
            if (p.contains(QStringLiteral("data/") + file)) naming << p.simplified();
        QCOMPARE(naming.size(), 1);
        QVERIFY2(naming.first().contains(licence), qPrintable(naming.first()));
    }

    // A file added to the shipped ones needs its row above.
    void licenceNamesEveryShippedFile() {
        const QString licence = QString::fromUtf8(ReadSource(QStringLiteral("LICENSE")));
        const QStringList shipped =
            QDir(QStringLiteral(LEXI_DATA_DIR))
                .entryList({QStringLiteral("*.TXT")}, QDir::Files | QDir::CaseSensitive);
        QVERIFY(!shipped.isEmpty());
        for (const QString& name : shipped)
            QVERIFY2(licence.contains(QStringLiteral("data/") + name),
                     qPrintable(QStringLiteral("LICENSE does not say what covers ") + name));
    }

#ifdef LEXI_PROGRAM_DIR
    // The program directory the build leaves is what a user copies elsewhere: it carries the
    // licence of what it holds, the current one.
    void programDirectoryCarriesTheLicence() {
        const QByteArray source = ReadSource(QStringLiteral("LICENSE"));
        QVERIFY(!source.isEmpty());
        QCOMPARE(ReadFile(QStringLiteral(LEXI_PROGRAM_DIR "/LICENSE")), source);
    }
#endif
};

QTEST_GUILESS_MAIN(TestShippedHelp)
#include "tst_shippedhelp.moc"
