#!/usr/bin/env python3
"""The game's compliance kit against our loopback compliance server (deploy/compliance): started by
`fcm` six seconds after launch with EnableFcm set through --asset-override, through the game's own
HTTP client and the run's certificate authority."""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.request

ARGS = None
MINOR = "c41d0003000000000000000000000000"
ADULT = "ad0175e1000000000000000000000000"


def control(path, body):
    with open(os.path.join(ARGS.dir, "run", "ports.json")) as f:
        port = json.load(f)["control"]
    req = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=json.dumps(body).encode(), method="POST")
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.loads(r.read())


def game(tmp, players=None, url=None):
    """One headless run paced in real time, in the kit's region; its trace events."""
    with open(os.path.join(ARGS.dir, "settings.json")) as f:
        settings = json.load(f)
    settings["compliance"]["region"] = "CN"
    if url:
        settings["compliance"]["url"] = url
    config = os.path.join(tmp, "settings.json")
    with open(config, "w") as f:
        json.dump(settings, f)
    override = os.path.join(tmp, "override", "assets")
    os.makedirs(override)
    with open(os.path.join(override, "GameConf.json"), "w") as f:
        json.dump({"ShowVorlixAd": True, "ShowExternalLinks": True, "ShowContact": True, "EnableFcm": True,
                   "IsCn": True}, f)
    fixture = os.path.join(tmp, "fixture")
    os.makedirs(fixture)
    if players:
        spec = os.path.join(tmp, "players.json")
        with open(spec, "w") as f:
            json.dump(players, f)
        subprocess.run([ARGS.aak, "write", spec, fixture], check=True, timeout=30)
    trace = os.path.join(tmp, "trace.jsonl")
    cmd = [ARGS.bin, "--headless", "--realtime", "--package", ARGS.pak, "--config", config,
           "--asset-override", os.path.dirname(override), "--fixture", fixture, "--data-dir",
           os.path.join(tmp, "data"), "--seconds", "8", "--trace", trace]
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    assert p.returncode == 0, p.stderr
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def of(events, kind):
    return [e for e in events if e["ev"] == kind]


class ComplianceGame(unittest.TestCase):
    def setUp(self):
        control("/scenario", {"name": "minor-in-window"})

    def run_game(self, players=None, url=None):
        with tempfile.TemporaryDirectory() as tmp:
            events = game(tmp, players, url)
        for e in events:
            for secret in (MINOR, ADULT):
                self.assertNotIn(secret, json.dumps(e, ensure_ascii=False))
        return events

    def test_a_new_player_sees_the_registration_dialog(self):
        dialogs = of(self.run_game(), "dialog")
        self.assertEqual([(d["name"], d.get("type")) for d in dialogs], [("LimitTipDialog", "REAL_NAME_REGISTER")])
        self.assertGreaterEqual(dialogs[0]["t"], 6.0)

    def test_a_stored_adult_logs_in_without_the_server(self):
        events = self.run_game({"current": ADULT, "users": [{"token": ADULT, "accountType": 4, "age": 30}]})
        self.assertEqual(of(events, "dialog"), [])
        logins = [e for e in of(events, "kit") if e["step"] == "login"]
        self.assertEqual([(e["result"], e["accountType"]) for e in logins], [("ok", 4)])
        self.assertEqual(of(events, "http"), [])

    def test_a_minor_in_the_window_gets_the_time_limit_message(self):
        events = self.run_game({"current": MINOR, "users": [{"token": MINOR, "accountType": 3, "age": 17}]})
        self.assertEqual([(e["state"], e["status"], e["outcome"]) for e in of(events, "http")],
                         [("login", 200, "ok")])
        shown = [(d.get("type"), d.get("restrictType")) for d in of(events, "dialog") if d["state"] == "shown"]
        self.assertEqual(shown, [("TIME_LIMIT", 2)])

    def test_a_dead_server_ends_in_the_retry_dialog(self):
        events = self.run_game({"current": MINOR, "users": [{"token": MINOR, "accountType": 3, "age": 17}]},
                               url="https://127.0.0.1:9/")
        shown = [d.get("type") for d in of(events, "dialog") if d["state"] == "shown"]
        self.assertEqual(shown, ["LOGIN_RETRY"])


def main():
    global ARGS
    p = argparse.ArgumentParser()
    for flag in ("--bin", "--pak", "--dir", "--aak"):
        p.add_argument(flag, required=True)
    ARGS, rest = p.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
