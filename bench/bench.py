#!/usr/bin/env python3
"""Velmora's benchmark: each row measured side by side with its baseline.

Every row runs Velmora and its baseline in turn (A B A B ...), several times,
and prints the medians and their ratio. The figures are printed, never
judged: a slow or busy machine gives slow figures, not a failure.

Rows:
  start-up      Velmora with three components until its window is mapped,
                against a bare wx frame with one button
  peak memory   the same runs' peak resident memory
  idle wait     Velmora's processor time and wake-ups while its child sleeps,
                against a shell waiting for the same child
  answer        the window's answer to a window manager's ping (median and
                slowest) while its child floods standard output after closing
                standard error, and while it writes with short pauses,
                against the same window idle
  echo stdout   lines of 80 characters echoed to /dev/null, against
                cat FILE | cat >/dev/null
  echo stderr   the same on the child's standard error only
  merge, split  of an executable of 19.6 MB, against cp of the same file
  console       ver and merge, time and peak memory, against the same with
                the window side's libraries (wx for GTK, GTK) loaded as well
  Windows       with --windows, under Wine: velmora.exe's processor time
                while its child sleeps, against the same window idle; the
                echo of 100 MiB, net of an empty run, against the same child
                through a pipe into cat, and the floor: a bare MinGW program
                reading that child through the same kind of pipe as Velmora

Needs Xvfb, xdotool and libX11 (the window rows); python3 only otherwise.
Usage: bench.py --build DIR [--windows DIR] [--quick] [--runs N]
"""

import argparse
import ctypes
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
CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XWatch:
    """Reports top-level windows as they are mapped on a display.

    Without a window manager, a program's frame and its message boxes are
    children of the root window, so their MapNotify events on the root mark
    the moment they become visible.
    """

    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        root = self.x.XDefaultRootWindow(self.dpy)
        self.x.XSelectInput(self.dpy, root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.dpy)
        self.fd = self.x.XConnectionNumber(self.dpy)
        self.event = (ctypes.c_char * 192)()
        self.maps = []  # mappings seen while waiting for something else
        self.wm_protocols = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.net_wm_ping = self.x.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        self.pings = 0

    def next_event(self, deadline):
        """Reads the next event into self.event; False once the deadline has passed."""
        while not self.x.XPending(self.dpy):
            left = deadline - time.perf_counter()
            if left <= 0:
                return False
            select.select([self.fd], [], [], left)
        self.x.XNextEvent(self.dpy, self.event)
        return True

    def mapped(self):
        """(time, window) when self.event is the mapping of a window that is not a popup."""
        kind = ctypes.c_int.from_buffer(self.event, 0).value
        override_redirect = ctypes.c_int.from_buffer(self.event, 48).value
        if kind == MAP_NOTIFY and not override_redirect:
            return time.perf_counter(), ctypes.c_ulong.from_buffer(self.event, 40).value
        return None

    def ping(self, window, timeout):
        """Seconds until the window's program answers a _NET_WM_PING, as a window manager asks it; None if it does not.

        GTK answers from its event loop, to the root window: the time is how
        long the program takes to process a window event.
        """
        self.pings += 1
        message = (ctypes.c_char * 192)()
        ctypes.c_int.from_buffer(message, 0).value = CLIENT_MESSAGE
        ctypes.c_ulong.from_buffer(message, 32).value = window
        ctypes.c_ulong.from_buffer(message, 40).value = self.wm_protocols
        ctypes.c_int.from_buffer(message, 48).value = 32
        for index, value in enumerate((self.net_wm_ping, self.pings, window)):
            ctypes.c_long.from_buffer(message, 56 + 8 * index).value = value
        start = time.perf_counter()
        self.x.XSendEvent(self.dpy, window, 0, 0, message)
        self.x.XFlush(self.dpy)
        deadline = start + timeout
        while self.next_event(deadline):
            seen = self.mapped()
            if seen:
                self.maps.append(seen)
            elif (ctypes.c_int.from_buffer(self.event, 0).value == CLIENT_MESSAGE
                  and ctypes.c_long.from_buffer(self.event, 56).value == self.net_wm_ping
                  and ctypes.c_long.from_buffer(self.event, 64).value == self.pings):
                return time.perf_counter() - start
        return None

    def click(self):
        """Presses and releases the first button where the pointer is; returns when the server has it."""
        self.drain()
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XFlush(self.dpy)
        return time.perf_counter()

    def drain(self):
        self.maps = []
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, self.event)

    def wait_map(self, timeout):
        """Time of the next mapping of a window that is not a popup, or None."""
        if self.maps:
            return self.maps.pop(0)
        deadline = time.perf_counter() + timeout
        while self.next_event(deadline):
            seen = self.mapped()
            if seen:
                return seen
        return None, None


class Display:
    """An Xvfb of the benchmark's own."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)

    def close(self):
        self.server.terminate()
        self.server.wait()


def median(values):
    return statistics.median(values) if values else float("nan")


def interleaved(runs, first, second):
    """Runs first and second once unmeasured (caches), then in turn; returns the lists of their results."""
    first()
    second()
    a, b = [], []
    for _ in range(runs):
        a.append(first())
        b.append(second())
    return a, b


def process_figures(pid):
    """Processor nanoseconds and context switches, summed over the threads of a live process."""
    nanoseconds = 0
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                nanoseconds += int(schedstat.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except FileNotFoundError:  # a thread that just ended
            pass
    return nanoseconds, switches


class Bench:
    def __init__(self, build, quick, runs, work, windows=None):
        self.build = build
        self.windows = windows
        self.quick = quick
        self.runs = runs
        self.work = work
        self.velmora = os.path.join(build, "velmora")
        self.bare = os.path.join(build, "bench", "bench_bare_frame")
        self.peak_memory = os.path.join(build, "bench", "bench_peak_memory")
        self.measurements = 0
        self.rows = []
        self.display = None
        self.watch = None

    # --- helpers --------------------------------------------------------------

    def app_folder(self, name, definition):
        folder = os.path.join(self.work, name)
        os.makedirs(folder, exist_ok=True)
        exe = os.path.join(folder, "velmora")
        shutil.copy(self.velmora, exe)
        with open(os.path.join(folder, "gui_definition.json"), "w") as out:
            out.write(definition)
        return exe

    def measured(self, argv):
        """argv run through the peak-memory launcher, and the file it writes the figure to."""
        self.measurements += 1
        figure = os.path.join(self.work, f"peak-{self.measurements}")
        return [self.peak_memory, figure] + argv, figure

    @staticmethod
    def program_pid(process):
        """The pid of the program that a process of the peak-memory launcher runs."""
        for _ in range(100):
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        if int(stat.read().rsplit(")", 1)[1].split()[1]) == process.pid:
                            return int(entry)
                except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
                    pass
            time.sleep(0.01)
        raise RuntimeError("the launcher started no program")

    @staticmethod
    def peak_mib(figure):
        with open(figure) as text:
            return int(text.read()) / 1024

    def start_window(self, argv, cwd):
        """Starts a window program; returns (process, seconds to its window, window id)."""
        self.watch.drain()
        argv, figure = self.measured(argv)
        start = time.perf_counter()
        process = subprocess.Popen(argv, cwd=cwd, env=self.display.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        process.peak_figure = figure
        mapped, window = self.watch.wait_map(30)
        if mapped is None:
            process.kill()
            process.wait()
            raise RuntimeError(f"{argv[0]}: no window within 30 s")
        return process, mapped - start, window

    def end(self, process):
        """Ends a window program; returns its peak resident memory in MiB."""
        process.send_signal(signal.SIGTERM)
        process.wait()
        return self.peak_mib(process.peak_figure)

    def click_run(self, window):
        """Clicks the run button: bottom centre, inside the panel's 15-pixel border."""
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                                  env=self.display.env, capture_output=True, text=True, check=True).stdout
        size = dict(line.split("=", 1) for line in geometry.split())
        width, height = int(size["WIDTH"]), int(size["HEIGHT"])
        subprocess.run(["xdotool", "mousemove", "--window", str(window), str(width // 2), str(height - 23)],
                       env=self.display.env, check=True)
        return self.watch.click()

    def run_window_command(self, name, command, until_box, sample=None):
        """Starts Velmora with one command, clicks run, waits for the report box.

        Returns the seconds from the click to the box, and what sample(pid)
        returned while the command ran.
        """
        exe = self.app_folder(name, '{"gui":[{"label":"bench","command":%s,"components":[]}]}'
                              % json_text(command))
        process, _, window = self.start_window([exe], os.path.dirname(exe))
        try:
            return self.click_and_report(self.program_pid(process), window, until_box, sample, name)
        finally:
            self.end(process)

    def click_and_report(self, pid, window, until_box, sample, what):
        """Clicks the run button of the program pid; returns the seconds from the click to the report box, and
        what sample(pid) returned meanwhile."""
        clicked = self.click_run(window)
        sampled = sample(pid) if sample else None
        box, _ = self.watch.wait_map(until_box)
        if box is None:
            raise RuntimeError(f"{what}: no report box within {until_box} s")
        return box - clicked, sampled

    def add(self, what, ours, baseline, unit, goal, lower_is_better=True):
        ratio = ours / baseline if baseline else float("nan")
        self.rows.append((what, ours, baseline, unit, ratio, goal, lower_is_better))

    # --- rows -------------------------------------------------------------------

    def startup_rows(self):
        definition = ('{"gui":[{"label":"bench","command":"true %a% %b% %c%","components":['
                      '{"label":"A text","type":"text","id":"a"},'
                      '{"label":"A number","type":"int","id":"b"},'
                      '{"label":"A check","type":"check","id":"c","value":"-c"}]}]}')
        exe = self.app_folder("startup", definition)

        def ours():
            process, seconds, _ = self.start_window([exe], os.path.dirname(exe))
            time.sleep(0.3)  # what start-up touches settles
            return seconds, self.end(process)

        def bare():
            process, seconds, _ = self.start_window([self.bare], self.work)
            time.sleep(0.3)
            return seconds, self.end(process)

        def bare_form():
            process, seconds, _ = self.start_window([self.bare, "--form"], self.work)
            time.sleep(0.3)
            return seconds, self.end(process)

        a, b = interleaved(self.runs, ours, bare)
        self.add("start-up to a visible window, 3 components", median(x[0] for x in a) * 1000,
                 median(x[0] for x in b) * 1000, "ms", "at most 1.10")
        self.add("peak memory at start-up", median(x[1] for x in a), median(x[1] for x in b), "MiB",
                 "at most 1.05")
        a, c = interleaved(self.runs, ours, bare_form)
        self.add("start-up, against a bare wx frame with the same menu and controls", median(x[0] for x in a) * 1000,
                 median(x[0] for x in c) * 1000, "ms", "-")
        self.add("peak memory, against the same", median(x[1] for x in a), median(x[1] for x in c), "MiB", "-")

    def idle_rows(self):
        seconds = 1.5 if self.quick else 3

        def measure(pid):
            time.sleep(0.3)  # the child is running by now
            ticks0, switches0 = process_figures(pid)
            start = time.perf_counter()
            time.sleep(seconds - 0.6)
            ticks1, switches1 = process_figures(pid)
            span = time.perf_counter() - start
            return (ticks1 - ticks0) / 1e9 / span * 100, (switches1 - switches0) / span

        def ours():
            _, figures = self.run_window_command("idle", f"sleep {seconds}", seconds + 30, measure)
            return figures

        def shell():
            process = subprocess.Popen(["sh", "-c", f"sleep {seconds}; true"])
            figures = measure(process.pid)
            process.wait()
            return figures

        a, b = interleaved(max(1, self.runs // 2), ours, shell)
        cpu_ours, cpu_shell = median(x[0] for x in a), median(x[0] for x in b)
        wake_ours, wake_shell = median(x[1] for x in a), median(x[1] for x in b)
        self.rows.append(("Velmora's own CPU while the child sleeps", cpu_ours, cpu_shell, "% of a core",
                          None, "under 0.2 %", True))
        self.rows.append(("wake-ups while the child sleeps", wake_ours, wake_shell, "per s", None,
                          "under 50 per s", True))

    def echo_rows(self):
        mib = 8 if self.quick else 200
        path = os.path.join(self.work, "lines.txt")
        line = b"0123456789" * 7 + b"abcdefghi\n"  # 80 bytes
        with open(path, "wb") as out:
            block = line * (1024 * 1024 // len(line) + 1)
            block = block[:1024 * 1024]
            for _ in range(mib):
                out.write(block)
        size = os.path.getsize(path)
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)  # into the page cache

        def cat_pipe():
            start = time.perf_counter()
            subprocess.run(["sh", "-c", f"cat '{path}' | cat >/dev/null"], check=True)
            return size / (time.perf_counter() - start) / 1e6

        for what, command, box in (("stdout", f"cat '{path}'", "Success"),
                                   ("stderr", f"cat '{path}' >&2", "Error")):
            def ours(command=command, what=what):
                seconds, _ = self.run_window_command("echo-" + what, command, 600)
                return size / seconds / 1e6

            a, b = interleaved(self.runs, ours, cat_pipe)
            label = f"{mib} MiB of 80-character lines echoed (stdout to /dev/null)" if what == "stdout" \
                else "the same on stderr only"
            self.rows.append((label, median(a), median(b), "MB/s", median(a) / median(b),
                              "at least 0.5", False))
        os.remove(path)

    def answer_rows(self):
        seconds = 2 if self.quick else 4

        def pings(window, span):
            latencies = []
            end = time.perf_counter() + span
            while time.perf_counter() < end:
                latency = self.watch.ping(window, 10)
                latencies.append(10.0 if latency is None else latency)
                time.sleep(0.02)
            return latencies

        def idle(exe):
            process, _, window = self.start_window([exe], os.path.dirname(exe))
            try:
                time.sleep(0.3)
                return pings(window, seconds - 1)
            finally:
                self.end(process)

        def flooding(exe):
            process, _, window = self.start_window([exe], os.path.dirname(exe))
            try:
                self.click_run(window)
                time.sleep(0.5)
                latencies = pings(window, seconds - 1)
                self.watch.wait_map(seconds + 30)  # the report box
                return latencies
            finally:
                self.end(process)

        # Each child pauses so that the pipes run dry once, then writes. The
        # first closes its error output and floods its standard output; the
        # second writes 4000 bytes at a time with pauses of 0.2 ms, so that
        # every read empties the pipe and the next bytes come a moment later.
        children = (
            ("answer-flood", "while the child floods its output (after closing its error output)",
             f"exec 2>&-; echo start; sleep 0.2; timeout {seconds} yes"),
            ("answer-pauses", "while the child writes with pauses of 0.2 ms",
             "echo start; sleep 0.2; perl -e '$| = 1; $t = time; "
             f"until (time - $t >= {seconds}) {{ print \"tick\\n\" x 800; select(undef, undef, undef, 0.0002) }}'"),
        )
        for name, what, command in children:
            exe = self.app_folder(name, '{"gui":[{"label":"bench","command":%s,"components":[]}]}'
                                  % json_text(command))
            a, b = interleaved(max(1, self.runs // 4), lambda: flooding(exe), lambda: idle(exe))
            self.rows.append((f"the window's answer to a ping {what}, median",
                              median(median(x) for x in a) * 1000, median(median(x) for x in b) * 1000, "ms", None,
                              "-", True))
            self.rows.append(("the same, the slowest answer of all runs", max(max(x) for x in a) * 1000,
                              max(max(x) for x in b) * 1000, "ms", None, "under 100 ms", True))

    def merge_split_rows(self):
        size = 2_000_000 if self.quick else 19_600_000
        big = os.path.join(self.work, "big")
        os.makedirs(big, exist_ok=True)
        exe = os.path.join(big, "velmora")
        shutil.copy(self.velmora, exe)
        # Zeros after the program: it still runs, and is the size to copy.
        with open(exe, "ab") as out:
            out.write(b"\0" * max(0, size - os.path.getsize(exe)))
        definition = os.path.join(big, "definition.json")
        with open(definition, "w") as out:
            out.write('{"gui":[{"label":"bench","command":"true","components":[]}]}')
        merged = os.path.join(big, "merged")
        subprocess.run([exe, "merge", "-f", "-j", definition, "-e", merged], check=True,
                       stdout=subprocess.DEVNULL)
        os.chmod(merged, 0o755)

        def timed(argv):
            def run():
                start = time.perf_counter()
                subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
                return (time.perf_counter() - start) * 1000
            return run

        mb = size / 1e6
        a, b = interleaved(self.runs, timed([exe, "merge", "-f", "-j", definition, "-e",
                                             os.path.join(big, "out-merge")]),
                           timed(["cp", exe, os.path.join(big, "out-cp")]))
        self.add(f"merge of a {mb:.1f} MB executable", median(a), median(b), "ms", "at most 1.5x cp")
        a, b = interleaved(self.runs, timed([merged, "split", "-f", "-j", os.path.join(big, "out.json"), "-e",
                                             os.path.join(big, "out-split")]),
                           timed(["cp", merged, os.path.join(big, "out-cp")]))
        self.add("split of it", median(a), median(b), "ms", "at most 1.5x cp")
        a, b = interleaved(self.runs, timed([exe, "ver"]), timed(["cp", definition, os.path.join(big, "x")]))
        self.add("console start: ver (against cp of a small file)", median(a), median(b), "ms", "-")
        self.console_rows(exe, definition, big)

    def console_rows(self, exe, definition, folder):
        """The console commands as they are, against the same with the window side's libraries loaded too."""
        module = os.path.join(self.build, "velmora_window_module.embedded.so")
        listing = subprocess.run(["ldd", module], capture_output=True, text=True, check=True).stdout
        window_side = [line.split("=>")[1].split("(")[0].strip() for line in listing.splitlines()
                       if "=>" in line and ("libwx_gtk" in line or "libgtk-3" in line)]
        with_window_side = dict(os.environ, LD_PRELOAD=":".join(window_side))

        def measured(argv, env=None):
            def run():
                launched, figure = self.measured(argv)
                start = time.perf_counter()
                subprocess.run(launched, env=env, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL, check=True)
                return (time.perf_counter() - start) * 1000, self.peak_mib(figure)
            return run

        for what, argv in (("ver", [exe, "ver"]),
                           ("merge", [exe, "merge", "-f", "-j", definition, "-e", os.path.join(folder, "out-x")])):
            a, b = interleaved(self.runs, measured(argv), measured(argv, with_window_side))
            self.add(f"console {what}, against the same with the window side's libraries loaded", median(x[0] for x in a),
                     median(x[0] for x in b), "ms", "-")
            self.add("its peak memory, against the same", median(x[1] for x in a), median(x[1] for x in b), "MiB", "-")

    # --- Windows, under Wine ----------------------------------------------------

    def wine_env(self):
        env = dict(self.display.env, WINEPREFIX=os.path.join(self.windows, "wine-prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        env.pop("WINELOADERNOEXEC", None)
        return env

    def wine_folder(self, name, command):
        """velmora.exe with a definition that runs command, and the children it may run."""
        folder = os.path.join(self.work, "wine-" + name)
        os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(self.windows, "velmora.exe"), folder)
        for child in ("sleep_child.exe", "write_lines.exe", "pipe_floor.exe"):
            shutil.copy(os.path.join(self.windows, "bench", child), folder)
        with open(os.path.join(folder, "gui_definition.json"), "w") as out:
            out.write('{"gui":[{"label":"bench","command":%s,"components":[]}]}' % json_text(command))
        return folder

    def wine_window(self, folder):
        """Starts velmora.exe in folder; returns (process, window). The process is the Windows program itself."""
        self.watch.drain()
        process = subprocess.Popen(["wine", "velmora.exe"], cwd=folder, env=self.wine_env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        mapped, window = self.watch.wait_map(60)
        if mapped is None:
            process.kill()
            process.wait()
            raise RuntimeError("velmora.exe: no window within 60 s")
        time.sleep(0.5)  # Wine maps the frame before it has drawn its controls
        return process, window

    def wine_run(self, command, until_box, sample=None):
        """Clicks the run button of a velmora.exe running command; returns the seconds from the click to the box
        and what sample(pid) returned meanwhile."""
        process, window = self.wine_window(self.wine_folder("run", command))
        try:
            return self.click_and_report(process.pid, window, until_box, sample, f"velmora.exe running {command}")
        finally:
            process.kill()
            process.wait()

    def wine_rows(self):
        subprocess.run(["wineserver", "-p"], env=self.wine_env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.wine_idle_rows()
            self.wine_echo_rows()
        finally:
            subprocess.run(["wineserver", "-k"], env=self.wine_env(), stderr=subprocess.DEVNULL)

    def wine_idle_rows(self):
        sleep_seconds = 3 if self.quick else 10
        span = 1.5 if self.quick else 6

        def measure(pid):
            time.sleep(1.5)  # the child is running by now
            ticks0, _ = process_figures(pid)
            start = time.perf_counter()
            time.sleep(span)
            ticks1, _ = process_figures(pid)
            return (ticks1 - ticks0) / 1e9 / (time.perf_counter() - start) * 100

        def ours():
            _, cpu = self.wine_run(f"sleep_child.exe {sleep_seconds * 1000}", sleep_seconds + 60, measure)
            return cpu

        def idle():
            process, _ = self.wine_window(self.wine_folder("idle", "rem"))
            try:
                return measure(process.pid)
            finally:
                process.kill()
                process.wait()

        a, b = interleaved(max(1, self.runs // 4), ours, idle)
        self.rows.append(("Windows under Wine: velmora.exe's own CPU while the child sleeps", median(a), median(b),
                          "% of a core", None, "under 0.2 %", True))

    def wine_echo_rows(self):
        # Under Wine a start costs a good part of a second: less data than
        # this drowns in it.
        mib = 32 if self.quick else 100
        size = mib * 1024 * 1024
        env = self.wine_env()
        folder = self.wine_folder("echo", "rem")

        def net(timed_run, empty_run):
            """Bytes per second of a run, net of the same run with no output; nan when the difference drowned."""
            seconds = timed_run() - empty_run()
            return size / seconds / 1e6 if seconds > 0 else float("nan")

        def shell(command):
            def run():
                start = time.perf_counter()
                subprocess.run(["sh", "-c", command], cwd=folder, env=env, check=True, stdin=subprocess.DEVNULL)
                return time.perf_counter() - start
            return run

        def ours():
            return net(lambda: self.wine_run(f"write_lines.exe {mib}", 600)[0],
                       lambda: self.wine_run("write_lines.exe 0", 600)[0])

        def baseline():
            return net(shell(f"wine write_lines.exe {mib} | cat >/dev/null"),
                       shell("wine write_lines.exe 0 | cat >/dev/null"))

        def floor():
            return net(shell(f"wine pipe_floor.exe 'write_lines.exe {mib}' >/dev/null"),
                       shell("wine pipe_floor.exe 'write_lines.exe 0' >/dev/null"))

        runs = max(1, self.runs // 4)
        a, b = interleaved(runs, ours, baseline)
        self.rows.append((f"Windows under Wine: {mib} MiB of 80-byte lines echoed by velmora.exe (stdout to "
                          "/dev/null), net of an empty run", median(a), median(b), "MB/s", median(a) / median(b),
                          "at least 0.5", False))
        c, d = interleaved(runs, floor, baseline)
        self.rows.append(("Windows under Wine: the floor, a bare MinGW program reading the same child through the "
                          "same kind of pipe", median(c), median(d), "MB/s", median(c) / median(d), "-", False))

    # --- all ----------------------------------------------------------------------

    def run(self):
        self.merge_split_rows()
        self.display = Display()
        try:
            self.watch = XWatch(self.display.name)
            self.startup_rows()
            self.idle_rows()
            self.answer_rows()
            self.echo_rows()
            if self.windows:
                self.wine_rows()
        finally:
            self.display.close()

    def table(self):
        lines = ["| what | Velmora | baseline, same run | ratio | goal |", "|---|---|---|---|---|"]
        for what, ours, baseline, unit, ratio, goal, _ in self.rows:
            ratio_text = "-" if ratio is None else f"{ratio:.2f}"
            lines.append(f"| {what} | {ours:.4g} {unit} | {baseline:.4g} {unit} | {ratio_text} | {goal} |")
        return "\n".join(lines)


def json_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="build folder holding velmora and bench/")
    parser.add_argument("--quick", action="store_true", help="every row once, with small data")
    parser.add_argument("--runs", type=int, default=None, help="runs of each side per row (default 11)")
    parser.add_argument("--windows", default=None,
                        help="Windows build folder (velmora.exe, bench/*.exe, wine-prefix/): adds the rows under Wine")
    args = parser.parse_args()
    runs = args.runs or (1 if args.quick else 11)
    windows = os.path.abspath(args.windows) if args.windows else None
    with tempfile.TemporaryDirectory(prefix="velmora-bench-") as work:
        bench = Bench(os.path.abspath(args.build), args.quick, runs, work, windows)
        started = time.perf_counter()
        bench.run()
        print(bench.table())
        print(f"\n{runs} run(s) of each side per row, interleaved; medians. "
              f"{os.cpu_count()} processors; took {time.perf_counter() - started:.0f} s.")


if __name__ == "__main__":
    sys.exit(main())
