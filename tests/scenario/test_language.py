"""The language holder: every text of every row reaches its label or string byte for byte, unknown
names take the English row, and the panel's buttons change the language by pointer, keys and pad."""
import json
import os
import unittest

from runner import RETURNING, run

HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "fixtures", "language_texts.json"), encoding="utf-8") as f:
    ROWS = json.load(f)

PANEL = "Language/Panel"
LABELS = [f"{PANEL}/Title", "Name/Panel/Label", "Name/Panel/Hint",
          *(f"{PANEL}/Sample/{n}" for n in ("Collect", "Avoid", "Review", "Subtitle"))]
OPEN = ["at 0.1 call settei.genngoGo"]


def last_texts(r, after_frame=-1):
    texts = {}
    for e in r.of("text"):
        if e["f"] > after_frame:
            texts[e["path"]] = e["text"]
    return texts


def expected(row):
    cells = dict(zip(LABELS, [*row["labels"], row["sabutai"]]))
    cells.update({"genngo.sabutai": row["sabutai"], "settei.tuuti1": row["tuuti1"], "settei.tuuti2": row["tuuti2"]})
    return cells


class Rows(unittest.TestCase):
    def test_each_stored_language_fills_every_cell_of_its_row(self):
        cases = {name: name for name in ROWS}
        cases.update({"Dutch": "English", "Chinese": "English", "Unknown": "English"})
        for stored, row in cases.items():
            with self.subTest(stored=stored):
                r = run(*RETURNING, "--set", f"genngo={stored}", seconds=0.2)
                texts = last_texts(r)
                for path, text in expected(ROWS[row]).items():
                    self.assertEqual(texts.get(path), text, path)


class Panel(unittest.TestCase):
    def test_a_language_button_stores_the_name_and_applies_its_row(self):
        script = OPEN + ["at 0.8 click @Language/Panel/Buttons/Vietnamese"]
        r = run(*RETURNING, "--set", "genngo=Russian", script=script, seconds=1.2)
        self.assertEqual([e["value"] for e in r.of("kv", key="genngo")][-1], "Vietnamese")
        clicked = [e["f"] for e in r.of("call") if e.get("op") == "genngo.genngo"][0]
        self.assertIn("言語を設定:Vietnamese", [e["text"] for e in r.of("log")])
        texts = last_texts(r, clicked - 1)
        for path, text in expected(ROWS["Vietnamese"]).items():
            self.assertEqual(texts.get(path), text, path)
        # Opening and the button each ask for the tap cue.
        self.assertGreaterEqual(len(r.of("cue", n=9)), 2)

    def test_our_own_words_follow_a_language_picked_in_the_panel(self):
        script = OPEN + ["at 0.8 click @Language/Panel/Buttons/Japanese", "at 1.2 click @Language/Panel/Buttons/French"]
        r = run(*RETURNING, "--set", "genngo=English", script=script, seconds=1.5)
        solo = [e["text"] for e in r.of("text") if e["path"] == "Menu/Board/TitleLogo/Modes/Group2/Text"]
        # Japanese has a column of its own; French has none and takes the fallback.
        self.assertEqual(solo[-2:], ["ソロ", "SOLO"])

    def test_keys_choose_a_language_and_escape_closes_the_panel(self):
        # Focus starts on the first button; Right walks to the second (Italian).
        script = OPEN + ["after focus=Language/Panel/Buttons/French+0.1 key down Right",
                         "after focus=Language/Panel/Buttons/French+0.15 key up Right",
                         "after focus=Language/Panel/Buttons/Italian+0.1 key down Return",
                         "after focus=Language/Panel/Buttons/Italian+0.15 key up Return",
                         "at 2.0 key down Escape", "at 2.05 key up Escape"]
        r = run(*RETURNING, script=script, seconds=3.2)
        self.assertEqual([e["value"] for e in r.of("kv", key="genngo")][-1], "Italian")
        self.assertEqual(last_texts(r)[f"{PANEL}/Title"], "Lingua:Italiano")
        self.assertEqual([e["on"] for e in r.of("active", path=PANEL)], [True, False])


if __name__ == "__main__":
    unittest.main()
