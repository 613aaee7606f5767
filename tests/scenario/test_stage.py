"""Stage mode through the runner: stage rounds cleared and failed by their rules, clears kept across a
restart, bonus claims paid once and refused while their block is open, the list by keys."""
import tempfile
import unittest

from runner import RETURNING, run

PLAYER = [*RETURNING, "--set", "HiScorePP=1", "--set", "tyuuto=999"]
LIST = "@Stage/List"


def cleared(ids):
    """A generated fixture: the kuri entries of `ids` set, as clears leave them."""
    return sum((["--set", f"int:kuri{i}={1}"] for i in ids), [])


PAGE0_CLEARED = cleared(range(1, 26))
ALL_CLEARED = cleared(range(1, 151))


def kv(r, key):
    return [e["value"] for e in r.of("kv") if e["key"] == key]


def cues(r, n):
    return [e for e in r.of("cue", n=n) if e.get("played")]


def bot_plays(stage):
    """The bot answers the list with Return: it opens the focused stage and starts it."""
    return ["at 0 call Stage.seisei2 0", f"at 0.02 call Stage.setumei {stage}", "at 0.04 call net.stagemode"]


def open_list(at=1.5):
    return [f"at {at} click @Menu/Board/TitleLogo/Modes/Third"]


class StageRounds(unittest.TestCase):
    def test_stage_1_clears_on_its_last_landing_and_is_recorded_once_across_restarts(self):
        with tempfile.TemporaryDirectory() as data:
            r = run(*PLAYER, "--autoplay", script=bot_plays(1), seconds=20, data_dir=data)
            first = r.of("stage")[0]
            self.assertEqual({k: first[k] for k in ("id", "kaisuu", "smini", "smax", "muzu", "speed", "exgood", "exbad")},
                             {"id": 1, "kaisuu": 3, "smini": 4, "smax": 4, "muzu": -25, "speed": 15, "exgood": 0,
                              "exbad": 0})
            clears = [e for e in r.of("outcome") if e["kind"] == 999]
            self.assertGreaterEqual(len(clears), 2)  # the bot plays it again from the rebuilt list
            self.assertTrue(all(c["Smuzu"] == 3 for c in clears))
            self.assertEqual(kv(r, "kuri1"), [1])
            # A new run on the same saves: the clear is there (the button's mark shows), nothing rewritten.
            again = run(script=open_list(), seconds=3, data_dir=data)
            self.assertEqual(kv(again, "kuri1"), [])
            marks = [e["on"] for e in again.of("active", path="Stage/List/Buttons/Stage1/Mark")]
            self.assertEqual(marks, [True])
            self.assertEqual(again.of("active", path="Stage/List/Buttons/Stage2/Mark"), [])

    def test_the_exit_rules_end_a_round_of_centred_landings(self):
        # The bot lands on every opening's centre: each landing is an Exit.
        # (stage, its rule, the first outcome's kind, Exits, drops survived, clear written)
        cases = [(16, ("exgood", 1), 999, 1, 1, [1]),  # one Exit of five drops clears at once
                 (21, ("exbad", 3), 0, 3, 3, [])]  # the third Exit fails, a drop before the last
        for stage, (rule, value), kind, ex, smuzu, written in cases:
            with self.subTest(stage=stage):
                r = run(*PLAYER, "--autoplay", script=bot_plays(stage), seconds=9)
                self.assertEqual(r.of("stage")[0][rule], value)
                first = r.of("outcome")[0]
                self.assertEqual((first["kind"], first["ex"], first["Smuzu"]), (kind, ex, smuzu))
                self.assertEqual(kv(r, f"kuri{stage}"), written)

    def test_stage_18_fails_once_its_exits_can_no_longer_be_made(self):
        # Each opening is rigged 40 local units right of the standing runner: inside, never an Exit.
        # Drop n's bounds follow muzu, which starts at the default -15 for stage 18 and ramps after every drop.
        rigs, muzu = [], -15
        for _ in range(6):
            rigs.append(f"at 0 rig range 1 {800 - 4 * muzu} {40 - (2 * muzu - 400)}")
            muzu += 15 if muzu < 16 else 4 if muzu <= 30 else 3
        script = [*rigs, *open_list(), f"at 2.5 click {LIST}/Buttons/Stage18", "at 3.2 click @Stage/Detail/Start"]
        r = run(*PLAYER, script=script, seconds=20)
        stage = r.of("stage")[0]
        self.assertEqual((stage["id"], stage["kaisuu"], stage["exgood"]), (18, 7, 3))
        outcome = r.of("outcome")[0]
        # After five drops two are left for three Exits.
        self.assertEqual((outcome["kind"], outcome["ex"], outcome["Smuzu"]), (0, 0, 5))
        self.assertEqual(kv(r, "kuri18"), [])


class BonusClaims(unittest.TestCase):
    def test_a_bonus_pays_once_with_its_entry_and_a_locked_one_pays_nothing(self):
        bonus = f"{LIST}/Bonus/Bonus"
        claim = [*open_list(), f"at 2.5 click {bonus}1001", "at 3.2 click @Stage/BonusResult/Ok",
                 f"at 4.2 click {bonus}1001", f"at 4.5 click {bonus}1004", "at 5.2 click @Stage/BonusResult/Ok"]
        r = run(*PLAYER, "--set", "coinPP=100", *PAGE0_CLEARED, script=claim, seconds=6)
        self.assertEqual(kv(r, "coinPP"), [150])
        self.assertEqual(kv(r, "kuri1001"), [1])
        self.assertEqual(kv(r, "h1"), [1])  # bonus 1004: the page-h character of slot 1
        self.assertEqual(kv(r, "kuri1004"), [1])
        together = [e["f"] for e in r.of("kv") if e["key"] in ("coinPP", "kuri1001")]
        self.assertEqual(len(set(together)), 1)  # one group: reward and entry on one frame
        self.assertEqual(len(cues(r, 13)), 1)  # the second tap on the claimed bonus
        self.assertEqual(len(cues(r, 11)), 2)

        locked = run(*PLAYER, "--set", "coinPP=100", *cleared(range(1, 5)),
                     script=[*open_list(), f"at 2.5 click {bonus}1001", "at 2.8 call Stage.setumei 1031"], seconds=3.5)
        self.assertEqual(kv(locked, "coinPP"), [])
        self.assertEqual(kv(locked, "kuri1001"), [])
        self.assertEqual(len(cues(locked, 8)), 1)  # 1031 is no bonus: ignored without a cue
        self.assertEqual(locked.of("active", path="Stage/BonusResult", on=True), [])

    def test_pages_wrap_both_ways_and_the_last_page_pays_its_last_bonus(self):
        script = [*open_list(), f"at 2.5 click {LIST}/Prev", f"at 3.4 click {LIST}/Bonus/Bonus1030",
                  "at 4.0 click @Stage/BonusResult/Ok", f"at 5.0 click {LIST}/Next", f"at 6.0 click {LIST}/Tabs/Tab3"]
        r = run(*PLAYER, "--set", "coinPP=0", *ALL_CLEARED, script=script, seconds=7)
        self.assertEqual(kv(r, "coinPP"), [270])
        self.assertEqual(kv(r, "kuri1030"), [1])
        # Each build marks its page's first stage as cleared: page 0, 5 (back from 0), 5 again after
        # the claim, 0 (on from 5), then 3 by its tab.
        firsts = [e["path"].split("/")[3] for e in r.of("active", on=True)
                  if e["path"].endswith("/Mark") and e["path"].startswith("Stage/List/Buttons/")
                  and e["path"].split("/")[3] in ("Stage1", "Stage76", "Stage126")]
        self.assertEqual(firsts, ["Stage1", "Stage126", "Stage126", "Stage1", "Stage76"])
        # Every page is cleared, so no locked bonus shows its progress.
        self.assertEqual([e for e in r.of("active") if e["path"].endswith("/Progress") and e["on"]], [])


class TapLock(unittest.TestCase):
    def test_two_page_taps_in_one_frame_turn_one_page_on_a_phone(self):
        taps = [*open_list(), "at 2.5 call Stage.potiButton 3", "at 2.5 call Stage.potiButton 4"]
        for platform, built in (("android", ["Stage76"]), ("desktop", ["Stage76", "Stage101"])):
            with self.subTest(platform=platform):
                r = run(*PLAYER, "--platform", platform, *ALL_CLEARED, script=taps, seconds=3)
                marks = [e["path"].split("/")[3] for e in r.of("active", on=True)
                         if e["path"] in (f"Stage/List/Buttons/{n}/Mark" for n in ("Stage76", "Stage101"))]
                self.assertEqual(marks, built)


class Keys(unittest.TestCase):
    def test_the_list_and_its_detail_by_keys_alone(self):
        def tap(key, after):
            return [f"after focus={after}+0.1 key down {key}", f"after focus={after}+0.15 key up {key}"]

        # The list opens with the focus on its first stage; the pad's d-pad and A and B are these keys.
        script = [*open_list(), *tap("Right", "Stage/List/Buttons/Stage1"), *tap("Return", "Stage/List/Buttons/Stage2"),
                  *tap("Escape", "Stage/Detail/Start"), *tap("Escape", "Stage/List/Buttons/Stage2")]
        r = run(*PLAYER, script=script, seconds=6)
        calls = [(e["op"], e.get("arg")) for e in r.of("call") if e["op"] in ("Stage.setumei", "Stage.modosyousai",
                                                                              "Stage.modo", "Stage.seisei2")]
        self.assertEqual(calls, [("Stage.seisei2", "0"), ("Stage.setumei", "2"), ("Stage.modosyousai", None),
                                 ("Stage.modo", None)])
        self.assertEqual(r.end["mode"], 0)


if __name__ == "__main__":
    unittest.main()
