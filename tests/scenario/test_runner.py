"""The runner itself: byte-for-byte determinism, replays of a recorded window run, screenshots, and
bad input that must stop with a clear message or recover with defaults."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from runner import BIN, PAK, RETURNING, run


class Determinism(unittest.TestCase):
    def test_same_arguments_same_trace(self):
        args = (*RETURNING, "--autoplay", "--seed", "11")
        a = run(*args, seconds=20)
        b = run(*args, seconds=20)
        self.assertGreater(len(a.of("judge")), 5)
        self.assertEqual(a.lines, b.lines)

    def test_no_absolute_paths_in_the_trace(self):
        r = run("--autoplay", seconds=5)
        self.assertFalse([l for l in r.lines if "/tmp/" in l or "/home/" in l])


class ScriptTiming(unittest.TestCase):
    def test_lines_fire_in_time_order_and_after_lines_wait_in_file_order(self):
        script = ["at 0.5 key down Left",              # 1: written before an earlier line
                  "at 0.2 key down Right",             # 2
                  "at 0.2 key up Right",               # 3: same frame as 2, after it
                  "after status=1 key down Up",        # 4
                  "after status=1 key up Up",          # 5: the same trigger, so the same event
                  "at 1.2 click main.kuriku",          # 6
                  "after status=2 key up Left",        # 7: never happens in this run...
                  "after status=1 key down Space"]     # 8: ...so this one never gets its turn
        r = run(*RETURNING, script=script, seconds=2)
        started = r.of("status", sutato=1)[0]["f"]
        fired = [(e["line"], e["f"]) for e in r.of("script")]
        self.assertEqual([line for line, _ in fired], [2, 3, 1, 6, 4, 5])
        frames = dict(fired)
        self.assertEqual(frames[3] - frames[2], 0)
        self.assertEqual(frames[1] - frames[2], 36)  # 0.3 s at 120 frames a second
        # A script line is traced just before its frame runs, so the frame after the event reads as its number.
        self.assertEqual(frames[4], started)
        self.assertEqual(frames[5], started)


class ClockAndZone(unittest.TestCase):
    def test_clock_lines_shift_or_set_the_wall_clock_and_tz_changes_the_zone(self):
        epoch = 1767225600  # 2026-01-01 00:00:00 UTC
        script = ["at 0.2 tz Asia/Shanghai", "at 0.5 clock +3600", "at 1 clock set 1798808395", "at 1.5 clock -60.5"]
        r = run("--epoch", str(epoch), script=script, seconds=2)
        self.assertEqual([e["zone"] for e in r.of("tz")], ["Asia/Shanghai"])
        walls = [e["wall_ms"] for e in r.of("clock")]
        self.assertEqual(len(walls), 3)
        # A shift adds to the run's own clock, which is within a frame of the line's time.
        self.assertLessEqual(abs(walls[0] - (epoch * 1000 + 500 + 3600_000)), 20)
        self.assertEqual(walls[1], 1798808395_000)
        self.assertLessEqual(abs(walls[2] - (1798808395_000 + 500 - 60_500)), 20)

    def test_bad_clock_and_zone_lines_are_named(self):
        for line in ("at 1 clock 60", "at 1 clock set -5", "at 1 clock +x", "at 1 clock set"):
            r = run(script=[line], seconds=1, check=False)
            self.assertEqual(r.returncode, 2, line)
            self.assertIn("script line 1", r.stderr, line)
        r = run(script=["at 0.1 tz Mars/Olympus_Mons"], seconds=1, check=False)
        self.assertEqual(r.returncode, 2)
        self.assertIn("not a known time zone", r.stderr)


class AutoplayBot(unittest.TestCase):
    def starts_after(self, r, f):
        return [e for e in r.of("status", sutato=1) if e["f"] > f]

    def test_answers_each_continue_offer_and_keeps_starting_rounds(self):
        # Crushed from the fifth drop on: the first offer has a video (taken), the second none (declined).
        crush = "place @Play/Field/Player 8"
        script = ["after status=1 set main.Smuzu 5", f"after phase.nann=2 {crush}",
                  "after ad.video=paid set main.Smuzu 6", f"after phase.nann=2 {crush}",
                  "after status=0 set ads.video no-fill", "after status=1 set main.Smuzu 5", f"after phase.nann=2 {crush}"]
        r = run(*RETURNING, "--autoplay", script=script, seconds=30)
        offers = [e for e in r.of("call", op="main.konnte") if "Smuzu" in e]
        self.assertEqual(len(offers), 2)
        self.assertEqual([e["video"] for e in r.of("ad") if "video" in e], ["open", "paid", "no-fill"])
        self.assertEqual(len([e for e in r.of("call", op="main.konnteGo") if "muzu" in e]), 1)
        self.assertEqual(len([e for e in r.of("call", op="main.hyouka") if "Score" in e]), 2)
        self.assertTrue(self.starts_after(r, offers[1]["f"]))  # a new round after the declined offer

    def test_a_long_soak_keeps_playing_rounds_past_an_offer(self):
        r = run("--set", "tyuuto=5", "--autoplay", script=["at 0 set ads.video no-fill"], seconds=600)
        offers = [e for e in r.of("call", op="main.konnte") if "Smuzu" in e]
        self.assertTrue(offers)
        self.assertTrue(self.starts_after(r, offers[0]["f"]))
        refused = [e for e in r.of("log") if "restart waits" in e.get("text", "")]
        self.assertLessEqual(len(refused), len(offers))


@unittest.skipUnless(shutil.which("xvfb-run"), "needs xvfb-run")
class Replay(unittest.TestCase):
    def test_a_recorded_window_run_replays_headless_to_the_same_trace(self):
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"), SDL_VIDEODRIVER="x11")
            rep, live, again = (os.path.join(tmp, n) for n in ("run.rep", "live.jsonl", "replay.jsonl"))
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", BIN, "--package", PAK, "--autoplay",
                   "--seconds", "6", "--record", rep, "--trace", live, "--renderer", "software",
                   # A returning player with coins: the replay must start from the same store.
                   "--set", "tyuuto=1", "--set", "coinPP=77"]
            p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=300)
            self.assertEqual(p.returncode, 0, p.stderr)
            p = subprocess.run([BIN, "--replay", rep, "--package", PAK, "--trace", again],
                               capture_output=True, text=True, timeout=300)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(live, encoding="utf-8") as f:
                live_lines = f.read().splitlines()
            with open(again, encoding="utf-8") as f:
                replay_lines = f.read().splitlines()
            self.assertGreater(len(live_lines), 100)
            self.assertTrue(any('"ev":"phase"' in l for l in live_lines))
            self.assertEqual(live_lines, replay_lines)
            # The replay starts from the recorded store: six seconds of play earn nowhere near 77 coins.
            self.assertGreaterEqual(json.loads(replay_lines[-1])["coin"], 77)


class Screenshot(unittest.TestCase):
    def test_screenshot_is_a_png_of_the_scene(self):
        with tempfile.TemporaryDirectory() as tmp:
            shot = os.path.join(tmp, "shot.png")
            r = run(*RETURNING, "--autoplay", "--screenshot", f"300:{shot}", seconds=3)
            self.assertEqual(r.of("screenshot")[0]["ok"], True)
            with open(shot, "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(int.from_bytes(head[16:20], "big"), 1280)


class BadInput(unittest.TestCase):
    def test_a_missing_or_damaged_package_stops_with_its_name(self):
        with tempfile.TemporaryDirectory() as tmp:
            damaged = os.path.join(tmp, "broken.pak")
            with open(PAK, "rb") as f:
                data = f.read()
            with open(damaged, "wb") as f:
                f.write(data[: len(data) // 2])
            for path in (os.path.join(tmp, "none.pak"), damaged):
                with self.subTest(path=path):
                    p = subprocess.run([BIN, "--headless", "--package", path, "--frames", "5"],
                                       capture_output=True, text=True, timeout=60)
                    self.assertNotEqual(p.returncode, 0)
                    self.assertIn(path, p.stderr)

    def test_bad_flags_name_the_value(self):
        for args, needle in [(["--screen", "12x"], "12x"), (["--set", "HiScorePP=lots"], "lots"),
                             (["--set", "nosuchkey=1"], "nosuchkey"), (["--platform", "amiga"], "amiga"),
                             (["--seconds", "-1"], "-1"), (["--frobnicate"], "--frobnicate")]:
            with self.subTest(args=args):
                r = run(*args, frames=2, check=False)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(needle, r.stderr)

    def test_a_malformed_script_line_is_named(self):
        r = run(script=["at 1 key down Right", "at soon key down Left"], frames=2, check=False)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("line 2", r.stderr)

    def test_a_covered_click_target_is_an_error(self):
        # The intro overlay covers the tap area until the intro ends.
        r = run(*RETURNING, script=["at 0.2 click main.kuriku"], seconds=1, check=False)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("covered", r.stderr)

    def test_a_damaged_store_is_kept_aside_and_the_game_starts_with_defaults(self):
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "store.db"), "wb") as f:
                f.write(b"this is not a database" * 100)
            r = run(data_dir=tmp, frames=10)
            moved = [n for n in os.listdir(tmp) if n.startswith("store.db.damaged")]
            self.assertTrue(moved, os.listdir(tmp))
            with open(os.path.join(tmp, moved[0]), "rb") as f:
                self.assertTrue(f.read().startswith(b"this is not a database"))
            self.assertTrue(r.of("log", level="error"))
            self.assertEqual(r.of("status")[0]["sutato"], 1)  # a first launch again: the tutorial

    def test_typed_sets_reach_the_game(self):
        r = run("--set", "jiki=gu", "--set", "int:kuri12=1", "--set", "coinPP=100000000", frames=2)
        self.assertIn({"key": "tiito", "value": 1}, [{k: e[k] for k in ("key", "value")} for e in r.of("kv")])


if __name__ == "__main__":
    unittest.main()
