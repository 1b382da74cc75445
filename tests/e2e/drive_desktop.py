#!/usr/bin/python3
"""Drives the running torvane-desktop through the accessibility bus, as a user would.

Usage: drive_desktop.py PID STEP...

PID is the program's process id (its accessible application is found by it). Each STEP is run in
order and reported as "ok STEP" on stdout; the first one that fails prints "FAILED STEP: reason"
and the accessible tree of the program on stderr, and the script exits with status 1.

Steps:
  dashboard            wait until the dashboard's title "Torvane" is shown
  open-projects        press the project selector button ("Select Projects")
  tick:TEXT            tick the project check box whose label contains TEXT (the project's name)
  done                 press "Done" and wait until the project dialog is gone
  search:TEXT          put TEXT into the instance search entry ("Search instances…")
  row:NAME             wait until the instance tree shows a row for the instance NAME
  no-row:NAME          wait until the instance tree shows no row for NAME
  menu:NAME            right-click the row NAME and wait for the instance context menu
  choose:LABEL         activate the menu entry LABEL
  tab:LABEL            select the tab LABEL of a tabbed dialog
  fill:NAME=TEXT       put TEXT into the text field whose accessible name is NAME
  press:LABEL          press the shown button LABEL
  text:TEXT            wait until a label reading TEXT is shown (TEXT* : one that begins so)
  gone:TEXT            wait until no label reading TEXT is shown (a dialog with that title closed)
  shot:FILE            write the program's window, once its picture holds still, to FILE (PNG)

Every wait is a bounded poll on a condition; nothing waits a fixed time to let things happen.
The bound is generous: on a loaded machine every step that runs the CLI (the program's start-up,
a listing, the doctor's checks) may take many times as long as on an idle one. It is 180 s per
wait, or DRIVE_DESKTOP_STEP_LIMIT_S seconds when that is set (a benchmark that slows the program on
purpose).
"""

import os
import sys
import time

import pyatspi

POLL_LIMIT_S = float(os.environ.get("DRIVE_DESKTOP_STEP_LIMIT_S", "180"))
POLL_PAUSE_S = 0.1


class StepFailure(Exception):
    pass


def poll(condition, what, limit=POLL_LIMIT_S):
    """Returns the first true value of condition(), or fails the step after `limit` seconds."""
    deadline = time.monotonic() + limit
    while True:
        try:
            value = condition()
        except Exception:  # the accessible tree changes under us while the UI re-renders
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailure("timed out waiting for " + what)
        time.sleep(POLL_PAUSE_S)


def walk(node, depth=0, limit=40):
    """Every accessible below node (node included), depth first; dead children are skipped."""
    if node is None or depth > limit:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def showing(node):
    try:
        states = node.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def attributes(node):
    try:
        pairs = node.getAttributes() or []
    except Exception:
        return {}
    return dict(pair.split(":", 1) for pair in pairs if ":" in pair)


class Desktop:
    def __init__(self, pid):
        self.pid = pid

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in walk(desktop, limit=1):
            try:
                if app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def find(self, predicate):
        app = self.application()
        if app is None:
            return None
        for node in walk(app):
            if predicate(node) and showing(node):
                return node
        return None

    def dump(self, out):
        app = self.application()
        if app is None:
            out.write("(the program has no accessible application)\n")
            return
        for node in walk(app):
            depth = 0
            parent = node
            while parent is not None and parent != app and depth < 40:
                try:
                    parent = parent.parent
                except Exception:
                    break
                depth += 1
            mark = "" if showing(node) else " (hidden)"
            out.write("%s%s %r%s %s\n" % ("  " * depth, role(node), name(node), mark,
                                          attributes(node).get("placeholder-text", "")))


def press(node):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("click", "press", "activate", "toggle"):
            action.doAction(index)
            return
    action.doAction(0)


def is_button(node, label):
    return role(node) in ("push button", "toggle button") and name(node) == label


def instance_tree(desktop):
    return desktop.find(lambda n: role(n) in ("tree table", "tree"))


def tree_cells(desktop):
    tree = instance_tree(desktop)
    if tree is None:
        return []
    return [n for n in walk(tree) if role(n) == "table cell" and showing(n)]


def cell_named(desktop, text):
    for cell in tree_cells(desktop):
        if name(cell) == text or name(cell).startswith(text + "\n"):
            return cell
    return None


def step_dashboard(desktop, _):
    poll(lambda: desktop.find(lambda n: role(n) == "label" and name(n) == "Torvane"),
         'the dashboard title "Torvane"')


def step_open_projects(desktop, _):
    button = poll(lambda: desktop.find(lambda n: is_button(n, "Select Projects")),
                  'the project selector button "Select Projects"')
    press(button)
    poll(lambda: desktop.find(lambda n: is_button(n, "Done")), 'the project dialog\'s "Done"')


def check_box_for(desktop, text):
    return desktop.find(lambda n: role(n) == "check box" and text in name(n))


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def step_tick(desktop, text):
    box = poll(lambda: check_box_for(desktop, text), "a project check box for " + text)
    if not checked(box):
        press(box)
    poll(lambda: checked(check_box_for(desktop, text)), "the check box for %s to be ticked" % text)


def step_done(desktop, _):
    press(poll(lambda: desktop.find(lambda n: is_button(n, "Done")), '"Done"'))
    poll(lambda: desktop.find(lambda n: is_button(n, "Done")) is None or None,
         "the project dialog to close")


def search_entry(desktop):
    return desktop.find(lambda n: role(n) == "text" and
                        attributes(n).get("placeholder-text") == "Search instances…")


def step_search(desktop, text):
    entry = poll(lambda: search_entry(desktop), 'the search entry "Search instances…"')
    entry.queryEditableText().setTextContents(text)
    poll(lambda: search_entry(desktop).queryText().getText(0, -1) == text,
         "the search entry to hold " + text)


def step_row(desktop, instance):
    poll(lambda: cell_named(desktop, instance), "a tree row for " + instance)


def step_no_row(desktop, instance):
    poll(lambda: instance_tree(desktop) is not None and cell_named(desktop, instance) is None,
         "the tree to drop the row for " + instance)


def step_menu(desktop, instance):
    cell = poll(lambda: cell_named(desktop, instance), "a tree row for " + instance)
    extents = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = extents.x + min(extents.width // 2, 40)
    y = extents.y + extents.height // 2
    pyatspi.Registry.generateMouseEvent(x, y, "b3c")
    poll(lambda: desktop.find(lambda n: role(n) == "menu item"),
         "the instance context menu after a right click at (%d, %d)" % (x, y))


def is_menu_entry(node, label):
    """A menu item named label, or one whose own row holds a label with that text."""
    if role(node) != "menu item":
        return False
    return name(node) == label or any(role(n) == "label" and name(n) == label for n in walk(node))


def step_choose(desktop, label):
    item = poll(lambda: desktop.find(lambda n: is_menu_entry(n, label)),
                'the menu entry "%s"' % label)
    press(item)
    poll(lambda: desktop.find(lambda n: role(n) == "menu item") is None or None,
         "the menu to close")


def page_tab(desktop, label):
    return desktop.find(lambda n: role(n) == "page tab" and
                        (name(n) == label or
                         any(role(c) == "label" and name(c) == label for c in walk(n))))


def step_tab(desktop, label):
    tab = poll(lambda: page_tab(desktop, label), 'the tab "%s"' % label)
    tab.parent.querySelection().selectChild(tab.getIndexInParent())
    poll(lambda: page_tab(desktop, label).getState().contains(pyatspi.STATE_SELECTED),
         'the tab "%s" to be selected' % label)


def step_fill(desktop, argument):
    field, _, text = argument.partition("=")
    entry = poll(lambda: desktop.find(lambda n: role(n) == "text" and name(n) == field),
                 'the text field "%s"' % field)
    entry.queryEditableText().setTextContents(text)
    poll(lambda: desktop.find(lambda n: role(n) == "text" and name(n) == field)
         .queryText().getText(0, -1) == text, 'the field "%s" to hold %s' % (field, text))


def step_press(desktop, label):
    button = poll(lambda: desktop.find(lambda n: is_button(n, label) and
                                       n.getState().contains(pyatspi.STATE_SENSITIVE)),
                  'the button "%s"' % label)
    press(button)


def reads(node, text):
    if text.endswith("*") and len(text) > 1:
        return name(node).startswith(text[:-1])
    return name(node) == text


def step_text(desktop, text):
    poll(lambda: desktop.find(lambda n: role(n) == "label" and reads(n, text)),
         'a label reading "%s"' % text)


def step_gone(desktop, text):
    poll(lambda: desktop.find(lambda n: role(n) == "label" and reads(n, text)) is None or None,
         'no label reading "%s"' % text)


SHOT_TRIES = 20


def window_picture(desktop):
    import gi
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk
    frame = desktop.find(lambda n: role(n) == "frame")
    if frame is None:
        return None
    box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    root = Gdk.get_default_root_window()
    return Gdk.pixbuf_get_from_window(root, box.x, box.y, box.width, box.height)


def step_shot(desktop, path):
    """Takes pictures until two in a row are the same, so that a frame still being drawn is not
    the one kept; a picture that never holds still (a blinking cursor) is kept as it last was."""
    previous = None
    picture = None
    for _ in range(SHOT_TRIES):
        picture = poll(lambda: window_picture(desktop), "the program's window on the display")
        if previous is not None and picture.get_pixels() == previous.get_pixels():
            break
        previous = picture
        time.sleep(POLL_PAUSE_S)
    picture.savev(path, "png", [], [])


STEPS = {
    "dashboard": step_dashboard,
    "open-projects": step_open_projects,
    "tick": step_tick,
    "done": step_done,
    "search": step_search,
    "row": step_row,
    "no-row": step_no_row,
    "menu": step_menu,
    "choose": step_choose,
    "tab": step_tab,
    "fill": step_fill,
    "press": step_press,
    "text": step_text,
    "gone": step_gone,
    "shot": step_shot,
}


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    desktop = Desktop(int(argv[1]))
    try:
        poll(desktop.application, "the program on the accessibility bus")
    except StepFailure as failure:
        print("FAILED start: %s" % failure, flush=True)
        return 1
    print("ok start", flush=True)
    for step in argv[2:]:
        kind, _, argument = step.partition(":")
        try:
            if kind not in STEPS:
                raise StepFailure("unknown step")
            STEPS[kind](desktop, argument)
        except StepFailure as failure:
            print("FAILED %s: %s" % (step, failure), flush=True)
            sys.stderr.write("The accessible tree of the program:\n")
            desktop.dump(sys.stderr)
            return 1
        print("ok " + step, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
