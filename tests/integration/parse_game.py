"""The game against the real backend (deploy/backend: Parse Server on PostgreSQL, loopback): the
profile's first save and overwrite, a new record after the id is reset, a versus rival found among
other players' saved profiles, and a 100-player field, all through the game's own HTTP client."""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import urllib.request
import uuid

ARGS = None


# Runs end on what they wait for (a script's quit), not at a fixed time: a loaded machine answers
# slower, and a fixed end cut a save or a search short. The run's length is only a ceiling.
CEILING_SECONDS = 60


def game(data, *script, seconds=CEILING_SECONDS, sets=()):
    """One headless run paced in real time against the server, ended by its script; its trace events."""
    with tempfile.TemporaryDirectory() as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        plan = os.path.join(tmp, "script.txt")
        with open(plan, "w", encoding="utf-8") as f:
            f.write("\n".join(script) + "\n")
        cmd = [ARGS.bin, "--headless", "--realtime", "--package", ARGS.pak, "--config", ARGS.settings,
               "--data-dir", data, "--script", plan, "--seconds", str(seconds), "--trace", trace,
               "--set", "tyuuto=999", "--set", "HiScorePP=1",
               # Headless ids come from the run's seed: every run here is an installation of its own.
               "--seed", str(uuid.uuid4().int % 2**31)]
        for s in sets:
            cmd += ["--set", s]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
        assert p.returncode == 0, p.stderr
        with open(trace, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]


def logs(events, text):
    return [e for e in events if e["ev"] == "log" and e["text"] == text]


def kv(events, key):
    return [e["value"] for e in events if e["ev"] == "kv" and e["key"] == key]


def rest(method, path, body=None, session=None):
    with open(ARGS.settings, encoding="utf-8") as f:
        parse = json.load(f)["parse"]
    headers = {"X-Parse-Application-Id": parse["app_id"], "X-Parse-Client-Key": parse["client_key"],
               "Content-Type": "application/json"}
    if session:
        headers["X-Parse-Session-Token"] = session
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(parse["url"] + path, data=data, method=method, headers=headers)
    with urllib.request.urlopen(req, timeout=20) as reply:
        return json.loads(reply.read())


class GameOnParse(unittest.TestCase):
    def test_first_save_overwrite_and_a_new_record_after_the_reset(self):
        with tempfile.TemporaryDirectory() as data:
            rank = 100_000 + uuid.uuid4().int % 900_000  # a rank no earlier run of this test saved at
            # A save asked for while one is on its way runs once that one is done.
            first = game(data, "at 1 call net.save", "at 2 call net.save",
                         "# shifts the clock by nothing: it only arms the next line on the second save's log",
                         "after log.text=２回目セーブ処理 clock +0", "after log.text=書き換え成功！ quit",
                         sets=[f"rank={rank}", "name=Saver"])
            self.assertEqual(len(logs(first, "書き換え成功！")), 2)
            self.assertEqual(len(logs(first, "２回目セーブ処理")), 1)  # the second save overwrote the first
            my_id = kv(first, "MyID")[0]
            public = rest("GET", "/classes/MainData?" + urllib.parse.urlencode(
                {"where": json.dumps({"rank": rank}), "keys": "name,rank,MyID"}))["results"]
            self.assertEqual([(r["name"], r["rank"]) for r in public], [("Saver", rank)])
            self.assertNotIn("MyID", public[0])  # other players never see the id
            again = game(data, "at 1 call net.syokika", "at 1.5 call net.save", "after log.text=書き換え成功！ quit",
                         sets=[f"rank={rank}", "name=Saver"])
            self.assertNotEqual(kv(again, "MyID")[-1], my_id)
            public = rest("GET", "/classes/MainData?" + urllib.parse.urlencode(
                {"where": json.dumps({"rank": rank}), "keys": "name"}))["results"]
            self.assertEqual(len(public), 2)  # the old record stays and serves as a rival

    def test_versus_and_the_hundred_field_find_other_players(self):
        rank = 7
        user = rest("POST", "/users", {"authData": {"anonymous": {"id": str(uuid.uuid4())}}})
        for i in range(24):
            rest("POST", "/classes/MainData",
                 {"MyID": f"seed{i:04}", "coinPP": 0, "name": f"Peer{i}", "rank": rank, "exp": 0, "data2": 30,
                  "win": 5, "lose": 4, "draw": 1, "jiki": "jk"}, session=user["sessionToken"])
        with tempfile.TemporaryDirectory() as data:
            versus = game(data, "at 1 click net.matti", "after status=1 quit", sets=[f"rank={rank}", "mMax=5"])
            found = [e for e in versus if e["ev"] == "call" and e.get("op") == "net.matti" and "tname" in e]
            self.assertEqual(len(found), 1)
            self.assertTrue(found[0]["tname"].startswith("Peer"), found[0])
            self.assertEqual(found[0]["trank"], rank)
            self.assertEqual(kv(versus, "mMax"), [6])  # a full page: the search grows
            self.assertIn(1, [e["sutato"] for e in versus if e["ev"] == "status"])
        with tempfile.TemporaryDirectory() as data:
            hundred = game(data, "at 1 click net.batoru100", "after status=1 quit", sets=[f"rank={rank}", "mMax100=5"])
            self.assertEqual(kv(hundred, "mMax100"), [6])
            self.assertIn(1, [e["sutato"] for e in hundred if e["ev"] == "status"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--pak", required=True)
    parser.add_argument("--settings", required=True)
    ARGS, rest_args = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest_args], verbosity=2)
