#!/usr/bin/python3
"""Reads the accessible tree of the running LEXIVORN through AT-SPI, the interface screen
readers use, and fails when an interactive control that is showing has an empty name.
Exit status: 0 all named, 1 a control without a name or the program not found."""
import sys
import time

import pyatspi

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
    unnamed = []
    for n in nodes:
        if n.getRole() not in INTERACTIVE:
            continue
        if not n.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if not n.name.strip():
            unnamed.append("%s in %s" % (n.getRoleName(), n.parent.name if n.parent else "?"))
    print("%d accessible objects read" % len(nodes))
    for m in sorted(missing):
        print("no control named %r" % m)
    for u in unnamed:
        print("a %s has no name" % u)
    return 1 if missing or unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
