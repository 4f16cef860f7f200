#!/usr/bin/python3
"""Reads the accessible tree of the running LEXIVORN through AT-SPI, the interface screen
readers use, and fails when an interactive control that is showing has an empty name: first
the main window, then the Preferences window, opened by its menu item's action as a screen
reader's user would open it. The terms list must read as a list of its rows, with the selected
row reported and a bookmarked row said to be so.
Exit status: 0 all named, 1 a control without a name, a window not found or the program not
found."""
import sys
import time

import pyatspi
from gi.repository import Atspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_MENU,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
}
# Names the main window must show, as a reader hears them.
EXPECTED = {"Terminology search", "Acronym search", "Terms", "Quit"}


def find_app(name, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def unnamed_controls(nodes):
    unnamed = []
    for n in nodes:
        if n.getRole() not in INTERACTIVE:
            continue
        if not n.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if not n.name.strip():
            unnamed.append("%s in %s" % (n.getRoleName(), n.parent.name if n.parent else "?"))
    return unnamed


def press(node):
    """Runs the node's first action. A menu item that opens a modal window answers only when
    the window closes: the call is left to time out, and the program goes on serving readers
    from the window's own event loop."""
    Atspi.set_timeout(1000, -1)
    try:
        node.queryAction().doAction(0)
    except Exception:
        pass
    Atspi.set_timeout(-1, -1)


def wait_for_window(app, title, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.name.strip() == title:
                return w
        time.sleep(0.2)
    return None


def check_preferences(app, nodes, seconds):
    """Opens the Preferences window through its menu item; the problems found, or none."""
    items = [n for n in nodes if n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == "Preferences..."]
    if not items:
        return ["no menu item named 'Preferences...'"]
    press(items[0])
    window = wait_for_window(app, "PREFERENCES", seconds)
    if window is None:
        return ["the Preferences window never appeared"]
    end = time.monotonic() + seconds
    while True:
        prefs = list(walk(window))
        names = {n.name for n in prefs}
        if "Process" in names or time.monotonic() > end:
            break
        time.sleep(0.2)
    problems = ["no control named %r in the Preferences window" % m
                for m in sorted({"Process", "Withdraw", "Save the bookmarks"} - names)]
    problems += ["a %s has no name" % u for u in unnamed_controls(prefs)]
    print("%d accessible objects read in the Preferences window" % len(prefs))
    withdraw = [n for n in prefs if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Withdraw"]
    if withdraw:
        press(withdraw[0])
    return problems


def check_terms_list(nodes, seconds):
    """Reads the terms list as a screen reader does: a list of rows, the selected one among
    them, and the displayed term's row said to be bookmarked once the term is marked; the
    problems found, or none."""
    lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_LIST and n.name == "Terms"]
    if not lists:
        return ["no list named 'Terms'"]
    terms = lists[0]
    try:
        table = terms.queryTable()
    except NotImplementedError:
        return ["the terms list has no table interface"]
    if table.nRows < 1 or terms.childCount != table.nRows:
        return ["the terms list reads %d rows and %d children" % (table.nRows, terms.childCount)]
    selected = list(table.getSelectedRows())
    if len(selected) != 1:
        return ["the terms list reports %d selected rows" % len(selected)]
    row = table.getAccessibleAt(selected[0], 0)
    if row is None or row.getRole() != pyatspi.ROLE_LIST_ITEM or not row.name.strip():
        return ["the selected row of the terms list does not read as a named list item"]
    if not row.getState().contains(pyatspi.STATE_SELECTED):
        return ["the selected row %r is not said to be selected" % row.name]
    if row.description:
        return ["the row %r is said to be %r before any bookmark" % (row.name, row.description)]
    # The displayed term is the selected row's; its Mark button bookmarks it.
    marks = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.startswith("Mark ")]
    if not marks:
        return ["no button named 'Mark ...'"]
    press(marks[0])
    end = time.monotonic() + seconds
    while True:
        row = table.getAccessibleAt(selected[0], 0)
        if (row is not None and row.description == "bookmarked") or time.monotonic() > end:
            break
        time.sleep(0.2)
    if row is None or row.description != "bookmarked":
        return ["the marked row %r is not said to be bookmarked" % (row.name if row else "?")]
    print("the terms list reads %d rows; the selected one, %r, is bookmarked" % (table.nRows, row.name.strip()))
    return []


def main():
    app = find_app(sys.argv[1], float(sys.argv[2]))
    if app is None:
        print("the program's accessible application %r never appeared" % sys.argv[1])
        return 1
    # The window is filled once the glossary is loaded: wait for its controls.
    end = time.monotonic() + float(sys.argv[2])
    while True:
        nodes = list(walk(app))
        names = {n.name for n in nodes}
        if EXPECTED <= names or time.monotonic() > end:
            break
        time.sleep(0.2)
    missing = EXPECTED - names
    unnamed = unnamed_controls(nodes)
    print("%d accessible objects read" % len(nodes))
    for m in sorted(missing):
        print("no control named %r" % m)
    for u in unnamed:
        print("a %s has no name" % u)
    problems = check_terms_list(nodes, float(sys.argv[2]))
    problems += check_preferences(app, nodes, float(sys.argv[2]))
    for p in problems:
        print(p)
    return 1 if missing or unnamed or problems else 0


if __name__ == "__main__":
    sys.exit(main())
