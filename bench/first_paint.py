#!/usr/bin/env python3
"""usage: bench/first_paint.py [--runs N] [--activities N] [--today YYYY-MM-DD] [BUILD_DIR]

Times the desktop scheduler's start to the first paint of its window against a bare Qt
window's (build/bench/bare_window), side by side in one run on the X display in DISPLAY: run
it under `xvfb-run -a -s "-screen 0 1280x1024x24"`, with no window manager. BUILD_DIR is build
unless given. The scheduler opens a copy of the benchmarks' data file of N activities (20,000
unless given; bench/datafile_generator.h) made for the day given (today unless given).

The time of a run is from just before the program is started to the moment the X server reports
the first drawing into its window (the Damage extension, watched on the root window), so it
holds the program's loading by the system, its start and its first paint, and nothing after:
the program is then killed. The runs of the two programs alternate; the medians, the lowest
and the highest are printed in milliseconds, with the ratio of the medians.
"""
import ctypes
import ctypes.util
import datetime
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3


class X:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.damage.XDamageQueryExtension.argtypes = [
            ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.damage.XDamageSubtract.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("first_paint.py: no X display; run it under xvfb-run")
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(base), ctypes.byref(error)):
            sys.exit("first_paint.py: the X server has no Damage extension")
        self.damage_notify = base.value
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.x11.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        # The root's damage holds every drawing into its children.
        self.watch = self.damage.XDamageCreate(self.display, self.root, DAMAGE_REPORT_NON_EMPTY)
        self.x11.XFlush(self.display)
        self.event = ctypes.create_string_buffer(192)

    def events(self, timeout):
        """(type, monotonic time) of each event until `timeout` seconds pass without one."""
        fd = self.x11.XConnectionNumber(self.display)
        while True:
            if not self.x11.XPending(self.display):
                if not select.select([fd], [], [], timeout)[0]:
                    return
                continue
            self.x11.XNextEvent(self.display, self.event)
            yield ctypes.c_int.from_buffer(self.event).value, time.monotonic()

    def rearm(self):
        self.damage.XDamageSubtract(self.display, self.watch, 0, 0)
        self.x11.XFlush(self.display)

    def drain(self):
        for _ in self.events(0.2):
            self.rearm()


def first_paint(x, command, cwd, env):
    """Seconds from the start of `command` to the first drawing after its window is mapped."""
    x.drain()
    start = time.monotonic()
    program = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL)
    mapped = False
    painted = None
    for kind, at in x.events(10):
        if kind == MAP_NOTIFY:
            mapped = True
        elif kind == x.damage_notify:
            x.rearm()
            if mapped:
                painted = at
                break
    program.send_signal(signal.SIGKILL)
    program.wait()
    if painted is None:
        sys.exit(f"first_paint.py: {command[0]} showed no window within 10 seconds")
    return painted - start


def main():
    arguments = sys.argv[1:]
    runs, activities, today, build = 30, 20000, datetime.date.today().isoformat(), "build"
    while arguments:
        option = arguments.pop(0)
        if option in ("-h", "--help"):
            print(__doc__.strip())
            return
        if option == "--runs":
            runs = int(arguments.pop(0))
        elif option == "--activities":
            activities = int(arguments.pop(0))
        elif option == "--today":
            today = arguments.pop(0)
        elif option.startswith("-"):
            sys.exit(__doc__.strip().splitlines()[0])
        else:
            build = option
    build = os.path.realpath(build)
    work = tempfile.mkdtemp()
    try:
        data = os.path.join(work, "data")
        home = os.path.join(work, "home")
        os.makedirs(data)
        os.makedirs(home, mode=0o700)
        original = os.path.join(work, "TIMEDATA.PAK")
        subprocess.run([f"{build}/bench/gen_datafile", "--activities", str(activities),
                        "--today", today, original], check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, ORVANDEL_RUNTIME_DIR=home,
                   QT_QPA_PLATFORM="xcb")
        programs = {
            "bare Qt window": [f"{build}/bench/bare_window"],
            "ov-desktop": [f"{build}/shell/ov-desktop"],
        }
        times = {name: [] for name in programs}
        x = X()
        for run in range(runs + 2):
            for name, command in programs.items():
                shutil.copy(original, os.path.join(data, "TIMEDATA.PAK"))
                seconds = first_paint(x, command, data, env)
                if run >= 2:  # the first two runs fill the caches
                    times[name].append(seconds * 1000)
        print(f"Start to first paint, {runs} runs each, {activities} activities, "
              f"load average {os.getloadavg()[0]:.1f}:")
        for name, values in times.items():
            print(f"  {name}: median {statistics.median(values):.1f} ms "
                  f"(lowest {min(values):.1f}, highest {max(values):.1f})")
        ratio = statistics.median(times["ov-desktop"]) / statistics.median(times["bare Qt window"])
        print(f"  ov-desktop / bare Qt window: {ratio:.2f}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
