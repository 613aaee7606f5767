"""Keys over the game's buttons: the continue offer and its sponsor break, the menu's entries and the
pause panel taken by keys only, and Space as a tap on the tap area."""
import unittest

from runner import RETURNING, run

PLAYER = [*RETURNING, "--set", "HiScorePP=1"]
UNLOCKED = [*PLAYER, "--set", "tyuuto=5", "--set", "rank=4"]
WATCH, NO = "Panels/Continue/Box/Watch", "Panels/Continue/Box/No"
CLOSE, RESUME = "SponsorBreak/Close", "Panels/Pause/Resume"
GROUP1, GROUP2, SECOND, CHARACTERS = (f"Menu/Board/TitleLogo/Modes/{n}"
                                      for n in ("Group1", "Group2", "Second", "Characters"))


def tap(key, after):
    """A key tapped shortly after the focus lands on `after`."""
    return [f"after focus={after}+0.1 key down {key}", f"after focus={after}+0.15 key up {key}"]


def crushed_with_a_continue(*keys, seconds):
    """A round started by Space and crushed at its sixth drop, which offers the continue."""
    script = ["at 0 set main.smini 3", "at 0 set main.smax 3", "at 0 rig range 1 3 2", "at 0 rig range 1 860 430",
              "at 1.2 key down Space", "at 1.25 key up Space", "at 1.3 set main.Smuzu 5",
              "after phase.nann=2 place @Play/Field/Player 8"]
    for key, after in keys:
        script += tap(key, after)
    return run(*PLAYER, script=script, seconds=seconds)


def focus_walk(r):
    return [e["path"] for e in r.of("focus")]


def round_walk(r):
    """The walk once the menu (where the one entry up, the characters, holds the focus) gave way."""
    walk = focus_walk(r)
    assert walk[:2] == [CHARACTERS, ""], walk[:2]
    return walk[2:]


def dispatched(r, op):
    """The dispatches of `op` by a button, a key or a delayed call."""
    return [e for e in r.of("call") if e["op"] == op and set(e) <= {"f", "t", "ev", "op", "arg"}]


def reported(r, op):
    """The lines an operation writes about what it did."""
    return [e for e in r.of("call") if e["op"] == op and not set(e) <= {"f", "t", "ev", "op", "arg"}]


class ContinueOffer(unittest.TestCase):
    def test_taken_by_keys_the_break_pays_and_escape_resumes_the_paused_round(self):
        r = crushed_with_a_continue(("Return", WATCH), ("Escape", RESUME), seconds=10.5)
        # The offer is back for the frame between the payment and the reward that answers it.
        self.assertEqual(round_walk(r), [WATCH, CLOSE, WATCH, RESUME, ""])
        self.assertEqual([e["video"] for e in r.of("ad") if "video" in e], ["open", "paid"])
        self.assertEqual(len(reported(r, "main.konnteGo")), 1)
        self.assertEqual(r.end["sutato"], 1)
        self.assertEqual(r.end["time_scale"], 1)

    def test_declined_by_keys_after_walking_and_closing_the_break(self):
        r = crushed_with_a_continue(("Down", WATCH), ("Up", NO), ("Return", WATCH), ("Escape", CLOSE),
                                    ("Escape", WATCH), seconds=6)
        self.assertEqual(round_walk(r), [WATCH, NO, WATCH, CLOSE, WATCH, ""])
        self.assertEqual([e["video"] for e in r.of("ad") if "video" in e], ["open", "closed"])
        self.assertEqual(len(dispatched(r, "main.konnteNo")), 1)
        self.assertEqual(len(reported(r, "main.hyouka")), 1)  # the results, once
        self.assertEqual(r.end["sutato"], 2)


class MenuEntries(unittest.TestCase):
    def test_a_versus_round_by_keys_only_and_the_arrows_then_steer(self):
        script = [*tap("Right", GROUP1), *tap("Left", SECOND), *tap("Down", GROUP1), *tap("Up", GROUP2),
                  *tap("Return", GROUP1), "after status=1+0.1 key down Right"]
        r = run(*UNLOCKED, script=script, seconds=4.8)
        self.assertEqual(focus_walk(r), [GROUP1, SECOND, GROUP1, GROUP2, GROUP1, ""])
        self.assertEqual(len(dispatched(r, "net.matti")), 1)
        self.assertEqual(len(reported(r, "net.matti")), 1)  # one rival found
        self.assertEqual((r.end["mode"], r.end["sutato"]), (1, 1))
        self.assertTrue(r.of("active", path="Play/Field/Rival", on=True))
        self.assertGreater(r.end["px"], 0)  # the held arrow walked the runner right


class Pause(unittest.TestCase):
    def test_escape_backs_out_of_the_pause_panel_and_restarts_only_a_running_round(self):
        start = ["at 1.2 key down Space", "at 1.25 key up Space"]
        pause = [*start, "at 1.5 key down P", "at 1.55 key up P"]
        escape = ["at 1.8 key down Escape"]
        cases = [("running", start + escape, True, None),
                 ("paused", pause + escape, False, "main.itijiteisi"),
                 ("give up", pause + tap("Down", RESUME) + tap("Return", "Panels/Pause/Control/GiveUp"), False,
                  "main.TimeEnd")]
        for name, script, restarted, pressed in cases:
            with self.subTest(name):
                r = run(*PLAYER, script=script, seconds=2.4)
                self.assertEqual(99 in [e["sutato"] for e in r.of("status")], restarted)
                if pressed:
                    self.assertEqual(round_walk(r)[0], RESUME)
                    self.assertEqual(len(dispatched(r, pressed)), 1)
                    self.assertEqual(r.end["time_scale"], 1)


class SpaceStart(unittest.TestCase):
    def second_round(self, entry, start):
        script = [f"at 1.2 click {entry}", "after status=1+0.05 set main.nokorininn 40",
                  "after status=1+0.1 call main.sibousyori 1", "after status=2+1.6 key down Up",
                  "after status=2+1.65 key up Up", f"after status=0+0.3 {start}"]
        return run(*UNLOCKED, script=script, seconds=20)

    def test_space_starts_the_second_round_exactly_as_a_tap_does(self):
        for entry, shown, left in (("net.matti", "Play/Field/Rival", 40), ("net.batoru100", "Hud/Hundred/Counter1", 100)):
            with self.subTest(entry):
                by_key = self.second_round(entry, "key down Space")
                by_tap = self.second_round(entry, "click main.kuriku")
                self.assertEqual([l for l in by_key.lines if '"script"' not in l],
                                 [l for l in by_tap.lines if '"script"' not in l])
                second = [e for e in by_key.of("status") if e["sutato"] == 1][-1]["f"]
                self.assertTrue([e for e in by_key.of("active", path=shown, on=True) if e["f"] == second])
                self.assertEqual(by_key.end["nokorininn"], left)  # a 100-player round starts with all 100


if __name__ == "__main__":
    unittest.main()
