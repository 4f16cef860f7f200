// The files the program ships with: the default glossary must load cleanly, every
// cross-reference must reach the term it names, and the file must be exactly what the
// program's own alphabetized save would write; the help file must fit its viewer.
// A reference names its term in full (or without the acronym in parentheses) so that a term
// added later with the same beginning cannot take it over, and every item is reached by one;
// every item is one the term editor would accept as it stands; a year is a remark in square
// brackets, never in parentheses, so the acronym list holds acronyms only; a term that keeps
// its acronym first, because no reference could name its expansion, still gets the acronym
// list's row for it; a word has one spelling; accented names survive the decoder.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <algorithm>

#include "core/fieldrules.h"
#include "core/itemchanges.h"
#include "core/loader.h"
#include "core/model.h"
#include "core/search.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/writer.h"
#include "core/xref.h"
#include "support/testenv.h"

using namespace lexi;
using namespace lexitest;

namespace {
// The term as a reference may name it: in full, or without the parenthesised acronym at its end.
QString TermWithoutAcronym(const QString& term) {
    if (!term.endsWith(u')')) return term;
    const qsizetype open = term.lastIndexOf(QStringLiteral(" ("));
    return open > 0 ? term.left(open) : term;
}

// A year, a decade or a span of years: 1981, 1990s, 1877-78, 2019/20.
const QRegularExpression kDate(QStringLiteral("^(c\\. ?)?\\d{4}(s|[-/]\\d{2,4})?$"));

// Any text between parentheses that is only a date, however long.
const QRegularExpression kDateInParentheses(
    QStringLiteral("\\(\\s*((c\\. ?)?\\d{4}(s|[-/]\\d{2,4})?)\\s*\\)"));

// "IEEE (INSTITUTE OF ELECTRICAL AND ELECTRONICS ENGINEERS)": a term that is one short word
// followed by its expansion in parentheses, too long to be an acronym itself.
const QRegularExpression kAcronymFirst(QStringLiteral("^(\\S{1,8}) \\((.{9,})\\)$"));

// The shipped glossary as the program loads it at start.
void LoadShippedGlossary(ScriptedPlatform& platform, FakeMainWindow& window) {
    ResetCore(&platform, &window);
    PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
    LoadGlossary();
}

// The item whose term the reference reaches in the all-terms list, as the F-keys resolve it.
int ItemReachedBy(const QString& ref) {
    const SortedList& xref = Lists().listXRef;
    ListSearchState scratch;
    const int row = FindInList(kXRefList, scratch, FoldUpper(ref), int(ref.size()), xref.count() - 1);
    return xref.itemData(row);
}

QByteArray ReadData(const QString& name) {
    QFile f(QStringLiteral(LEXI_DATA_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
}  // namespace

class TestShippedFiles : public QObject {
    Q_OBJECT
    QByteArray mBytes;
    QByteArray mText;  // the item lines, up to the Ctrl-Z

private Q_SLOTS:
    void initTestCase() {
        mBytes = ReadData(QStringLiteral("KORMATEX.TXT"));
        QVERIFY2(!mBytes.isEmpty(), "data/KORMATEX.TXT is missing");
        const qsizetype z = mBytes.indexOf(char(26));
        QVERIFY2(z > 0, "the glossary has no trailer");
        mText = mBytes.left(z);
    }

    void loadsEveryLineWithTheProgramsLoader() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        ResetCore(&platform, &window);
        PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
        LoadGlossary();
        platform.verifyDone();
        const int lines = int(mText.count("\r\n"));
        QVERIFY(mText.endsWith("\r\n"));
        QVERIFY2(!mText.contains('\n') || mText.count('\n') == lines, "a line ends without CR LF");
        // A malformed line stops the loader early; every line must have been taken.
        QCOMPARE(int(gItems.size()) - 1, lines);
        QVERIFY2(lines >= 1064, qPrintable(QStringLiteral("only %1 items").arg(lines)));
        QVERIFY(!gGlossaryTruncated);

        QSet<QString> seen;
        for (int i = 1; i < gItems.size(); ++i) {
            const QString term = TrimSpaces(gItems[i].term());
            QVERIFY2(!term.isEmpty(), qPrintable(QStringLiteral("item %1 has no term").arg(i)));
            QVERIFY2(term == FoldUpper(term), qPrintable(term + QStringLiteral(" is not in capitals")));
            QVERIFY2(!seen.contains(FoldUpper(term)), qPrintable(term + QStringLiteral(" repeats")));
            seen.insert(FoldUpper(term));
            const QString def = gItems[i].definition();
            QVERIFY2(!def.isEmpty(), qPrintable(term + QStringLiteral(" has no definition")));
            const int refs = CountCrossReferences(def);
            QVERIFY2(refs <= 4, qPrintable(term + QStringLiteral(" has %1 cross-references").arg(refs)));
        }
        // The trailer a normal close leaves: byte 26, then the default preference bytes reversed.
        QCOMPARE(mBytes.mid(mText.size()), QByteArray("\x1A\0\0\0\0\0\x03\x14\xE5", 9));
        // Acronyms in parentheses make a rich acronym list.
        QVERIFY(Lists().listAcronym.count() > 400);
        QCOMPARE(gStats.terms, lines);
        qInfo("items %d, acronyms %d, cross-references %d", gStats.terms, gStats.acronyms, gStats.xRefs);
    }

    // The reference reaches, as the F-keys resolve it, a term that begins with its text.
    void everyCrossReferenceReachesTheTermItNames() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        ResetCore(&platform, &window);
        PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
        LoadGlossary();
        const SortedList& xref = Lists().listXRef;
        int withRefs = 0;
        for (int i = 1; i < gItems.size(); ++i) {
            const QString def = gItems[i].definition();
            const PreparedDefinition p = RemoveCrossReferences(def);
            if (!p.refs.isEmpty()) ++withRefs;
            // The stored form: the text, one space, then the references in single braces.
            if (!p.refs.isEmpty()) {
                QString tail;
                for (const QString& r : p.refs) tail += u'{' + r + u'}';
                QVERIFY2(def.endsWith(u' ' + tail), qPrintable(def));
            }
            for (const QString& ref : p.refs) {
                QVERIFY2(ref == FoldLower(TrimSpaces(ref)),
                         qPrintable(QStringLiteral("{%1} is not lower case").arg(ref)));
                ListSearchState scratch;
                const int row =
                    FindInList(kXRefList, scratch, FoldUpper(ref), int(ref.size()), xref.count() - 1);
                const QString reached = TrimSpaces(xref.text(row));
                QVERIFY2(
                    FoldUpper(reached).startsWith(FoldUpper(ref)),
                    qPrintable(QStringLiteral("{%1} in %2 reaches %3").arg(ref, gItems[i].term(), reached)));
                QVERIFY2(xref.itemData(row) != i,
                         qPrintable(QStringLiteral("%1 refers to itself").arg(gItems[i].term())));
            }
        }
        QVERIFY(withRefs * 2 > int(gItems.size()));
    }

    // The bisection resolves a reference to the first term that begins with it, so a reference
    // cut short of its term would move to any new term sorting before it with that beginning.
    void everyCrossReferenceNamesItsTermInFull() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        ResetCore(&platform, &window);
        PrepareStart(QStringLiteral(LEXI_DATA_DIR), QString());
        LoadGlossary();
        const SortedList& xref = Lists().listXRef;
        for (int i = 1; i < gItems.size(); ++i)
            for (const QString& ref : RemoveCrossReferences(gItems[i].definition()).refs) {
                // No longer than an owner can type into the editor's reference box, so that every
                // shipped reference could have been written with the program itself.
                QVERIFY2(
                    ref.size() <= kXRefTypingLimit,
                    qPrintable(QStringLiteral("{%1} in %2 is too long to edit").arg(ref, gItems[i].term())));
                const QString wanted = FoldUpper(ref);
                ListSearchState scratch;
                const int row = FindInList(kXRefList, scratch, wanted, int(ref.size()), xref.count() - 1);
                const QString reached = FoldUpper(TrimSpaces(xref.text(row)));
                QVERIFY2(reached == wanted || TermWithoutAcronym(reached) == wanted,
                         qPrintable(QStringLiteral("{%1} in %2 does not name %3 in full")
                                        .arg(ref, gItems[i].term(), reached)));
            }
    }

    // Whatever a definition holds in parentheses, up to eight characters, becomes a row of the
    // acronym list, so a year there would stand among the acronyms. A date is a remark and
    // stands in square brackets, "RFC 791 [1981]", or in the sentence, "founded in 1918".
    void noYearStandsInParentheses() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        LoadShippedGlossary(platform, window);
        int rows = 0;
        for (const QVector<AcronymRef>* list : {&gTermAcronyms, &gDefAcronyms})
            for (int k = 1; k < list->size(); ++k) {
                ++rows;
                QVERIFY2(!kDate.match(TrimSpaces((*list)[k].text.toString())).hasMatch(),
                         qPrintable(gItems[(*list)[k].item].term() + QStringLiteral(" lists the year") +
                                    (*list)[k].text.toString() + QStringLiteral(" as an acronym")));
            }
        QVERIFY(rows > 0);
        for (int i = 1; i < gItems.size(); ++i)
            for (const QString& text : {gItems[i].term(), gItems[i].definition()}) {
                const QRegularExpressionMatch m = kDateInParentheses.match(text);
                QVERIFY2(!m.hasMatch(),
                         qPrintable(gItems[i].term() + QStringLiteral(" holds ") + m.captured(0)));
            }
    }

    // An item the owner opens in the editor and accepts unchanged: the fields pass the rules
    // of Accept, and they make the same item again. A term can be named by a reference (in
    // full, or without its acronym), since the reference box takes no more than its limit.
    void everyItemIsOneTheEditorAccepts() {
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        QVERIFY(parsed.items.size() > 1);
        for (int i = 1; i < parsed.items.size(); ++i) {
            const QString term = TrimSpaces(parsed.items[i].term());
            const QString stored = parsed.items[i].definition();
            const SplitDefinition split = SplitStoredDefinition(stored);
            QVERIFY2(split.beyondFour.isEmpty(),
                     qPrintable(term + QStringLiteral(" has more than four references")));
            std::array<QString, kFieldCount> fields{term, split.text};
            for (int k = 0; k < split.xrefs.size(); ++k) fields[kFirstXRefField + k] = split.xrefs[k];
            const std::optional<FieldProblem> problem = CheckFieldsForAccept(fields);
            QVERIFY2(!problem,
                     qPrintable(term + QStringLiteral(": ") + (problem ? problem->text : QString())));
            const DraftCheck draft = DraftFromFields(fields);
            QVERIFY2(draft.refusal == DraftRefusal::None, qPrintable(term + QStringLiteral(" is refused")));
            QCOMPARE(draft.draft.term, term);
            QCOMPARE(draft.draft.stored, stored);
            QVERIFY2(term.size() <= kTermTypingLimit,
                     qPrintable(term + QStringLiteral(" is too long to type")));
            QVERIFY2(TermWithoutAcronym(term).size() <= kXRefTypingLimit,
                     qPrintable(term + QStringLiteral(" is too long for a reference to name")));
        }
    }

    // An item no reference leads to can be found only by searching for it.
    void everyItemIsReachedByAReference() {
        ScriptedPlatform platform;
        FakeMainWindow window;
        LoadShippedGlossary(platform, window);
        QSet<int> reached;
        for (int i = 1; i < gItems.size(); ++i)
            for (const QString& ref : RemoveCrossReferences(gItems[i].definition()).refs)
                reached.insert(ItemReachedBy(ref));
        for (int i = 1; i < gItems.size(); ++i)
            QVERIFY2(reached.contains(i),
                     qPrintable(QStringLiteral("no reference leads to") + gItems[i].term()));
    }

    // What an engineer of 2026 looks for, under the term the glossary gives it.
    void holdsTheItemsOfItsEdition_data() {
        QTest::addColumn<QString>("term");
        for (const char* term : {"5G-ADVANCED",
                                 "REDUCED CAPABILITY (REDCAP)",
                                 "DIRECT-TO-DEVICE SATELLITE",
                                 "NON-PUBLIC NETWORK (NPN)",
                                 "GPRS TUNNELLING PROTOCOL (GTP)",
                                 "RAN INTELLIGENT CONTROLLER (RIC)",
                                 "VIRTUALIZED RAN (VRAN)",
                                 "CLOUD-NATIVE NETWORK FUNCTION (CNF)",
                                 "DYNAMIC SPECTRUM SHARING (DSS)",
                                 "INTEGRATED ACCESS AND BACKHAUL (IAB)",
                                 "POLICY CONTROL FUNCTION (PCF)",
                                 "UNIFIED DATA MANAGEMENT (UDM)",
                                 "NETWORK EXPOSURE FUNCTION (NEF)",
                                 "NETWORK API",
                                 "NETWORK DATA ANALYTICS FUNCTION (NWDAF)",
                                 "SUBSCRIPTION CONCEALED IDENTIFIER (SUCI)",
                                 "IMSI CATCHER",
                                 "SECURITY EDGE PROTECTION PROXY (SEPP)",
                                 "UPPER MID-BAND (FR3)",
                                 "INTEGRATED SENSING AND COMMUNICATION (ISAC)",
                                 "MISSION-CRITICAL PUSH-TO-TALK (MCPTT)",
                                 "STIR/SHAKEN",
                                 "SIGNALLING FIREWALL",
                                 "SIM SWAP FRAUD",
                                 "CELL BROADCAST",
                                 "NEXT GENERATION 112 (NG112)",
                                 "NEXT GENERATION 911 (NG911)",
                                 "ADVANCED MOBILE LOCATION (AML)",
                                 "PSTN SWITCH-OFF",
                                 "ENHANCED VOICE SERVICES (EVS)",
                                 "WI-FI 8",
                                 "AUTOMATED FREQUENCY COORDINATION (AFC)",
                                 "PASSPOINT",
                                 "MATTER",
                                 "THREAD",
                                 "50G-PON",
                                 "COHERENT PLUGGABLE",
                                 "400ZR",
                                 "IP OVER DWDM (IPOWDM)",
                                 "PROBABILISTIC CONSTELLATION SHAPING (PCS)",
                                 "HOLLOW-CORE FIBRE",
                                 "CO-PACKAGED OPTICS (CPO)",
                                 "LINEAR-DRIVE OPTICS",
                                 "RDMA OVER CONVERGED ETHERNET (ROCE)",
                                 "ULTRA ETHERNET",
                                 "REMOTE PHY",
                                 "RESOURCE PUBLIC KEY INFRASTRUCTURE (RPKI)",
                                 "DOMAIN NAME SYSTEM SECURITY EXTENSIONS (DNSSEC)",
                                 "POST-QUANTUM CRYPTOGRAPHY (PQC)",
                                 "ZERO TRUST",
                                 "SECURE ACCESS SERVICE EDGE (SASE)",
                                 "ENCRYPTED DNS",
                                 "QUANTUM KEY DISTRIBUTION (QKD)",
                                 "MACSEC",
                                 "NETCONF",
                                 "YANG",
                                 "STREAMING TELEMETRY",
                                 "RECONFIGURABLE INTELLIGENT SURFACE (RIS)",
                                 "AMBIENT IOT",
                                 "NET NEUTRALITY",
                                 "OVER-THE-TOP (OTT)"})
            QTest::newRow(term) << QString::fromLatin1(term);
    }
    void holdsTheItemsOfItsEdition() {
        QFETCH(QString, term);
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        bool found = false;
        for (int i = 1; i < parsed.items.size() && !found; ++i)
            found = TrimSpaces(parsed.items[i].term()) == term;
        QVERIFY2(found, qPrintable(term + QStringLiteral(" is not in the glossary")));
    }

    // The facts an item must state, and the mistakes of earlier editions it must not repeat.
    void itemsStateTheirFacts_data() {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("notAgain");
        QTest::newRow("System X began as a junction tandem") << "SYSTEM X"
                                                             << "tandem junction unit"
                                                             << "trunk tandem";
        QTest::newRow("DAB began in Norway") << "DIGITAL AUDIO BROADCASTING (DAB)"
                                             << "Norway [1995]"
                                             << "first on air in the United Kingdom";
        QTest::newRow("turbo codes near the limit") << "TURBO CODE"
                                                    << "0.5 to 0.7 dB"
                                                    << "about 1 dB";
        QTest::newRow("radio frequency ends at 3000 GHz") << "RADIO FREQUENCY (RF)"
                                                          << "3 kHz to 3000 GHz"
                                                          << "to 300 GHz";
        QTest::newRow("radio ends at 3000 GHz") << "RADIO"
                                                << "3000 GHz"
                                                << "to 300 GHz";
        QTest::newRow("the radio spectrum ends at 3000 GHz") << "RADIO SPECTRUM"
                                                             << "3000 GHz"
                                                             << "300 GHz.";
        QTest::newRow("coherent optics beyond 1 Tbit/s") << "COHERENT OPTICAL TRANSMISSION"
                                                         << "1.2 to 1.6 Tbit/s"
                                                         << "now reach 800G";
        QTest::newRow("QSFP at 800G") << "QUAD SMALL FORM-FACTOR PLUGGABLE (QSFP)"
                                      << "800 Gbit/s"
                                      << "";
        QTest::newRow("SFP forms to 800G") << "SMALL FORM-FACTOR PLUGGABLE (SFP)"
                                           << "800G"
                                           << "";
        QTest::newRow("Sigfox taken over") << "SIGFOX"
                                           << "UnaBiz"
                                           << "";
        QTest::newRow("eSIM for IoT") << "ESIM"
                                      << "SGP.32"
                                      << "";
        QTest::newRow("eSIM-only phones") << "ESIM"
                                          << "eSIM only"
                                          << "";
        QTest::newRow("VoNR and EPS fallback") << "VOICE OVER NEW RADIO (VONR)"
                                               << "EPS fallback"
                                               << "";
        QTest::newRow("RCS Universal Profile") << "RICH COMMUNICATION SERVICES (RCS)"
                                               << "Universal Profile"
                                               << "";
        QTest::newRow("lawful interception handover") << "LAWFUL INTERCEPTION"
                                                      << "HI2"
                                                      << "";
        QTest::newRow("lawful interception, retained data") << "LAWFUL INTERCEPTION"
                                                            << "Retained data"
                                                            << "";
        QTest::newRow("hotspots and Passpoint") << "HOTSPOT"
                                                << "Passpoint"
                                                << "";
        QTest::newRow("open RAN split") << "OPEN RAN (O-RAN)"
                                        << "7.2x"
                                        << "";
        QTest::newRow("open RAN apps") << "OPEN RAN (O-RAN)"
                                       << "rApps"
                                       << "";
        QTest::newRow("slice and service types") << "NETWORK SLICING"
                                                 << "slice/service type"
                                                 << "";
        QTest::newRow("NG112") << "EMERGENCY NUMBER"
                               << "next generation 112"
                               << "";
        QTest::newRow("AML") << "EMERGENCY NUMBER"
                             << "Advanced Mobile Location"
                             << "";
        QTest::newRow("eCall") << "EMERGENCY NUMBER"
                               << "eCall"
                               << "";
        QTest::newRow("ML-KEM") << "POST-QUANTUM CRYPTOGRAPHY (PQC)"
                                << "FIPS 203"
                                << "";
        QTest::newRow("xApps and rApps") << "RAN INTELLIGENT CONTROLLER (RIC)"
                                         << "rApps"
                                         << "";
        QTest::newRow("Wi-Fi 8 is 802.11bn") << "WI-FI 8"
                                             << "802.11bn"
                                             << "";
        QTest::newRow("50G-PON is G.9804") << "50G-PON"
                                           << "G.9804"
                                           << "";
        QTest::newRow("coherent pluggables, 800ZR") << "COHERENT PLUGGABLE"
                                                    << "800ZR"
                                                    << "";
        QTest::newRow("encrypted DNS, DoH and DoT") << "ENCRYPTED DNS"
                                                    << "(DoH)"
                                                    << "";
        QTest::newRow("SUCI against IMSI catchers") << "SUBSCRIPTION CONCEALED IDENTIFIER (SUCI)"
                                                    << "IMSI catchers"
                                                    << "";
        QTest::newRow("NEF and network APIs") << "NETWORK EXPOSURE FUNCTION (NEF)"
                                              << "network APIs"
                                              << "";
        QTest::newRow("cell broadcast warns the public") << "CELL BROADCAST"
                                                         << "public warning"
                                                         << "";
    }
    void itemsStateTheirFacts() {
        QFETCH(QString, term);
        QFETCH(QString, states);
        QFETCH(QString, notAgain);
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        QString definition;
        for (int i = 1; i < parsed.items.size(); ++i)
            if (TrimSpaces(parsed.items[i].term()) == term) definition = parsed.items[i].definition();
        QVERIFY2(!definition.isEmpty(), qPrintable(term + QStringLiteral(" is not in the glossary")));
        QVERIFY2(definition.contains(states), qPrintable(term + QStringLiteral(" does not say ") + states));
        if (!notAgain.isEmpty())
            QVERIFY2(!definition.contains(notAgain),
                     qPrintable(term + QStringLiteral(" still says ") + notAgain));
    }

    // The glossary's terms lead with the expansion, "ACCESS POINT (AP)". A term keeps its
    // acronym first only where no reference could name the expansion, and then typing the
    // acronym into the Acronyms box must still reach the item, not another that mentions it.
    void acronymComesFirstOnlyWhereNeeded_data() {
        QTest::addColumn<QString>("acronym");
        for (const char* acronym : {"ATIS", "CCITT", "CEPT", "CSMA/CA", "CSMA/CD", "ICANN", "IEEE"})
            QTest::newRow(acronym) << QString::fromLatin1(acronym);
    }
    void acronymComesFirstOnlyWhereNeeded() {
        QFETCH(QString, acronym);
        ScriptedPlatform platform;
        FakeMainWindow window;
        LoadShippedGlossary(platform, window);
        int item = 0;
        for (int i = 1; i < gItems.size(); ++i) {
            const QRegularExpressionMatch m = kAcronymFirst.match(TrimSpaces(gItems[i].term()));
            if (!m.hasMatch()) continue;
            QVERIFY2(m.captured(2).size() > kXRefTypingLimit,
                     qPrintable(gItems[i].term() + QStringLiteral(" could lead with its expansion")));
            if (m.captured(1) == acronym) item = i;
        }
        QVERIFY2(item > 0, qPrintable(acronym + QStringLiteral(" is not a term written acronym first")));
        const SortedList& acronyms = Lists().listAcronym;
        ListSearchState typed;
        const int row = FindInList(kAcronymList, typed, acronym, int(acronym.size()), acronyms.count() - 1);
        QCOMPARE(ListPrefix(kAcronymList, int(acronym.size()), row), acronym);
        QVERIFY2(acronyms.itemData(row) == item,
                 qPrintable(acronym + QStringLiteral(" in the Acronyms box leads to") +
                            gItems[acronyms.itemData(row)].term()));
    }

    // One spelling for each word, across terms and definitions: the spelling used, and the
    // forms it replaced.
    void oneSpellingForEachWord_data() {
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("avoided");
        QTest::newRow("time slot") << "\\btime slots?\\b"
                                   << "\\btime-?slots?\\b";
        QTest::newRow("QAM orders") << "\\b16-QAM\\b"
                                    << "\\b\\d+QAM\\b";
        QTest::newRow("PSK orders") << "\\b8-PSK\\b"
                                    << "\\b\\d+A?PSK\\b";
        QTest::newRow("head end") << "\\bhead ends?\\b"
                                  << "\\bhead-?ends?\\b";
        QTest::newRow("macro cell") << "\\bmacro cells?\\b"
                                    << "\\bmacro-?cells?\\b";
        QTest::newRow("voice band") << "\\bvoice band\\b"
                                    << "\\bvoice-?band\\b";
        QTest::newRow("email") << "\\bemail\\b"
                               << "\\be-mail\\b";
        QTest::newRow("non-coherent") << "\\bnon-coherent\\b"
                                      << "\\bnoncoherent\\b";
        QTest::newRow("narrowband") << "\\bnarrowband\\b"
                                    << "\\bnarrow-band\\b";
    }
    void oneSpellingForEachWord() {
        QFETCH(QString, used);
        QFETCH(QString, avoided);
        const QString text = DecodeCp1252(mText);
        const QRegularExpression usedForm(used, QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression avoidedForm(avoided, QRegularExpression::CaseInsensitiveOption);
        QVERIFY(usedForm.isValid() && avoidedForm.isValid());
        QVERIFY2(text.contains(usedForm), qPrintable(used + QStringLiteral(" is not used")));
        const QRegularExpressionMatch m = avoidedForm.match(text);
        QVERIFY2(!m.hasMatch(), qPrintable(QStringLiteral("the glossary also writes ") + m.captured(0)));
    }

    // Names keep their accents: the file is Windows-1252, never UTF-8, and reads back byte for byte.
    void accentedNamesRoundTrip_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Baudot") << QStringLiteral(u"\u00C9mile Baudot");
        QTest::newRow("Ylonen") << QStringLiteral(u"Tatu Yl\u00F6nen");
        QTest::newRow("GSM") << QStringLiteral(u"Groupe Sp\u00E9cial Mobile");
    }
    void accentedNamesRoundTrip() {
        QFETCH(QString, name);
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        bool found = false;
        for (int i = 1; i < parsed.items.size() && !found; ++i)
            found = parsed.items[i].definition().contains(name);
        QVERIFY2(found, qPrintable(name + QStringLiteral(" is not in the glossary")));
        QVERIFY(mText.contains(EncodeCp1252(name)));
        QCOMPARE(EncodeCp1252(DecodeCp1252(mText)), mText);
        // Byte C3 (a capital A with tilde, in no name here) leads every UTF-8 sequence of the
        // accented Latin letters, so it marks a file saved in the wrong encoding.
        QVERIFY2(!mText.contains("\xC3"), "the glossary holds UTF-8");
    }

    void isExactlyWhatTheAlphabetizedSaveWrites() {
        const ParsedGlossary parsed = ParseGlossary(mBytes);
        for (int i = 2; i < parsed.items.size(); ++i)
            QVERIFY2(CollateCompare(TrimSpaces(parsed.items[i - 1].term()),
                                    TrimSpaces(parsed.items[i].term())) < 0,
                     qPrintable(parsed.items[i].term() + QStringLiteral(" is out of order")));
        const QByteArray saved = AlphabetizedGlossary(parsed.items, gDefaultPrefs);
        QCOMPARE(saved.left(saved.indexOf(char(26))), mText);
    }

    void helpFileFitsItsViewer() {
        const QByteArray help = ReadData(QStringLiteral("LEXIHELP.TXT"));
        QVERIFY(!help.isEmpty());
        QVERIFY(help.endsWith("\r\n"));
        const QList<QByteArray> lines = help.left(help.size() - 2).split('\n');
        int pageLines = 0;
        for (int n = 0; n < lines.size(); ++n) {
            QByteArray line = lines[n];
            QVERIFY2(line.endsWith('\r') || n == lines.size() - 1,
                     qPrintable(QStringLiteral("line %1 lacks CR LF").arg(n + 1)));
            if (line.endsWith('\r')) line.chop(1);
            QVERIFY2(line.size() <= 70,
                     qPrintable(QStringLiteral("line %1 has %2 characters").arg(n + 1).arg(line.size())));
            QVERIFY2(!line.contains('\t'), qPrintable(QStringLiteral("line %1 holds a tab").arg(n + 1)));
            pageLines = line.contains('\f') ? 0 : pageLines + 1;
            QVERIFY2(pageLines <= 57,
                     qPrintable(QStringLiteral("page ending at line %1 is too long").arg(n + 1)));
        }
    }

    void creditsFileIsShort() {
        const QByteArray credits = ReadData(QStringLiteral("AUTHCRED.TXT"));
        QVERIFY(!credits.isEmpty());
        QVERIFY(credits.size() < 1000);
    }
};

QTEST_GUILESS_MAIN(TestShippedFiles)
#include "tst_shippedfiles.moc"
