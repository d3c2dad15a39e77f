"""What an assistive technology finds of Forkopen, asked through Debian's
AT-SPI client (pyatspi) on the session's accessibility bus.  One scenario
per run: python3 atspi_check.py SCENARIO WINDOW-ID.  Keys go in with
xdotool, as a person types them; every wait is for a state, bounded."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 10

events = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, predicate):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        pump()
        try:
            value = predicate()
        except Exception:  # an object that went away while asked
            value = None
        if value:
            return value
        time.sleep(0.02)
    fail("no " + what + " within %d s" % TIMEOUT)


def application():
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Forkopen":
                return app
    return wait_for("application named Forkopen", find)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def window(app, role, name=None):
    def find():
        for w in children(app):
            if w.getRoleName() == role and (name is None or w.name == name):
                return w
    return wait_for("%s %r" % (role, name), find)


def describe(node):
    return (node.getRoleName(), node.name)


def expect(what, got, want):
    if got != want:
        fail("%s: got %r, wanted %r" % (what, got, want))


def expect_states(node, present, absent=()):
    s = states(node)
    missing = set(present) - s
    extra = set(absent) & s
    if missing or extra:
        fail("%s %r: states %s; lacks %s, should not have %s" % (node.getRoleName(), node.name,
                                                               sorted(s), sorted(missing), sorted(extra)))


def keys(window_id, *names):
    subprocess.run(["xdotool", "windowfocus", window_id], check=True)
    subprocess.run(["xdotool", "key", "--delay", "10", *names], check=True)


def listen(*kinds):
    def record(event):
        if event.type.startswith("object:state-changed:focused") and event.detail1 != 1:
            return
        try:
            events.append((event.type, event.source.getRoleName(), event.source.name))
        except Exception:
            events.append((event.type, None, None))
    for kind in kinds:
        pyatspi.Registry.registerEventListener(record, kind)


def focused_names():
    return [name for kind, _, name in events if kind.startswith("object:state-changed:focused")]


def button_menu(window_id):
    """The button menu: the frame and its buttons; the focus followed by
    events as the arrows move it; then a press from outside."""
    listen("object:state-changed:focused", "window:activate")
    app = application()
    frame = window(app, "frame", "forkopen -- LETTER.DOC")
    expect_states(frame, {"active", "enabled", "showing", "visible"})
    buttons = [c for c in children(frame) if c.getRoleName() == "push button"]
    expect("the buttons", [b.name for b in buttons], ["NOTEPAD", "WRITE"])
    expect_states(buttons[0], {"focused", "focusable", "enabled", "sensitive", "showing"})
    expect_states(buttons[1], {"focusable", "enabled", "showing"}, {"focused"})
    action = buttons[1].queryAction()
    expect("the action", (action.nActions, action.getName(0)), (1, "press"))
    x, y, w, h = buttons[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    fx, fy, fw, fh = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if not (w > 0 and h > 0 and fx <= x and x + w <= fx + fw and fy <= y and y + h <= fy + fh):
        fail("button extents %r outside the frame's %r" % ((x, y, w, h), (fx, fy, fw, fh)))

    pump()
    del events[:]
    keys(window_id, "Down", "Down", "Up")
    wait_for("three focus events", lambda: len(focused_names()) >= 3)
    expect("focus events", focused_names()[:3], ["WRITE", "NOTEPAD", "WRITE"])
    expect_states(buttons[1], {"focused"})
    expect_states(buttons[0], set(), {"focused"})

    # The press starts the program as a click does; the test checks that
    # it was started with the file.
    if not action.doAction(0):
        fail("the press was refused")


def open_system_menu(app, window_id):
    keys(window_id, "alt+space")
    return window(app, "popup menu")


def system_menu(window_id):
    """The system menu as a popup menu with its items, the display options
    as check items whether checked or not, and the lit item as the focus;
    then an item clicked from outside, chosen as Enter chooses it."""
    listen("object:state-changed:focused")
    app = application()
    menu = open_system_menu(app, window_id)
    items = children(menu)
    shown = [(i.getRoleName(), i.name) for i in items if i.getRoleName() != "separator"]
    expect("the menu's items", shown, [
        ("menu item", "Restore"), ("menu item", "Move"), ("menu item", "Size"), ("menu item", "Minimize"),
        ("menu item", "Maximize"), ("menu item", "Close"), ("menu item", "Switch To..."),
        ("check menu item", "Display Path"), ("check menu item", "Display Suffix"),
        ("menu item", "Associate..."), ("menu item", "About Forkopen..."), ("menu item", "Help")])
    named = {i.name: i for i in items}
    expect_states(named["Display Path"], {"checkable", "checked", "enabled"})
    expect_states(named["Display Suffix"], {"checkable", "enabled"}, {"checked"})
    expect_states(named["Restore"], set(), {"enabled", "checkable"})
    expect_states(named["Help"], {"enabled"}, {"checkable", "checked"})
    expect_states(items[0], {"selected", "focused"})
    for name, key in (("Display Suffix", "d"), ("About Forkopen...", "b")):
        action = named[name].queryAction()
        expect(name + "'s action", (action.nActions, action.getName(0), action.getKeyBinding(0)),
               (1, "click", key))
    wait_for("the lit item's focus", lambda: focused_names())
    del events[:]
    keys(window_id, "Down")
    wait_for("a focus event", lambda: focused_names())
    expect("focus after Down", focused_names()[0], "Move")

    # A greyed item cannot be chosen, and the menu stays.
    if named["Restore"].queryAction().doAction(0):
        fail("the greyed Restore was clicked")
    # Display Suffix clicked: the menu gone and its check mark set, as
    # Enter on it would do.
    if not named["Display Suffix"].queryAction().doAction(0):
        fail("Display Suffix refused the click")
    wait_for("the menu to go", lambda: not [w for w in children(app) if w.getRoleName() == "popup menu"])
    menu = open_system_menu(app, window_id)
    named = {i.name: i for i in children(menu)}
    expect_states(named["Display Suffix"], {"checkable", "checked"})
    keys(window_id, "Escape")
    wait_for("the menu to go", lambda: not [w for w in children(app) if w.getRoleName() == "popup menu"])


def associate(window_id):
    """The Associate dialog, its labels naming its fields, then the message
    box a refused Add puts up, as an alert."""
    app = application()
    dialog = window(app, "dialog", "Associate")
    expect_states(dialog, {"active", "modal", "showing"})
    parts = children(dialog)
    fields = [p for p in parts if p.getRoleName() == "text"]
    expect("the fields' names", [f.name for f in fields],
           ["Enter suffix (e.g. DOC):", "Enter up to 16 applications (e.g. notepad.exe):"])
    wait_for("the focus on a part of the dialog", lambda: [p for p in parts if "focused" in states(p)])
    lists = [p for p in parts if p.getRoleName() == "list"]
    # With associations to list, the dialog starts on the list.
    expect("the focused part", [describe(p) for p in parts if "focused" in states(p)], [describe(lists[0])])
    expect_states(fields[0], {"editable", "single line", "focusable"})
    relation = [r for r in fields[0].getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if not relation or relation[0].getTarget(0).getRoleName() != "label":
        fail("the suffix field is not labelled by its label")
    expect("the list's name", [l.name for l in lists], ["Then select: Add, Delete, or Change."])
    rows = children(lists[0])
    expect("the list's rows", [r.getRoleName() for r in rows], ["list item"])
    if "DOC" not in rows[0].name:
        fail("the list's row %r" % rows[0].name)
    buttons = [p for p in parts if p.getRoleName() == "push button"]
    expect("the buttons", [b.name for b in buttons], ["Add", "Change", "Delete", "Browse...", "OK"])
    expect("Add's key", buttons[0].queryAction().getKeyBinding(0), "<Alt>a")

    expect_states(rows[0], {"selectable", "selected"})

    # The focus set from outside; typed text reaches the field's Text.
    if not fields[0].queryComponent().grabFocus():
        fail("the field refused the focus")
    wait_for("the focus on the suffix field", lambda: "focused" in states(fields[0]))
    field = fields[0].queryText()
    keys(window_id, "End", "x", "equal")
    wait_for("the typed text", lambda: field.getText(0, -1).endswith("x="))
    expect("the caret", field.caretOffset, field.characterCount)

    # A refused Add: WIN.INI cannot hold a key with "=".
    if not buttons[0].queryAction().doAction(0):
        fail("Add refused the press")
    alert = window(app, "alert", "Error")
    expect_states(alert, {"active", "modal", "showing"})
    labels = [p for p in children(alert) if p.getRoleName() == "label"]
    if not labels or not labels[0].name:
        fail("the message box has no text")
    ok = [p for p in children(alert) if p.getRoleName() == "push button"]
    expect("the box's button", [b.name for b in ok], ["OK"])
    expect_states(ok[0], {"focused"})
    expect_states(dialog, set(), {"active", "enabled"})
    print(labels[0].name)


def help_window(window_id):
    """The help window's lines as text, its scroll bar with its value."""
    app = application()
    frame = window(app, "frame", "forkopen -- Help")
    parts = children(frame)
    texts = [p for p in parts if p.getRoleName() == "text"]
    bars = [p for p in parts if p.getRoleName() == "scroll bar"]
    if not texts or not bars:
        fail("the help window has %r" % [describe(p) for p in parts])
    text = texts[0].queryText()
    first = wait_for("the help text", lambda: text.getText(0, -1))
    value = bars[0].queryValue()
    expect("the scroll bar at the top", value.currentValue, 0.0)
    if value.maximumValue <= 0:
        fail("the scroll bar's maximum %r" % value.maximumValue)
    keys(window_id, "Next")
    wait_for("the scroll", lambda: value.currentValue > 0)
    wait_for("other lines", lambda: text.getText(0, -1) != first)
    print(first.splitlines()[0])


SCENARIOS = {"button-menu": button_menu, "system-menu": system_menu, "associate": associate,
             "help": help_window}

if __name__ == "__main__":
    SCENARIOS[sys.argv[1]](sys.argv[2])
