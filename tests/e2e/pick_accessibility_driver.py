#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A pick from the screen as a screen reader user makes it: with the swatch frame focused and its
# menu opened from the keyboard (by test_pick_x11.sh), finds the item "Pick from screen" in the
# menu that shows, presses it through its action, prints "pressed", and waits to hear the swatch
# frame's new name, which carries the picked colour's code. Prints "ok: ..." or "FAIL: ..." lines.
#
# Usage: pick_accessibility_driver.py EXPECTED-CODE
import sys

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402

from atspi_support import wait_for  # noqa: E402

failures = 0
shown_menus = []
heard_names = []


def report(what, condition):
    global failures
    if not condition:
        failures += 1
    print(f"{'ok' if condition else 'FAIL'}: {what}", flush=True)
    return condition


def on_showing(event):
    if event.detail1 == 1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
        shown_menus.append(event.source)


def on_name(event):
    if event.source is not None and event.source.name.startswith("Colour swatch"):
        heard_names.append(event.source.name)


def main():
    expected = sys.argv[1]
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    print("listening", flush=True)
    menu = wait_for(lambda: next((m for m in shown_menus if m.getState().contains(pyatspi.STATE_SHOWING)), None))
    if not report("the swatch's menu is heard opening", menu is not None):
        return 1
    items = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    item = next((i for i in items if i is not None and i.name == "Pick from screen"), None)
    if not report("the swatch's menu offers \"Pick from screen\"", item is not None):
        return 1
    report("\"Pick from screen\" is a menu item", item.getRole() == pyatspi.ROLE_MENU_ITEM)
    actions = item.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if not report("\"Pick from screen\" has the action Press", "Press" in names):
        return 1
    actions.doAction(names.index("Press"))
    report("pressing it closes the menu", wait_for(lambda: not menu.getState().contains(pyatspi.STATE_SHOWING)))
    print("pressed", flush=True)
    heard = wait_for(lambda: any(expected in name for name in heard_names))
    report(f"the swatch frame's new name carries the picked code {expected} (heard: {heard_names})", heard)
    return 1 if failures else 0


sys.exit(main())
