"""The drop cycle and the landing: the ramp, placements and their reach, the judged widths at their
float neighbours, Exit coins, the versus outcome order, the 100-player field and the tutorial."""
import unittest

from runner import RETURNING, f32, fmt, largest_float_at_or_below, next_down, next_up, run

START = "at 1.2 key down Space"  # a keyboard start once the intro is over: the tap area's own start


def centred_single_drop(space_type):
    """Rigs the first drop: one space of `space_type` at local x = 0 (world 0)."""
    return [f"at 0 set main.smini {space_type}", f"at 0 set main.smax {space_type}",
            "at 0 rig range 1 3 2", "at 0 rig range 1 860 430", START]


class Ramp(unittest.TestCase):
    def test_solo_ramp(self):
        r = run(*RETURNING, "--autoplay", seconds=12)
        judged = [e["muzu"] for e in r.of("phase", nann=3)]
        self.assertEqual(judged[:4], [0, 15, 30, 34])


class Placement(unittest.TestCase):
    def test_extreme_placements_are_within_reach_at_every_shape(self):
        # Narrowest type at the first drop's outermost positions, widest type at its own; the runner
        # pushes against the walking bound.
        cases = [(1, "rig range 1 860 859", "Right"), (1, "rig range 1 860 1", "Left"),
                 (5, "rig range 1 830 829", "Right"), (5, "rig range 1 830 1", "Left")]
        for screen in ("1280x720", "1024x768", "1600x1000"):
            for space_type, rig, key in cases:
                with self.subTest(screen=screen, type=space_type, rig=rig):
                    script = [f"at 0 set main.smini {space_type}", f"at 0 set main.smax {space_type}",
                              "at 0 rig range 1 3 2", f"at 0 {rig}", START, f"at 0.1 key down {key}"]
                    r = run(*RETURNING, script=script, seconds=3.4, screen=screen)
                    space = r.of("space")[0]
                    self.assertEqual(space["type"], space_type)
                    self.assertEqual(abs(space["x"]), 429 if space_type == 1 else 414)
                    self.assertFalse(r.of("judge")[0]["p_out"])

    def test_first_drop_lies_between_minus_429_and_429(self):
        xs = []
        for seed in range(1, 25):
            r = run(*RETURNING, "--seed", str(seed), script=[START], seconds=2.0)
            xs += [e["x"] for e in r.of("space") if not e["second"]]
        self.assertTrue(all(-429 <= x <= 429 for x in xs), xs)


class Widths(unittest.TestCase):
    SIZES = {0.0: 0.56, 0.55: 0.66, 0.25: 0.61}  # type 3 by screen correction
    SCREENS = {0.0: "1280x720", 0.55: "1024x768", 0.25: "1600x1000"}

    def landing(self, thosei, x):
        script = centred_single_drop(3) + [f"after phase.nann=1 place @Play/Field/Player {fmt(x)}"]
        r = run(*RETURNING, script=script, seconds=3.7, screen=self.SCREENS[thosei])
        judge = r.of("judge")[0]
        self.assertEqual(f32(judge["gosa"]), f32(abs(x)))
        return judge

    def test_safe_half_width_float_neighbours(self):
        for thosei, size in self.SIZES.items():
            safe = float(f32(size)) + 1.1 - float(f32(thosei))  # double precision
            inside = largest_float_at_or_below(safe)
            with self.subTest(thosei=thosei):
                self.assertFalse(self.landing(thosei, inside)["p_out"])
                self.assertTrue(self.landing(thosei, next_up(inside))["p_out"])

    def test_exit_half_width_float_neighbours(self):
        for thosei, size in self.SIZES.items():
            exit_w = f32(f32(f32(size) - f32(thosei)) / 10.0)
            exit_w = f32(exit_w + 0.5)  # single precision
            with self.subTest(thosei=thosei):
                self.assertTrue(self.landing(thosei, next_down(exit_w))["p_exit"])
                self.assertFalse(self.landing(thosei, exit_w)["p_exit"])


class ExitCoins(unittest.TestCase):
    def test_combo_pays_3_then_4_then_5_and_a_plain_landing_resets_it(self):
        r = run(*RETURNING, "--autoplay", "--seed", "3", seconds=75)
        judges = r.of("judge")
        self.assertTrue(any(j["combo"] >= 10 for j in judges), "the bot should reach a combo of 10")
        coin = 0
        for j in judges:
            if j["outcome"] != -1 or not j["p_exit"]:
                if not j["p_out"] and j["outcome"] == -1:
                    self.assertEqual(j["combo"], 0)
                coin = j["coin"]
                continue
            paid = j["coin"] - coin
            self.assertEqual(paid, 3 if j["combo"] <= 4 else 4 if j["combo"] <= 9 else 5, j)
            coin = j["coin"]


class Versus(unittest.TestCase):
    def versus_landing(self, player_x, rival_x):
        script = ["at 0 set main.mode 1", "at 0 set main.smini 3", "at 0 set main.smax 3",
                  "at 0 rig range 1 3 2", "at 0 rig range 1 860 430", "at 1.2 click main.kuriku",
                  # The rival moves until the landing: place it after the slam, far enough.
                  f"after phase.nann=2 place @Play/Field/Player {player_x}",
                  f"after phase.nann=2 place @Play/Field/Rival {rival_x}"]
        return run(*RETURNING, script=script, seconds=3.5)

    def test_rival_crushed_wins_even_on_an_exit(self):
        r = self.versus_landing(0, 8)
        self.assertTrue(r.of("judge")[0]["p_exit"])
        self.assertEqual([e["kind"] for e in r.of("outcome")], [2])
        self.assertEqual(r.end["ex"], 0)  # no Exit counted for that drop

    def test_both_crushed_is_a_draw(self):
        r = self.versus_landing(5, 8)
        self.assertEqual([e["kind"] for e in r.of("outcome")], [3])


class HundredPlayers(unittest.TestCase):
    def test_two_rivals_sharing_the_last_step_drop_together_and_the_player_wins(self):
        script = ["at 0 set main.mode 100", "at 0 set main.smini 3", "at 0 set main.smax 3"]
        script += [f"at 0 set net.hrank.{n} 1" for n in range(2, 99)]
        # Sorted last: rival 99 (3) and rival 100 (2); the two strongest get 2 and 3 more steps: both 5.
        script += ["at 0 set net.hrank.99 3", "at 0 set net.hrank.100 2",
                   "at 0 rig range 2 10 2", "at 0 rig range 1 4 3"]
        # Every drop single and centred (x = k + 2 muzu - 400 = 0), the runner standing on its centre.
        for m in (-15, 0, 15, 30, 34):
            script += ["at 0 rig range 1 3 2", f"at 0 rig range 1 {800 - 4 * m} {400 - 2 * m}"]
        script += ["at 1.2 click main.kuriku"]
        r = run(*RETURNING, script=script, seconds=12)
        outcomes = r.of("outcome")
        self.assertEqual([(o["kind"], o["Smuzu"]) for o in outcomes], [(100, 4)])
        texts = [e["text"] for e in r.of("text", path="Hud/Hundred/Counter1/Text")]
        self.assertEqual(texts, ["3/100", "1/100"])  # the label starts at 100/100


class Tutorial(unittest.TestCase):
    def test_from_first_launch_to_its_first_drop(self):
        script = ["at 0 key down Right", "at 1.0 key up Right", "at 1.0 key down Left",
                  "at 2.0 key up Left", "at 2.6 key down Right"]
        r = run(script=script, seconds=4.0)
        self.assertEqual(r.of("status")[0]["sutato"], 1)
        kv = [(e["key"], e["value"]) for e in r.of("kv")]
        self.assertIn(("h0", 1), kv)
        self.assertIn(("jiki", "hh"), kv)
        self.assertTrue(2 <= r.of("track")[0]["n"] <= 9)
        self.assertGreaterEqual(len(r.of("cue", n=3)), 2)  # each tutorial step
        self.assertEqual(r.of("space")[0]["type"], 3)
        self.assertEqual(r.of("space")[0]["x"], 300)
        hover = r.of("phase", nann=1)[0]
        self.assertEqual(hover["time"], 1e9)  # the press waits for the runner
        judge = r.of("judge")[0]
        self.assertFalse(judge["p_out"])
        self.assertLess(judge["f"] / 120, 4.0)

    def test_escape_starts_the_tutorial_again_from_its_first_step(self):
        def walk(t0):
            return [f"at {t0} key down Right", f"at {t0 + 1.0} key up Right", f"at {t0 + 1.0} key down Left",
                    f"at {t0 + 2.0} key up Left", f"at {t0 + 2.6} key down Right"]
        # (tutorial step left behind, the lines before the escape, the escape's time)
        cases = [("walk right", [], 0.5),
                 ("walk left", ["at 0 key down Right", "at 1.0 key up Right", "at 1.0 key down Left",
                                "at 1.4 key up Left"], 1.5),
                 ("first drop hovering", walk(0)[:4], 2.9)]
        for case, before, escape in cases:
            with self.subTest(case=case):
                r = run(script=[*before, f"at {escape} key down Escape", f"at {escape + 0.05} key up Escape",
                                *walk(escape + 0.5)], seconds=escape + 4.5)
                self.assertEqual([e["sutato"] for e in r.of("status")], [1, 99, 1])
                again = r.of("status")[2]["f"]

                def on_at_restart(path):
                    changes = [e["on"] for e in r.of("active", path=path) if e["f"] <= again]
                    return bool(changes and changes[-1])
                # Only the first instruction is on screen as the tutorial starts again.
                self.assertEqual([on_at_restart(f"Tutorial/Step{i}") for i in range(1, 5)],
                                 [True, False, False, False])
                # ...and the walk after it reaches the first drop, which comes and is judged.
                spaces = [e for e in r.of("space") if e["f"] > again]
                self.assertEqual((spaces[0]["type"], spaces[0]["x"]), (3, 300))
                judged = [e for e in r.of("judge") if e["f"] > again]
                self.assertEqual(len(judged), 1)
                self.assertFalse(judged[0]["p_out"])
                self.assertNotIn("tyuuto", [e["key"] for e in r.of("kv")])  # the tutorial is not over
                self.assertEqual(r.end["tyu"], 4)


if __name__ == "__main__":
    unittest.main()
