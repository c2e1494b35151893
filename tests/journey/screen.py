"""The program's screen as a user meets it: a virtual X display, real pointer and key events
sent through the X server (xdotool, XTEST), and where things are, read from the program's
widget geometry file (written when ORV_WIDGET_GEOMETRY_FILE is set)."""
import os
import subprocess
import time
from dataclasses import dataclass


class VirtualDisplay:
    """Xvfb on a display number it chooses itself (-displayfd)."""

    def __init__(self, width=1600, height=1000):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-ac"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def add_keys(self, characters):
        """Puts keys for these characters on unused key codes, so that typing them needs no
        remapping while the program runs (a program may take a key pressed on a code remapped
        a moment before for the old key)."""
        env = dict(os.environ, DISPLAY=self.name)
        table = subprocess.run(["xmodmap", "-pke"], check=True, capture_output=True, text=True,
                               env=env, timeout=30).stdout
        free = [line.split()[1] for line in table.splitlines()
                if line.startswith("keycode") and line.rstrip().endswith("=")]
        if len(free) < len(characters):
            raise RuntimeError("the virtual keyboard has no free key codes")
        expressions = []
        for code, character in zip(free, characters):
            expressions += ["-e", "keycode %s = U%04X" % (code, ord(character))]
        subprocess.run(["xmodmap", *expressions], check=True, env=env, timeout=30)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


@dataclass
class Thing:
    """A widget, a menu item or a list row where the program drew it, in screen pixels."""
    kind: str
    window: str
    name: str
    x: int
    y: int
    width: int
    height: int
    flags: str
    text: str

    @property
    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)

    @property
    def enabled(self):
        return "e" in self.flags

    @property
    def focused(self):
        return "f" in self.flags


class Timeout(Exception):
    pass


class Screen:
    def __init__(self, display, geometry_file):
        self.display = display
        self.geometry_file = geometry_file

    def things(self):
        try:
            with open(self.geometry_file, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        found = []
        for line in lines:
            fields = line.split("\t")
            if len(fields) != 9:
                continue
            kind, window, name, x, y, w, h, flags, text = fields
            found.append(Thing(kind, window, name, int(x), int(y), int(w), int(h), flags, text))
        return found

    def find(self, name, window=None, kind="widget", text=None):
        """The first shown thing of that name (and window, and text contained), or None."""
        for thing in self.things():
            if thing.kind != kind or thing.name != name:
                continue
            if window is not None and thing.window != window:
                continue
            if text is not None and text not in thing.text:
                continue
            if thing.width > 0 and thing.height > 0:
                return thing
        return None

    def wait(self, condition, what, timeout=30):
        """Polls condition() until it gives a true value, which it returns."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Timeout("%s did not happen within %d s" % (what, timeout))
            time.sleep(0.1)

    def wait_for(self, name, window=None, kind="widget", text=None, timeout=30):
        described = "%s %r%s" % (kind, name, " in %s" % window if window else "")
        if text is not None:
            described += " showing %r" % text
        return self.wait(lambda: self.find(name, window, kind, text),
                         described + " to appear", timeout)

    def wait_gone(self, name, window=None, timeout=30):
        self.wait(lambda: self.find(name, window) is None, "%r to close" % name, timeout)

    def wait_still(self, name, window=None, timeout=30):
        """Waits until the thing stands still (animations over) and returns it."""
        last = [None]

        def settled():
            thing = self.find(name, window)
            place = thing and (thing.x, thing.y, thing.width, thing.height)
            steady = thing is not None and place == last[0]
            last[0] = place
            return thing if steady else None

        def twice():
            if settled():
                time.sleep(0.4)
                return settled()
            time.sleep(0.3)
            return None

        return self.wait(twice, "%r to stand still" % name, timeout)

    # Real input: every event goes through the X server to whatever window lies at that point.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, env=dict(os.environ, DISPLAY=self.display),
                       stdout=subprocess.DEVNULL, timeout=30)

    def click(self, thing, button=1, at=None):
        x, y = at if at else thing.centre
        self.xdotool("mousemove", "--sync", str(x), str(y))
        time.sleep(0.15)
        self.xdotool("click", str(button))
        time.sleep(0.2)

    def double_click(self, thing):
        x, y = thing.centre
        self.xdotool("mousemove", "--sync", str(x), str(y))
        time.sleep(0.15)
        self.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.2)

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
        self.xdotool("mousedown", "1")
        steps = 8
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", "--sync", str(x), str(y))
            time.sleep(0.05)
        self.xdotool("mouseup", "1")
        time.sleep(0.3)

    def size(self):
        width, height = subprocess.run(
            ["xdotool", "getdisplaygeometry"], check=True, capture_output=True, text=True,
            env=dict(os.environ, DISPLAY=self.display), timeout=30).stdout.split()
        return int(width), int(height)

    def key(self, *keys):
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.1)

    def type(self, text):
        """Types the text; letters beyond ASCII go as single key presses of their keysyms
        (U+hex), which the display must have keys for (VirtualDisplay.add_keys)."""
        run = ""
        for character in text + "\0":
            if " " <= character <= "~":
                run += character
                continue
            if run:
                self.xdotool("type", "--delay", "30", "--", run)
                run = ""
            if character != "\0":
                self.xdotool("key", "U%04X" % ord(character))
        time.sleep(0.2)

    def screenshot(self, path):
        """A picture of the whole screen for a failed step (ImageMagick's import, when there)."""
        try:
            subprocess.run(["import", "-window", "root", path], check=True, timeout=30,
                           env=dict(os.environ, DISPLAY=self.display),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return path
        except (OSError, subprocess.SubprocessError):
            return None
