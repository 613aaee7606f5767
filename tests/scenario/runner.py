"""Runs the game headless and reads its trace: the scenario tests' only way into the game."""
import json
import os
import struct
import subprocess
import tempfile

BIN = os.environ.get("ZENTRIP_BIN", "zentrip")
PAK = os.environ.get("ZENTRIP_PAK", "")


class Run:
    def __init__(self, returncode, stdout, stderr, lines):
        self.returncode = returncode
        self.stdout = stdout
        self.stderr = stderr
        self.lines = lines
        self.events = [json.loads(l) for l in lines if l.strip()]

    def of(self, kind, **match):
        return [e for e in self.events if e.get("ev") == kind and all(e.get(k) == v for k, v in match.items())]

    @property
    def end(self):
        return self.events[-1]


def run(*args, script=None, seconds=None, frames=None, screen=None, check=True, data_dir=None, headless=True):
    """Runs one game, headless unless told otherwise (a window on the video driver in use); `script` is a
    list of script lines."""
    with tempfile.TemporaryDirectory() as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        cmd = [BIN, "--headless", "--trace", trace] if headless else [BIN, "--trace", trace]
        if PAK:
            cmd += ["--package", PAK]
        if script is not None:
            path = os.path.join(tmp, "script.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(script) + "\n")
            cmd += ["--script", path]
        if seconds is not None:
            cmd += ["--seconds", str(seconds)]
        if frames is not None:
            cmd += ["--frames", str(frames)]
        if screen is not None:
            cmd += ["--screen", screen]
        if data_dir is None and not headless:
            data_dir = tmp  # a window's game would use the player's own data folder
        if data_dir is not None:
            cmd += ["--data-dir", data_dir]
        cmd += list(args)
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        lines = []
        if os.path.exists(trace):
            with open(trace, encoding="utf-8") as f:
                lines = f.read().splitlines()
        r = Run(p.returncode, p.stdout, p.stderr, lines)
        if check and p.returncode != 0:
            raise AssertionError(f"{' '.join(cmd)} exited {p.returncode}: {p.stderr}")
        return r


def f32(x):
    """The float nearest to x."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def next_up(x):
    bits = struct.unpack("<I", struct.pack("<f", x))[0]
    return struct.unpack("<f", struct.pack("<I", bits + 1 if x >= 0 else bits - 1))[0]


def next_down(x):
    bits = struct.unpack("<I", struct.pack("<f", x))[0]
    return struct.unpack("<f", struct.pack("<I", bits - 1 if x > 0 else bits + 1))[0]


def largest_float_at_or_below(x):
    v = f32(x)
    return v if v <= x else next_down(v)


def fmt(x):
    """Shortest text that reads back as the same float."""
    for digits in range(1, 12):
        s = f"{x:.{digits}g}"
        if f32(float(s)) == x:
            return s
    return repr(x)


RETURNING = ["--set", "tyuuto=1"]  # a player who finished the tutorial: intro, then the waiting screen
