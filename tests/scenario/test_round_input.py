"""The runner under the player's hands: screen shape, walking bounds, the cut-back rule and pause.
The first-launch tutorial is the sandbox: the round is playing and no press comes yet."""
import unittest

from runner import run


def x_at(frame, script, screen=None):
    return run(script=script, frames=frame, screen=screen).end["px"]


class ScreenShape(unittest.TestCase):
    def test_shape_correction(self):
        # The ratio in double against the single-precision bounds widened: exactly 1.4 is 0.25 and
        # exactly 1.65 is 0 (1.65f is a hair above 1.65).
        for screen, expected in [("1280x720", 0.0), ("1024x768", 0.55), ("1600x1000", 0.25),
                                 ("1400x1000", 0.25), ("1399x1000", 0.55), ("1650x1000", 0.0),
                                 ("1649x1000", 0.25)]:
            with self.subTest(screen=screen):
                self.assertAlmostEqual(run(frames=1, screen=screen).end["Thosei"], expected, places=6)

    def test_walking_bounds_follow_the_shape(self):
        step = 12 * 0.85 / 120  # tutorial speed at muzu -15, per frame
        for screen, bound in [("1024x768", 6.35), ("1280x720", 8.0), ("1600x1000", 7.25)]:
            for key, sign in [("Left", -1), ("Right", 1)]:
                with self.subTest(screen=screen, key=key):
                    x = run(script=[f"at 0 key down {key}"], seconds=3, screen=screen).end["px"]
                    self.assertGreaterEqual(sign * x, bound - 1e-4)
                    self.assertLess(sign * x, bound + step + 1e-4)


class CutBack(unittest.TestCase):
    def test_pressing_the_other_way_turns_at_once_and_releasing_hands_back(self):
        script = ["at 0 key down Right", "at 0.3 key down Left", "at 0.6 key up Left"]
        xs = {f: x_at(f, script) for f in (30, 40, 44, 80, 84)}
        self.assertLess(xs[44], xs[40])   # both held: the last pressed (left) wins
        self.assertGreater(xs[84], xs[80])  # left released: right again
        self.assertGreater(xs[30], -5.0)

    def test_both_from_standing_stand_one_frame_then_run_right(self):
        script = ["at 0.5 key down Left", "at 0.5 key down Right"]
        x59, x60, x61 = (x_at(f, script) for f in (59, 60, 61))
        self.assertEqual(x60, x59)
        self.assertGreater(x61, x60)


class Pause(unittest.TestCase):
    def test_pause_clears_the_held_on_screen_button(self):
        script = ["at 0.2 press main.PushDownR", "at 0.5 key down P", "at 0.52 key up P",
                  "at 0.8 key down P", "at 0.82 key up P"]
        paused = run(script=script, seconds=0.7)
        self.assertEqual(paused.end["time_scale"], 0)
        self.assertTrue(paused.of("active", path="Panels/Pause", on=True))
        a = x_at(int(0.9 * 120), script)
        b = x_at(int(1.2 * 120), script)
        self.assertGreater(a, -5.0)  # it did run while the button was held
        self.assertEqual(a, b)      # and stands after resuming although the pointer is still down
        resumed = run(script=script, seconds=1.0)
        self.assertEqual(resumed.end["time_scale"], 1)

    def test_a_second_tap_while_playing_does_nothing(self):
        r = run(*["--set", "tyuuto=1"], script=["at 1.2 click main.kuriku", "at 1.5 click main.kuriku"], seconds=2)
        self.assertEqual([e["sutato"] for e in r.of("status")], [1])


if __name__ == "__main__":
    unittest.main()
