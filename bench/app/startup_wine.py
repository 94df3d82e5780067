#!/usr/bin/env python3
"""Times the start-up of sorvel.exe under Wine beside the Linux build, in the same run, on an empty
day and on the busy day (100,000 stroke segments with 500 cards, written by the Linux build's
write_busy_day; the day file's bytes are the same on both systems), the two programs' runs taken in
turn. A run is timed from the launch to the moment the program's report of its first frame on the
screen (SORVEL_STARTUP_TIMING) is read, on the script's own clock, since the Windows program's
steady clock is not the Linux one; "in the program" is the part from main to that frame on the
program's own clock. Wine's services are started before the runs and kept up, as on Windows they
are always there. One warm-up run per day and system fills the caches; each run waits for the
cores to be mostly idle. Without DISPLAY a private Xvfb is started.

Usage: startup_wine.py [--runs N] [LINUX_BUILD [WINDOWS_BUILD]]   (build/ and build-windows/)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from startup_timing import start_xvfb, wait_for_quiet_machine

DAYS = [("empty day", 0, 0), ("100k segments, 500 cards", 100_000, 500)]


def windows_path(path):
    """The path as the Windows program sees it: Wine's Z: drive is the Linux root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# Wine sets %APPDATA% and %LOCALAPPDATA% from the session's registry, whatever the environment says.
SESSION_KEY = "HKCU\\Volatile Environment"


def session_folder(name, value=None):
    """The session's variable `name`; with `value`, set to it first."""
    if value is not None:
        subprocess.run(["wine", "reg.exe", "add", SESSION_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Into a file, not a pipe: Wine's services, started by the first program, would hold a pipe open.
    with tempfile.TemporaryFile("w+") as answer:
        subprocess.run(["wine", "reg.exe", "query", SESSION_KEY, "/v", name], stdout=answer, stderr=subprocess.DEVNULL)
        answer.seek(0)
        lines = answer.read().splitlines()
    for line in lines:
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[2].strip()
    return ""


def one_run(command, env):
    """Milliseconds from launch to the first frame on the script's clock, and from main to it on the
    program's."""
    launched = time.monotonic_ns()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        for line in program.stderr:
            if line.startswith("first frame: "):
                seen = time.monotonic_ns()
                frame_ns, main_ns = (int(part.split(": ")[1].split()[0]) for part in line.strip().split(", "))
                return (seen - launched) / 1e6, (frame_ns - main_ns) / 1e6
        sys.exit(f"{command[-1]} ended without reporting its first frame (exit status {program.wait()})")
    finally:
        program.kill()
        program.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("linux_build", nargs="?", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("windows_build", nargs="?", default=os.path.join(here, "..", "..", "build-windows"))
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    sorvel = os.path.join(args.linux_build, "src", "app", "sorvel")
    writer = os.path.join(args.linux_build, "bench", "app", "write_busy_day")
    sorvel_exe = os.path.join(args.windows_build, "src", "app", "sorvel.exe")
    for program in (sorvel, writer, sorvel_exe):
        if not os.path.exists(program):
            sys.exit(f"startup_wine.py: no program at {program}")

    xvfb = None if os.environ.get("DISPLAY") else start_xvfb()
    os.environ.setdefault("WINEPREFIX", os.path.join(args.windows_build, "wineprefix"))
    os.environ.setdefault("WINEDEBUG", "-all")
    # Wine's services, kept up by a program that waits for input which never comes.
    keeper = subprocess.Popen(["wine", "cmd.exe"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="sorvel-startup-wine-")
    config = os.path.join(work, "config")
    folders_before = {name: session_folder(name) for name in ("APPDATA", "LOCALAPPDATA")}
    try:
        session_folder("APPDATA", windows_path(config))
        session_folder("LOCALAPPDATA", windows_path(os.path.join(config, "state")))
        print(f"{'day':26} {'system':>8} {'first frame, median':>20} {'min':>8} {'max':>8} {'in the program':>15}"
              f"   (ms, {args.runs} runs)")
        for name, segments, cards in DAYS:
            day = os.path.join(work, "day")
            os.makedirs(day)
            if segments or cards:
                subprocess.run([writer, str(segments), str(cards)], env=dict(os.environ, XDG_CONFIG_HOME=day),
                               check=True)
            linux_env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_STATE_HOME=os.path.join(config, "state"),
                             SORVEL_STARTUP_TIMING="1")
            wine_env = dict(os.environ, SORVEL_STARTUP_TIMING="1")
            systems = {"Linux": ([sorvel], linux_env), "Wine": (["wine", sorvel_exe], wine_env)}
            results = {system: [] for system in systems}
            for run in range(args.runs + 1):
                for system, (command, env) in systems.items():
                    # A copy per run: the program may set aside or save files, and each run starts alike.
                    shutil.copytree(day, config)
                    wait_for_quiet_machine()
                    timing = one_run(command, env)
                    shutil.rmtree(config)
                    if run > 0:
                        results[system].append(timing)
            shutil.rmtree(day)
            medians = {}
            for system in systems:
                frames = sorted(frame for frame, _ in results[system])
                medians[system] = statistics.median(frames)
                inside = statistics.median(part for _, part in results[system])
                print(f"{name:26} {system:>8} {medians[system]:20.1f} {frames[0]:8.1f} {frames[-1]:8.1f} {inside:15.1f}")
            print(f"{name:26} {'ratio':>8} {medians['Wine'] / medians['Linux']:20.2f}")
    finally:
        for name, value in folders_before.items():
            session_folder(name, value)
        shutil.rmtree(work, ignore_errors=True)
        keeper.stdin.close()
        keeper.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
