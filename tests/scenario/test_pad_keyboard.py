"""The on-screen keyboard: a pad alone opens it from the name field, walks its keys, types a name and
submits it, with the same result as typing; B closes it, and the mouse presses its keys too."""
import unittest

from runner import RETURNING, run

FIELD = "Name/Panel/Field"
KEYS = "Name/Keys"


def k(row, col):
    return f"{KEYS}/Row{row}/K{col}"


SHIFT, SPACE, ERASE, CLOSE, OK = (f"{KEYS}/Row4/{n}" for n in ("Shift", "Space", "Erase", "Close", "OK"))


def pad_walk(steps):
    """Script lines for (focus to wait for, [pad buttons]) steps: each button is tapped once the focus
    has landed there, so a walk that goes elsewhere stalls and the name never arrives."""
    lines = []
    for focus, buttons in steps:
        for i, b in enumerate(buttons):
            t = 0.1 + i * 0.1
            lines += [f"after focus={focus}+{t:.2f} pad down {b}", f"after focus={focus}+{t + 0.05:.2f} pad up {b}"]
    return lines


# "Runwick" erased, then "Zoe 9" typed (a capital, a space and a digit) and OK pressed.
TYPE_ZOE_9 = [
    (FIELD, ["A"]),  # opens the keyboard; the focus takes its first key
    (k(0, 0), ["DpadDown"]), (k(1, 0), ["DpadDown"]), (k(2, 0), ["DpadDown"]), (k(3, 0), ["DpadDown"]),
    (SHIFT, ["DpadRight"]), (SPACE, ["DpadRight"]), (ERASE, ["A"] * 7 + ["DpadLeft"]),
    (SPACE, ["DpadLeft"]), (SHIFT, ["A", "DpadUp"]), (k(3, 0), ["A", "DpadDown"]), (SHIFT, ["A", "DpadUp"]),
    (k(3, 0), ["DpadUp"]), (k(2, 0), ["DpadUp"]), (k(1, 0), ["DpadRight"] * 8),
    (k(1, 8), ["A"] + ["DpadLeft"] * 6), (k(1, 2), ["A", "DpadDown"]), (k(2, 2), ["DpadDown"]),
    (k(3, 2), ["DpadDown"]), (SPACE, ["A", "DpadUp"]), (k(3, 3), ["DpadUp"]), (k(2, 3), ["DpadUp"]),
    (k(1, 3), ["DpadUp"]), (k(0, 3), ["DpadRight"] * 5), (k(0, 8), ["A", "DpadDown"]), (k(1, 8), ["DpadDown"]),
    (k(2, 8), ["DpadDown"]), (k(3, 8), ["DpadDown"]), (OK, ["A"]),
]


def names(r):
    return [e["value"] for e in r.of("kv", key="name")]


def field_texts(r):
    return [e["text"] for e in r.of("text", path=FIELD)]


def shown(r, path):
    return [e["on"] for e in r.of("active", path=path)]


class PadKeyboard(unittest.TestCase):
    def test_a_pad_types_and_submits_a_name_as_the_keyboard_would(self):
        by_pad = run(*RETURNING, script=["at 0.1 call InputManager.show", *pad_walk(TYPE_ZOE_9)], seconds=14)
        backspaces = [l for i in range(7) for l in (f"at {0.4 + i * 0.1:.2f} key down Backspace",
                                                   f"at {0.45 + i * 0.1:.2f} key up Backspace")]
        typed = run(*RETURNING, script=["at 0.1 call InputManager.show", f"at 0.3 click @{FIELD}", *backspaces,
                                        f"at 1.2 type @{FIELD} Zoe 9", "at 1.6 key down Return",
                                        "at 1.65 key up Return"], seconds=2)
        self.assertEqual(names(by_pad), names(typed))
        self.assertEqual(names(by_pad), ["Zoe 9"])
        # The keyboard was drawn only while it was open, and went with the name panel.
        self.assertEqual(shown(by_pad, KEYS), [True, False])
        self.assertEqual(shown(by_pad, "Name/Panel"), [True, False])
        # The field showed each character as it came, with the caret, never past its limit.
        self.assertIn("Z|", field_texts(by_pad))
        self.assertIn("Zoe |", field_texts(by_pad))
        # A pad edit never asks for the input method: no preedit, keys stayed with the focus.
        self.assertEqual([e["edit"] for e in by_pad.of("input") if "edit" in e], [FIELD, ""])

    def test_b_closes_the_keyboard_keeping_the_text_then_the_panel(self):
        steps = [(FIELD, ["A"]), (k(0, 0), ["A", "A", "B"]), (FIELD, ["B"])]
        r = run(*RETURNING, script=["at 0.1 call InputManager.show", *pad_walk(steps)], seconds=3)
        self.assertEqual(names(r), [], "B left without submitting")
        self.assertIn("Runwick1|", field_texts(r))
        self.assertEqual(shown(r, KEYS), [True, False])
        self.assertEqual(shown(r, "Name/Panel"), [True, False])

    def test_the_mouse_presses_the_keys_and_the_limit_holds(self):
        script = ["at 0.1 call InputManager.show", f"after focus={FIELD}+0.1 pad down A",
                  f"after focus={FIELD}+0.15 pad up A", f"at 1.0 click @{SHIFT}",
                  *[f"at {1.1 + i * 0.1:.2f} click @{k(1, 0)}" for i in range(3)], f"at 1.5 click @{OK}"]
        r = run(*RETURNING, "--set", "name=Tester", script=script, seconds=2)
        # Eight characters at most: "Tester" takes two of the three.
        self.assertEqual(names(r), ["TesterQQ"])
        self.assertEqual(shown(r, KEYS), [True, False])

    def test_a_keyboard_press_on_the_field_still_edits_in_place(self):
        script = ["at 0.1 call InputManager.show", f"after focus={FIELD}+0.1 key down Return",
                  f"after focus={FIELD}+0.15 key up Return"]
        r = run(*RETURNING, script=script, seconds=1)
        self.assertEqual(shown(r, KEYS), [])
        self.assertEqual([e["edit"] for e in r.of("input") if "edit" in e], [FIELD])

    def test_an_unknown_pad_button_names_its_line(self):
        for line in ("at 0.1 pad down X", "at 0.1 pad A", "at 0.1 pad held A"):
            with self.subTest(line=line):
                r = run(script=["at 0.05 pad down A", line], frames=2, check=False)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn("line 2", r.stderr)


if __name__ == "__main__":
    unittest.main()
