"""What the screen says and where: the Exit combo label stays on screen at the edges, the round's HUD
leaves with the round, and our own words follow the language setting beside the game's fixed texts."""
import json
import os
import tempfile
import unittest

from runner import RETURNING, run

PLAYER = [*RETURNING, "--set", "HiScorePP=1"]


def state_at(r, path, frame):
    """Whether `path` is shown after the events of `frame`, from its last active event up to then."""
    on = None
    for e in r.events:
        if e.get("f", -1) > frame:
            break
        if e.get("ev") == "active" and e.get("path") == path:
            on = e["on"]
    return on


class ExitLabel(unittest.TestCase):
    # The judged drop lands at frame 347; the label's move ends 0.1 s later, then the punch runs 0.2 s;
    # at the raise (frame 408) it leaves the screen on purpose.
    DUMPS = list(range(360, 386, 3)) + [398]

    def exit_at_right_edge(self, screen, combo, tmp):
        drop = ["at 0 set main.smini 3", "at 0 set main.smax 3", "at 0 rig range 1 3 2",
                "at 0 rig range 1 860 860", "at 1.2 click main.kuriku", f"at 1.3 set main.combo {combo}"]
        # Where the rightmost opening lies at this screen shape: the runner's distance from it at x = 0.
        probe = run(*PLAYER, script=drop, seconds=3, screen=screen)
        space_x = probe.of("judge")[0]["gosa"]
        args = list(PLAYER)
        for f in self.DUMPS:
            args += ["--dump-frame", f"{f}:{os.path.join(tmp, f'{f}.json')}"]
        r = run(*args, script=drop + [f"after phase.nann=2 place @Play/Field/Player {space_x}"], seconds=3.6,
                screen=screen)
        judge = r.of("judge")[0]
        self.assertTrue(judge["p_exit"])
        self.assertEqual(judge["combo"], combo + 1)
        return r

    def test_the_combo_label_stays_on_screen_through_its_punch(self):
        for screen in ("1280x720", "1024x768"):
            for combo in (7, 11):  # punched by 0.3, and by 0.5 from the tenth Exit on
                with self.subTest(screen=screen, combo=combo), tempfile.TemporaryDirectory() as tmp:
                    self.exit_at_right_edge(screen, combo, tmp)
                    for f in self.DUMPS:
                        with open(os.path.join(tmp, f"{f}.json"), encoding="utf-8") as fh:
                            dump = json.load(fh)
                        width = dump["out"][0]
                        label = [c for c in dump["cmds"] if c.get("k") == "text" and len(c["runs"]) == 3
                                 and c["runs"][0]["t"] == "Exit"]
                        self.assertEqual(len(label), 1, f"frame {f}")
                        x, _, w, _ = label[0]["box"]
                        scale = label[0].get("scale", 1.0)
                        # The text is drawn at most `scale` times its resting size, centred in its box,
                        # which at rest holds the text and its markers half again over.
                        self.assertLessEqual(scale, 1.5, f"frame {f}")
                        rest_half = w / scale / 2
                        centre = x + w / 2
                        self.assertLessEqual(centre + rest_half, width + 1e-3, f"frame {f}")
                        self.assertGreaterEqual(centre - rest_half, -1e-3, f"frame {f}")


class RoundHud(unittest.TestCase):
    def test_the_exit_value_leaves_with_the_round_and_comes_back_with_the_next(self):
        script = ["at 1.2 click main.kuriku", "at 1.3 call main.sibousyori 1", "at 2.9 key down Up",
                  "at 2.95 key up Up", "at 5.0 click main.kuriku"]
        r = run(*PLAYER, script=script, seconds=5.5)
        statuses = [(e["f"], e["sutato"]) for e in r.of("status")]
        waiting = [f for f, s in statuses if s == 0][-1]
        playing = [f for f, s in statuses if s == 1][-1]
        self.assertLess(waiting, playing)
        for path in ("Hud/ExitValue", "Hud/SoloStageHud"):
            # The first menu, the menu after a round, and the second round.
            self.assertIs(state_at(r, path, 1), False, path)
            self.assertIs(state_at(r, path, waiting), False, path)
            self.assertIs(state_at(r, path, playing), True, path)


class Language(unittest.TestCase):
    # Our own words in each language; the game's fixed best-score text is the same in all of them.
    CASES = {
        "ChineseSimplified": {"Panels/Pause/Resume/Text": "继续", "Panels/CoinPanel/Box/Collect/Text": "领取",
                              "Menu/Board/TitleLogo/Modes/Second/Text": "100人对战",
                              "Panels/Continue/Box/No/Text": "不用了", "count": "5 秒后获得奖励"},
        "Japanese": {"Panels/Pause/Resume/Text": "再開", "Panels/CoinPanel/Box/Collect/Text": "受け取る",
                     "Menu/Board/TitleLogo/Modes/Second/Text": "100人対戦",
                     "Panels/Continue/Box/No/Text": "やめておく", "count": "あと 5 秒で報酬"},
        "English": {"Panels/Pause/Resume/Text": "RESUME", "Panels/CoinPanel/Box/Collect/Text": "COLLECT",
                    "Menu/Board/TitleLogo/Modes/Second/Text": "100 PLAYERS",
                    "Panels/Continue/Box/No/Text": "NO THANKS", "count": "Your reward in 5"},
    }
    # Up to the continue offer, then into the sponsor break, whose count the dump shows.
    OFFER = ["at 0 set main.smini 3", "at 0 set main.smax 3", "at 0 rig range 1 3 2", "at 0 rig range 1 860 430",
             "at 1.2 click main.kuriku", "at 1.3 set main.Smuzu 5",
             "after phase.nann=2 place @Play/Field/Player 8", "at 3.5 click GoogleAdsRe.UserChoseToWatchAd"]

    def words_of(self, *args):
        with tempfile.TemporaryDirectory() as tmp:
            dump = os.path.join(tmp, "break.json")
            r = run(*PLAYER, *args, "--dump-frame", f"440:{dump}", script=self.OFFER, seconds=3.8)
            with open(dump, encoding="utf-8") as f:
                drawn = ["".join(run_["t"] for run_ in c["runs"]) for c in json.load(f)["cmds"] if c.get("k") == "text"]
        texts = {}
        for e in r.of("text"):
            texts.setdefault(e["path"], e["text"])  # the first text each label was given
        return r, texts, drawn

    def test_each_language_fills_our_words_and_keeps_the_fixed_texts(self):
        for language, expected in self.CASES.items():
            with self.subTest(language=language):
                r, texts, drawn = self.words_of("--lang", language)
                self.assertEqual(r.of("kv", key="genngo")[0]["value"], language)
                for path, text in expected.items():
                    if path == "count":
                        self.assertIn(text, drawn)
                    else:
                        self.assertEqual(texts.get(path), text, path)
                self.assertEqual(texts["Menu/Board/TitleLogo/BestScore"], "最高分:1")

    def test_the_saved_language_decides_and_others_fall_back_to_english(self):
        # A language chosen at an earlier start outlives the device's; French has no column of its own.
        for saved, device, row in (("Japanese", "English", "Japanese"), ("French", "Japanese", "English"),
                                   ("ChineseTraditional", "ChineseSimplified", "English")):
            with self.subTest(saved=saved, device=device):
                _, texts, drawn = self.words_of("--set", f"genngo={saved}", "--lang", device)
                self.assertEqual(texts["Panels/Pause/Resume/Text"], self.CASES[row]["Panels/Pause/Resume/Text"])
                self.assertIn(self.CASES[row]["count"], drawn)


if __name__ == "__main__":
    unittest.main()
