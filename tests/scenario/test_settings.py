"""The settings panel through the runner: its switches and their effects, the idle-coin notification
scheduled on pause and cancelled on resume, the first-opening marker, the stop flag and the links."""
import json
import os
import tempfile
import unittest

from runner import run

E = 1_800_000_000
MENU = ["--set", "tyuuto=999", "--set", "HiScorePP=1", "--epoch", str(E), "--set", f"maenow={E}"]
OPEN = "at 3 click @Settings/Entry"
PANEL = "@Settings/Panel"


def kv(r, key):
    return [e["value"] for e in r.of("kv") if e["key"] == key]


def notify(r):
    return [{k: v for k, v in e.items() if k not in ("f", "t", "ev")} for e in r.of("notify")]


class Entries(unittest.TestCase):
    def test_the_ranking_and_settings_entries_wait_for_the_menu_of_the_tutorial(self):
        # (tutorial step, entries shown at the end)
        for step, shown in [(1, False), (3, True), (999, True)]:
            with self.subTest(step=step):
                r = run("--set", f"tyuuto={step}", "--set", "HiScorePP=1", seconds=0.5)
                for path in ("Settings/Entry", "Ranking/Entry"):
                    changes = [e["on"] for e in r.of("active", path=path)]
                    self.assertEqual(changes[-1] if changes else True, shown, path)


class Switches(unittest.TestCase):
    def test_each_switch_flips_its_entry_and_music_and_vibration_act_at_once(self):
        taps = [OPEN] + [f"at {3.5 + i * 0.2:.1f} click {PANEL}/{s}/Toggle"
                         for i, s in enumerate(["Music", "Music", "Sound", "Vibration", "Vibration", "Notify"])]
        r = run(*MENU, script=taps, seconds=5.5)
        self.assertEqual((kv(r, "bgmon"), kv(r, "seon"), kv(r, "baon"), kv(r, "tuution")), ([1, 0], [1], [1, 0], [1]))
        # Music off stops it at once, on starts track 1 at once; vibration on vibrates once, off not at all.
        tracks = [(e["n"], e["played"]) for e in r.of("track") if e["t"] > 3.4]
        self.assertEqual(tracks, [(0, False), (1, True)])
        self.assertEqual([e.get("ms") for e in r.of("vibrate")], [200])
        # Each indicator pair shows the stored value: vibration ended off, notifications on.
        shown = {e["path"]: e["on"] for e in r.of("active") if e["path"].startswith("Settings/Panel/")}
        self.assertEqual((shown["Settings/Panel/Vibration/On0"], shown["Settings/Panel/Notify/On1"]), (True, True))

    def test_the_marker_shows_on_the_first_opening_only_and_the_stop_flag_keeps_the_panel_shut(self):
        first = run(*MENU, script=[OPEN], seconds=3.5)
        self.assertEqual(kv(first, "nameya"), [1])
        self.assertEqual([e["on"] for e in first.of("active", path="Settings/Panel/Name/Marker")], [True])
        later = run(*MENU, "--set", "nameya=1", script=[OPEN], seconds=3.5)
        self.assertEqual([e["on"] for e in later.of("active", path="Settings/Panel/Name/Marker")], [])
        stopped = run(*MENU, script=["at 2.9 set main.Bstop 1", OPEN], seconds=3.5)
        self.assertEqual(stopped.of("active", path="Settings/Panel"), [])

    def test_the_link_group_shows_for_japanese_on_android_only_here(self):
        # (platform, language, shown)
        for platform, language, shown in [("desktop", "Japanese", False), ("android", "Japanese", True),
                                          ("android", "English", False)]:
            with self.subTest(platform=platform, language=language):
                r = run(*MENU, "--platform", platform, "--set", f"genngo={language}", script=[OPEN], seconds=3.5)
                self.assertEqual(bool([e for e in r.of("active", path="Settings/Panel/Links") if e["on"]]), shown)


    def test_links_open_only_checked_addresses_once_per_click(self):
        with tempfile.TemporaryDirectory() as tmp:
            config = os.path.join(tmp, "settings.json")
            with open(config, "w", encoding="utf-8") as f:
                json.dump({"links": {"social": "https://example.org/runwick", "review": "market://details?id=x",
                                     "other_game": "http://example.org/plain"}}, f)
            script = [OPEN, f"at 3.6 click {PANEL}/Links/Social", f"at 3.8 click {PANEL}/Links/Review",
                      f"at 4.0 click {PANEL}/Links/OtherGame"]
            r = run(*MENU, "--platform", "android", "--set", "genngo=Japanese", "--config", config, script=script,
                    seconds=4.5)
        self.assertEqual([(e["page"], e.get("url"), e["launched"]) for e in r.of("url")],
                         [("social", "https://example.org/runwick", False), ("review", "market://details?id=x", False),
                          ("other_game", None, False)])
        self.assertIn("links.other_game is refused", r.stderr)


class Notification(unittest.TestCase):
    def test_a_pause_schedules_the_present_and_a_resume_cancels_it(self):
        # (name, sets, notifications scheduled)
        cases = [
            # One tick has counted by the pause: 120 s in all.
            ("120 s counted: due in 180 s", ["tuution=1", "keika=119"], [180]),
            ("notifications off", ["tuution=0", "keika=119"], []),
            ("the present already waits", ["tuution=1", "keika=300"], []),
        ]
        for name, sets, delays in cases:
            with self.subTest(name):
                args = [*MENU, *sum((["--set", s] for s in sets), [])]
                r = run(*args, script=["at 1.5 minimise", "at 2 restore"], seconds=2.5)
                self.assertEqual([n["schedule"] for n in notify(r) if "schedule" in n], delays)
                if delays:
                    self.assertEqual(notify(r)[-1], {"cancel": True})
                    self.assertEqual([n for n in notify(r) if "shown" in n], [])
        tutorial = run("--set", "tyuuto=2", "--set", "tuution=1", "--epoch", str(E), script=["at 0.5 minimise"],
                       seconds=1)
        self.assertEqual([n for n in notify(tutorial) if "schedule" in n], [])

    def test_a_notification_left_in_the_background_shows_when_the_present_is_ready(self):
        r = run(*MENU, "--set", "tuution=1", "--set", "keika=298", script=["at 0.5 minimise", "at 4 restore"],
                seconds=4.5)
        seen = notify(r)
        scheduled = [n for n in seen if "schedule" in n]
        self.assertEqual([(n["schedule"], n["title"], n["badge"], n["on"]) for n in scheduled],
                         [(2, "You will get a gift!", 1, "channelId")])  # the English row's title
        self.assertEqual([n for n in seen if "shown" in n], [{"shown": True}])


if __name__ == "__main__":
    unittest.main()
