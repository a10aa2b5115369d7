"""A private X display for driving real windows: Xvfb plus openbox, and small
helpers around xdotool, xwininfo, xprop and ImageMagick's import.

Used by the real-window tests and by the start-up benchmark. Only the Python
standard library and the X tools of Debian 12 or 13 (xvfb, openbox, xdotool,
x11-utils, imagemagick) are needed.
"""

import ctypes
import ctypes.util
import os
import random
import re
import select
import shutil
import signal
import subprocess
import time

DISPLAY_NUMBERS = range(20, 50)
SCREEN = "1280x1024x24"
REQUIRED_TOOLS = ("Xvfb", "openbox", "xdotool", "xdpyinfo", "xwininfo", "xprop", "xclock", "import")
PROBE_TITLE = "xsession-probe"
# The window frames' title font (see _pin_frame_font).
FRAME_FONT = "DejaVu Sans"
# The window manager, openbox unless TESTER_WINDOW_MANAGER names another of
# these for a run by hand (the frames' sizes that some scenarios check are
# openbox's).
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    # Its settings come over D-Bus; no accessibility bus, which would outlive the session.
    "xfwm4": ["env", "NO_AT_BRIDGE=1", "dbus-run-session", "xfwm4", "--compositor=off", "--sm-client-disable"],
    "metacity": ["metacity", "--no-composite", "--sm-disable"],
    "icewm": ["icewm"],
}


class XSessionError(RuntimeError):
    """The display or the window manager could not be brought up."""


class WaitTimeout(AssertionError):
    """A polled condition did not come true in time."""


def missing_tools(extra=()):
    return [tool for tool in (*REQUIRED_TOOLS, *extra) if shutil.which(tool) is None]


def wait_until(predicate, timeout, what, interval=0.05, describe=None):
    """Polls predicate() until it returns something true and returns that.

    On time-out raises WaitTimeout naming `what`; `describe`, if given, is
    called then to add the state last seen.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            detail = ""
            if describe is not None:
                try:
                    detail = f" (last seen: {describe()})"
                except Exception as error:  # the description must not hide the time-out
                    detail = f" (no description: {error})"
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def _display_in_use(number):
    return os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}")


def _lock_owner(number):
    try:
        with open(f"/tmp/.X{number}-lock") as lock:
            return int(lock.read().strip())
    except (OSError, ValueError):
        return None


def stop_process(process, grace=3.0):
    """Ends a child process that we started: SIGTERM, then SIGKILL."""
    if process is None or process.poll() is not None:
        return
    try:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=grace)
    except ProcessLookupError:
        pass


class XSession:
    """Xvfb on a free display between :20 and :49, with openbox on it.

    Logs of both go into `logdir`. stop() ends both and is safe to call more
    than once and after a failed start().
    """

    def __init__(self, logdir, screen=None):
        self.logdir = logdir
        self.screen = screen or SCREEN
        self.number = None
        self.xvfb = None
        self.keeper = None
        self.openbox = None
        self._logs = []

    @property
    def display(self):
        return f":{self.number}"

    def env(self, **extra):
        """The environment for a program that runs on this display."""
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                    "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_LOGGING_RULES"):
            env.pop(key, None)
        env.update(extra)
        return env

    def _log(self, name):
        handle = open(os.path.join(self.logdir, name), "wb")
        self._logs.append(handle)
        return handle

    def start(self, timeout=15.0, typeable=""):
        """Brings up the server and the window manager. `typeable`: text
        whose characters `xdotool type` must find on the keyboard map."""
        try:
            self._start_server(timeout)
            self._hold_connection(timeout)
            self._prepare_keyboard(typeable)
            self._start_window_manager(timeout)
        except BaseException:
            self.stop()
            raise
        return self

    def _start_server(self, timeout):
        candidates = [n for n in DISPLAY_NUMBERS]
        # Start at a random place so that parallel runs rarely race for one number.
        shift = random.randrange(len(candidates))
        candidates = candidates[shift:] + candidates[:shift]
        reasons = []
        for number in candidates:
            if _display_in_use(number):
                continue
            log = self._log(f"xvfb-{number}.log")
            process = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", self.screen, "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

            def answers():
                if process.poll() is not None:
                    return "exited"
                probe = subprocess.run(["xdpyinfo", "-display", f":{number}"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                return "up" if probe.returncode == 0 else None

            try:
                state = wait_until(answers, timeout, f"Xvfb on :{number} to answer xdpyinfo")
            except WaitTimeout as error:
                stop_process(process)
                reasons.append(str(error))
                continue
            # Another server may have taken the number at the same moment: ours
            # must be alive and hold the lock.
            if state == "up" and process.poll() is None and _lock_owner(number) == process.pid:
                self.number = number
                self.xvfb = process
                return
            stop_process(process)
            reasons.append(f":{number} was taken by another server")
        raise XSessionError("no free X display between :20 and :49"
                            + (f" ({'; '.join(reasons[-3:])})" if reasons else ""))

    def _hold_connection(self, timeout):
        """Keeps one client connected for the session's whole life. The server
        resets whenever its last client leaves (our xdpyinfo probe, say) and
        refuses connections for a moment meanwhile."""

        def held():
            keeper = subprocess.Popen(["xprop", "-root", "-spy", "_XSESSION_KEEPALIVE"], env=self.env(),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL)
            # xprop reports the atom once it has made its round trip to the server.
            ready, _, _ = select.select([keeper.stdout], [], [], 5.0)
            line = keeper.stdout.readline() if ready else b""
            if b"_XSESSION_KEEPALIVE" in line and keeper.poll() is None:
                self.keeper = keeper
                return True
            stop_process(keeper)
            return False

        wait_until(held, timeout, f"a lasting connection to {self.display}")

    def _prepare_keyboard(self, typeable):
        """Settles the keyboard map before any other client reads it.

        The first key that xdotool sends switches the server's core keyboard
        to the XTEST device, which every client sees as a new keyboard map; a
        window manager then drops and retakes its key grabs, and a key pressed
        meanwhile (Alt+F4, say) goes astray. So one key goes first, here,
        and the characters to type are bound now too.
        """
        self.xdotool("key", "shift")
        self.make_typeable(typeable)

    def _start_window_manager(self, timeout):
        # Private configuration folders: openbox reads the system's rc.xml and
        # keeps its cache out of the user's home.
        config = os.path.join(self.logdir, "openbox-config")
        cache = os.path.join(self.logdir, "openbox-cache")
        os.makedirs(config, exist_ok=True)
        os.makedirs(cache, exist_ok=True)
        name = os.environ.get("TESTER_WINDOW_MANAGER", "openbox")
        if name not in WINDOW_MANAGERS:
            raise XSessionError(f"TESTER_WINDOW_MANAGER={name}: not one of {', '.join(WINDOW_MANAGERS)}")
        if name == "openbox":
            self._pin_frame_font(config)
        log = self._log(f"{name}.log")
        self.openbox = subprocess.Popen(
            WINDOW_MANAGERS[name],
            env=self.env(XDG_CONFIG_HOME=config, XDG_CACHE_HOME=cache),
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

        def managing():
            if self.openbox.poll() is not None:
                raise XSessionError(f"{name} exited with status {self.openbox.returncode}; "
                                    f"see {log.name}")
            out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
            return "window id" in out

        wait_until(managing, timeout, f"{name} to announce itself on {self.display}")
        # openbox announces itself before it is done starting, and a window
        # that asks to be mapped in between is never mapped. So a probe
        # window must come up first; one that does not is replaced.
        wait_until(self._probe_window_mapped, timeout, f"{name} to map a first window on {self.display}")

    @staticmethod
    def _pin_frame_font(config):
        """The system's openbox configuration with the title font named: the
        frames' sizes follow the title's height, and "sans" is whichever font
        fontconfig prefers on this machine (Nimbus Sans on a minimal Debian,
        DejaVu Sans where it is installed). scripts/install-deps.sh installs
        fonts-dejavu-core."""
        system = "/etc/xdg/openbox/rc.xml"
        if not os.path.isfile(system):
            return
        with open(system, encoding="utf-8") as rc:
            text = rc.read()
        os.makedirs(os.path.join(config, "openbox"), exist_ok=True)
        with open(os.path.join(config, "openbox", "rc.xml"), "w", encoding="utf-8") as rc:
            rc.write(text.replace("<name>sans</name>", f"<name>{FRAME_FONT}</name>"))

    def _probe_window_mapped(self, patience=2.0):
        probe = subprocess.Popen(["xclock", "-title", PROBE_TITLE, "-geometry", "16x16+0+0"],
                                 env=self.env(), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return wait_until(lambda: self.search(f"^{PROBE_TITLE}$", pid=None), patience,
                              "the probe window", interval=0.05)
        except WaitTimeout:
            return False
        finally:
            stop_process(probe)
            # Gone before anything else is started.
            wait_until(lambda: not self.search(f"^{PROBE_TITLE}$", visible=False), 5.0,
                       "the probe window to go")

    def stop(self):
        stop_process(self.openbox)
        stop_process(self.keeper)
        if self.keeper is not None:
            self.keeper.stdout.close()
        stop_process(self.xvfb)
        self.openbox = None
        self.keeper = None
        self.xvfb = None
        for handle in self._logs:
            handle.close()
        self._logs = []

    # --- X tools -------------------------------------------------------------

    def run(self, argv, check=True, timeout=20.0, binary=False):
        """Runs an X client on this display and returns its standard output."""
        result = subprocess.run(argv, env=self.env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed with status {result.returncode}: "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout if binary else result.stdout.decode("utf-8", errors="replace")

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *[str(a) for a in args]], check=check)

    def search(self, name_regex, pid=None, visible=True):
        """Windows whose name matches; with `pid`, only that program's windows."""
        argv = ["search", "--all"]
        if visible:
            argv.append("--onlyvisible")
        if pid is not None:
            argv += ["--pid", pid]
        argv += ["--name", name_regex]
        out = self.xdotool(*argv, check=False)
        return [int(line) for line in out.split() if line.strip().isdigit()]

    def window_name(self, window):
        return self.xdotool("getwindowname", window).rstrip("\n")

    def active_window(self):
        out = self.xdotool("getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else None

    def wininfo(self, window):
        """xwininfo's figures for a window: x, y (absolute), width, height,
        map state and parent."""
        out = self.run(["xwininfo", "-id", str(window)], check=False)
        info = {}
        for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                             ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                             ("width", r"Width:\s+(\d+)"),
                             ("height", r"Height:\s+(\d+)")):
            match = re.search(pattern, out)
            if match:
                info[key] = int(match.group(1))
        match = re.search(r"Map State:\s+(\w+)", out)
        info["map_state"] = match.group(1) if match else None
        tree = self.run(["xwininfo", "-children", "-id", str(window)], check=False)
        match = re.search(r"Parent window id:\s+(0x[0-9a-fA-F]+)", tree)
        info["parent"] = int(match.group(1), 16) if match else None
        return info

    def frame_geometry(self, window):
        """Position and size of the window manager's frame around a client."""
        parent = self.wininfo(window)["parent"]
        frame = self.wininfo(parent)
        return frame["x"], frame["y"], frame["width"], frame["height"]

    def click(self, window, x, y):
        """Clicks at client coordinates of `window` (lands on whatever is on top there)."""
        self.xdotool("mousemove", "--window", window, x, y, "click", "1")

    def key(self, *keys):
        self.xdotool("key", *keys)

    def close(self, window):
        """Asks the window manager to close a window, as a task bar or a
        window list does, whichever window is active (needs wmctrl)."""
        self.run(["wmctrl", "-i", "-c", hex(window)])

    def activate(self, window):
        """Activates a window through the window manager, as a task switcher does."""
        self.xdotool("windowactivate", "--sync", window)

    def make_typeable(self, text):
        """Puts every character of `text` that the keyboard map lacks onto a
        free key of its own, once, so that `xdotool type` finds it there.

        Without this, xdotool binds each such character to a scratch key just
        before pressing it and unbinds it right after; a program that reads its
        new keyboard map a moment late then sees a key without a symbol, and
        the character is lost. Call it before the window manager and the
        program start (start() does), so that nobody is caught re-reading the
        keyboard map while keys arrive.
        """
        # One key per letter: the small letter on its first level, the capital
        # on its second (with Shift), as on a real keyboard.
        wanted = sorted({c.lower() for c in text if ord(c) > 0xFF})
        if not wanted:
            return
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
        lib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        lib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        lib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]

        display = lib.XOpenDisplay(self.display.encode())
        if not display:
            raise XSessionError(f"cannot open display {self.display} to change the keyboard map")
        try:
            low, high = ctypes.c_int(), ctypes.c_int()
            lib.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
            count = high.value - low.value + 1
            per = ctypes.c_int()
            table = lib.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
            mapped, free = set(), []
            for index in range(count):
                syms = [table[index * per.value + level] for level in range(per.value)]
                mapped.update(syms)
                if not any(syms):
                    free.append(low.value + index)
            lib.XFree(table)
            # Unicode characters have the keysyms 0x1000000 + code point.
            missing = [(0x1000000 + ord(small), 0x1000000 + ord(small.upper()))
                       for small in wanted if 0x1000000 + ord(small) not in mapped]
            # Leave a few free keys for xdotool's own scratch use.
            if len(missing) > len(free) - 4:
                raise XSessionError(f"{len(missing)} letters to map, {len(free)} free keys")
            for keycode, pair in zip(reversed(free), missing):
                syms = (ctypes.c_ulong * 2)(*pair)
                lib.XChangeKeyboardMapping(display, keycode, 2, syms, 1)
            lib.XSync(display, 0)
        finally:
            lib.XCloseDisplay(display)

    def capture(self, window):
        """The window's client area as an Image."""
        data = self.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], binary=True)
        return Image.from_ppm(data)

    def screenshot_root(self, path):
        self.run(["import", "-window", "root", path], check=False)


class Image:
    """An RGB picture read from a binary PPM (P6, 8 bits a sample)."""

    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # bytes, 3 per pixel, row by row

    @classmethod
    def from_ppm(cls, data):
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        pos += 1  # the single blank after the maximum value
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError(f"not an 8-bit binary PPM: {fields!r}")
        width, height = int(fields[1]), int(fields[2])
        pixels = data[pos:pos + 3 * width * height]
        if len(pixels) != 3 * width * height:
            raise ValueError("PPM data cut short")
        return cls(width, height, pixels)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])

    def region(self, x0, y0, x1, y1):
        """The pixels of the rectangle x0..x1, y0..y1 (inclusive) as one bytes object."""
        return b"".join(self.pixels[3 * (y * self.width + x0):3 * (y * self.width + x1 + 1)]
                        for y in range(y0, y1 + 1))

    def count(self, x0, y0, x1, y1, test):
        """How many pixels of the rectangle pass test((r, g, b))."""
        data = self.region(x0, y0, x1, y1)
        return sum(1 for i in range(0, len(data), 3) if test((data[i], data[i + 1], data[i + 2])))
