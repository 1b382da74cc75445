#!/usr/bin/python3
"""Drives the running torvane-desktop through the accessibility bus, as a user would.

Usage: drive_desktop.py PID STEP...

PID is the program's process id (its accessible application is found by it). Each STEP is run in
order and reported as "ok STEP" on stdout; the first one that fails prints "FAILED STEP: reason"
and the accessible tree of the program on stderr, and the script exits with status 1.

Steps:
  size:WxH             make the program's window W by H pixels (with xdotool), and wait until it is
  dashboard            wait until the dashboard's title "Torvane" is shown
  open-projects        press the project selector button ("Select Projects")
  tick:TEXT            tick the project check box whose label contains TEXT (the project's name)
  done                 press "Done" and wait until the project dialog is gone
  search:TEXT          put TEXT into the instance search entry ("Search instances…")
  row:NAME             wait until the instance tree shows a row for the instance NAME
  no-row:NAME          wait until the instance tree shows no row for NAME
  menu:NAME            right-click the row NAME and wait for the instance context menu
  open:NAME            click the row NAME, which opens its overview tab, and wait for the tab
  choose:LABEL         activate the menu entry LABEL
  tab:LABEL            select the tab LABEL of a tabbed dialog
  fill:NAME=TEXT       put TEXT into the text field whose accessible name is NAME (one without a
                       name: whose placeholder is NAME)
  filled:NAME          wait until the text field NAME (as for fill) holds some text
  press:LABEL          press the shown button LABEL
  enabled:LABEL        wait until the shown button LABEL can be pressed
  disabled:LABEL       wait until the shown button LABEL can not be pressed
  text:TEXT            wait until a label or button reading TEXT is shown (TEXT* : one that
                       begins so)
  gone:TEXT            wait until no label reading TEXT is shown (a dialog with that title closed)
  dialog:TITLE         wait until the dialog TITLE is open on top (dialog: any dialog)
  no-dialog            wait until no dialog is open
  key:NAME             press the key NAME (an X key name, e.g. Escape) in the program's window;
                       key:NAME*N presses it N times
  chord:MOD+NAME       press the key NAME while holding the modifier key MOD (e.g. Control_L+l)
  cell:TEXT            wait until a list row reading TEXT is shown (in any list)
  click:TEXT           click the shown list row reading TEXT (in any list) with the pointer
  keys-in:TEXT         wait until the keyboard focus is on the list that shows the row TEXT, that
                       row selected
  sweep:NAME=X0,Y0,X1,Y1
                       press the pointer at (X0, Y0) of the widget whose accessible name is NAME,
                       move it to (X1, Y1) and release it there (a selection by dragging)
  prompt               wait until the shown terminal ends with a shell's prompt ($ or #)
  type:TEXT            give the shown terminal the keyboard focus, then type TEXT and Return
  terminal:TEXT        wait until a line of the shown terminal begins with TEXT
  drag:NAME=TARGET     drag the row NAME with the pointer onto the list that shows the row TARGET,
                       until a row NAME is shown in another list too (the drop was taken)
  progress             wait until a row reads a percentage between 1% and 99%
  shot:FILE            write the program's window, once its picture holds still, to FILE (PNG)
  readable:SCHEME      check the window as drawn, once its texts are: its page is the SCHEME's (light or dark, never
                       black), and every shown text of the topmost layer (the open dialog, else
                       the window) reads at 4.5:1 or more against what is drawn around it (a
                       button, which may show only an icon, at 3:1)
  reading:TEXT         wait until what a screen reader was last told has the keyboard focus reads
                       TEXT (TEXT* : begins so) and is on screen: showing, and inside the window
                       and every scrolled view around it; reading:* : reads anything;
                       reading:!TEXT : is something in the open dialog that does not read TEXT
  announced:KIND:TEXT  wait until a screen reader was told of TEXT (TEXT* : begins so) coming on
                       screen as a KIND (notification: polite, alert: assertive), and only once
  language:CODE        read the texts of the following steps in the language CODE, through the
                       program's own compiled catalogue (the steps are written in English)

Every wait is a bounded poll on a condition; nothing waits a fixed time to let things happen.
The bound is generous: on a loaded machine every step that runs the CLI (the program's start-up,
a listing, the doctor's checks) may take many times as long as on an idle one. It is 180 s per
wait, or DRIVE_DESKTOP_STEP_LIMIT_S seconds when that is set (a benchmark that slows the program on
purpose).
"""

import gettext
import os
import re
import subprocess
import sys
import time

import pyatspi

POLL_LIMIT_S = float(os.environ.get("DRIVE_DESKTOP_STEP_LIMIT_S", "180"))
POLL_PAUSE_S = 0.1


class StepFailure(Exception):
    pass


class Words:
    """The program's texts in the language the steps are read in (English until a language:
    step names another)."""

    def __init__(self):
        self.catalogue = gettext.NullTranslations()

    def choose(self, pid, code):
        program = os.readlink("/proc/%d/exe" % pid)
        locale_dir = os.path.join(os.path.dirname(program), "data", "locale")
        try:
            self.catalogue = gettext.translation("torvane", locale_dir, languages=[code])
        except OSError:
            if code != "en":
                raise StepFailure("the program has no catalogue for " + code)
            self.catalogue = gettext.NullTranslations()

    def __call__(self, text):
        if not text:
            return text
        if text.endswith("*") and len(text) > 1:
            return self.catalogue.gettext(text[:-1]) + "*"
        return self.catalogue.gettext(text)


t = Words()


def pump_events():
    """Hands the events that came over the accessibility bus to their listeners."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def poll(condition, what, limit=POLL_LIMIT_S):
    """Returns the first true value of condition(), or fails the step after `limit` seconds."""
    deadline = time.monotonic() + limit
    while True:
        pump_events()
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


def trees(desktop):
    application = desktop.application()
    return [n for n in walk(application) if role(n) in ("tree table", "tree", "table")] if application else []


def cells_of(tree):
    return [n for n in walk(tree) if role(n) == "table cell" and showing(n)]


def is_row(cell, text):
    """A cell that reads text, or text over a second line."""
    return name(cell) == text or name(cell).startswith(text + "\n")


def tree_showing(desktop, text):
    for tree in trees(desktop):
        if any(is_row(cell, text) for cell in cells_of(tree)):
            return tree
    return None


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def pointer(*arguments):
    subprocess.run(["xdotool"] + [str(a) for a in arguments], check=True)


def drag_once(source, target):
    """Presses on the source row, moves past the drag threshold in small steps, as a hand would,
    and releases over the middle of the target list."""
    (x, y), (to_x, to_y) = centre(source), centre(target)
    pointer("mousemove", "--sync", x, y)
    pointer("mousedown", 1)
    for step in range(1, 5):
        pointer("mousemove", "--sync", x + step * 8, y)
        time.sleep(0.05)
    for step in range(1, 9):
        pointer("mousemove", "--sync", x + (to_x - x) * step // 8, y + (to_y - y) * step // 8)
        time.sleep(0.05)
    pointer("mouseup", 1)


def step_drag(desktop, argument):
    row, _, target_row = argument.partition("=")

    def source_cell():
        for tree in trees(desktop):
            for cell in cells_of(tree):
                if is_row(cell, row):
                    return tree, cell
        return None

    source_tree, cell = poll(source_cell, "a row " + row)
    target = poll(lambda: tree_showing(desktop, target_row), "a list showing " + target_row)

    def taken():
        return any(tree != source_tree and any(is_row(c, row) for c in cells_of(tree))
                   for tree in trees(desktop))

    for _ in range(3):
        drag_once(cell, target)
        try:
            poll(taken, "a row %s in another list after the drop" % row, limit=5.0)
            return
        except StepFailure:
            pass
    raise StepFailure("no list took the drop of " + row)


def step_progress(desktop, _):
    percent = re.compile(r"^[1-9][0-9]?%$")
    poll(lambda: any(percent.match(name(cell)) for tree in trees(desktop)
                     for cell in cells_of(tree)), "a row with a percentage under way")


def window_size(desktop):
    frame = desktop.find(lambda n: role(n) == "frame")
    if frame is None:
        return None
    box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.width, box.height)


def step_size(desktop, argument):
    width, _, height = argument.partition("x")
    wanted = (int(width), int(height))

    def resized():
        # Asked again on each poll: a window not yet mapped is not found.
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(desktop.pid)],
                               check=False, capture_output=True, text=True)
        for window in found.stdout.split():
            subprocess.run(["xdotool", "windowsize", window, width, height], check=False,
                           capture_output=True)
        return window_size(desktop) == wanted

    try:
        poll(resized, "the window to be %sx%s" % (width, height))
    except StepFailure as failure:
        raise StepFailure("%s; it is %r" % (failure, window_size(desktop)))


def step_dashboard(desktop, _):
    poll(lambda: desktop.find(lambda n: role(n) == "label" and name(n) == "Torvane"),
         'the dashboard title "Torvane"')


def step_open_projects(desktop, _):
    button = poll(lambda: desktop.find(lambda n: is_button(n, t("Select Projects"))),
                  'the project selector button "Select Projects"')
    press(button)
    poll(lambda: desktop.find(lambda n: is_button(n, t("Done"))), 'the project dialog\'s "Done"')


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
    press(poll(lambda: desktop.find(lambda n: is_button(n, t("Done"))), '"Done"'))
    poll(lambda: desktop.find(lambda n: is_button(n, t("Done"))) is None or None,
         "the project dialog to close")


def search_entry(desktop):
    return desktop.find(lambda n: role(n) == "text" and
                        attributes(n).get("placeholder-text") == t("Search instances…"))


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


def click_row(desktop, instance, button):
    """Clicks the row NAME with the mouse button event `button`; returns where."""
    cell = poll(lambda: cell_named(desktop, instance), "a tree row for " + instance)
    extents = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = extents.x + min(extents.width // 2, 40)
    y = extents.y + extents.height // 2
    pyatspi.Registry.generateMouseEvent(x, y, button)
    return x, y


def step_menu(desktop, instance):
    x, y = click_row(desktop, instance, "b3c")
    poll(lambda: desktop.find(lambda n: role(n) == "menu item"),
         "the instance context menu after a right click at (%d, %d)" % (x, y))


def step_open(desktop, instance):
    x, y = click_row(desktop, instance, "b1c")
    # The tree draws its rows as cells; a label with the name is the overview's header.
    poll(lambda: desktop.find(lambda n: role(n) == "label" and name(n) == instance),
         "the overview tab of %s after a click at (%d, %d)" % (instance, x, y))


def is_menu_entry(node, label):
    """A menu item named label, or one whose own row holds a label with that text."""
    if role(node) != "menu item":
        return False
    return name(node) == label or any(role(n) == "label" and name(n) == label for n in walk(node))


def step_choose(desktop, label):
    label = t(label)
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
    label = t(label)
    poll(lambda: page_tab(desktop, label), 'the tab "%s"' % label)

    # A busy program answers the accessibility bus late, and the call then fails with a time-out
    # although the selection may still come: selecting again is harmless until the tab is chosen.
    def selected_or_select():
        tab = page_tab(desktop, label)
        if tab.getState().contains(pyatspi.STATE_SELECTED):
            return True
        tab.parent.querySelection().selectChild(tab.getIndexInParent())
        return None

    poll(selected_or_select, 'the tab "%s" to be selected' % label)


def is_field(node, field):
    """A text field named field, or one without a name whose placeholder reads field."""
    if role(node) != "text":
        return False
    return name(node) == field or (
        not name(node) and attributes(node).get("placeholder-text") == field)


def step_fill(desktop, argument):
    field, _, text = argument.partition("=")
    field = t(field)
    entry = poll(lambda: desktop.find(lambda n: is_field(n, field)),
                 'the text field "%s"' % field)
    entry.queryEditableText().setTextContents(text)
    poll(lambda: desktop.find(lambda n: is_field(n, field)).queryText().getText(0, -1) == text,
         'the field "%s" to hold %s' % (field, text))


def step_filled(desktop, field):
    field = t(field)
    poll(lambda: desktop.find(lambda n: is_field(n, field) and n.queryText().getText(0, -1) != ""),
         'the field "%s" to hold a text' % field)


def enabled_button(desktop, label):
    label = t(label)
    return poll(lambda: desktop.find(lambda n: is_button(n, label) and
                                     n.getState().contains(pyatspi.STATE_SENSITIVE)),
                'the button "%s"' % label)


def step_press(desktop, label):
    press(enabled_button(desktop, label))


def step_enabled(desktop, label):
    enabled_button(desktop, label)


def step_disabled(desktop, label):
    label = t(label)
    poll(lambda: desktop.find(lambda n: is_button(n, label) and
                              not n.getState().contains(pyatspi.STATE_SENSITIVE)),
         'the button "%s" to be insensitive' % label)


# A label, or one that readers are told of as it shows (a snackbar's, a failure's).
TEXT_ROLES = ("label", "notification", "alert")


def reads(node, text):
    if text.endswith("*") and len(text) > 1:
        return name(node).startswith(text[:-1])
    return name(node) == text


def step_text(desktop, text):
    text = t(text)
    poll(lambda: desktop.find(lambda n: role(n) in TEXT_ROLES + ("push button",) and reads(n, text)),
         'a label or button reading "%s"' % text)


def step_gone(desktop, text):
    text = t(text)
    poll(lambda: desktop.find(lambda n: role(n) in TEXT_ROLES and reads(n, text)) is None or None,
         'no label reading "%s"' % text)


def dialogs(desktop):
    app = desktop.application()
    return [n for n in walk(app) if role(n) == "dialog" and showing(n)] if app else []


def step_dialog(desktop, title):
    title = t(title)
    poll(lambda: dialogs(desktop) and (not title or name(dialogs(desktop)[-1]) == title),
         'the dialog "%s" on top' % title)


def step_no_dialog(desktop, _):
    poll(lambda: desktop.application() is not None and not dialogs(desktop), "no open dialog")


def step_key(desktop, argument):
    import gi
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk
    key, _, times = argument.partition("*")
    keyval = Gdk.keyval_from_name(key)
    if keyval == 0:
        raise StepFailure("no key named " + key)
    for _ in range(int(times or "1")):
        pyatspi.Registry.generateKeyboardEvent(keyval, None, pyatspi.KEY_SYM)


def keycode(name):
    import gi
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk
    keyval = Gdk.keyval_from_name(name)
    found, keys = Gdk.Keymap.get_default().get_entries_for_keyval(keyval)
    if keyval == 0 or not found:
        raise StepFailure("no key named " + name)
    return keys[0].keycode


def step_chord(desktop, argument):
    modifier, _, key = argument.partition("+")
    held, pressed = keycode(modifier), keycode(key)
    pyatspi.Registry.generateKeyboardEvent(held, None, pyatspi.KEY_PRESS)
    try:
        pyatspi.Registry.generateKeyboardEvent(pressed, None, pyatspi.KEY_PRESSRELEASE)
    finally:
        pyatspi.Registry.generateKeyboardEvent(held, None, pyatspi.KEY_RELEASE)


def list_cell(desktop, text):
    for tree in trees(desktop):
        for cell in cells_of(tree):
            if is_row(cell, text):
                return cell
    return None


def step_cell(desktop, text):
    text = t(text)
    poll(lambda: list_cell(desktop, text), "a list row " + text)


def step_click(desktop, text):
    cell = poll(lambda: list_cell(desktop, text), "a list row " + text)
    x, y = centre(cell)
    pointer("mousemove", "--sync", x, y)
    pointer("click", 1)


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def step_keys_in(desktop, text):
    text = t(text)

    def taken():
        for tree in trees(desktop):
            cells = [cell for cell in cells_of(tree) if is_row(cell, text)]
            if cells and has_state(tree, pyatspi.STATE_FOCUSED) and any(
                    has_state(cell, pyatspi.STATE_SELECTED) for cell in cells):
                return tree
        return None

    try:
        poll(taken, "the keyboard focus on the list with the row %s selected" % text)
    except StepFailure as failure:
        focus = desktop.find(lambda n: has_state(n, pyatspi.STATE_FOCUSED))
        raise StepFailure("%s; the focus is on %s" % (
            failure, "nothing" if focus is None else "%s '%s'" % (role(focus), name(focus))))


def step_sweep(desktop, argument):
    label, _, corners = argument.partition("=")
    label = t(label)
    node = poll(lambda: desktop.find(lambda n: name(n) == label and showing(n)),
                'the widget "%s"' % label)
    x0, y0, x1, y1 = (int(v) for v in corners.split(","))
    box = extents(node)
    pointer("mousemove", "--sync", box[0] + x0, box[1] + y0)
    pointer("mousedown", 1)
    for step in range(1, 9):
        pointer("mousemove", "--sync", box[0] + x0 + (x1 - x0) * step // 8,
                box[1] + y0 + (y1 - y0) * step // 8)
        time.sleep(0.05)
    pointer("mouseup", 1)


def terminal(desktop):
    return desktop.find(lambda n: role(n) == "terminal")


def terminal_text(desktop):
    node = terminal(desktop)
    return node.queryText().getText(0, -1) if node else None


def terminal_tail(desktop):
    """The terminal's last lines, to say what it showed instead."""
    try:
        lines = (terminal_text(desktop) or "").rstrip("\n ").split("\n")
    except Exception:
        return "(unreadable)"
    return "\n".join(lines[-12:])


def step_prompt(desktop, _):
    try:
        poll(lambda: (terminal_text(desktop) or "").rstrip("\n ")[-1:] in ("$", "#"),
             "a prompt at the end of the terminal")
    except StepFailure as failure:
        raise StepFailure("%s; it shows:\n%s" % (failure, terminal_tail(desktop)))


def step_type(desktop, text):
    node = poll(lambda: terminal(desktop), "a shown terminal")
    node.queryComponent().grabFocus()
    poll(lambda: terminal(desktop).getState().contains(pyatspi.STATE_FOCUSED),
         "the terminal to have the keyboard focus")
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
    step_key(desktop, "Return")


def step_terminal(desktop, text):
    try:
        poll(lambda: any(line.startswith(text)
                         for line in (terminal_text(desktop) or "").split("\n")),
             'a line of the terminal beginning with "%s"' % text)
    except StepFailure as failure:
        raise StepFailure("%s; it shows:\n%s" % (failure, terminal_tail(desktop)))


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
    still_picture(desktop).savev(path, "png", [], [])


def still_picture(desktop):
    """The window's picture once two taken in a row are the same, so that a frame still being
    drawn is not the one judged or kept; one that never holds still (a blinking cursor) is
    taken as it last was."""
    previous = None
    picture = None
    for _ in range(SHOT_TRIES):
        picture = poll(lambda: window_picture(desktop), "the program's window on the display")
        if previous is not None and picture.get_pixels() == previous.get_pixels():
            break
        previous = picture
        time.sleep(POLL_PAUSE_S)
    return picture


def luminance(rgb):
    def linear(channel):
        c = channel / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


class Picture:
    """A window picture read pixel by pixel, in the window's own coordinates."""

    def __init__(self, pixbuf, origin):
        self.data = pixbuf.get_pixels()
        self.stride = pixbuf.get_rowstride()
        self.channels = pixbuf.get_n_channels()
        self.width = pixbuf.get_width()
        self.height = pixbuf.get_height()
        self.origin = origin

    def colours(self, box):
        """How often each colour is drawn inside box (x, y, width, height in screen
        coordinates), clipped to the picture."""
        x0 = max(box[0] - self.origin[0], 0)
        y0 = max(box[1] - self.origin[1], 0)
        x1 = min(box[0] + box[2] - self.origin[0], self.width)
        y1 = min(box[1] + box[3] - self.origin[1], self.height)
        counts = {}
        for y in range(y0, y1):
            row = y * self.stride
            for x in range(x0, x1):
                at = row + x * self.channels
                colour = (self.data[at], self.data[at + 1], self.data[at + 2])
                counts[colour] = counts.get(colour, 0) + 1
        return counts


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def intersection(a, b):
    x0, y0 = max(a[0], b[0]), max(a[1], b[1])
    x1, y1 = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (x0, y0, max(x1 - x0, 0), max(y1 - y0, 0))


def visible_box(node, layer):
    """The part of node's box that can be seen: inside the layer and every scrolled view
    around it."""
    box = intersection(extents(node), layer)
    parent = node.parent
    while parent is not None and box[2] > 0 and box[3] > 0:
        if role(parent) in ("scroll pane", "viewport"):
            box = intersection(box, extents(parent))
        if role(parent) in ("frame", "dialog"):
            break
        parent = parent.parent
    return box


def text_contrast(counts):
    """The contrast of the text in a label's box: the box's most common colour is what the text
    is drawn on, and the text's own colour is the one furthest from it (the edges of glyphs are
    blends, their cores the colour itself)."""
    ground = max(counts, key=counts.get)
    return max(contrast(ground, colour) for colour in counts), ground


# The least contrast of text, and of the controls that may show only an icon (the accessible
# tree does not tell a button's words from its icon's name): the contrast that graphics need.
MINIMUM_CONTRAST = {"label": 4.5, "table cell": 4.5, "check box": 4.5, "radio button": 4.5,
                    "page tab": 4.5, "push button": 3.0, "toggle button": 3.0}


def kind_of(node):
    """The node's role; a list's cell that shows an icon, read by what it does, is an "icon
    cell": no text, and not judged (a thin outline icon has no pixel in its full colour)."""
    kind = role(node)
    if kind == "table cell":
        try:
            node.queryImage()
            return "icon cell"
        except Exception:
            pass
    return kind
SMALLEST_TEXT_BOX = 4


def sensitive(node):
    try:
        return node.getState().contains(pyatspi.STATE_SENSITIVE)
    except Exception:
        return False


def judged_texts(desktop, frame, scheme):
    """Each shown text of the topmost layer with its contrast as drawn now: (ratio, role, name,
    ground), and the layer's surface colour."""
    pixbuf = still_picture(desktop)
    window = extents(frame)
    picture = Picture(pixbuf, window[:2])
    open_dialogs = dialogs(desktop)
    top = open_dialogs[-1] if open_dialogs else frame
    layer = intersection(extents(top), window)

    counts = picture.colours(layer)
    surface = max(counts, key=counts.get)
    light = luminance(surface) > 0.7
    if surface == (0, 0, 0) or light != (scheme == "light"):
        raise StepFailure("the %s is drawn on %s in the %s scheme"
                          % ("dialog" if open_dialogs else "page", surface, scheme))
    judged = []
    for node in walk(top):
        if kind_of(node) not in MINIMUM_CONTRAST or not name(node).strip():
            continue
        if not showing(node) or not sensitive(node):
            continue
        box = visible_box(node, layer)
        if box[2] < SMALLEST_TEXT_BOX or box[3] < SMALLEST_TEXT_BOX:
            continue
        ratio, ground = text_contrast(picture.colours(box))
        judged.append((ratio, kind_of(node), name(node), ground))
    return judged, surface


def step_readable(desktop, scheme):
    frame = desktop.find(lambda n: role(n) == "frame")
    if frame is None:
        raise StepFailure("the program's window is not on the display")
    # A box of one colour is a text not drawn yet (a loaded machine may show a still frame before
    # a new layer's texts): judged once every shown text has been drawn, or as it is at the limit.
    deadline = time.monotonic() + POLL_LIMIT_S
    while True:
        judged, surface = judged_texts(desktop, frame, scheme)
        if all(ratio > 1.0 for ratio, _, _, _ in judged) or time.monotonic() > deadline:
            break
        time.sleep(POLL_PAUSE_S)
    if not judged:
        raise StepFailure("no label to check was shown")
    lowest = min(judged)
    print("  %d texts on %s, the least contrast %.2f:1 (%r)"
          % (len(judged), surface, lowest[0], lowest[2]), flush=True)
    unreadable = ["%s %r reads at %.2f:1 on %s" % (kind, text, ratio, ground)
                  for ratio, kind, text, ground in judged if ratio < MINIMUM_CONTRAST[kind]]
    if unreadable:
        raise StepFailure("too little contrast: " + "; ".join(unreadable))


class Reader:
    """What a screen reader is told as the program tells it: the object each focus event (a
    widget's, or a list's cell made the active one) lands on."""

    def __init__(self):
        self.focused = None
        # (role, name) of each notification or alert that came on screen, in order.
        self.announced = []
        pyatspi.Registry.registerEventListener(self.hear, "object:state-changed:focused",
                                               "object:active-descendant-changed")
        pyatspi.Registry.registerEventListener(self.announce, "object:state-changed:showing")

    def announce(self, event):
        if event.detail1 != 1:
            return
        kind = role(event.source)
        if kind in ("notification", "alert"):
            self.announced.append((kind, name(event.source)))

    def hear(self, event):
        if event.type.startswith("object:active-descendant-changed"):
            if event.any_data is not None:
                self.focused = event.any_data
        elif event.detail1 == 1:
            self.focused = event.source

    def focus(self):
        """The focused object, as a reader presents it: in a list, the cell with the focus."""
        node = self.focused
        if node is not None and role(node) in ("tree table", "table", "tree"):
            for cell in walk(node, limit=1):
                if cell != node and has_state(cell, pyatspi.STATE_FOCUSED):
                    return cell
        return node

    def describe(self):
        node = self.focus()
        if node is None:
            return "nothing"
        return "%s %r%s" % (role(node), name(node), "" if on_screen(node) else " (off screen)")


reader = None


def on_screen(node):
    if not showing(node):
        return False
    box = extents(node)
    frame = node
    while frame is not None and role(frame) not in ("frame", "dialog"):
        frame = frame.parent
    seen = visible_box(node, extents(frame) if frame is not None else box)
    return seen[2] * 2 >= box[2] and seen[3] * 2 >= box[3]


def has_keyboard(node):
    """Whether the keyboard is on node: it has the focus, or it is the menu entry selected."""
    if role(node) == "menu item":
        return has_state(node, pyatspi.STATE_SELECTED)
    return has_state(node, pyatspi.STATE_FOCUSED)


def in_dialog(node):
    while node is not None:
        if role(node) == "dialog":
            return True
        if role(node) == "frame":
            return False
        node = node.parent
    return False


def step_reading(desktop, text):
    # "!TEXT": anything on screen in the open dialog but TEXT.
    other = text.startswith("!")
    text = t(text[1:] if other else text)

    def told():
        node = reader.focus()
        if node is None or not has_keyboard(node) or not on_screen(node):
            return False
        if other:
            return in_dialog(node) and not reads(node, text)
        if text == "*":
            return name(node) != ""
        return reads(node, text) or is_row(node, text)

    try:
        poll(told, 'a screen reader to be told of "%s" with the focus, on screen' % text)
    except StepFailure as failure:
        raise StepFailure("%s; it was last told of %s" % (failure, reader.describe()))


def step_announced(desktop, argument):
    kind, _, text = argument.partition(":")
    text = t(text)

    def heard():
        return [told for told in reader.announced if reads_text(told[1], text)]

    try:
        told = poll(heard, 'the %s "%s" to be announced' % (kind, text))
    except StepFailure as failure:
        raise StepFailure("%s; announced were %r" % (failure, reader.announced))
    if len(told) != 1 or told[0][0] != kind:
        raise StepFailure('"%s" was announced as %r' % (text, told))


def reads_text(words, text):
    if text.endswith("*") and len(text) > 1:
        return words.startswith(text[:-1])
    return words == text


def step_language(desktop, code):
    t.choose(desktop.pid, code)


STEPS = {
    "size": step_size,
    "dashboard": step_dashboard,
    "open-projects": step_open_projects,
    "tick": step_tick,
    "done": step_done,
    "search": step_search,
    "row": step_row,
    "no-row": step_no_row,
    "menu": step_menu,
    "open": step_open,
    "choose": step_choose,
    "tab": step_tab,
    "fill": step_fill,
    "filled": step_filled,
    "press": step_press,
    "enabled": step_enabled,
    "disabled": step_disabled,
    "text": step_text,
    "gone": step_gone,
    "dialog": step_dialog,
    "no-dialog": step_no_dialog,
    "key": step_key,
    "chord": step_chord,
    "cell": step_cell,
    "click": step_click,
    "keys-in": step_keys_in,
    "sweep": step_sweep,
    "prompt": step_prompt,
    "type": step_type,
    "terminal": step_terminal,
    "drag": step_drag,
    "progress": step_progress,
    "shot": step_shot,
    "readable": step_readable,
    "reading": step_reading,
    "announced": step_announced,
    "language": step_language,
}


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    desktop = Desktop(int(argv[1]))
    global reader
    reader = Reader()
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
