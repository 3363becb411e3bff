#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the running program through the accessibility bus, as a screen reader would: finds the
# application "tavrin", opens the drop-down menu through the button's press action, chooses items
# of the open menu and reads the windows back. Prints one "ok: ..." or "FAIL: ..." line a check
# for test_accessibility.sh; exits non-zero when a check failed or the program could not be found.
#
# Run with the system's python3 (python3-pyatspi), on the session bus the program uses.
import sys

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

from atspi_support import wait_for  # noqa: E402

ENGLISH_ITEMS = ["Black", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "White",
                 "English", "Finnish", "Help"]
FINNISH_ITEMS = ["Musta", "Punainen", "Vihre\u00e4", "Sininen", "Syaani", "Purppura", "Keltainen",
                 "Valkoinen", "Englanniksi", "Suomeksi", "Ohje"]
ITEM_ROLES = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM}

failures = 0


def ok(what):
    print(f"ok: {what}", flush=True)


def fail(what):
    global failures
    failures += 1
    print(f"FAIL: {what}", flush=True)


def check(what, condition, detail=""):
    if condition:
        ok(what)
    else:
        fail(f"{what}{': ' + detail if detail else ''}")
    return condition


def fatal(what):
    fail(what)
    print("the remaining checks cannot run", flush=True)
    sys.exit(1)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def find(root, predicate):
    """The first object below root (depth first) for which predicate holds, or None."""
    for child in children(root):
        if child is None:
            continue
        if predicate(child):
            return child
        found = find(child, predicate)
        if found is not None:
            return found
    return None


def named(role, name):
    return lambda acc: acc.getRole() == role and acc.name == name


def has_state(accessible, state):
    return accessible.getState().contains(state)


def action_names(accessible):
    try:
        actions = accessible.queryAction()
    except NotImplementedError:
        return []
    return [actions.getName(i) for i in range(actions.nActions)]


def do_action(accessible, name):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            return actions.doAction(i)
    raise LookupError(f"no action {name!r} on {accessible.name!r}")


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


# ---------------------------------------------------------------------------------------------
# The open menu: a pop-up menu is no child of the application; it announces itself by becoming
# showing, as it does to a screen reader.

shown_menus = []


def on_showing(event):
    if event.detail1 == 1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
        shown_menus.append(event.source)


def open_menu(button, what):
    """Presses the button through its action; returns the menu that opens. Without a menu the
    remaining checks cannot run, so the run ends there."""
    shown_menus.clear()
    try:
        pressed = do_action(button, "Press")
    except (GLib.Error, LookupError) as error:
        fatal(f"{what}: the button's press action failed: {error}")
    # The call has returned while the menu is (about to be) open: the press does not wait for
    # the menu to close.
    check(f"{what}: the press action is accepted", pressed)
    menu = wait_for(lambda: next((m for m in shown_menus if has_state(m, pyatspi.STATE_SHOWING)), None))
    if menu is None:
        fatal(f"{what}: the pop-up menu opens")
    ok(f"{what}: the pop-up menu opens")
    check(f"{what}: the button is drawn pressed while its menu is open",
          has_state(button, pyatspi.STATE_PRESSED))
    return menu


def menu_items(menu):
    return [item for item in children(menu) if item.getRole() in ITEM_ROLES]


def checked_items(menu):
    """The captions of the menu's items that a screen reader is told are checked, read at once."""
    return [item.name for item in menu_items(menu) if has_state(item, pyatspi.STATE_CHECKED)]


def choose(menu, caption, what):
    """Presses the menu item with this caption; passes when the menu then closes."""
    item = next((i for i in menu_items(menu) if i.name == caption), None)
    if not check(f"{what}: the menu offers \"{caption}\"", item is not None):
        return False
    check(f"{what}: \"{caption}\" has the action Press", "Press" in action_names(item))
    do_action(item, "Press")
    closed = wait_for(lambda: not has_state(menu, pyatspi.STATE_SHOWING))
    check(f"{what}: choosing \"{caption}\" closes the menu", closed)
    return True


def main():
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in children(desktop) if a is not None and a.name == "tavrin"), None))
    if app is None:
        names = [a.name for a in children(desktop) if a is not None]
        fatal(f"the application \"tavrin\" is on the accessibility bus (found {names})")
    ok("the application \"tavrin\" is on the accessibility bus")
    # Read every name and state afresh: they change with the language and the menu.
    app.set_cache_mask(Atspi.Cache.NONE)

    # --- The windows -------------------------------------------------------------------------
    main_window = wait_for(lambda: next((w for w in children(app) if w.name == "Tavrin"), None))
    if main_window is None:
        fatal(f"a window named \"Tavrin\" (the application has {[w.name for w in children(app)]})")
    check("the main window is a frame", main_window.getRole() == pyatspi.ROLE_FRAME,
          f"role {main_window.getRoleName()!r}")
    check("the main window is showing", has_state(main_window, pyatspi.STATE_SHOWING))
    help_window = next((w for w in children(app) if w.name == "Tavrin Help"), None)
    if help_window is None:
        fatal("a window named \"Tavrin Help\"")
    check("the help window is a frame", help_window.getRole() == pyatspi.ROLE_FRAME,
          f"role {help_window.getRoleName()!r}")
    check("the help window is hidden at first", not has_state(help_window, pyatspi.STATE_SHOWING))

    # --- The drop-down button ----------------------------------------------------------------
    button = find(main_window, named(pyatspi.ROLE_PUSH_BUTTON, "Menu"))
    if button is None:
        fatal("the main window has a push button named \"Menu\"")
    ok("the main window has a push button named \"Menu\"")
    check("the button takes no keyboard focus", not has_state(button, pyatspi.STATE_FOCUSABLE))
    actions = action_names(button)
    check("the button offers Press and ShowMenu", "Press" in actions and "ShowMenu" in actions,
          f"actions {actions}")
    check("the button has a description", "help" in button.description.lower(),
          f"description {button.description!r}")

    code_box = find(main_window, named(pyatspi.ROLE_TEXT, "HTML code"))
    red_slider = find(main_window, named(pyatspi.ROLE_SLIDER, "Red"))
    if code_box is None or red_slider is None:
        fatal("the main window has the code box \"HTML code\" and the slider \"Red\"")
    check("the code box holds the start-up colour", text_of(code_box) == "#808080", text_of(code_box))

    # test_accessibility.sh has moved the focus from Close to the swatch frame with the Right key.
    swatch = wait_for(lambda: find(main_window, lambda acc: has_state(acc, pyatspi.STATE_FOCUSED)))
    if swatch is None:
        fatal("an object of the main window has the focus")
    check("the focused swatch frame says the colour", swatch.name == "Colour swatch, #808080",
          f"name {swatch.name!r}, role {swatch.getRoleName()!r}")

    # --- A preset through the menu -----------------------------------------------------------
    menu = open_menu(button, "English menu")
    captions = [item.name for item in menu_items(menu)]
    check("the menu lists the presets, the languages and Help", captions == ENGLISH_ITEMS, f"items {captions}")
    separators = [c for c in children(menu) if c.getRole() == pyatspi.ROLE_SEPARATOR]
    check("the menu has its two separators", len(separators) == 2, f"{len(separators)} separators")
    choose(menu, "Red", "English menu")
    code = wait_for(lambda: text_of(code_box) == "#FF0000" and "#FF0000")
    check("Red sets the code box to #FF0000", code, f"the code box holds {text_of(code_box)!r}")
    check("Red moves the red slider to 255", red_slider.queryValue().currentValue == 255,
          f"value {red_slider.queryValue().currentValue}")
    check("the swatch frame follows the colour", wait_for(lambda: swatch.name == "Colour swatch, #FF0000"),
          f"name {swatch.name!r}")
    check("the swatch frame keeps the focus", has_state(swatch, pyatspi.STATE_FOCUSED))
    check("the button is raised again once the menu has closed",
          wait_for(lambda: not has_state(button, pyatspi.STATE_PRESSED)))

    # --- The language switch through the menu ------------------------------------------------
    menu = open_menu(button, "language switch")
    choose(menu, "Finnish", "language switch")
    check("the button is now named \"Valikko\"", wait_for(lambda: button.name == "Valikko"),
          f"name {button.name!r}")
    check("the red label reads \"Punainen:\"",
          find(main_window, named(pyatspi.ROLE_LABEL, "Punainen:")) is not None)
    check("the code box is named \"HTML-koodi\"", code_box.name == "HTML-koodi", f"name {code_box.name!r}")
    check("the colour is unchanged by the switch", text_of(code_box) == "#FF0000", text_of(code_box))
    check("the swatch frame is named in Finnish",
          wait_for(lambda: swatch.name == "V\u00e4rin\u00e4yte, #FF0000"), f"name {swatch.name!r}")

    # --- Help through the Finnish menu -------------------------------------------------------
    menu = open_menu(button, "Finnish menu")
    captions = [item.name for item in menu_items(menu)]
    check("the menu items are in Finnish", captions == FINNISH_ITEMS, f"items {captions}")
    marked = checked_items(menu)
    check("as the menu opens, only \"Suomeksi\" is checked", marked == ["Suomeksi"], f"checked {marked}")
    choose(menu, "Ohje", "Finnish menu")
    check("Ohje shows the help window", wait_for(lambda: has_state(help_window, pyatspi.STATE_SHOWING)))
    menu = open_menu(button, "menu with help shown")
    marked = checked_items(menu)
    check("as the menu opens, \"Suomeksi\" and \"Ohje\" are checked", marked == ["Suomeksi", "Ohje"],
          f"checked {marked}")
    choose(menu, "Ohje", "menu with help shown")
    check("Ohje hides the help window", wait_for(lambda: not has_state(help_window, pyatspi.STATE_SHOWING)))
    menu = open_menu(button, "menu with help hidden")
    marked = checked_items(menu)
    check("as the menu opens again, only \"Suomeksi\" is checked", marked == ["Suomeksi"], f"checked {marked}")
    choose(menu, "Ohje", "menu with help hidden")
    check("Ohje shows the help window again", wait_for(lambda: has_state(help_window, pyatspi.STATE_SHOWING)))
    memo = find(help_window, lambda acc: acc.getRole() == pyatspi.ROLE_TEXT)
    check("the help text is named in Finnish", memo is not None and memo.name == "Ohjeteksti",
          f"name {memo.name if memo else None!r}")
    icon = find(help_window, lambda acc: acc.getRole() == pyatspi.ROLE_IMAGE)
    if check("the help window shows an image", icon is not None):
        check("the image is named \"Tavrin\"", icon.name == "Tavrin", f"name {icon.name!r}")
        check("the image is described by its tooltip \"Tavrin\"", icon.description == "Tavrin",
              f"description {icon.description!r}")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
