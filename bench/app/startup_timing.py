#!/usr/bin/env python3
"""Times the start-up of the real program, from launch to its first frame on the screen, on an
empty day and on busy days (10,000 and 100,000 stroke segments with 500 cards) written as today's
file by write_busy_day, on both ways of presenting (the X server's, SORVEL_PRESENT=x11, and GL),
their runs taken in turn. Each run starts sorvel with SORVEL_STARTUP_TIMING set and a fresh copy of
the day's folder, reads the moment it reports for its first frame (monotonic clock) and subtracts
the moment just before the launch; "to main" is the part before main starts (exec and dynamic
linking); "idle RSS" is the resident memory half a second after the first frame. One warm-up run
per day and path fills the caches. Each run waits (up to 20 s) for the cores to be at least 90 %
idle, as on a shared machine other work would be timed too. Without DISPLAY a private Xvfb is
started.

Usage: startup_timing.py [--runs N] [BUILD_DIR]      (BUILD_DIR defaults to build/)
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PATHS = ["x11", "gl"]
DAYS = [("empty day", 0, 0), ("10k segments, 500 cards", 10_000, 500), ("100k segments, 500 cards", 100_000, 500)]


def start_xvfb():
    for n in range(90, 121):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = f":{n}"
        for _ in range(50):
            if subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return xvfb
            time.sleep(0.1)
        xvfb.kill()
        sys.exit(f"Xvfb did not start on :{n}")
    sys.exit("no free X display number")


def cpu_idle_share(seconds):
    """The share of all cores' time spent idle over the next `seconds`."""
    def totals():
        with open("/proc/stat") as f:
            values = [int(v) for v in f.readline().split()[1:]]
        return sum(values), values[3] + values[4]  # idle and iowait
    total0, idle0 = totals()
    time.sleep(seconds)
    total1, idle1 = totals()
    return (idle1 - idle0) / max(1, total1 - total0)


def wait_for_quiet_machine(limit_seconds=20):
    """Waits until the cores are mostly idle, so that other work is not timed with the start-up."""
    deadline = time.monotonic() + limit_seconds
    while cpu_idle_share(0.2) < 0.9 and time.monotonic() < deadline:
        pass


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def one_run(sorvel, config, path):
    """Milliseconds from launch to main and to the first frame on the screen, and the idle window's
    resident memory in MB."""
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_STATE_HOME=os.path.join(config, "state"),
               SORVEL_STARTUP_TIMING="1", SORVEL_PRESENT=path)
    launched = time.monotonic_ns()
    program = subprocess.Popen([sorvel], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        for line in program.stderr:
            if line.startswith("first frame: "):
                frame_ns, main_ns = (int(part.split(": ")[1].split()[0]) for part in line.strip().split(", "))
                time.sleep(0.5)
                return (main_ns - launched) / 1e6, (frame_ns - launched) / 1e6, resident_mb(program.pid)
        sys.exit(f"sorvel ended without reporting its first frame (exit status {program.wait()})")
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    sorvel = os.path.join(args.build, "src", "app", "sorvel")
    writer = os.path.join(args.build, "bench", "app", "write_busy_day")
    for program in (sorvel, writer):
        if not os.access(program, os.X_OK):
            sys.exit(f"startup_timing.py: no program at {program}")

    xvfb = None if os.environ.get("DISPLAY") else start_xvfb()
    work = tempfile.mkdtemp(prefix="sorvel-startup-")
    try:
        print(f"{'day':28} {'path':>5} {'first frame, median':>20} {'min':>8} {'max':>8} {'to main':>8} "
              f"{'idle RSS, MB':>13}   (ms, {args.runs} runs)")
        for name, segments, cards in DAYS:
            day = os.path.join(work, "day")
            os.makedirs(day)
            if segments or cards:
                env = dict(os.environ, XDG_CONFIG_HOME=day)
                subprocess.run([writer, str(segments), str(cards)], env=env, check=True)
            results = {path: [] for path in PATHS}
            for run in range(args.runs + 1):
                for path in PATHS:
                    # A copy per run: the program may set aside or save files, and each run starts alike.
                    config = os.path.join(work, "config")
                    shutil.copytree(day, config)
                    wait_for_quiet_machine()
                    timing = one_run(sorvel, config, path)
                    shutil.rmtree(config)
                    if run > 0:
                        results[path].append(timing)
            shutil.rmtree(day)
            for path in PATHS:
                frames = sorted(frame for _, frame, _ in results[path])
                to_main = statistics.median(m for m, _, _ in results[path])
                rss = statistics.median(r for _, _, r in results[path])
                print(f"{name:28} {path:>5} {statistics.median(frames):20.1f} {frames[0]:8.1f} {frames[-1]:8.1f} "
                      f"{to_main:8.1f} {rss:13.1f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if xvfb:
            xvfb.terminate()  # lets it remove its lock file and socket
            xvfb.wait()


if __name__ == "__main__":
    main()
