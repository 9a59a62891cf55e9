"""What a screen reader reads of the scheduler and the notebook over AT-SPI: the rows of the
schedule windows, the activities list, the week view, the calendar and the notebook's title
list, which row is selected, and the events that tell it when a key changed them.

Run by screenreader_test.sh, inside a session bus of its own on a display of its own:
    screenreader_test.py OV SCRATCH
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

PATIENCE = 20  # seconds for anything to show up on the bus

program, scratch = sys.argv[1], sys.argv[2]
started = []
events = []


def fail(what):
    print("FAIL:", what)
    log = os.path.join(scratch, "ov.log")
    if os.path.exists(log):
        print("The programs wrote:\n" + open(log).read()[-4000:])
    sys.exit(1)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(what, condition):
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end:
        try:
            found = condition()
        except GLib.GError:  # an object went away while it was read: read again
            found = None
        if found:
            return found
        pump(0.1)
    fail("no " + what)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def lists(app):
    return [n for n in descendants(app) if n.getRole() == pyatspi.ROLE_LIST]


def rows(lst):
    return [c.name for c in descendants(lst) if c.getRole() == pyatspi.ROLE_LIST_ITEM]


def selected(lst):
    return [c.name for c in descendants(lst)
            if c.getRole() == pyatspi.ROLE_LIST_ITEM
            and c.getState().contains(pyatspi.STATE_SELECTED)]


def row(lst, name):
    for c in descendants(lst):
        if c.getRole() == pyatspi.ROLE_LIST_ITEM and c.name == name:
            return c
    return None


def dialog_open(app):
    return any(window.getRole() == pyatspi.ROLE_DIALOG
               and window.getState().contains(pyatspi.STATE_SHOWING) for window in app)


def list_starting(app, text):
    """The list whose first row begins with text."""
    for lst in lists(app):
        names = rows(lst)
        if names and names[0].startswith(text):
            return lst
    return None


def event_seen(kind, name, detail=None):
    """A recorded event of that kind on a row of that name (and first detail)."""
    return any(e[0] == kind and e[1] == name and (detail is None or e[2] == detail)
               for e in events)


def record(event):
    try:
        events.append((event.type, event.source.name, event.detail1))
    except GLib.GError:
        pass


def expect(what, actual, wanted):
    if actual != wanted:
        fail(f"{what}: {actual!r}, wanted {wanted!r}")


def start():
    # As on a desktop where a screen reader runs: the accessibility bus is switched on before
    # the programs start, and they find it through the session bus.
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                             GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, -1, None)
    started.append(subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL))
    # The clock's library comes before the sanitizers' runtime in a sanitizer build.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    # The clock stands at 9:00:05 (faketime's library, OV_LIBFAKETIME from the calling script).
    environment = dict(os.environ, FAKETIME_DONT_FAKE_MONOTONIC="1", ASAN_OPTIONS=asan,
                       LD_PRELOAD=os.environ["OV_LIBFAKETIME"], FAKETIME="2027-01-04 09:00:05")
    log = open(os.path.join(scratch, "ov.log"), "w")
    # A process group of its own, with the notebook it starts.
    started.append(subprocess.Popen([program],
                                    cwd=os.path.join(scratch, "data"), env=environment,
                                    stdout=log, stderr=log, start_new_session=True))
    for kind in ("object:state-changed:focused", "object:state-changed:selected",
                 "object:property-change:accessible-name",
                 "object:property-change:accessible-description"):
        pyatspi.Registry.registerEventListener(record, kind)


def first_start(scheduler):
    # The sample week's welcome box, then the day of the fixed clock.
    button = wait_for("welcome box", lambda: next(
        (n for n in descendants(scheduler) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
         and n.name == "OK"), None))
    button.queryAction().doAction(0)
    day = wait_for("schedule window", lambda: list_starting(scheduler, "Monday 1/4/27"))
    # The keys go to the window with the input focus: the scheduler's, once the box has gone.
    wait_for("the scheduler's window active", lambda: any(
        window.getRole() == pyatspi.ROLE_FRAME and window.getState().contains(pyatspi.STATE_ACTIVE)
        for window in scheduler))
    return day


def check_single_schedule(scheduler, day):
    expect("rows of the schedule", rows(day), [
        "Monday 1/4/27 * 3 events occupying 3:30 (1:00 free) 77% full",
        "6:45a Morning run -r (:30)",
        "7:15a FREE (1:45)",
        "9:00a > Read the mail -r (:30)",
        "9:15a Team stand-up -r -a (:15)",
        "9:30a FREE (:30)",
        "10:00a Write the quarterly report (2:00)",
        "12:00p FREE (:30)",
        "12:30p Lunch with Sam (1:00)",
    ])
    expect("selected row", selected(day), ["6:45a Morning run -r (:30)"])
    expect("the looks of a fixed time", row(day, "6:45a Morning run -r (:30)").description,
           "6:45a underlined, greyed")
    # Down selects the next event: the bus hears of the row losing and the row gaining the
    # selection, and of the focus on the new one.
    key("Down")
    wait_for("focus on the next event",
             lambda: event_seen("object:state-changed:focused", "9:00a > Read the mail -r (:30)", 1))
    expect("selected row after Down", selected(day), ["9:00a > Read the mail -r (:30)"])
    if not event_seen("object:state-changed:selected", "6:45a Morning run -r (:30)", 0):
        fail("no event for the row that lost the selection")
    # + shows the next day: the rows read anew.
    key("plus")
    wait_for("new text of the header row", lambda: any(
        e[0] == "object:property-change:accessible-name" and e[1].startswith("Tuesday 1/5/27 <+1>")
        for e in events))
    expect("header row of the next day", rows(day)[0][:20], "Tuesday 1/5/27 <+1> ")
    key("Home")
    wait_for("today again", lambda: rows(day)[0].startswith("Monday 1/4/27"))


def check_list_views(scheduler):
    key("alt+d", "a")
    activities = wait_for("activities list", lambda: next(
        (lst for lst in lists(scheduler) if "-r Morning run (:30)" in rows(lst)), None))
    expect("the list's selected activity", selected(activities), ["-r Read the mail (:30)"])
    key("Down")
    wait_for("focus on the next activity", lambda: event_seen(
        "object:state-changed:focused", "Thu 1/07/27 Review the budget draft (1:00)", 1))
    expect("selected activity after Down", selected(activities),
           ["Thu 1/07/27 Review the budget draft (1:00)"])
    # The week at a glance: its dialog proposes two schedules, Monday and Tuesday's.
    key("alt+d", "w")
    wait_for("week dialog", lambda: dialog_open(scheduler))
    key("Return")
    wait_for("two schedules of the week view", lambda: list_starting(scheduler, "Mon 1/4/27")
             and list_starting(scheduler, "Tue 1/5/27"))
    key("alt+d", "s")
    return wait_for("single schedule again", lambda: list_starting(scheduler, "Monday 1/4/27"))


def check_calendar(scheduler):
    key("alt+c")
    calendar = wait_for("calendar", lambda: next(
        (lst for lst in lists(scheduler) if rows(lst)[:2] == ["January 2027", "Su M T W H F Sa"]),
        None))
    expect("weeks of the calendar", rows(calendar)[2:], [
        "3 4 5 6 7 8 9", "10 11 12 13 14 15 16", "17 18 19 20 21 22 23", "24 25 26 27 28 29 30",
        "January 2027"])
    # The day shown is framed (today is inverted besides); + moves the frame to Tuesday.
    week = row(calendar, "3 4 5 6 7 8 9")
    expect("the calendar's selected row", selected(calendar), ["3 4 5 6 7 8 9"])
    expect("the day framed", week.description, "4 framed")
    key("plus")
    wait_for("the frame on the next day", lambda: event_seen(
        "object:property-change:accessible-description", "3 4 5 6 7 8 9"))
    expect("the day framed after +", week.description, "5 framed")


def check_notebook():
    key("alt+n")
    notebook = wait_for("notebook", lambda: application("ovnb"))
    titles = wait_for("title list", lambda: next(
        (lst for lst in lists(notebook) if lst.name == "Notebook Page Titles"), None))

    def name_page(command_key, title):
        key(command_key)
        wait_for("title dialog", lambda: dialog_open(notebook))
        type_text(title)
        key("Return")
        wait_for(f"the page {title} in the list", lambda: title in rows(titles))
        wait_for("closing of the title dialog", lambda: not dialog_open(notebook))

    name_page("F6", "Alpha")  # Title names the first page
    name_page("F7", "Beta")  # Add asks for the new page's title
    expect("titles", rows(titles), ["Alpha", "Beta"])
    expect("the title of the current page", selected(titles), ["Beta"])
    key("Prior")  # PgUp turns to the prior page
    wait_for("the selection of the prior title",
             lambda: event_seen("object:state-changed:selected", "Alpha", 1))
    expect("the title of the current page after PgUp", selected(titles), ["Alpha"])


def main():
    start()
    scheduler = wait_for("scheduler on the bus", lambda: application("ov-desktop"))
    day = first_start(scheduler)
    check_single_schedule(scheduler, day)
    check_list_views(scheduler)
    check_calendar(scheduler)
    check_notebook()
    print("ok")


try:
    main()
finally:
    for process in reversed(started):
        os.killpg(process.pid, 9) if process.args[0] == program else process.kill()
        process.wait()
