"""The menu's round starts over the embedded cloud store's shipped rivals: a versus rival of the
player's rank, a field of 100 players, a round track kept for the rewarded video, and the stop flags."""
import json
import os
import unittest

from runner import RETURNING, run

UNLOCKED = [*RETURNING, "--set", "tyuuto=5", "--set", "HiScorePP=1", "--set", "rank=4"]


DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
MODES = "Menu/Board/TitleLogo/Modes/"
ENTRIES = ("Group1", "Group2", "Group3", "Second", "Third")


def menu_shown(r):
    """The mode entries visible at the end of a run (the layout starts them hidden)."""
    shown = set()
    for name in ENTRIES:
        changes = r.of("active", path=MODES + name)
        if changes and changes[-1]["on"]:
            shown.add(name)
    return shown


class MenuSteps(unittest.TestCase):
    def test_each_unlock_step_shows_exactly_its_entries(self):
        first = {"Group1", "Group2", "Group3"}
        # (tyuuto at start, entries shown, tyuuto written)
        cases = [(1, set(), []), (2, set(), []), (3, first, []), (4, first | {"Second"}, []),
                 (5, first | {"Second", "Third"}, [999]), (999, first | {"Second", "Third"}, [])]
        for step, entries, written in cases:
            with self.subTest(tyuuto=step):
                r = run(*RETURNING, "--set", f"tyuuto={step}", "--set", "HiScorePP=1", seconds=1.2)
                self.assertEqual(menu_shown(r), entries)
                self.assertEqual([e["value"] for e in r.of("kv", key="tyuuto")], written)

    def test_every_entry_takes_its_own_taps(self):
        # An entry without a button of its own would pass a tap to the screen-wide tap area, which
        # starts whatever mode was played last.
        with open(os.path.join(DATA, "layout", "menu.json"), encoding="utf-8") as f:
            menu = json.load(f)
        modes = [c for c in menu["children"][0]["children"][0]["children"] if c["name"] == "Modes"][0]
        entries = {c["name"]: c for c in modes["children"]}
        for name in ("Group1", "Group2", "Second", "Third"):
            self.assertTrue("button" in entries[name] or "blocks_input" in entries[name], name)

    def test_a_fully_unlocked_menu_starts_every_mode(self):
        # (entry, mode of the round it starts)
        for op, mode in (("net.matti", 1), ("net.batoru100", 100), ("net.hitori", 0)):
            with self.subTest(op=op):
                r = run(*RETURNING, "--set", "tyuuto=999", "--set", "HiScorePP=1", "--set", "rank=2",
                        script=[f"at 1.2 click {op}"], seconds=15)
                self.assertEqual([e["op"] for e in r.of("call") if e["op"].startswith("net.")][:1], [op])
                self.assertEqual(r.end["mode"], mode)
                self.assertIn(1, [e["sutato"] for e in r.of("status")])  # the round started


class VersusEntry(unittest.TestCase):
    def test_starts_a_round_against_a_rival_of_the_players_rank(self):
        r = run(*UNLOCKED, script=["at 1.2 click net.matti"], seconds=4)
        rival = [e for e in r.of("call", op="net.matti") if "trank" in e]
        self.assertEqual(len(rival), 1)
        self.assertEqual(rival[0]["trank"], 4)
        # [2r, 5r) by rank, or the record's own, which the shipped rivals draw from [3r, 5r)
        self.assertTrue(8 <= rival[0]["tdata2"] < 20, rival[0])
        self.assertEqual(len(rival[0]["tjiki"]), 2)
        self.assertIn(rival[0]["tjiki"][0], "hjsgmdt")
        self.assertEqual(r.end["mode"], 1)
        self.assertEqual(r.end["sutato"], 1)
        tracks = [e["n"] for e in r.of("track") if e["f"] >= rival[0]["f"]]
        self.assertEqual(len(tracks), 1)
        self.assertTrue(2 <= tracks[0] <= 9, tracks)

    def test_entries_wait_while_the_intro_runs(self):
        r = run(*UNLOCKED, script=["at 0.3 call net.matti", "at 0.3 call net.batoru100", "at 0.3 call net.hitori"],
                seconds=1)
        self.assertFalse([e for e in r.of("call") if "trank" in e])
        self.assertEqual(r.end["sutato"], 0)


class EntriesHeld(unittest.TestCase):
    def test_entries_start_no_round_inside_a_round_or_under_a_panel(self):
        # (case, lines before the entry, how the entry is reached, status at the end)
        cases = [("mid-round", ["at 1.2 click main.kuriku"], "at 1.21 click", 1),
                 ("under the coin panel", ["at 1.2 call main.inncoinnGET"], "at 1.25 call", 0)]
        for case, before, reach, status in cases:
            for op in ("net.matti", "net.batoru100", "net.hitori"):
                with self.subTest(case=case, op=op):
                    r = run(*UNLOCKED, script=[*before, f"{reach} {op}"], seconds=1.6)
                    entry = [e for e in r.of("call", op=op)]
                    self.assertEqual(len(entry), 1)  # the entry was reached...
                    # ...and started nothing: no rival, no field, no round track, the mode and status kept.
                    self.assertFalse([e for e in r.of("call") if "trank" in e])
                    self.assertFalse([e for e in r.of("track") if e["f"] >= entry[0]["f"]])
                    self.assertEqual((r.end["mode"], r.end["sutato"]), (0, status))


class HundredEntry(unittest.TestCase):
    def test_the_found_field_drops_out_as_the_round_goes_on(self):
        # The bot starts a solo round as soon as it can, so the entry is taken before the intro.
        r = run(*UNLOCKED, "--autoplay", script=["at 0 call net.batoru100"], seconds=25)
        self.assertEqual(r.end["mode"], 100)
        remaining = [int(e["text"].split("/")[0]) for e in r.of("text", path="Hud/Hundred/Counter1/Text")]
        self.assertLess(remaining[-1], 100)
        self.assertEqual(remaining, sorted(remaining, reverse=True))
        ticker = [e["text"] for e in r.of("text", path="Hud/Ticker/Text") if e["text"]]
        self.assertTrue(ticker, "the ticker names those who dropped out")


if __name__ == "__main__":
    unittest.main()
