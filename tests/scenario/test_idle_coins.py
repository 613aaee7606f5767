"""The idle-coin present through the runner: time away on the wall clock, the countdown, the plain
and five-fold claims, and a video that pays out after the present was settled."""
import unittest

from runner import run

E = 1_800_000_000  # the simulated wall clock at start
MENU = ["--set", "tyuuto=999", "--set", "HiScorePP=1", "--epoch", str(E)]
OPEN = "at 3.5 click @Pure/Present"
DIALOG = "@Pure/Canvas/Dialog"


def kv(r, key):
    return [e["value"] for e in r.of("kv") if e["key"] == key]


def countdown(r):
    return [e["text"] for e in r.of("text", path="Pure/Countdown/Text")]


class TimeAway(unittest.TestCase):
    def test_the_wait_counts_the_time_the_game_was_closed_and_owes_a_clock_set_back(self):
        # (name, keika stored, maenow stored, time away, keika after it, first label)
        cases = [
            ("closed 150 s with 100 counted", 100, E - 150, 150, 250, "0:00:50"),
            ("closed a day: ready, no more", 100, E - 86_400, 86_400, 300, None),
            ("the clock was set back ten minutes", 100, E + 600, -600, -500, "0:13:20"),
        ]
        for name, keika, maenow, away, after, label in cases:
            with self.subTest(name):
                r = run(*MENU, "--set", f"keika={keika}", "--set", f"maenow={maenow}", seconds=2.5)
                self.assertEqual([(e["away"], e["keika"]) for e in r.of("idle") if "away" in e], [(away, after)])
                if label is None:
                    self.assertTrue(r.of("idle", ready=True))
                else:
                    self.assertEqual(countdown(r)[0], label)
                    self.assertFalse(r.of("idle", ready=True))

    def test_a_resume_counts_the_time_in_the_background_once(self):
        script = ["at 1 minimise", "at 31 restore"]
        r = run(*MENU, "--set", "keika=0", "--set", f"maenow={E}", script=script, seconds=33)
        # The ticks go on behind the minimised window; the resume finds at most the last second.
        away = [e["away"] for e in r.of("idle") if "away" in e]
        self.assertEqual(len(away), 2)
        self.assertLessEqual(away[1], 1)
        # About one count a second of the run in all, not the background counted twice.
        self.assertIn(kv(r, "keika")[-1], (31, 32, 33))

    def test_the_developer_counter_far_past_its_cap_makes_the_present_ready_and_settles_at_the_cap(self):
        r = run(*MENU, "--set", "keika=0", "--set", f"maenow={E}", script=["at 3 call settei.tuutitesu2"], seconds=5)
        writes = kv(r, "keika")
        self.assertIn(5311651, writes)
        self.assertEqual(writes[-1], 300)
        self.assertTrue(r.of("idle", ready=True))

    def test_while_the_tutorial_runs_no_present_is_shown(self):
        r = run("--set", "tyuuto=2", "--epoch", str(E), "--set", f"maenow={E}", seconds=3)
        self.assertEqual(r.of("idle", ready=True), [])
        self.assertIn({"path": "Pure", "on": False}, [{k: e[k] for k in ("path", "on")} for e in r.of("active")])


class Claims(unittest.TestCase):
    def test_plain_and_five_fold_claims_pay_and_count_up(self):
        plain = [OPEN, f"at 4 click {DIALOG}/Get", "at 4.5 click @Pure/Canvas/Received/Close"]
        video = [OPEN, f"at 4 click {DIALOG}/Video", "after ad.video=paid+0.5 click @Pure/Canvas/FiveFold/Close"]
        # (puresuu before, script, coins paid, puresuu after): plain, plain, video give 50, 51 and
        # 52 x 5; the next present is worth 54.
        for before, script, paid, after in [(0, plain, 50, 1), (1, plain, 51, 2), (2, video, 260, 4),
                                            (4, plain, 54, 5)]:
            with self.subTest(before=before):
                r = run(*MENU, "--set", f"puresuu={before}", script=script, seconds=25)
                self.assertEqual([e["paid"] for e in r.of("idle") if "paid" in e], [paid])
                self.assertEqual(kv(r, "coinPP"), [paid])
                self.assertEqual(kv(r, "puresuu"), [after])
                # Opening restarts the wait at once; the mode reads as the present's.
                self.assertEqual(r.of("idle", open=paid if script is plain else paid // 5)[0]["f"],
                                 [e for e in r.of("kv") if e["key"] == "keika" and e["value"] == 0][0]["f"])

    def test_settling_the_present_gives_back_the_mode_it_found_and_shows_the_balance_meanwhile(self):
        plain = [f"at 4 click {DIALOG}/Get", "at 4.5 click @Pure/Canvas/Received/Close"]
        video = [f"at 4 click {DIALOG}/Video", "after ad.video=paid+0.5 click @Pure/Canvas/FiveFold/Close"]
        # (claim, mode at the end): a present still open keeps the present's mode.
        for name, claim, mode in [("plain", plain, 7), ("video", video, 7), ("still open", [], 1515)]:
            with self.subTest(name):
                r = run(*MENU, script=["at 3 set main.mode 7", OPEN] + claim, seconds=25)
                self.assertEqual(r.end["mode"], mode)
                holder = [e["on"] for e in r.of("active", path="Pure/Canvas/Coins")]
                self.assertEqual(holder, [True] if mode == 1515 else [True, False])
                if name == "video":
                    self.assertEqual([e["mode"] for e in r.of("ad") if "reward" in e], [1515])

    def test_the_waiting_present_bobs_until_it_is_opened(self):
        r = run(*MENU, "--trace-tweens", script=[OPEN], seconds=5)
        self.assertEqual([e["bob"] for e in r.of("idle") if "bob" in e], [True, False])
        ready, opened = r.of("idle", ready=True)[0]["f"], r.of("idle", open=50)[0]["f"]
        starts = [e["f"] for e in r.of("tween", path="Pure/Present/Bob", what="start")]
        self.assertEqual(len(starts), 1)
        self.assertTrue(ready <= starts[0] < opened)

    def test_a_video_paying_out_after_the_plain_claim_gives_nothing(self):
        # The plain claim is made while the video still plays (a developer call: the break covers the
        # dialog); the late payout then finds no present open.
        script = [OPEN, f"at 4 click {DIALOG}/Video", "at 4.2 call pure.get", "at 4.3 call pure.getModo",
                  "after ad.video=paid+0.5 call pure.CMcoinnModo"]
        r = run(*MENU, script=script, seconds=25)
        self.assertTrue(r.of("ad", video="paid"))
        self.assertEqual([e["paid"] for e in r.of("idle") if "paid" in e], [50])
        self.assertEqual(kv(r, "coinPP"), [50])
        self.assertEqual(kv(r, "puresuu"), [1])
        self.assertNotIn({"path": "Pure/Canvas/FiveFold", "on": True},
                         [{k: e[k] for k in ("path", "on")} for e in r.of("active")])


if __name__ == "__main__":
    unittest.main()
