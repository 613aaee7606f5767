"""The name field: the stored name shown, typing filtered at once and held to eight characters,
an empty submit keeping the stored name, and the field reached by pointer and by keys alone."""
import unittest

from runner import RETURNING, run

FIELD = "Name/Panel/Field"


def taps(key, n, start, step=0.05):
    lines = []
    for i in range(n):
        t = start + i * 2 * step
        lines += [f"at {t:.2f} key down {key}", f"at {t + step:.2f} key up {key}"]
    return lines


def field_texts(r):
    return [e["text"] for e in r.of("text", path=FIELD)]


def names(r):
    return [e["value"] for e in r.of("kv", key="name")]


class NameEntry(unittest.TestCase):
    def test_a_listed_word_turns_to_stars_as_it_is_typed_and_the_limit_holds(self):
        script = ["at 0.1 call InputManager.show", f"at 0.3 click @{FIELD}", *taps("Backspace", 7, 0.4),
                  f"at 1.2 type @{FIELD} 他妈的abcdefgh", "at 1.4 key down Return", "at 1.45 key up Return"]
        r = run(*RETURNING, script=script, seconds=1.6)
        self.assertEqual(field_texts(r)[0], "Runwick")
        # What a frame ends with is what is drawn: the word never reaches the screen.
        drawn = {e["f"]: e["text"] for e in r.of("text", path=FIELD)}
        self.assertIn("***abcde|", drawn.values())
        self.assertFalse([t for t in drawn.values() if "他妈的" in t])
        self.assertEqual(names(r), ["***abcde"])
        self.assertEqual([e["on"] for e in r.of("active", path="Name/Panel")], [True, False])

    def test_an_empty_submit_keeps_the_stored_name(self):
        script = ["at 0.1 call InputManager.show", f"at 0.3 click @{FIELD}", *taps("Backspace", 8, 0.4),
                  "at 1.3 key down Return", "at 1.35 key up Return"]
        r = run(*RETURNING, "--set", "name=Tester", script=script, seconds=1.5)
        self.assertEqual(names(r), [])
        self.assertIn("|", field_texts(r))
        self.assertEqual(field_texts(r)[-1], "Tester")

    def test_keys_alone_edit_and_submit_and_escape_leaves_the_field_then_the_panel(self):
        script = ["at 0.1 call InputManager.show", f"after focus={FIELD}+0.1 key down Return",
                  f"after focus={FIELD}+0.15 key up Return", *taps("Backspace", 7, 0.6), f"at 1.4 type @{FIELD} Zoe",
                  "at 1.5 key down Escape", "at 1.55 key up Escape", "at 1.7 key down Escape",
                  "at 1.75 key up Escape"]
        r = run(*RETURNING, script=script, seconds=2.0)
        self.assertEqual([e["edit"] for e in r.of("input") if "edit" in e], [FIELD, ""])
        self.assertEqual(names(r), [], "Escape left the field without submitting")
        self.assertEqual([e["on"] for e in r.of("active", path="Name/Panel")], [True, False])

    def test_typing_sends_a_code_point_a_frame_and_a_paste_arrives_whole(self):
        script = ["at 0.1 call InputManager.show", f"at 0.3 click @{FIELD}", *taps("Backspace", 7, 0.4),
                  f"at 1.2 type @{FIELD} Zoé", f"at 1.4 paste @{FIELD} ñ!"]
        r = run(*RETURNING, script=script, seconds=1.6)
        drawn = {e["f"]: e["text"] for e in r.of("text", path=FIELD)}
        by_text = {t: f for f, t in sorted(drawn.items(), reverse=True)}
        self.assertEqual([by_text["Zo|"] - by_text["Z|"], by_text["Zoé|"] - by_text["Zo|"]], [1, 1])
        self.assertNotIn("Zoéñ|", by_text)
        self.assertIn("Zoéñ!|", by_text)


if __name__ == "__main__":
    unittest.main()
