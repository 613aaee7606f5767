"""The framework root boots in the game screen's first frame, before the round starts, in its fixed
order; window events become pause and focus notices and the app-state events; the preferences file is
in the data directory after the run, with the start counted when the device is online."""
import json
import os
import tempfile
import unittest

from runner import run

BOOT_ORDER = ["trackers", "preferences", "app_rate", "app_state", "refocus", "ad_manager", "fcm_scheduled",
              "log_switch"]
SCRIPT = ["at 1 minimise", "at 2 restore", "at 3 focus lost", "at 4 focus gained"]


class FrameworkBoot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.data = os.path.join(cls.tmp.name, "data")
        os.makedirs(cls.data)
        cls.r = run(script=SCRIPT, seconds=9, data_dir=cls.data)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_root_boots_in_order_in_the_first_frame_before_the_round(self):
        boot = [e for e in self.r.of("boot") if e["step"] != "fcm"]
        self.assertEqual([e["step"] for e in boot], BOOT_ORDER)
        self.assertEqual({e["f"] for e in boot}, {0})
        kinds = [e["ev"] for e in self.r.events]
        self.assertLess(max(i for i, k in enumerate(kinds) if k == "boot" and self.r.events[i]["step"] != "fcm"),
                        kinds.index("status"), "the root boots before the round's first status")

    def test_fcm_runs_six_seconds_of_game_time_later(self):
        fcm = self.r.of("boot", step="fcm")
        self.assertEqual(len(fcm), 1)
        self.assertGreaterEqual(fcm[0]["t"], 6.0)
        self.assertEqual(fcm[0]["EnableFcm"], False)
        fired = self.r.of("delay", op="VorlixRec.fcm", what="fired")
        self.assertEqual([e["f"] for e in fired], [fcm[0]["f"]])

    def test_window_events_become_notices_and_the_app_state_events(self):
        notices = [(e["notice"], e["state"]) for e in self.r.of("app")]
        self.assertEqual(notices, [("pause", True), ("focus", False), ("focus", True), ("pause", False),
                                   ("focus", False), ("focus", True)])
        events = [(e["key"], e["f"]) for e in self.r.of("event")]
        app = self.r.of("app")
        # Background with the minimise, foreground with the restore; a plain focus change sends nothing.
        self.assertEqual(events, [("APP_ISBACKGROUND", app[1]["f"]), ("APP_ISFOCUS", app[2]["f"])])
        texts = [e["text"] for e in self.r.of("log")]
        self.assertIn("[LKAppState]应用切入到了后台", texts)
        self.assertIn("[LKAppState]应用回到了前台", texts)
        self.assertEqual(self.r.of("app")[0]["f"], 120)  # at 1 s with the default 1/120 s frames

    def test_the_preferences_file_is_in_the_data_directory_with_the_counted_start(self):
        self.assertEqual(read_prefs(self.data)["intPool"]["APPSTART_TIMES"]["Value"], 1)
        self.assertIn("app start times1", [e["text"] for e in self.r.of("log")])

    def test_an_offline_start_is_not_counted_but_the_file_is_written(self):
        with tempfile.TemporaryDirectory() as other:
            r = run("--offline", seconds=9, data_dir=other)
            self.assertEqual(read_prefs(other)["intPool"], {})
        self.assertEqual(len(r.of("boot", step="fcm")), 1)
        self.assertFalse([e for e in r.of("log") if e["text"].startswith("app start times")])

    def test_the_same_script_gives_the_same_trace(self):
        with tempfile.TemporaryDirectory() as other:
            again = run(script=SCRIPT, seconds=9, data_dir=other)
        self.assertEqual(self.r.lines, again.lines)


class ScreenshotShare(unittest.TestCase):
    def test_the_share_writes_a_jpeg_under_datas_and_keeps_drawing_off_the_trace(self):
        with tempfile.TemporaryDirectory() as data:
            r = run(script=["at 1 call LumakitNativeShare.ShareScreenShot"], seconds=2, data_dir=data)
            with open(os.path.join(data, "datas", "screencapture.jpg"), "rb") as f:
                self.assertEqual(f.read(3), b"\xff\xd8\xff")  # a JPEG's start-of-image marker
        self.assertIn("screenshot written: screencapture.jpg", [e["text"] for e in r.of("log")])
        self.assertFalse([line for line in r.lines if "/usr/" in line])  # no font file of this machine


def read_prefs(data_dir):
    """The preferences file's payload: after "SAVE", "DATA", the CRC and the length."""
    with open(os.path.join(data_dir, "xplayerstore.sav"), "rb") as f:
        image = f.read()
    assert image[:8] == b"SAVEDATA", image[:16]
    length = int.from_bytes(image[12:16], "little")
    return json.loads(image[16:16 + length].decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
