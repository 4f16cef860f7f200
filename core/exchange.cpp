#include "exchange.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "files.h"
#include "gathered.h"
#include "journal.h"
#include "model.h"
#include "search.h"
#include "state.h"
#include "text.h"
#include "xref.h"

namespace lexi {

std::optional<ExportFormat> ExportFormatNamed(QStringView name) {
    const QString n = name.toString().toLower();
    if (n == u"csv") return ExportFormat::Csv;
    if (n == u"tsv") return ExportFormat::Tsv;
    if (n == u"tbx") return ExportFormat::Tbx;
    if (n == u"html") return ExportFormat::Html;
    return std::nullopt;
}

QString ExportFormatSuffix(ExportFormat format) {
    switch (format) {
        case ExportFormat::Csv:
            return QStringLiteral("csv");
        case ExportFormat::Tsv:
            return QStringLiteral("tsv");
        case ExportFormat::Tbx:
            return QStringLiteral("tbx");
        case ExportFormat::Html:
            return QStringLiteral("html");
    }
    return {};
}

ExportHeader HeaderOfGlossary(int index) {
    ExportHeader h;
    if (index < 0 || index >= gGlossaries.size()) return h;
    const GlossaryEntry& e = gGlossaries[index];
    h.title = TrimSpaces(e.title);
    h.credits = TrimSpaces(e.creditsText);
    if (h.credits.isEmpty() && !e.creditsFile.isEmpty())
        h.credits = TrimSpaces(ReadCreditsFile(e.creditsFile).value_or(QString()));
    return h;
}

namespace {

// The item a cross-reference lands on, found as the display's F-keys find it; 0 when the
// glossary has no terms.
int TargetItem(const QString& raw) {
    const int row = CrossReferenceRow(raw);
    return row < 0 ? 0 : Lists().listXRef.itemData(row);
}

}  // namespace

ExchangeItem ExchangeFieldsOf(int item) {
    ExchangeItem out;
    out.term = TrimSpaces(gItems[item].term());
    const SplitDefinition split = SplitStoredDefinition(gItems[item].definition());
    out.definition = TrimSpaces(split.text);
    for (const QStringList* list : {&split.xrefs, &split.beyondFour})
        for (const QString& raw : *list) {
            const QString ref = TrimSpaces(raw);
            if (ref.isEmpty()) continue;
            out.refs << ref;
            out.targets << TargetItem(raw);
        }
    return out;
}

namespace {

// The items in the order of the terms list (the all-terms list holds each item once).
QVector<int> ItemsInListOrder() {
    const SortedList& xref = Lists().listXRef;
    QVector<int> order;
    if (xref.count() == gItems.size() - 1) {
        order.reserve(xref.count());
        for (int r = 0; r < xref.count(); ++r) order << xref.itemData(r);
    } else {
        for (int i = 1; i < gItems.size(); ++i) order << i;
    }
    return order;
}

}  // namespace

QVector<QString> ItemIds() {
    QVector<QString> ids(gItems.size());
    QHash<QString, int> seen;
    for (const int item : ItemsInListOrder()) {
        const QString term = TrimSpaces(gItems[item].term());
        QString id = QStringLiteral("c");
        for (const QChar c : term) {
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
                id += c;
            else
                id += u'_' + QString::number(c.unicode(), 16).toUpper();
        }
        const int n = ++seen[id];
        ids[item] = n == 1 ? id : id + u'.' + QString::number(n);
    }
    return ids;
}

bool IsLanguageTag(QStringView tag) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]{1,8}(-[A-Za-z0-9]{1,8})*$"));
    return re.match(tag).hasMatch();
}

namespace {

// Writes in pieces of about 64 KB, so that an export of any size needs little memory.
class PieceWriter {
public:
    explicit PieceWriter(QIODevice& out) : mOut(out) { mBuffer.reserve(kPiece + 4096); }
    void add(QStringView text) {
        mBuffer += text.toUtf8();
        if (mBuffer.size() >= kPiece) flush();
    }
    void add(const char* text) { add(QString::fromUtf8(text)); }
    bool flush() {
        if (!mOk || mBuffer.isEmpty()) return mOk;
        mOk = mOut.write(mBuffer) == mBuffer.size();
        mBuffer.clear();
        return mOk;
    }
    bool finish() { return flush() && mOk; }

private:
    static constexpr qsizetype kPiece = 64 * 1024;
    QIODevice& mOut;
    QByteArray mBuffer;
    bool mOk = true;
};

// A control character (other than the tab) cannot stand in XML 1.0; one that a data file
// holds becomes a space.
QString WithoutControls(QString s, bool keepTab) {
    for (QChar& c : s)
        if (c.unicode() < 0x20 && !(keepTab && c == u'\t')) c = u' ';
    return s;
}

QString EscapeMarkup(const QString& s) {
    QString out;
    out.reserve(s.size() + 16);
    for (const QChar c : WithoutControls(s, true)) {
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\'':
                out += QStringLiteral("&#39;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Items cannot hold a line break (each is one line of the data file), and the term editor
// lets no tab into an item; a tab that a data file holds all the same is written as a space,
// as the editor's rules turn it on the way back in: a glossary list of translation tools has no
// quoting (a field is the text up to the next tab), and spreadsheets drop a tab from a field.
QString WithoutTabs(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return out;
}

// RFC 4180: a field holding a comma or a quote is quoted, its quotes doubled.
QString CsvField(const QString& s) {
    QString q = WithoutTabs(s);
    if (!q.contains(u',') && !q.contains(u'"')) return q;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

bool WriteDelimited(ExportFormat format, QIODevice& out) {
    PieceWriter w(out);
    const bool csv = format == ExportFormat::Csv;
    const QString sep = csv ? QStringLiteral(",") : QStringLiteral("\t");
    const QString end = QStringLiteral("\r\n");
    auto field = [csv](const QString& s) { return csv ? CsvField(s) : WithoutTabs(s); };
    if (csv) w.add(u"\uFEFF");
    w.add(QStringLiteral("Term") + sep + QStringLiteral("Definition") + sep + QStringLiteral("See also") +
          end);
    for (const int item : ItemsInListOrder()) {
        const ExchangeItem x = ExchangeFieldsOf(item);
        w.add(field(x.term) + sep + field(x.definition) + sep + field(x.refs.join(QStringLiteral("; "))) +
              end);
    }
    return w.finish();
}

// The acronyms of each item's term, in the order the term holds them.
QVector<QStringList> TermAcronymsByItem() {
    QVector<QStringList> out(gItems.size());
    for (int k = 1; k < gTermAcronyms.size(); ++k) {
        const int item = gTermAcronyms[k].item;
        if (item > 0 && item < out.size()) out[item] << TrimSpaces(gTermAcronyms[k].text.toString());
    }
    return out;
}

bool WriteTbx(const ExportHeader& header, QIODevice& out) {
    PieceWriter w(out);
    const QString lang = EscapeMarkup(header.language);
    const QVector<QString> ids = ItemIds();
    const QVector<QStringList> acronyms = TermAcronymsByItem();
    w.add(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<tbx type=\"TBX-Basic\" style=\"dca\" xml:lang=\"") +
          lang +
          QStringLiteral("\" xmlns=\"urn:iso:std:iso:30042:ed-2\">\n"
                         "  <tbxHeader>\n"
                         "    <fileDesc>\n"
                         "      <titleStmt>\n"
                         "        <title>") +
          EscapeMarkup(header.title) +
          QStringLiteral("</title>\n"
                         "      </titleStmt>\n"
                         "      <sourceDesc>\n"
                         "        <p>") +
          EscapeMarkup(header.credits.isEmpty() ? header.title : header.credits) +
          QStringLiteral("</p>\n"
                         "      </sourceDesc>\n"
                         "    </fileDesc>\n"
                         "  </tbxHeader>\n"
                         "  <text>\n"
                         "    <body>\n"));
    for (const int item : ItemsInListOrder()) {
        const ExchangeItem x = ExchangeFieldsOf(item);
        QString e = QStringLiteral("      <conceptEntry id=\"") + ids[item] + QStringLiteral("\">\n");
        for (int k = 0; k < x.refs.size(); ++k) {
            const int t = x.targets[k];
            if (t <= 0 || t >= ids.size()) continue;
            e += QStringLiteral("        <ref type=\"crossReference\" target=\"") + ids[t] +
                 QStringLiteral("\">") + EscapeMarkup(x.refs[k]) + QStringLiteral("</ref>\n");
        }
        e += QStringLiteral("        <langSec xml:lang=\"") + lang + QStringLiteral("\">\n");
        if (!x.definition.isEmpty())
            e += QStringLiteral("          <descrip type=\"definition\">") + EscapeMarkup(x.definition) +
                 QStringLiteral("</descrip>\n");
        auto termSec = [&e](const QString& term, const char* type) {
            e += QStringLiteral("          <termSec>\n            <term>") + EscapeMarkup(term) +
                 QStringLiteral("</term>\n            <termNote type=\"termType\">") + QLatin1String(type) +
                 QStringLiteral("</termNote>\n          </termSec>\n");
        };
        termSec(x.term, "fullForm");
        for (const QString& a : acronyms[item]) termSec(a, "acronym");
        e += QStringLiteral("        </langSec>\n      </conceptEntry>\n");
        w.add(e);
    }
    w.add(QStringLiteral("    </body>\n  </text>\n</tbx>\n"));
    return w.finish();
}

// The page's styles and script. The script reads the items from the page itself, so no
// glossary text is ever put inside it.
const char* const kPageStyle = R"(
:root{color-scheme:light}
body{font:16px/1.45 Georgia,"Liberation Serif",serif;margin:0 auto;max-width:52em;padding:0 1em 3em;color:#111;background:#fff}
header{position:sticky;top:0;background:#fff;border-bottom:1px solid #999;padding:.5em 0;z-index:1}
h1{font-size:1.5em;margin:.3em 0}
.credits{margin:.2em 0;color:#333}
.letters{display:flex;flex-wrap:wrap;gap:.15em;margin:.4em 0}
.letters a{display:inline-block;min-width:1.6em;text-align:center;padding:.1em .2em;border:1px solid #999;border-radius:3px;text-decoration:none;color:#003a8c}
.letters a:focus,.letters a:hover{background:#003a8c;color:#fff}
.search{margin:.4em 0}
#q{font:inherit;width:20em;max-width:70%;padding:.2em .4em}
#n{margin-left:.6em;color:#333}
a{color:#003a8c}
a:focus{outline:2px solid #c60;outline-offset:1px}
.letter{font-size:1.2em;margin:1.2em 0 .3em;border-bottom:1px solid #ccc}
.e{margin:.7em 0;content-visibility:auto;contain-intrinsic-size:auto 5em}
.e:target{background:#fff4cc}
.t{font-weight:bold;margin:0}
.d{margin:.1em 0 0 1.5em}
.see{margin:.1em 0 0 1.5em;font-style:italic}
#acronyms{content-visibility:auto;contain-intrinsic-size:auto 50em}
#results{position:fixed;left:0;right:0;bottom:0;overflow:auto;background:#fff;padding:0 max(1em,calc(50% - 26em));z-index:2}
#acronyms ul{padding-left:1.2em}
#more{font:inherit;margin:.5em 0}
[hidden]{display:none!important}
@media print{
header{position:static;border:0}
.letters,.search,#results{display:none}
#acronyms{content-visibility:visible}
.e{content-visibility:visible;break-inside:avoid}
.e:target{background:none}
a{color:#000;text-decoration:none}
#acronyms{break-before:page}
}
)";

// While a search is typed the matching items are shown as copies in a panel of their own over
// the list, a hundred at a time (a button shows more): hiding and showing thousands of items
// one by one makes the browser lay out the whole page again at every keystroke, while the
// panel leaves the list as it was laid out.
const char* const kPageScript = R"(
(function(){
var q=document.getElementById('q'),n=document.getElementById('n'),main=document.getElementById('items');
var results=document.getElementById('results'),found=document.getElementById('found'),more=document.getElementById('more');
var entries=main.getElementsByClassName('e'),total=entries.length;
var keys=null,matches=[],listed=0,timer=0,LIMIT=100;
function fold(s){return s.normalize('NFD').replace(/[\u0300-\u036f]/g,'').toLowerCase();}
function words(s){return fold(s).split(/[^\p{L}\p{N}]+/u).filter(function(w){return w.length>0;});}
function index(){
  if(keys)return;
  keys=new Array(total);
  for(var i=0;i<total;i++)keys[i]=' '+words(entries[i].textContent).join(' ');
}
function list(){
  var f=document.createDocumentFragment(),end=Math.min(matches.length,listed+LIMIT);
  for(;listed<end;listed++){
    var c=entries[matches[listed]].cloneNode(true);
    c.setAttribute('data-for',c.id);c.removeAttribute('id');f.appendChild(c);
  }
  found.appendChild(f);
  more.hidden=listed>=matches.length;
}
function filter(){
  if(timer)clearTimeout(timer);
  timer=0;index();
  var ws=words(q.value);
  found.textContent='';listed=0;matches=[];results.scrollTop=0;
  if(!ws.length){results.hidden=true;n.textContent='';return;}
  for(var i=0;i<total;i++){
    var k=keys[i],m=true;
    for(var j=0;j<ws.length&&m;j++)m=k.indexOf(' '+ws[j])>=0;
    if(m)matches.push(i);
  }
  results.style.top=document.querySelector('header').getBoundingClientRect().bottom+'px';
  results.hidden=false;list();
  n.textContent=matches.length+' of '+total+' items';
}
q.addEventListener('input',function(){if(timer)clearTimeout(timer);timer=setTimeout(filter,40);});
q.addEventListener('keydown',function(ev){
  if(ev.key==='Escape'){q.value='';filter();}
  else if(ev.key==='Enter'){filter();var a=results.querySelector('a');if(a)a.focus();}
});
more.addEventListener('click',list);
document.addEventListener('keydown',function(ev){
  if(ev.key==='/'&&document.activeElement!==q){ev.preventDefault();q.focus();q.select();}
});
document.addEventListener('click',function(ev){
  var a=ev.target.closest&&ev.target.closest('a[href^="#"]');
  if(a&&results.contains(a)){q.value='';filter();}
});
window.lexiFilter=function(text){q.value=text;filter();return n.textContent;};
if('requestIdleCallback' in window)requestIdleCallback(index,{timeout:3000});
})();
)";

// The letter an item is filed under in the letter bar: the term's first character in capitals
// when it is a letter, "#" otherwise.
QString LetterOf(const QString& term) {
    const QString f = FoldUpper(term.left(1));
    return !f.isEmpty() && f[0].isLetter() ? f : QStringLiteral("#");
}

QString LetterId(const QString& letter) {
    if (letter == u"#") return QStringLiteral("L-other");
    const QChar c = letter[0];
    return QStringLiteral("L-") +
           (c >= u'A' && c <= u'Z' ? QString(c) : u'_' + QString::number(c.unicode(), 16).toUpper());
}

bool WriteHtml(const ExportHeader& header, QIODevice& out) {
    PieceWriter w(out);
    const QVector<int> order = ItemsInListOrder();
    const QVector<QString> ids = ItemIds();
    // The letter bar, in the order of the list: the first item of each letter gets the
    // letter's heading (a letter met again later, as digits and signs are, gets none).
    QStringList letters;
    QVector<QString> headingBefore(gItems.size());
    for (const int item : order) {
        const QString l = LetterOf(TrimSpaces(gItems[item].term()));
        if (letters.contains(l)) continue;
        letters << l;
        headingBefore[item] = l;
    }
    const QString title = EscapeMarkup(header.title);
    w.add(QStringLiteral("<!DOCTYPE html>\n<html lang=\"") + EscapeMarkup(header.language) +
          QStringLiteral("\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                         "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n<title>") +
          title + QStringLiteral("</title>\n<style>") + QString::fromUtf8(kPageStyle) +
          QStringLiteral("</style>\n</head>\n<body>\n<header>\n<h1>") + title + QStringLiteral("</h1>\n"));
    if (!header.credits.isEmpty())
        w.add(QStringLiteral("<p class=\"credits\">") + EscapeMarkup(header.credits) +
              QStringLiteral("</p>\n"));
    w.add(QStringLiteral("<nav class=\"letters\" aria-label=\"Letters\">"));
    for (const QString& l : letters)
        w.add(QStringLiteral("<a href=\"#") + LetterId(l) + QStringLiteral("\">") + l +
              QStringLiteral("</a>"));
    w.add(QStringLiteral(
        "<a href=\"#acronyms\">Acronyms</a></nav>\n"
        "<p class=\"search\"><label for=\"q\">Search:</label> <input id=\"q\" type=\"search\" "
        "autocomplete=\"off\" spellcheck=\"false\" aria-controls=\"results\" "
        "title=\"Words that begin with what you type; / comes here, Esc empties it\">"
        "<span id=\"n\" role=\"status\" aria-live=\"polite\"></span></p>\n"
        "</header>\n<div id=\"results\" hidden role=\"region\" aria-label=\"Search results\">"
        "<div id=\"found\"></div><button id=\"more\" type=\"button\" hidden>Show more</button></div>\n"
        "<main id=\"items\">\n"));
    for (const int item : order) {
        if (const QString& l = headingBefore[item]; !l.isEmpty())
            w.add(QStringLiteral("<h2 class=\"letter\" id=\"") + LetterId(l) + QStringLiteral("\">") + l +
                  QStringLiteral("</h2>\n"));
        const ExchangeItem x = ExchangeFieldsOf(item);
        const QString shown =
            TrimSpaces(UndoubleBraces(RemoveCrossReferences(gItems[item].definition()).text));
        QString e = QStringLiteral("<div class=\"e\" id=\"") + ids[item] +
                    QStringLiteral("\"><p class=\"t\">") + EscapeMarkup(x.term) +
                    QStringLiteral("</p><p class=\"d\">") + EscapeMarkup(shown) + QStringLiteral("</p>");
        if (!x.refs.isEmpty()) {
            e += QStringLiteral("<p class=\"see\">See also: ");
            for (int k = 0; k < x.refs.size(); ++k) {
                if (k) e += QStringLiteral("; ");
                const int t = x.targets[k];
                if (t > 0 && t < ids.size())
                    e += QStringLiteral("<a href=\"#") + ids[t] + QStringLiteral("\">") +
                         EscapeMarkup(x.refs[k]) + QStringLiteral("</a>");
                else
                    e += EscapeMarkup(x.refs[k]);
            }
            e += QStringLiteral("</p>");
        }
        e += QStringLiteral("</div>\n");
        w.add(e);
    }
    w.add(QStringLiteral("</main>\n<section id=\"acronyms\">\n<h2>Acronyms</h2>\n<ul>\n"));
    // Every acronym the terms list or the acronym list shows, in their order.
    struct Acronym {
        QString text;
        int item;
    };
    QVector<Acronym> acronyms;
    const int b0 = gPrefs[0][0];
    if (b0 & 1)
        for (int k = 1; k < gTermAcronyms.size(); ++k)
            acronyms.push_back({TrimSpaces(gTermAcronyms[k].text.toString()), gTermAcronyms[k].item});
    if (b0 & 4)
        for (int k = 1; k < gDefAcronyms.size(); ++k)
            acronyms.push_back({TrimSpaces(gDefAcronyms[k].text.toString()), gDefAcronyms[k].item});
    std::stable_sort(acronyms.begin(), acronyms.end(),
                     [](const Acronym& a, const Acronym& b) { return CollateCompare(a.text, b.text) < 0; });
    for (const Acronym& a : acronyms) {
        if (a.item <= 0 || a.item >= ids.size()) continue;
        w.add(QStringLiteral("<li><a href=\"#") + ids[a.item] + QStringLiteral("\">") + EscapeMarkup(a.text) +
              QStringLiteral("</a> ") + EscapeMarkup(TrimSpaces(gItems[a.item].term())) +
              QStringLiteral("</li>\n"));
    }
    w.add(QStringLiteral("</ul>\n</section>\n<script>") + QString::fromUtf8(kPageScript) +
          QStringLiteral("</script>\n</body>\n</html>\n"));
    return w.finish();
}

}  // namespace

bool WriteExport(ExportFormat format, const ExportHeader& header, QIODevice& out) {
    switch (format) {
        case ExportFormat::Csv:
        case ExportFormat::Tsv:
            return WriteDelimited(format, out);
        case ExportFormat::Tbx:
            return WriteTbx(header, out);
        case ExportFormat::Html:
            return WriteHtml(header, out);
    }
    return false;
}

namespace {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

}  // namespace

QString ExportRefusal(const QString& path, const QString& dataFilePath) {
    const QString refusal = OutsideWriteRefusal(path);
    if (!refusal.isEmpty()) return refusal;
    const QString shown = QFileInfo(path).absoluteFilePath();
    const QString own = QStringLiteral("File ") + shown +
                        QStringLiteral(" is one of the program's own files; an export never replaces it.");
    const std::optional<FileId> target = IdOf(path);
    if (target && target == IdOf(dataFilePath)) return own;
    // The folder of the output, compared as a file too, so that another spelling of the
    // program directory (a link, "..") is still recognized.
    const QFileInfo info(path);
    if (gAppDir.isEmpty() || IdOf(info.absolutePath()) != IdOf(gAppDir)) return {};
    const QString name = info.fileName().toUpper();
    if (name.endsWith(QStringLiteral(".INI"))) return own;
    QStringList names{gDefaultHelpFile, gDefaultCreditsFile};
    for (const GlossaryEntry& e : gGlossaries) {
        names << e.dataFile << e.backupFile << e.iniFile << e.helpFile << e.creditsFile;
        if (!e.dataFile.isEmpty()) names << JournalFileName(e.dataFile);
    }
    for (const QString& n : names)
        if (!n.isEmpty() && n.toUpper() == name) return own;
    return {};
}

QString ExportToFile(ExportFormat format, const ExportHeader& header, const QString& path,
                     const QString& dataFilePath) {
    const QString refusal = ExportRefusal(path, dataFilePath);
    if (!refusal.isEmpty()) return refusal;
    const bool written =
        WriteOutsideFileWith(path, [&](QIODevice& out) { return WriteExport(format, header, out); });
    if (!written)
        return QStringLiteral("File ") + QFileInfo(path).absoluteFilePath() +
               QStringLiteral(" could not be written (the disk may be full). Nothing was changed.");
    return {};
}

}  // namespace lexi
