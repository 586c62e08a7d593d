#!/usr/bin/python3
"""The console as a screen reader finds it: tarvika on a virtual display (Xvfb), its own session
bus and accessibility bus (at-spi2-core), the tree read as Orca reads it (pyatspi), the keys
pressed as a keyboard presses them (XTest, by xdotool) and what the player did read from its
media controls (MPRIS) on the same bus; and, where Orca is installed, what Orca says.

Usage: ScreenReader_test.py <tarvika executable>"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PATIENCE_S = 60  # every wait ends; none is a measure
TARVIKA = None
SONGS = [("Lena Vos", "Harbour Lights"), ("The Quiet Hours", "Northbound"), ("Mara Kell", "Paper Boats")]
SONG_SECONDS = 180


def tie_to_parent():
    """The child dies with the test, even when a time limit kills the test first."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(PATIENCE_S)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for(what, condition, pump=None):
    """Polls condition until it answers something true; a read that fails counts as not yet."""
    deadline = time.monotonic() + PATIENCE_S
    last_error = None
    while time.monotonic() < deadline:
        if pump:
            pump()
        try:
            value = condition()
            if value:
                return value
            last_error = None
        except Exception as e:  # the application is busy or the object is gone: ask again
            last_error = e
        time.sleep(0.05)
    raise AssertionError(f"still waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


class Desktop:
    """A private X display, session bus and accessibility bus, with a screen reader said to run."""

    def __init__(self, root):
        self.processes = []
        self.env = dict(os.environ)
        for leak in ("QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "WAYLAND_DISPLAY", "NO_AT_BRIDGE"):
            self.env.pop(leak, None)
        run = os.path.join(root, "run")
        os.makedirs(run, mode=0o700)
        self.env.update(HOME=root, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=os.path.join(root, "config"),
                        XDG_STATE_HOME=os.path.join(root, "state"), XDG_DATA_HOME=os.path.join(root, "data"),
                        XDG_CACHE_HOME=os.path.join(root, "cache"))
        self.env["DISPLAY"] = ":" + self.display()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus()
        # What Orca sets on the bus as it starts: Qt's bridge turns itself on for it.
        self.start(["/usr/libexec/at-spi-bus-launcher", "--a11y=1", "--screen-reader=1"])
        # Asked before the launcher holds its name, the bus would start one of its own, without the reader.
        owned = lambda: "true" in (self.bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "NameHasOwner", "org.a11y.Bus") or "")
        wait_for("the accessibility bus", owned)

    def start(self, argv, more_env=None, **kwargs):
        p = subprocess.Popen(argv, env=dict(self.env, **(more_env or {})), preexec_fn=tie_to_parent, **kwargs)
        self.processes.append(p)
        return p

    def display(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        return number

    def session_bus(self):
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                         text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        return address

    def bus_call(self, name, path, interface, method, *args):
        out = subprocess.run(["gdbus", "call", "--session", "-d", name, "-o", path, "-m", f"{interface}.{method}",
                              *args], env=self.env, capture_output=True, text=True, timeout=PATIENCE_S)
        return out.stdout if out.returncode == 0 else None

    def stop(self):
        for p in reversed(self.processes):
            stop(p)


class Console:
    """tarvika on the embedded engine with no sound card, its list the test's songs and its files
    in a folder of its own, read through the accessibility bus."""

    def __init__(self, desktop, folder):
        self.desktop = desktop
        os.makedirs(folder)
        env = dict(desktop.env, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_STATE_HOME=os.path.join(folder, "state"), TARVIKA_PLAYER="mpv", TARVIKA_MPV_AO="null",
                   TARVIKA_MCI_AO="null", TARVIKA_MEDIA_CONTROLS="on", TARVIKA_RESUME_ON_AIR="off")
        playlist = os.path.join(folder, "list.m3u")
        with open(playlist, "w") as f:
            f.write("\n".join(song_files(folder)) + "\n")
        self.process = subprocess.Popen([TARVIKA, playlist], env=env, preexec_fn=tie_to_parent)
        desktop.processes.append(self.process)

        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.focused = []  # the positions of the rows that told they took the focus, in order
        pyatspi.Registry.registerEventListener(self.heard_focus, "object:state-changed:focused")

        self.app = wait_for("tarvika on the accessibility bus", self.find_app, self.pump)
        self.list = wait_for("the playlist", lambda: self.find(self.app, pyatspi.ROLE_LIST, "Playlist"))
        self.progress = wait_for("the progress bar", lambda: self.find(self.app, pyatspi.ROLE_PROGRESS_BAR))
        self.notification = wait_for("the announcer", lambda: self.find(self.app, pyatspi.ROLE_NOTIFICATION))
        wait_for("the player's media controls", self.player)
        self.focus_window()

    def stop(self):
        self.pyatspi.Registry.deregisterEventListener(self.heard_focus, "object:state-changed:focused")
        stop(self.process)

    def heard_focus(self, event):
        if event.detail1 and event.source.getRole() == self.pyatspi.ROLE_LIST_ITEM:
            self.focused.append(event.source.getIndexInParent() + 1)

    def pump(self):
        while self.context.iteration(False):
            pass

    def find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app and app.name == "tarvika" and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, node, role, name=None):
        if node.getRole() == role and (name is None or node.name == name):
            return node
        for i in range(node.childCount):
            found = self.find(node.getChildAtIndex(i), role, name)
            if found:
                return found
        return None

    def focus_window(self):
        """No window manager gives the window the focus: the test does, as a click would."""

        def window():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                                  "^tarvika$"], env=self.desktop.env, capture_output=True, text=True,
                                 timeout=PATIENCE_S)
            return out.stdout.split()[0] if out.stdout.split() else None

        subprocess.run(["xdotool", "windowfocus", wait_for("the window on the display", window)],
                       env=self.desktop.env, check=True, timeout=PATIENCE_S)
        frame = self.find(self.app, self.pyatspi.ROLE_FRAME, "tarvika")
        wait_for("the window active", lambda: frame.getState().contains(self.pyatspi.STATE_ACTIVE), self.pump)

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=self.desktop.env, check=True,
                       timeout=PATIENCE_S)

    def rows(self):
        """Each row's name and which of on air, selected and focused it is."""
        out = []
        for i in range(self.list.childCount):
            row = self.list.getChildAtIndex(i)
            state = row.getState()
            marks = {m for m, s in (("on air", self.pyatspi.STATE_ACTIVE), ("selected", self.pyatspi.STATE_SELECTED),
                                    ("focused", self.pyatspi.STATE_FOCUSED)) if state.contains(s)}
            out.append((row.name, marks))
        return out

    def progress_value(self):
        return self.progress.get_current_value()

    def player(self):
        """What the player says it does, on its media controls: its status and the title it plays."""
        out = self.desktop.bus_call("org.mpris.MediaPlayer2.tarvika", "/org/mpris/MediaPlayer2",
                                    "org.freedesktop.DBus.Properties", "GetAll", "org.mpris.MediaPlayer2.Player")
        if not out:
            return None
        status = "Playing" if "'Playing'" in out else "Paused" if "'Paused'" in out else "Stopped"
        for _, title in SONGS:
            if f"'xesam:title': <'{title}'>" in out:
                return status, title
        return status, None


def song_files(folder):
    files = []
    for i, (artist, title) in enumerate(SONGS):
        path = os.path.join(folder, f"{i + 1}.ogg")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "--comment", f"ARTIST={artist}", "--comment",
                        f"TITLE={title}", path, "synth", str(SONG_SECONDS), "sine", str(330 + 55 * i), "vol",
                        "0.2"], check=True, timeout=PATIENCE_S)
        files.append(path)
    return files


def row_name(position, song, on_air=False):
    artist, title = SONGS[song]
    return f"{position} of {len(SONGS)}, {artist} - {title}, 3:00" + (", on air" if on_air else "")


# One desktop for the program: the accessibility library keeps the first bus it finds.
ROOT = None
DESKTOP = None


def setUpModule():
    global ROOT, DESKTOP
    ROOT = tempfile.mkdtemp(prefix="tarvika-a11y-")
    DESKTOP = Desktop(ROOT)
    os.environ.update(DISPLAY=DESKTOP.env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=DESKTOP.env["DBUS_SESSION_BUS_ADDRESS"])


def tearDownModule():
    DESKTOP.stop()
    shutil.rmtree(ROOT, ignore_errors=True)


class ScreenReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.console = Console(DESKTOP, os.path.join(ROOT, "screen-reader"))
        cls.addClassCleanup(cls.console.stop)

    def wait_rows(self, what, expected):
        """Waits for the rows' names and marks to be these, and says what they were if they never are."""
        c = self.console
        seen = []

        def matches():
            seen[:] = c.rows()
            return seen == expected

        try:
            wait_for(what, matches, c.pump)
        except AssertionError:
            self.assertEqual(seen, expected, what)

    def test_an_operator_runs_the_air_by_keyboard_with_the_screen_reader_following(self):
        c = self.console
        self.wait_rows("the rows as loaded", [(row_name(i + 1, i), set()) for i in range(3)])
        self.assertEqual(c.progress_value(), 0)

        # Each step: the keys, then the rows as the reader finds them (position, song, marks) and
        # what the player plays (None: stopped).
        steps = [
            ("the list takes the focus, Down its first row", ["ctrl+l", "Down"],
             [(1, 0, {"selected", "focused"}), (2, 1, set()), (3, 2, set())], None),
            ("Down moves the focus", ["Down", "Down"],
             [(1, 0, set()), (2, 1, set()), (3, 2, {"selected", "focused"})], None),
            # The row that goes on air takes the selection, and the focus with it.
            ("Start Queue airs the first row", ["F5"],
             [(1, 0, {"on air", "selected", "focused"}), (2, 1, set()), (3, 2, set())], 0),
            ("Next puts the second on air", ["alt+Right"],
             [(1, 0, set()), (2, 1, {"on air", "selected", "focused"}), (3, 2, set())], 1),
            ("Down leaves the air where it is", ["Down"],
             [(1, 0, set()), (2, 1, {"on air"}), (3, 2, {"selected", "focused"})], 1),
            ("Enter plays the focused row", ["Return"],
             [(1, 0, set()), (2, 1, set()), (3, 2, {"on air", "selected", "focused"})], 2),
            ("Alt+Up moves the row on air up, the focus with it", ["alt+Up"],
             [(1, 0, set()), (2, 2, {"on air", "selected", "focused"}), (3, 1, set())], 2),
            ("Next follows the moved list", ["alt+Right"],
             [(1, 0, set()), (2, 2, set()), (3, 1, {"on air", "selected", "focused"})], 1),
            # The list's frame stays on the row last played: it is no longer on air.
            ("Stop All takes the air away", ["F8"],
             [(1, 0, set()), (2, 2, set()), (3, 1, {"selected", "focused"})], None),
        ]
        for what, keys, rows, playing in steps:
            with self.subTest(what):
                c.keys(*keys)
                self.wait_rows(what, [(row_name(p, s, "on air" in m), m) for p, s, m in rows])
                if playing is None:
                    self.assertNotEqual(c.player()[0], "Playing", what)
                else:
                    wait_for(f"{what}: the player playing {SONGS[playing][1]}",
                             lambda: c.player() == ("Playing", SONGS[playing][1]))
                # Told, not only found: a reader speaks the rows it is told of.
                focused = next(p for p, s, m in rows if "focused" in m)
                wait_for(f"{what}: row {focused} told as focused", lambda: c.focused and c.focused[-1] == focused,
                         c.pump)

    def test_the_progress_and_the_time_left_are_read(self):
        c = self.console
        c.keys("F5")
        wait_for("the song on air", lambda: c.player() and c.player()[0] == "Playing")
        wait_for("the progress moving", lambda: c.progress_value() > 0, c.pump)
        c.keys("ctrl+1")
        said = wait_for("the time left said", lambda: c.notification.name.endswith("left in the song.") and
                        c.notification.name, c.pump)
        self.assertRegex(said, r"^(\d+ minutes? )?(\d+ seconds? )?left in the song\.$")
        c.keys("F8")
        wait_for("the player stopped", lambda: c.player() and c.player()[0] == "Stopped")



@unittest.skipUnless(shutil.which("orca"), "Orca is not installed (it brings GTK and GStreamer: not in scripts/setup)")
class Orca(unittest.TestCase):
    """What Orca itself says, from the speech lines of its debug log (its speech needs no synthesizer
    for them)."""

    @classmethod
    def setUpClass(cls):
        folder = os.path.join(ROOT, "orca")
        os.makedirs(os.path.join(folder, "prefs"))
        # Orca runs its user's customizations at start: its debug log is read line by line as it is written.
        with open(os.path.join(folder, "prefs", "orca-customizations.py"), "w") as f:
            f.write("from orca import debug\nif debug.debugFile:\n    debug.debugFile.reconfigure(line_buffering=True)\n")
        cls.log = os.path.join(folder, "debug.out")
        # No synthesizer: speech-dispatcher refuses to start and Orca logs what it would say.
        cls.orca = DESKTOP.start(["orca", "--replace", "-u", os.path.join(folder, "prefs"), "--debug-file", cls.log],
                                 {"SPEECHD_CMD": "/bin/false"}, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.addClassCleanup(stop, cls.orca)  # a hung reader would hold every key of the tests after
        wait_for("Orca running", lambda: cls.said_since(0, r"Screen reader on\."))
        cls.console = Console(DESKTOP, os.path.join(folder, "console"))
        cls.addClassCleanup(cls.console.stop)
        wait_for("Orca finding the window", lambda: cls.said_since(0, r"tarvika frame\."))

    @classmethod
    def speech(cls, offset):
        """What Orca said after offset in its log, line by line."""
        with open(cls.log, "rb") as f:
            f.seek(offset)
            lines = f.read().decode("utf-8", "replace").splitlines()
        return [m.group(1) for m in (re.search(r"SPEECH OUTPUT: '(.*)'(\{.*\})?\s*$", line) for line in lines) if m]

    @classmethod
    def said_since(cls, offset, pattern):
        return any(re.fullmatch(pattern, said) for said in cls.speech(offset))

    def test_orca_reads_the_list_the_row_on_air_and_the_time_left(self):
        steps = [
            ("ctrl+l", r"Playlist\."),
            ("Down", re.escape(row_name(1, 0)) + r"\."),
            ("Down", re.escape(row_name(2, 1)) + r"\."),
            # The row that goes on air takes the focus, and is read for it.
            ("F5", re.escape(row_name(1, 0, on_air=True)) + r"\."),
            ("ctrl+1", r"(\d+ minutes? )?(\d+ seconds? )?left in the song\."),
        ]
        for i, (key, said) in enumerate(steps):
            with self.subTest(f"{i + 1}. {key}"):
                offset = os.path.getsize(self.log)
                self.console.keys(key)
                try:
                    wait_for(f"Orca saying {said} after {key}", lambda: self.said_since(offset, said),
                             self.console.pump)
                except AssertionError as e:
                    raise AssertionError(f"{e}; it said {self.speech(offset)}") from None
        self.console.keys("F8")


def load_tests(loader, tests, pattern):
    # Orca last: once it has gone, the bus still waits on it for each key a while, and keys come late.
    suite = unittest.TestSuite()
    for case in (ScreenReader, Orca):
        suite.addTests(loader.loadTestsFromTestCase(case))
    return suite


if __name__ == "__main__":
    TARVIKA = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
