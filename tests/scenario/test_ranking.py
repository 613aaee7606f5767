"""The ranking screen through the runner: the standings it shows, which values reach a board, the
player's place, and a board that is not available."""
import unittest

from runner import run

MENU = ["--set", "tyuuto=999", "--set", "HiScorePP=1"]  # a returning player (the first start resets the rank)
OPEN = "at 3.5 click @Ranking/Entry"
PANEL = "@Ranking/Panel"


def cues(r, n):
    return [e for e in r.of("cue", n=n) if e.get("played")]


class Boards(unittest.TestCase):
    def test_only_values_a_board_can_hold_are_sent(self):
        # (button, entry set, board, value, sent)
        cases = [(1, "HiScorePP=499", 0, 499, True), (1, "HiScorePP=500", 0, 500, False),
                 (2, "rank=50", 4, 50, True), (2, "rank=51", 4, 51, False),
                 (3, "yuu=99999", 2, 99999, True), (3, "yuu=100000", 2, 100000, False)]
        for button, entry, board, value, sent in cases:
            with self.subTest(entry=entry):
                r = run(*MENU, "--set", entry, script=[OPEN, f"at 4.2 click {PANEL}/Row{button}/Send"], seconds=5)
                self.assertEqual([(e["board"], e["value"], e["sent"]) for e in r.of("board") if "sent" in e],
                                 [(board, value, sent)])
                views = [e for e in r.of("board") if "ok" in e]
                self.assertEqual(len(views), 1 if sent else 0)
                self.assertEqual(bool(cues(r, 8)), not sent)
                if sent:
                    self.assertTrue(views[0]["ok"])
                    self.assertGreaterEqual(views[0]["place"], 1)
                    self.assertLessEqual(views[0]["place"], views[0]["rows"])

    def test_cleared_stages_count_only_stages_one_to_150_and_a_better_value_moves_the_place_up(self):
        sets = ["--set", "int:kuri1=1", "--set", "int:kuri150=2", "--set", "int:kuri151=1", "--set", "int:kuri7=0"]
        script = [OPEN, f"at 4.2 click {PANEL}/Row4/Send", f"at 4.6 click {PANEL}/Board/Close",
                  f"at 4.9 click {PANEL}/Close"]
        r = run(*MENU, *sets, script=script, seconds=6.5)
        self.assertEqual([e["value"] for e in r.of("board") if "sent" in e], [2])
        # The ranking screen parks its number in the mode while open and gives the old one back.
        low = [e for e in r.of("board") if "ok" in e][0]["place"]
        r2 = run(*MENU, "--set", "HiScorePP=10", script=[OPEN, f"at 4.2 click {PANEL}/Row1/Send"], seconds=5)
        r3 = run(*MENU, "--set", "HiScorePP=400", script=[OPEN, f"at 4.2 click {PANEL}/Row1/Send"], seconds=5)
        p10 = [e for e in r2.of("board") if "ok" in e][0]["place"]
        p400 = [e for e in r3.of("board") if "ok" in e][0]["place"]
        self.assertLess(p400, p10)
        self.assertGreaterEqual(low, 1)
        # The screen parks its number in the mode while open and gives the old one back on closing.
        self.assertEqual((r.end["mode"], r2.end["mode"]), (0, 123))

    def test_keys_send_from_the_focused_row_and_escape_backs_out_of_the_view_then_the_screen(self):
        tap = lambda key, t: [f"at {t} key down {key}", f"at {t + 0.05} key up {key}"]
        script = [OPEN, *tap("Down", 4.1), *tap("Return", 4.3), *tap("Escape", 4.8), *tap("Escape", 5.2)]
        r = run(*MENU, script=script, seconds=6.5)
        self.assertEqual(len([e for e in r.of("board") if "sent" in e]), 1)
        self.assertEqual([e["op"] for e in r.of("call") if e["op"] in ("settei.boardModo", "settei.rankingModo")],
                         ["settei.boardModo", "settei.rankingModo"])

    def test_without_a_ranking_service_the_board_reads_as_not_available(self):
        r = run(*MENU, "--cloud", "parse", "--set", "HiScorePP=10",
                script=[OPEN, f"at 4.2 click {PANEL}/Row1/Send"], seconds=5)
        self.assertEqual([e["ok"] for e in r.of("board") if "ok" in e], [False])
        self.assertTrue([e for e in r.of("log") if "not available" in e["text"]])


if __name__ == "__main__":
    unittest.main()
