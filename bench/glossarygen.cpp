#include "glossarygen.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace lexibench {

namespace {

// splitmix64: small, fast, and the same numbers on every platform and standard library (the
// distributions of <random> are not).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : mState(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    int below(int n) { return int((static_cast<unsigned __int128>(next()) * unsigned(n)) >> 64); }
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    // An index skewed towards the front of a list of n, so that a few words are common and
    // most are rare: u^1.25, u^1.5 or u^2 for a uniform u, by how strong the skew is (0, 1, 2).
    // Built from products and square roots only, which IEEE arithmetic rounds the same way
    // everywhere (std::pow need not).
    int skewed(int n, int strength) {
        const double u = unit();
        const double f = strength == 0   ? u * std::sqrt(std::sqrt(u))
                         : strength == 1 ? u * std::sqrt(u)
                                         : u * u;
        return std::min(int(double(n) * f), n - 1);
    }
    template <typename T>
    const T& pick(const QVector<T>& v) {
        return v[below(int(v.size()))];
    }

private:
    std::uint64_t mState;
};

// Ordinary words of the trade, most common first.
const char* const kNouns[] = {
    "SIGNAL",      "CHANNEL",    "CARRIER",        "NETWORK",
    "DATA",        "LINK",       "CIRCUIT",        "LINE",
    "CODE",        "FRAME",      "PACKET",         "SERVICE",
    "ACCESS",      "PROTOCOL",   "SWITCH",         "TERMINAL",
    "LAYER",       "RATE",       "CONTROL",        "TIME",
    "FREQUENCY",   "MODULATION", "BAND",           "NOISE",
    "ERROR",       "FILTER",     "ANTENNA",        "WAVE",
    "FIBER",       "CABLE",      "TRANSMISSION",   "RECEIVER",
    "TRANSMITTER", "REPEATER",   "AMPLIFIER",      "MULTIPLEXER",
    "DIVISION",    "BIT",        "BYTE",           "WORD",
    "BLOCK",       "CELL",       "SLOT",           "BURST",
    "MESSAGE",     "HEADER",     "TRAILER",        "ADDRESS",
    "NUMBER",      "PLAN",       "ROUTING",        "TABLE",
    "QUEUE",       "BUFFER",     "DELAY",          "JITTER",
    "LOSS",        "GAIN",       "POWER",          "LEVEL",
    "RATIO",       "MARGIN",     "INTERFACE",      "PORT",
    "NODE",        "HOST",       "SERVER",         "CLIENT",
    "SESSION",     "TRANSPORT",  "GATEWAY",        "ROUTER",
    "BRIDGE",      "HUB",        "MODEM",          "OSCILLATOR",
    "CLOCK",       "TIMING",     "SAMPLING",       "QUANTIZATION",
    "COMPRESSION", "ECHO",       "CANCELLER",      "CROSSTALK",
    "ATTENUATION", "DISPERSION", "REFLECTION",     "IMPEDANCE",
    "GROUND",      "SHIELD",     "CONNECTOR",      "JACK",
    "PLUG",        "PANEL",      "RACK",           "SHELF",
    "CARD",        "MODULE",     "UNIT",           "ELEMENT",
    "FUNCTION",    "ENTITY",     "AGENT",          "MANAGER",
    "OBJECT",      "ATTRIBUTE",  "PARAMETER",      "VALUE",
    "STATE",       "MACHINE",    "ALARM",          "FAULT",
    "TEST",        "MONITOR",    "METER",          "PROBE",
    "ANALYZER",    "TRUNK",      "EXCHANGE",       "OFFICE",
    "LOOP",        "TONE",       "DIAL",           "RING",
    "BUS",         "STAR",       "MESH",           "TOPOLOGY",
    "REDUNDANCY",  "CHECK",      "PARITY",         "SEQUENCE",
    "WINDOW",      "FLOW",       "CONGESTION",     "PRIORITY",
    "QUALITY",     "CLASS",      "PROFILE",        "STANDARD",
    "ENCRYPTION",  "KEY",        "AUTHENTICATION", "SIGNATURE",
    "CERTIFICATE", "TUNNEL",     "PULSE",          "VOICE",
    "VIDEO",       "SPECTRUM",   "ENVELOPE",       "SIDEBAND",
    "DEMODULATOR", "ENCODER",    "DECODER",        "TRANSCEIVER",
    "GUIDE",       "BEAM",       "REGISTER",       "COUNTER",
    "LATCH",       "GATE",       "CHIP",           "WAFER",
    "DIODE",       "LASER",      "GRATING",        "PRISM",
};

const char* const kModifiers[] = {
    "DIGITAL",    "ANALOG",      "OPTICAL",  "VIRTUAL",   "PRIVATE",     "PUBLIC",       "LOCAL",
    "REMOTE",     "MOBILE",      "CELLULAR", "SATELLITE", "RADIO",       "MICROWAVE",    "INFRARED",
    "PRIMARY",    "SECONDARY",   "EXTENDED", "ENHANCED",  "BASIC",       "ADAPTIVE",     "DIFFERENTIAL",
    "INTEGRATED", "DISTRIBUTED", "CENTRAL",  "DIRECT",    "DUAL",        "SINGLE",       "DOUBLE",
    "NARROW",     "BROAD",       "PASSIVE",  "ACTIVE",    "SYNCHRONOUS", "ASYNCHRONOUS", "LOGICAL",
    "PHYSICAL",   "CYCLIC",      "COAXIAL",  "TWISTED",   "WIDE",        "AREA",         "METROPOLITAN",
    "HIGH",       "LOW",         "FAST",     "SLOW",      "AUTOMATIC",   "MANUAL",       "PERMANENT",
    "SWITCHED",   "DEDICATED",   "SHARED",   "OPEN",      "CLOSED",      "NATIONAL",     "INTERNATIONAL",
    "TRUNKED",    "FIXED",       "VARIABLE", "CONSTANT",
};

const char* const kHyphenPrefixes[] = {"PRE", "POST", "SELF", "CROSS", "MULTI", "INTER", "SUB", "NON"};

// A few words with the accented letters of the character set, seldom drawn.
const char16_t* const kForeign[] = {
    u"R\u00C9SEAU",      u"C\u00C2BLE",    u"SYST\u00C8ME",
    u"D\u00C9BIT",       u"\u00C9METTEUR", u"FERNMELDET\u00C4TIGKEIT",
    u"\u00DCBERTRAGUNG", u"LIAISON",       u"CENTRALE",
    u"CORRELAT\u00D6R",
};

// Words of the definitions' sentences.
const char* const kFunctionWords[] = {
    "the",  "a",       "of",      "to",      "in",      "for",   "with",  "by",   "on",    "is",
    "are",  "that",    "which",   "as",      "from",    "or",    "and",   "be",   "can",   "when",
    "each", "between", "within",  "over",    "its",     "their", "one",   "two",  "more",  "than",
    "not",  "only",    "also",    "such",    "any",     "all",   "other", "this", "these", "at",
    "into", "per",     "through", "without", "usually", "often", "where", "may",  "must",  "some",
};

const char* const kVerbs[] = {
    "transmits", "carries", "provides",    "allows",   "defines",    "measures",     "converts",
    "detects",   "reduces", "supports",    "controls", "connects",   "encodes",      "selects",
    "assigns",   "limits",  "routes",      "stores",   "forwards",   "receives",     "combines",
    "separates", "shifts",  "delays",      "corrects", "identifies", "describes",    "indicates",
    "requires",  "uses",    "replaces",    "extends",  "protects",   "synchronizes", "samples",
    "amplifies", "filters", "multiplexes", "signals",  "terminates",
};

const char* const kLongAsides[] = {
    "(see the notes below)",   "(not to be confused with the older usage)", "(rarely used today)",
    "(in most installations)", "(as opposed to a permanent one)",           "(also written in two words)",
    "- in practice -",
};

const char16_t* const kMeasures[] = {
    u"\u00B13 dB", u"10 \u00B5s", u"90\u00B0 phase", u"2\u20134 km",
    u"50 ohm",     u"64 kbit/s",  u"1.544 Mbit/s",   u"\u2013 in practice \u2013",
};

QString Latin(const char* s) { return QString::fromLatin1(s); }

// Pronounceable invented words: one to three open syllables, perhaps a closing consonant,
// and often a learned ending.
QVector<QString> InventWords(int count) {
    static const char* const onsets[] = {"B", "BR", "C",  "D",  "DR", "F", "FL", "G",  "GR", "K",  "L", "M",
                                         "N", "P",  "PL", "PR", "QU", "R", "S",  "ST", "T",  "TR", "V", "Z",
                                         "",  "PH", "CH", "L",  "M",  "N", "R",  "T",  "S",  "D"};
    static const char* const vowels[] = {"A", "E", "I", "O", "U", "A", "E", "I", "O", "AI", "EA", "OU", "IO"};
    static const char* const codas[] = {"", "", "", "N", "R", "L", "S", "X", "M", "NT", "RN", "CK"};
    static const char* const endings[] = {"",     "",      "",     "IC",    "ATOR",  "ANCE",  "ITY",
                                          "ION",  "ER",    "ING",  "AL",    "ANT",   "ENT",   "IUM",
                                          "ISM",  "OID",   "ETTE", "GRAPH", "PHONE", "SCOPE", "TRON",
                                          "PLEX", "MATIC", "STAT", "LITH",  "ODE",   "ARY",   "ONICS"};
    Rng rng(0x4C455849ull);  // the vocabulary is the same for every seed
    QSet<QString> seen;
    QVector<QString> words;
    while (words.size() < count) {
        QString w;
        const int syllables = rng.range(1, 3);
        for (int s = 0; s < syllables; ++s) {
            w += Latin(onsets[rng.below(int(std::size(onsets)))]);
            w += Latin(vowels[rng.below(int(std::size(vowels)))]);
        }
        w += Latin(codas[rng.below(int(std::size(codas)))]);
        w += Latin(endings[rng.below(int(std::size(endings)))]);
        if (w.size() < 4 || w.size() > 13 || seen.contains(w)) continue;
        seen.insert(w);
        words.push_back(w);
    }
    return words;
}

struct Vocabulary {
    QVector<QString> nouns, modifiers, invented, foreign, hyphenPrefixes;
    QVector<QString> functionWords, verbs, longAsides, measures;
};

Vocabulary MakeVocabulary() {
    Vocabulary v;
    for (const char* s : kNouns) v.nouns.push_back(Latin(s));
    for (const char* s : kModifiers) v.modifiers.push_back(Latin(s));
    for (const char* s : kHyphenPrefixes) v.hyphenPrefixes.push_back(Latin(s));
    for (const char16_t* s : kForeign) v.foreign.push_back(QString::fromUtf16(s));
    for (const char* s : kFunctionWords) v.functionWords.push_back(Latin(s));
    for (const char* s : kVerbs) v.verbs.push_back(Latin(s));
    for (const char* s : kLongAsides) v.longAsides.push_back(Latin(s));
    for (const char16_t* s : kMeasures) v.measures.push_back(QString::fromUtf16(s));
    v.invented = InventWords(2400);
    return v;
}

struct Term {
    QStringList words;  // the words of the term, without its acronym
    QString acronym;    // empty when the term has none
    QString text() const { return words.join(u' ') + (acronym.isEmpty() ? QString() : " (" + acronym + ')'); }
};

// One word of a term; the last word of a term is a noun more often than not.
QString TermWord(Rng& rng, const Vocabulary& v, bool head) {
    const double r = rng.unit();
    QString w;
    if (r < 0.01)
        w = rng.pick(v.foreign);
    else if (r < 0.45)
        w = head || rng.chance(0.5) ? v.nouns[rng.skewed(int(v.nouns.size()), 2)]
                                    : v.modifiers[rng.skewed(int(v.modifiers.size()), 1)];
    else
        w = v.invented[rng.skewed(int(v.invented.size()), 0)];
    if (rng.chance(0.03)) w = rng.pick(v.hyphenPrefixes) + u'-' + w;
    return w;
}

// Names of recommendations and interfaces: V.34, X.400, 100BASE-TX.
QString CodeWord(Rng& rng) {
    static const char letters[] = "GHIQTVXY";
    if (rng.chance(0.7))
        return QChar(letters[rng.below(8)]) + QStringLiteral(".") + QString::number(rng.range(1, 999));
    static const char* const media[] = {"T", "TX", "FX", "SX", "LX", "CX", "T4", "KR"};
    return QString::number(rng.range(1, 4) == 1 ? 10 : 100 * rng.range(1, 10)) + QStringLiteral("BASE-") +
           Latin(media[rng.below(8)]);
}

// The initial letters of the words (both parts of a hyphenated word); ASCII letters only.
QString Initials(const QStringList& words, Rng& rng) {
    QString a;
    for (const QString& w : words) {
        for (const QString& part : w.split(u'-', Qt::SkipEmptyParts)) {
            const QChar c = part[0];
            if (c >= u'A' && c <= u'Z') a += c;
        }
    }
    if (words.size() == 1 && !words[0].isEmpty()) {
        // One word: its first letters, sometimes with a digit.
        a.clear();
        const QString& w = words[0];
        const int n = rng.range(2, 4);
        for (int i = 0; i < w.size() && a.size() < n; ++i)
            if (w[i] >= u'A' && w[i] <= u'Z') a += w[i];
        if (rng.chance(0.1)) a += QChar(u'0' + rng.range(1, 9));
    }
    return a.left(8);
}

QVector<Term> MakeTerms(Rng& rng, const Vocabulary& v, int count) {
    static const int wordCounts[] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 5};
    QSet<QString> seen;
    QVector<Term> terms;
    terms.reserve(count);
    while (terms.size() < count) {
        // A term that exists already is drawn again; after a few misses it gets a word more.
        const int drawn = wordCounts[rng.below(int(std::size(wordCounts)))];
        for (int attempt = 0;; ++attempt) {
            Term t;
            const int n = std::min(5, drawn + attempt / 8);
            const bool code = rng.chance(0.02);
            for (int k = 0; k < n; ++k) {
                if (code && k == 0) {
                    t.words.push_back(CodeWord(rng));
                } else {
                    QString w = TermWord(rng, v, k == n - 1);
                    while (t.words.contains(w)) w = TermWord(rng, v, k == n - 1);  // no word twice
                    t.words.push_back(w);
                }
            }
            const QString key = lexi::FoldUpper(t.words.join(u' '));
            if (seen.contains(key)) continue;
            seen.insert(key);
            if (!code && rng.chance(1.0 / 3.0)) {
                t.acronym = Initials(t.words, rng);
                if (t.acronym.size() < 2) t.acronym.clear();
            }
            terms.push_back(std::move(t));
            break;
        }
    }
    return terms;
}

// A lower-case word of a definition's prose.
QString ProseWord(Rng& rng, const Vocabulary& v) {
    const double r = rng.unit();
    if (r < 0.45) return v.functionWords[rng.skewed(int(v.functionWords.size()), 1)];
    if (r < 0.60) return rng.pick(v.verbs);
    if (r < 0.85) return lexi::FoldLower(v.nouns[rng.skewed(int(v.nouns.size()), 1)]);
    if (r < 0.93) return lexi::FoldLower(rng.pick(v.modifiers));
    return lexi::FoldLower(v.invented[rng.skewed(int(v.invented.size()), 0)]);
}

QString Definition(Rng& rng, const Vocabulary& v, const QVector<Term>& terms,
                   const QVector<int>& withAcronym) {
    const bool doubled = rng.chance(0.01);  // a literal brace phrase, written doubled
    const int target = rng.range(15, doubled ? 78 : 80);
    QStringList tokens;
    int sentenceLeft = 0;
    bool startSentence = true;
    while (tokens.size() < target) {
        if (startSentence) {
            sentenceLeft = rng.range(6, 18);
            startSentence = false;
            QString w = ProseWord(rng, v);
            w[0] = w[0].toUpper();
            tokens.push_back(w);
        } else {
            const double r = rng.unit();
            if (r < 0.015 && !withAcronym.isEmpty()) {
                // The acronym of some term of the file, as definitions mention them.
                tokens.push_back(u'(' + terms[rng.pick(withAcronym)].acronym + u')');
            } else if (r < 0.021) {
                tokens.push_back(u'(' + Initials({rng.pick(v.invented), rng.pick(v.nouns)}, rng) + u')');
            } else if (r < 0.025 && tokens.size() + 8 <= target) {
                tokens.append(rng.pick(v.longAsides).split(u' '));
            } else if (r < 0.030) {
                tokens.push_back(u'[' + lexi::FoldLower(rng.pick(v.modifiers)) + u']');
            } else if (r < 0.035 && tokens.size() + 4 <= target) {
                tokens.append(rng.pick(v.measures).split(u' '));
            } else {
                tokens.push_back(ProseWord(rng, v));
            }
        }
        if (--sentenceLeft <= 0 || tokens.size() >= target) {
            tokens.last() += u'.';
            startSentence = true;
        }
    }
    if (doubled) {
        const int at = rng.range(1, int(tokens.size()) - 1);
        tokens.insert(at, rng.chance(0.5) ? QStringLiteral("{{n}}") : QStringLiteral("{{x, y}}"));
    }
    return tokens.join(u' ');
}

// 0 to 4 cross-references to other terms, each the lower-case text (or its first words).
QString CrossReferences(Rng& rng, const QVector<Term>& terms, int self) {
    static const int counts[] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 4};
    const int n = std::min<int>(counts[rng.below(int(std::size(counts)))], int(terms.size()) - 1);
    QVector<int> chosen;
    QString out;
    while (chosen.size() < n) {
        const int t = rng.below(int(terms.size()));
        if (t == self || chosen.contains(t)) continue;
        chosen.push_back(t);
        QStringList words = terms[t].words;
        if (words.size() > 1 && rng.chance(0.25)) words = words.mid(0, rng.range(1, int(words.size()) - 1));
        out += u'{' + lexi::FoldLower(words.join(u' ')) + u'}';
    }
    return out;
}

}  // namespace

QByteArray MakeGlossary(int items, std::uint64_t seed) {
    if (items < 0) items = 0;
    const Vocabulary v = MakeVocabulary();
    Rng rng(seed ^ 0x9E3779B97F4A7C15ull);
    const QVector<Term> terms = MakeTerms(rng, v, items);
    QVector<int> withAcronym;
    for (int i = 0; i < terms.size(); ++i)
        if (!terms[i].acronym.isEmpty()) withAcronym.push_back(i);

    QStringList lines;
    lines.reserve(items);
    for (int i = 0; i < terms.size(); ++i) {
        QString line = terms[i].text() + QStringLiteral(" - ") + Definition(rng, v, terms, withAcronym);
        const QString refs = CrossReferences(rng, terms, i);
        if (!refs.isEmpty()) line += u' ' + refs;
        lines.push_back(line);
    }
    // Not in alphabetical order: a hand-made file need not be.
    for (qsizetype i = lines.size() - 1; i > 0; --i) lines.swapItemsAt(i, rng.below(int(i + 1)));

    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    QByteArray bytes = lexi::EncodeCp1252(text);
    static const char kTrailer[] = {26, 0, 0, 0, 0, 0, 3, 20, char(229)};
    bytes.append(kTrailer, sizeof kTrailer);
    return bytes;
}

}  // namespace lexibench
