"""Rewarded videos through the ad layer and the desktop ad bridge: how each way a video can end pays
(or not), on which frame, with what pause; the stub when the ad configuration sends videos nowhere."""
import json
import os
import tempfile
import unittest

from runner import RETURNING, run

PLAYER = [*RETURNING, "--set", "HiScorePP=1"]
WATCH = "GoogleAdsRe.UserChoseToWatchAd"
# A solo round crushed at its sixth drop: the continue offer is open from about 3.3 s.
CRUSHED = ["at 0 set main.smini 3", "at 0 set main.smax 3", "at 0 rig range 1 3 2", "at 0 rig range 1 860 430",
           "at 1.2 click main.kuriku", "at 1.3 set main.Smuzu 5", "after phase.nann=2 place @Play/Field/Player 8"]


def video_events(data_dir):
    path = os.path.join(data_dir, "analytics.jsonl")
    if not os.path.exists(path):  # written on the first event
        return []
    with open(path, encoding="utf-8") as f:
        events = [json.loads(line) for line in f if line.strip()]
    return [e for e in events if e.get("name") == "adevent" and e["values"].get("ad_type") == "video"]


def bridge(r, name):
    return [e["f"] for e in r.of("ad") if e.get("bridge") == name]


class VideoEndings(unittest.TestCase):
    def test_each_ending_pays_once_on_the_frame_after_its_report_or_not_at_all(self):
        no_video = json.dumps({"AndroidVideoPlatform": 0})
        # (name, extra args, extra script, paid, closes reported, videos traced, paused by the bridge)
        cases = [("completed", [], [], True, 1, ["open", "paid"], True),
                 ("closed early", [], ["after ad.video=open+1 click @SponsorBreak/Close"], False, 0,
                  ["open", "closed"], True),
                 ("no fill", [], ["at 0 set ads.video no-fill"], False, 0, ["no-fill"], False),
                 ("failed playback", [], ["at 0 set ads.video fail"], False, 0, ["open", "failed"], True),
                 ("close reported twice", [], ["at 0 set ads.video close-twice"], True, 2, ["open", "paid"], True),
                 ("configuration missing: stub", ["--test-overlay", "LKAdConfigData="], [], True, 0, [], False),
                 ("videos on none: stub", ["--test-overlay", "LKAdConfigData=@no_video"], [], True, 0, [], False)]
        for name, args, extra, paid, closes, videos, paused in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                data = os.path.join(tmp, "data")
                overlay = os.path.join(tmp, "LKAdConfigData.json")
                with open(overlay, "w", encoding="utf-8") as f:
                    f.write(no_video)
                args = [a.replace("@no_video", overlay) for a in args]
                r = run(*PLAYER, *args, "--data-dir", data, script=[*CRUSHED, f"at 3.5 call {WATCH}", *extra],
                        seconds=10)
                rewards = [e for e in r.of("ad") if "reward" in e]
                self.assertEqual(len(rewards), 1 if paid else 0)
                self.assertEqual(len(video_events(data)), 1 if paid else 0)
                self.assertEqual([e["video"] for e in r.of("ad") if "video" in e], videos)
                self.assertEqual(len(bridge(r, "onADCloseCallback")), closes)
                tapped = [e["f"] for e in r.of("log") if e["text"] == "[GameAdManager]Show video ad"][0]
                if paid:
                    # Paid on the frame after the first close report, or, from the stub, after the tap.
                    reported = bridge(r, "onADCloseCallback")[:1] or [tapped]
                    self.assertEqual(rewards[0]["f"], reported[0] + 1)
                    self.assertEqual(len([e for e in r.of("call", op="main.konnteGo") if "muzu" in e]), 1)
                scales = [(e["f"], e["scale"]) for e in r.of("timescale") if e["f"] >= tapped]
                live = bridge(r, "SEND_GAME_LIVE")
                if paused:
                    # Never inside the show call: the bridge answers in a later frame's step 3.
                    self.assertGreater(bridge(r, "SEND_GAME_PAUSE")[0], bridge(r, "showVideoAd")[0])
                    self.assertEqual(scales[:2], [(bridge(r, "SEND_GAME_PAUSE")[0], 0), (live[0], 1)])
                    # Live again before, or with, the report that ends the show.
                    ended = sorted(bridge(r, "onADCloseCallback") + bridge(r, "onShowFailedCallback"))
                    self.assertLessEqual(live[0], ended[0])
                else:
                    self.assertEqual(live, [])
                # A paid continue stands paused behind the pause panel; otherwise the offer is still up.
                pause_panel = [e["on"] for e in r.of("active", path="Panels/Pause")]
                self.assertEqual(pause_panel[:1], [True] if paid else [])
                self.assertEqual(scales[-1:], [(rewards[0]["f"], 0)] if paid else ([(live[0], 1)] if paused else []))
                if "stub" in name:
                    self.assertEqual(bridge(r, "showVideoAd"), [])
                self.assertEqual(bool(bridge(r, "setBannerLayoutGravity")), "missing" not in name)

    def test_taps_while_the_break_is_up_start_no_second_show(self):
        r = run(*PLAYER, script=[*CRUSHED, f"at 3.5 call {WATCH}", f"at 4 call {WATCH}", "at 4.5 ad complete"],
                seconds=6)
        self.assertEqual(len(bridge(r, "showVideoAd")), 1)
        self.assertEqual(len([e for e in r.of("ad") if "reward" in e]), 1)

    def test_idle_coin_mode_pays_the_idle_coins_then_the_menu_music(self):
        r = run(*PLAYER, script=["at 1 set main.mode 1515", f"at 1.1 call {WATCH}", "after ad.video=open ad complete"],
                seconds=3)
        reward = [e for e in r.of("ad") if "reward" in e]
        self.assertEqual([e["mode"] for e in reward], [1515])
        cmgo = [e["f"] for e in r.of("call", op="pure.CMgo")]
        self.assertEqual(cmgo, [reward[0]["f"]])
        self.assertTrue([e for e in r.of("track", n=1) if e["f"] >= cmgo[0]])


class Card(unittest.TestCase):
    def test_the_card_takes_the_focus_closes_by_the_back_key_and_counts_once(self):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, "data")
            r = run(*PLAYER, "--data-dir", data, seconds=3,
                    script=["at 2 call GameAdManager.ShowInterstitial", "at 2.1 call GameAdManager.ShowInterstitial",
                            "after focus=AdCard/Close+0.5 key down Escape", "after focus=AdCard/Close+0.55 key up Escape"])
            with open(os.path.join(data, "analytics.jsonl"), encoding="utf-8") as f:
                inst = [e for e in map(json.loads, f) if e.get("name") == "adevent" and e["values"]["ad_type"] == "inst"]
        self.assertEqual(len(inst), 1)
        self.assertEqual([e["interstitial"] for e in r.of("ad") if "interstitial" in e], ["shown", "closed"])
        self.assertEqual(len(bridge(r, "showInterstitialAd")), 1)  # the second show was refused before the bridge
        self.assertEqual([e["scale"] for e in r.of("timescale")], [0, 1])
        self.assertEqual(bridge(r, "SEND_GAME_LIVE"), bridge(r, "onADCloseCallback"))


if __name__ == "__main__":
    unittest.main()
