"""A display of our own (Xvfb with openbox) and the few things a user does on it: wait for a
window by its title, press keys, type, click, and check that a window lies inside the screen.
Every wait polls with a generous limit; a step that fails says what it waited for, which windows
were open and where its screenshot is."""

import os
import re
import subprocess
import time

WAIT = 60  # seconds; the machine is shared and loaded
SETTLE = 10  # seconds a new window may take to reach its place


class StepFailed(Exception):
    pass


def run(*args, env=None, check=True):
    done = subprocess.run(args, env=env, capture_output=True, text=True)
    if check and done.returncode != 0:
        raise StepFailed(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


class Desktop:
    def __init__(self, workdir, width=1280, height=1024):
        self.workdir = workdir
        self.size = (width, height)
        self.shots = 0
        self.outside = []  # windows seen lying partly outside the screen
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            display = number.readline().strip()
        if not display:
            raise StepFailed("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + display)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.until("the window manager", lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            process.wait()

    def x(self, *args, check=True):
        return run(*args, env=self.env, check=check)

    # What is on the screen.

    def windows(self):
        """The visible windows, as (id, title), oldest first."""
        ids = self.x("xdotool", "search", "--onlyvisible", "--name", ".", check=False).split()
        found = []
        for window in ids:
            title = self.x("xdotool", "getwindowname", window, check=False).strip()
            if title:
                found.append((window, title))
        return found

    def screenshot(self, name="failure"):
        self.shots += 1
        path = os.path.join(self.workdir, f"{self.shots:02d}-{name}.png")
        self.x("import", "-window", "root", path, check=False)
        return path

    def fail(self, what):
        titles = ", ".join(f"“{title}”" for _, title in self.windows()) or "none"
        raise StepFailed(f"{what}\n  open windows: {titles}\n  screenshot: {self.screenshot()}")

    def until(self, what, condition, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                self.fail(f"waited {timeout} s for {what}")
            time.sleep(0.1)

    def window(self, title, besides=(), what=None):
        """Waits for a visible window titled `title` (a full match) that is not in `besides`,
        checks that it lies inside the screen and gives its id (the newest of several)."""
        pattern = re.compile(title)

        def found():
            matches = [w for w, t in self.windows() if pattern.fullmatch(t) and w not in besides]
            return matches[-1] if matches else None

        window = self.until(what or f"the window “{title}”", found)
        self.until(f"“{title}” to be framed by the window manager", lambda: self.framed(window))
        self.check_inside(window, title)
        return window

    def ids(self, title):
        pattern = re.compile(title)
        return {w for w, t in self.windows() if pattern.fullmatch(t)}

    def gone(self, window, what):
        self.until(f"{what} to close", lambda: window not in {w for w, _ in self.windows()})

    def framed(self, window):
        """Whether the window manager has put the window into its frame and shown it, as a user
        sees it before acting on it; its frame extents alone are set before that."""
        tree = self.x("xwininfo", "-tree", "-id", window, check=False)
        parent = re.search(r"Parent window id: (\S+)", tree)
        root = re.search(r"Root window id: (\S+)", tree)
        return (parent and root and parent.group(1) != root.group(1) and "IsViewable" in
                self.x("xwininfo", "-id", window, check=False) and self.frame(window) is not None)

    def frame(self, window):
        """The window with its frame, as x, y, width, height; None until openbox framed it."""
        extents = self.x("xprop", "-id", window, "_NET_FRAME_EXTENTS", check=False)
        match = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", extents)
        if not match:
            return None
        left, right, top, bottom = map(int, match.groups())
        try:
            x, y, w, h = self.geometry(window)
        except StepFailed:
            return None
        return x - left, y - top, w + left + right, h + top + bottom

    def inside(self, frame):
        x, y, w, h = frame
        return x >= 0 and y >= 0 and x + w <= self.size[0] and y + h <= self.size[1]

    def check_inside(self, window, title):
        """Notes a window that does not come to lie wholly inside the screen, frame included, in
        the few seconds the program and the window manager may take to settle a new window's
        place; the step goes on, so that one misplaced window does not hide what follows it."""
        deadline = time.monotonic() + SETTLE
        while not self.inside(frame := self.frame(window) or (-1, -1, 0, 0)) and time.monotonic() < deadline:
            time.sleep(0.1)
        x, y, w, h = frame
        width, height = self.size
        if not self.inside(frame) and not any(f"“{title}”" in n for n in self.outside):
            self.outside.append(f"“{title}” lies outside the {width} × {height} screen: frame at {x}, {y}, "
                                f"{w} × {h} (screenshot: {self.screenshot('outside')})")

    def geometry(self, window):
        """The client area as x, y, width, height (xwininfo's; xdotool's is off by the frame)."""
        info = self.x("xwininfo", "-id", window)
        values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)", info, re.M))
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    # What a user does.

    def activate(self, window, what="the window"):
        self.x("xdotool", "windowactivate", window, check=False)
        self.until(f"{what} to take the keyboard",
                   lambda: self.x("xdotool", "getactivewindow", check=False).strip() == window)

    def keys(self, window, *keys, what="the window"):
        """Presses keys (xdotool names) in the window, one after the other."""
        self.activate(window, what)
        for key in keys:
            self.x("xdotool", "key", "--clearmodifiers", key)
            time.sleep(0.05)

    def type(self, window, text, what="the window"):
        self.activate(window, what)
        self.x("xdotool", "type", "--delay", "40", "--clearmodifiers", text)

    def click(self, window, dx, dy, what="the window"):
        """Clicks at a point of the client area (negative offsets count from its right or bottom)."""
        self.activate(window, what)
        x, y, w, h = self.geometry(window)
        self.x("xdotool", "mousemove", "--sync", str(x + (dx if dx >= 0 else w + dx)),
               str(y + (dy if dy >= 0 else h + dy)), "click", "1")
