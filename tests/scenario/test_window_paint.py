"""The window repainted in parts: a software-drawn window repaints and sends only what changed from
one frame to the next. Every frame it shows must hold the pixels of the same frame painted whole, through
menus, rounds (moving press and runner, counters, Exit labels that punch), results and another script."""
import unittest

from runner import run


class WindowPaint(unittest.TestCase):
    def test_every_frame_shown_matches_the_frame_painted_whole(self):
        cases = [
            ("rounds in every mode", ["--autoplay", "--set", "tyuuto=999"], None, 900),
            ("the tutorial", ["--autoplay"], None, 420),
            ("a round's results in Japanese", ["--set", "tyuuto=999", "--set", "genngo=Japanese"],
             ["at 1.2 click main.kuriku", "at 1.3 call main.sibousyori 1"], 300),
        ]
        for name, args, script, frames in cases:
            with self.subTest(name):
                p = run("--renderer", "software", "--check-paint", *args, script=script, frames=frames,
                        headless=False, check=False)
                self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
                self.assertIn(f"check-paint: {frames} frames, 0 unlike", p.stdout)


if __name__ == "__main__":
    unittest.main()
