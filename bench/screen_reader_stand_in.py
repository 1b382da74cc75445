#!/usr/bin/python3
"""A stand-in for a screen reader on the accessibility bus: it registers for the events a screen
reader follows in a tree of rows and takes each one as it comes, and reads the rows of the trees
of the application with the given process id: those on screen, as a reader that has just come to
the tree does, or every row, as a driver of the tests that looks for one does (which makes the
toolkit keep an accessible object for each). It prints "ready" once it has read them.

  screen_reader_stand_in.py PID on-screen|every-row
"""

import sys
import time

import pyatspi

EVENTS = [
    "focus:",
    "window:activate",
    "object:children-changed",
    "object:state-changed",
    "object:property-change",
    "object:active-descendant-changed",
    "object:selection-changed",
    "object:visible-data-changed",
    "object:model-changed",
    "object:row-inserted",
    "object:row-deleted",
    "object:row-reordered",
    "object:text-changed",
    "object:text-caret-moved",
]



def take(_event):
    pass


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def trees(node):
    found = []
    for child in node:
        if child is None:
            continue
        if child.getRoleName() in ("tree table", "tree", "table"):
            found.append(child)
        else:
            found.extend(trees(child))
    return found


# The first rows of a tree, more than a window shows: the cells of two columns each.
FIRST_CELLS = 120


def read_rows(tree, every_row):
    for index in range(tree.childCount if every_row else min(tree.childCount, FIRST_CELLS)):
        cell = tree.getChildAtIndex(index)
        if cell is not None and cell.getState().contains(pyatspi.STATE_SHOWING):
            cell.name


pyatspi.Registry.registerEventListener(take, *EVENTS)
pid = int(sys.argv[1])
every_row = sys.argv[2] == "every-row"
deadline = time.monotonic() + 60
app = None
while app is None and time.monotonic() < deadline:
    app = application(pid)
    if app is None:
        time.sleep(0.1)
for tree in trees(app) if app is not None else []:
    read_rows(tree, every_row)
print("ready" if app is not None else "no application", flush=True)
pyatspi.Registry.start()
