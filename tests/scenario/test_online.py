"""Versus and the 100-player field against a cloud store laid out by a fixture: who is chosen, the
search sizes, time-outs with late, failed and malformed replies, and the profile's saves."""
import json
import os
import tempfile
import unittest

from runner import RETURNING, run

MENU = [*RETURNING, "--set", "tyuuto=999", "--set", "HiScorePP=1"]
T0 = 1_700_000_000_000
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def profile(name, rank, age, **fields):
    """A stored rival: newer ones come first in a search."""
    f = {"name": name, "rank": rank, "win": 3, "lose": 2, "draw": 1, "data2": 3 * rank, "jiki": "sa", **fields}
    return {"class": "MainData", "fields": f, "updateDate": T0 - age}


def fixture(tmp, profiles, faults=None):
    path = os.path.join(tmp, "fixture")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, "cloud.jsonl"), "w", encoding="utf-8") as f:
        f.write("".join(json.dumps(p, ensure_ascii=False) + "\n" for p in profiles))
    if faults is not None:
        with open(os.path.join(path, "cloud-faults.json"), "w", encoding="utf-8") as f:
            json.dump({"requests": faults}, f)
    return ["--fixture", path]


def kv(r, key):
    return [e["value"] for e in r.of("kv") if e["key"] == key]


def logged(r, text):
    return [e for e in r.of("log") if e["text"] == text]


def cloud(r, phase):
    return [e for e in r.of("cloud") if e["phase"] == phase]


class VersusSearch(unittest.TestCase):
    def test_the_rival_is_the_drawn_one_or_the_search_times_out(self):
        five = [profile(f"R{i}", 2, i * 1000) for i in range(1, 6)] + [profile("Far", 5, 10)]
        # (case, profiles, faults, era drawn, rival's name or None, mMax after, replies, time-outs)
        cases = [
            ("five found, the third chosen, the size grows", five, None, 3, "R3", 6, 1, 0),
            ("fewer than the drawn place", five[:2], None, 3, None, 2, 1, 0),
            ("a reply later than the time-out is dropped", five, [{"n": 1, "delay": 13}], 3, None, 2, 0, 1),
            ("a failed search", five, [{"n": 1, "error": "backend down"}], 3, None, 2, 0, 0),
            ("a malformed reply", five, [{"n": 1, "malformed": True}], 3, None, 2, 0, 0),
            ("fields of the wrong type read as defaults", five, [{"n": 1, "wrong_types": True}], 2, "Runwick", 6, 1,
             0),
        ]
        for name, profiles, faults, era, rival, size, replies, timeouts in cases:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as tmp:
                    script = [f"at 2.9 rig range 1 6 {era}", "at 3 click net.matti"]
                    r = run(*MENU, "--set", "rank=2", "--set", "mMax=5", *fixture(tmp, profiles, faults),
                            script=script, seconds=17)
                found = [e for e in r.of("call", op="net.matti") if "tname" in e]
                self.assertEqual([e["tname"] for e in found], [rival] if rival else [])
                self.assertEqual(kv(r, "mMax")[-1:], [size])
                self.assertEqual((len(cloud(r, "reply")), len(cloud(r, "timeout"))), (replies, timeouts))
                if rival:
                    self.assertEqual(r.end["mode"], 1)
                    self.assertIn(1, [e["sutato"] for e in r.of("status")])
                else:
                    self.assertEqual((r.end["mode"], r.end["sutato"]), (0, 0))
                    self.assertTrue(r.of("cue", n=8))  # the time-out's refusal
                    self.assertTrue(r.of("call", op="net.mattiEnd2"))
                if rival == "Runwick":
                    self.assertEqual(found[0]["trank"], 1)  # a rank that is no number reads as 1


    def test_a_rank_below_one_is_written_back_as_one_when_the_panel_shows(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run(*MENU, "--set", "rank=0", *fixture(tmp, []), script=["at 3 click net.matti"], seconds=4)
        self.assertEqual(kv(r, "rank"), [1])


class HundredSearch(unittest.TestCase):
    def test_each_search_takes_every_other_record_of_the_ranks_in_the_field(self):
        field = [profile(f"p{i:02}", 1 + i % 12, i * 1000) for i in range(1, 61)]
        field += [profile(f"x{i}", 13, i * 1000 + 500) for i in range(1, 6)]  # beyond the field's ranks
        with tempfile.TemporaryDirectory() as tmp:
            r = run(*MENU, "--set", "rank=2", "--set", "mMax100=20", *fixture(tmp, field),
                    script=["at 3 click net.batoru100"], seconds=25)
        names = [e["text"] for e in r.of("log") if e["text"][:1] in "px" and len(e["text"]) <= 3]
        # Newest first; the first search flips the parity to 1, so the even places are taken.
        ordered = [p["fields"]["name"] for p in sorted(field, key=lambda p: -p["updateDate"])]
        wanted = [n for c, n in enumerate(ordered, 1) if c % 2 != 1 and not n.startswith("x")][:20]
        self.assertEqual(names, wanted)
        self.assertEqual(kv(r, "mMax100"), [21])
        self.assertEqual(r.end["mode"], 100)
        self.assertIn(1, [e["sutato"] for e in r.of("status")])

    def test_too_few_players_time_out_and_shrink_the_size(self):
        field = [profile(f"p{i:02}", 3, i * 1000) for i in range(1, 61)]  # 30 at every other place
        with tempfile.TemporaryDirectory() as tmp:
            r = run(*MENU, "--set", "rank=2", "--set", "mMax100=80", *fixture(tmp, field),
                    script=["at 3 click net.batoru100"], seconds=16)
        self.assertEqual(kv(r, "mMax100"), [70])
        self.assertTrue(r.of("call", op="net.mattiEnd100"))
        self.assertEqual((r.end["mode"], r.end["sutato"]), (0, 0))


class NamesFromOtherPlayers(unittest.TestCase):
    def test_markup_in_a_name_is_shown_as_text(self):
        tagged = "<b>Q</b>"
        with self.subTest("the 100-player board escapes it"):
            field = [profile(f"p{i:02}", 1 + i % 12, i * 1000) for i in range(1, 61)]
            field[3]["fields"]["name"] = tagged  # the fourth newest: the second the first search takes
            with tempfile.TemporaryDirectory() as tmp:
                r = run(*MENU, "--set", "rank=2", "--set", "mMax100=20", *fixture(tmp, field),
                        script=["at 3 click net.batoru100"], seconds=25)
            board = [e["text"] for e in r.of("text") if e["path"].startswith("Versus/Board/Col")]
            self.assertTrue(any("&lt;b&gt;Q&lt;/b&gt;" in t for t in board))
            self.assertFalse(any(tagged in t for t in board))
        with self.subTest("the rival's panel shows it on a plain label"):
            five = [profile(f"R{i}", 2, i * 1000) for i in range(1, 6)]
            five[2]["fields"]["name"] = tagged
            with tempfile.TemporaryDirectory() as tmp:
                r = run(*MENU, "--set", "rank=2", "--set", "mMax=5", *fixture(tmp, five),
                        script=["at 2.9 rig range 1 6 3", "at 3 click net.matti"], seconds=6)
            self.assertIn(tagged, [e["text"] for e in r.of("text", path="Versus/Found/Rival/Name")])
            with open(os.path.join(DATA, "layout", "versus.json"), encoding="utf-8") as f:
                root = json.load(f)
            found = next(c for c in root["children"] if c["name"] == "Found")
            rival = next(c for c in found["children"] if c["name"] == "Rival")
            name = next(c for c in rival["children"] if c["name"] == "Name")
            self.assertTrue(name["label"].get("plain"))


class ProfileSaves(unittest.TestCase):
    def save(self, data, *extra, faults=None, fresh=False):
        args = [*MENU, "--set", "rank=2", *extra]
        if fresh:
            args += fixture(data, [], faults)
        return run(*args, script=["at 3 call net.save"], seconds=4, data_dir=os.path.join(data, "home"))

    def test_the_first_save_creates_and_later_ones_overwrite(self):
        with tempfile.TemporaryDirectory() as data:
            first = self.save(data, fresh=True)
            ids = kv(first, "MyID")
            self.assertEqual(len(ids), 1)
            self.assertRegex(ids[0], r"^[0-9a-z]{16}$")
            self.assertTrue(logged(first, "書き換え成功！"))
            again = self.save(data)
            self.assertEqual(kv(again, "MyID"), [])  # the id stays
            self.assertTrue(logged(again, "２回目セーブ処理"))
            self.assertTrue(logged(again, "書き換え成功！"))

    def test_a_failed_first_save_is_made_again_under_the_same_id(self):
        with tempfile.TemporaryDirectory() as data:
            # Request 1 asks whether the store answers, request 2 creates the record: it fails.
            first = self.save(data, faults=[{"n": 2, "error": "backend down"}], fresh=True)
            self.assertTrue(logged(first, "書き換えエラー"))
            again = self.save(data)
            self.assertEqual(kv(again, "MyID"), [])
            self.assertFalse(logged(again, "２回目セーブ処理"))  # nothing carried the id...
            self.assertTrue(logged(again, "書き換え成功！"))  # ...so it was made, under the same id


if __name__ == "__main__":
    unittest.main()
