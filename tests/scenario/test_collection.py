"""The character screen, the gacha and the roulette through the runner: purchases and draws, the
selection the round wears, the roulette paid by a video, keys and pad over the pages."""
import tempfile
import unittest

from runner import run

MENU = ["--set", "tyuuto=999", "--set", "HiScorePP=1"]  # a returning player on the full menu
OPEN = "at 3 click @Menu/Board/TitleLogo/Modes/Characters"
KYARA = "@Collection/Kyara"


def kv(r, key):
    return [e["value"] for e in r.of("kv") if e["key"] == key]


def cues(r, n):
    return [e for e in r.of("cue", n=n) if e.get("played")]


def ops(r, op):
    return [e for e in r.of("call") if e["op"] == op]


class PurchasesAndDraws(unittest.TestCase):
    def test_coins_and_prize_move_together_or_the_refusal_changes_nothing(self):
        slot = lambda p, s: f"{KYARA}/Pages/Page{p}/Slot{s}"
        buy = [OPEN, f"at 3.6 click {KYARA}/Tabs/Tab5"]
        gacha = [OPEN, f"at 3.6 click {KYARA}/Gacha"]
        # (name, sets, script, coinPP writes, entry, its writes, cue 8 played, end coin)
        cases = [
            ("buys with enough coins", ["coinPP=1000"], [*buy, f"at 4.2 click {slot(5, 0)}", "at 4.8 click kyara.coinbuy",
                                                          "at 5.5 click kyara.coinbuymodo"], [500], "d0", [1], False, 500),
            ("the last one, one coin short", ["coinPP=99998"], [*buy, f"at 4.2 click {slot(5, 7)}",
                                                                 "at 4.8 click kyara.coinbuy"], [], "d7", [], True, 99998),
            ("a second press buys nothing more", ["coinPP=1000"],
             [*buy, f"at 4.2 click {slot(5, 0)}", "at 4.8 click kyara.coinbuy", "at 4.85 call kyara.coinbuy"],
             [500], "d0", [1], False, 500),
            ("an owned coin character is worn, not charged", ["coinPP=50", "int:d2=1"],
             [*buy, f"at 4.2 click {slot(5, 2)}"], [], "d2", [], False, 50),
            ("a machine with exactly its price", ["coinPP=200"],
             [*gacha, "at 3.5 rig range 0 8 3", "at 4.4 click gatya.gatyaGo 200"], [0], "j3", [1], False, 0),
            ("a second copy counts up", ["coinPP=500", "int:j3=1"],
             [*gacha, "at 3.5 rig range 0 8 3", "at 4.4 click gatya.gatyaGo 200"], [300], "j3", [2], False, 300),
            ("too few for a machine", ["coinPP=499"], [*gacha, "at 4.4 click gatya.gatyaGo 500"], [], "s0", [], True, 499),
            ("no second draw while one shows", ["coinPP=1000"],
             [*gacha, "at 3.5 rig range 0 8 1", "at 4.4 click gatya.gatyaGo 800", "at 4.6 call gatya.gatyaGo 200"],
             [200], "g1", [1], False, 200),
            ("a cost no machine has", ["coinPP=1000"], [*gacha, "at 4.4 call gatya.gatyaGo 300"], [], "j0", [], False,
             1000),
        ]
        for name, sets, script, coins, entry, entry_writes, refused, end_coin in cases:
            with self.subTest(name):
                args = [*MENU, *sum((["--set", s] for s in sets), [])]
                r = run(*args, script=script, seconds=7)
                self.assertEqual(kv(r, "coinPP"), coins)
                self.assertEqual(kv(r, entry), entry_writes)
                self.assertEqual(bool(cues(r, 8)), refused)
                self.assertEqual(r.end["coin"], end_coin)
                if entry_writes and coins:
                    # One group: the coins and the prize are written on the same frame, side by side.
                    writes = [e for e in r.of("kv") if e["key"] in ("coinPP", entry)]
                    self.assertEqual(len({e["f"] for e in writes}), 1)

    def test_a_draw_reveals_new_then_counts_and_parks_the_mode(self):
        script = [OPEN, f"at 3.6 click {KYARA}/Gacha", "at 3.5 rig range 0 8 4", "at 3.5 rig range 0 8 4",
                  "at 4.4 click gatya.gatyaGo 200", "at 5.4 click gatya.gatyaGomodo",
                  "at 5.8 click gatya.gatyaGo 200", "at 6.8 click gatya.gatyaGomodo"]
        r = run(*MENU, "--set", "coinPP=400", script=script, seconds=7.5)
        self.assertEqual([(e["series"], e["slot"], e["copies"]) for e in r.of("draw")], [("j", 4, 1), ("j", 4, 2)])
        self.assertEqual(len(cues(r, 12)), 1)  # the new character
        self.assertEqual(len(cues(r, 11)), 1)  # the copy
        self.assertEqual(len(cues(r, 13)), 2)  # the capsule, once a draw
        self.assertEqual(r.end["mode"], 1619)  # back to the character screen's number after "NEW!"


class Selection(unittest.TestCase):
    def test_a_bought_character_is_worn_into_a_round_and_after_a_restart(self):
        with tempfile.TemporaryDirectory() as data:
            script = [OPEN, f"at 3.6 click {KYARA}/Tabs/Tab5", f"at 4.2 click {KYARA}/Pages/Page5/Slot1",
                      "at 4.8 click kyara.coinbuy", "at 5.5 click kyara.coinbuymodo",
                      f"at 6.2 click {KYARA}/Pages/Page5/Slot1", "at 6.8 click kyara.openModo",
                      "at 8 key down Space", "at 8.05 key up Space"]
            r = run(*MENU, "--set", "coinPP=800", script=script, seconds=8.5, data_dir=data)
            self.assertEqual(kv(r, "jiki"), ["dc"])
            self.assertEqual((r.end["youi"], r.end["sutato"], r.end["coin"]), ("dc", 1, 0))
            self.assertEqual(r.end["mode"], 0)  # the screen gave the menu its mode back
            again = run(*MENU, seconds=0.5, data_dir=data)
            self.assertEqual(again.end["youi"], "dc")

    def test_a_stored_choice_that_names_no_character_wears_the_first_and_stays_stored(self):
        for stored in ("zz", "../hh", "hhh", ""):
            with self.subTest(stored=stored):
                r = run(*MENU, "--set", f"jiki={stored}", seconds=0.5)
                self.assertEqual(r.end["youi"], "hh")
                self.assertEqual(kv(r, "jiki"), [])

    def test_the_screen_ignores_taps_while_the_round_stops_them_and_keeps_the_start_away(self):
        # During the intro the stop flag is up: the entry does nothing. Open, Space does not start a round.
        r = run(*MENU, script=["at 0.2 call kyara.open", OPEN, "at 3.8 key down Space", "at 3.85 key up Space"],
                seconds=4.5)
        # Each opening hides the banner: only the one after the intro did.
        hidden = [e for e in r.of("ad") if e.get("bridge") == "hideBannerAd"]
        self.assertEqual([e["t"] > 2.9 for e in hidden], [True])
        self.assertEqual((r.end["sutato"], r.end["mode"]), (0, 1619))


class Roulette(unittest.TestCase):
    def test_a_video_on_the_character_screen_pays_one_spin_stored_with_its_counters(self):
        script = [OPEN, f"at 3.8 click {KYARA}/Video", "at 3.7 rig range 1 101 95",
                  "after ad.video=paid+0.5 click Ruuretto.rurestart",
                  "after call.op=Ruuretto.atariGo+0.3 click Ruuretto.atariGoModo"]
        r = run(*MENU, "--set", "coinPP=10", "--set", "rure4=2", script=script, seconds=20)
        spins = r.of("spin")
        # A third lowest in a row pays 500; the counters and the prize are stored together.
        self.assertEqual([(s["x"], s["tier"], s["rure4"], s["rurekei"], s["rure1"]) for s in spins], [(95, 2, 0, 1, 0)])
        self.assertEqual(kv(r, "coinPP"), [510])
        self.assertEqual((kv(r, "rure4"), kv(r, "rurekei")), ([0], [1]))
        self.assertEqual(len({e["f"] for e in r.of("kv") if e["key"] in ("coinPP", "rure4", "rurekei", "rure1")}), 1)
        steps = ops(r, "Ruuretto.zure")
        self.assertGreaterEqual(len(steps), 20)  # the wheel slows for at least twenty steps first
        self.assertEqual(len(ops(r, "Ruuretto.atariGoModo")), 1)
        self.assertEqual(r.end["coin"], 510)
        self.assertTrue([e for e in r.of("track") if e.get("n") == 1])  # the menu music after the video

    def test_no_spin_without_the_video(self):
        r = run(*MENU, script=[OPEN, "at 4 call Ruuretto.rurestart"], seconds=4.5)
        self.assertEqual((r.of("spin"), kv(r, "rurekei")), ([], []))


class Keys(unittest.TestCase):
    def test_arrows_walk_off_a_page_into_the_next_and_escape_closes(self):
        def tap(key, t):
            return [f"at {t} key down {key}", f"at {t + 0.05} key up {key}"]

        # Pages j and s owned: Right from page j's last column turns to page s, Page Up turns back and the
        # focus enters from the side it came in by.
        script = [OPEN, "at 3.5 call kyara.kate 1", *tap("Right", 4), *tap("Right", 4.3), *tap("Right", 4.6),
                  *tap("Right", 4.9), *tap("PageUp", 5.2), *tap("Return", 5.5), *tap("Escape", 6)]
        sets = sum((["--set", f"int:{p}{s}=1"] for p in "hjs" for s in range(8)), [])
        r = run(*MENU, *sets, script=script, seconds=7)
        walk = [e["path"].removeprefix("Collection/Kyara/") for e in r.of("focus") if e["path"].startswith("Collection/")]
        self.assertEqual(walk[:7], ["Pages/Page0/Slot0", "Pages/Page1/Slot0", "Pages/Page1/Slot1", "Pages/Page1/Slot2",
                                    "Pages/Page1/Slot3", "Pages/Page2/Slot0", "Pages/Page1/Slot3"])
        self.assertEqual((len(ops(r, "kyara.next")), len(ops(r, "kyara.next2"))), (1, 1))
        self.assertEqual(kv(r, "jiki"), ["jg"])  # Return wore the focused character: page j, slot 3
        self.assertEqual(len(ops(r, "kyara.openModo")), 1)
        self.assertEqual(r.end["mode"], 0)


if __name__ == "__main__":
    unittest.main()
