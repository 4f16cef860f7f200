// Installing the main window: a window, or a test's fake, becomes every part of the main window
// it implements and no other, and a window installed before leaves no part behind.

#include <QtTest>
#include <array>
#include <functional>

#include "core/ports.h"
#include "support/fakemainwindow.h"

using namespace lexi;
using namespace lexitest;

namespace {

// Each data row installs a complete fake first and then the window named in the row, so anything
// left over from the first one would show. The check walks a table that pairs every part bit with
// an accessor, and compares addresses: the row's window where its bit is set, null elsewhere.
// MenuAndHost supplies the case of one object that plays exactly two parts.
class MenuAndHost : public FakeGlossaryMenu, public FakeGlossaryHost {};

enum Part { Lists = 1, Terms = 2, Loading = 4, Menu = 8, Preferences = 16, Host = 32 };
constexpr int kEveryPart = Lists | Terms | Loading | Menu | Preferences | Host;

struct Installed {
    Part part;
    const char* name;
    // Casting to const void* yields the address of the complete object, not of one base, so parts
    // of a single window compare equal; a null part stays null.
    std::function<const void*()> object;  // the object installed as the part, or null
};

const std::array<Installed, 6> kParts{{
    {Lists, "lists layout", [] { return dynamic_cast<const void*>(listsLayout()); }},
    {Terms, "term selection", [] { return dynamic_cast<const void*>(termSelection()); }},
    {Loading, "loading view", [] { return dynamic_cast<const void*>(loadingView()); }},
    {Menu, "glossary menu", [] { return dynamic_cast<const void*>(glossaryMenu()); }},
    {Preferences, "preferences view", [] { return dynamic_cast<const void*>(preferencesView()); }},
    {Host, "glossary host", [] { return dynamic_cast<const void*>(glossaryHost()); }},
}};

}  // namespace

class TestPorts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void installsThePartsAWindowPlays_data();
    void installsThePartsAWindowPlays();
    // Runs after every data row, so the next one starts with no window installed.
    void cleanup() { SetMainWindow(nullptr); }
};

void TestPorts::installsThePartsAWindowPlays_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("parts");
    QTest::newRow("whole window") << "whole" << kEveryPart;
    QTest::newRow("term selection only") << "terms" << int(Terms);
    QTest::newRow("lists layout only") << "lists" << int(Lists);
    QTest::newRow("two parts") << "menu+host" << (Menu | Host);
    QTest::newRow("no window") << "none" << 0;
}

void TestPorts::installsThePartsAWindowPlays() {
    QFETCH(QString, window);
    QFETCH(int, parts);
    FakeMainWindow before;
    FakeMainWindow whole;
    FakeTermSelection terms;
    FakeListsLayout lists;
    MenuAndHost menuAndHost;
    SetMainWindow(&before);
    const void* installed = nullptr;
    if (window == "whole") {
        SetMainWindow(&whole);
        installed = &whole;
    } else if (window == "terms") {
        SetMainWindow(&terms);
        installed = &terms;
    } else if (window == "lists") {
        SetMainWindow(&lists);
        installed = &lists;
    } else if (window == "menu+host") {
        SetMainWindow(&menuAndHost);
        installed = &menuAndHost;
    } else {
        SetMainWindow(nullptr);
    }
    // For "menu+host" parts is 8 + 32 = 40: 40 & 8 expects &menuAndHost, while 40 & 1 is 0 and
    // expects null. The first mismatch ends the row and prints the part's name.
    for (const Installed& p : kParts)
        QVERIFY2(p.object() == ((parts & p.part) ? installed : nullptr), p.name);
}

QTEST_GUILESS_MAIN(TestPorts)
#include "tst_ports.moc"
