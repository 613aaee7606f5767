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


def game(tmp, players=None, url=None, script=(), seconds=None):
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
        listed = os.path.join(tmp, "players.json")
        with open(listed, "w") as f:
            json.dump(players, f)
        subprocess.run([ARGS.aak, "write", listed, fixture], check=True, timeout=30)
    trace = os.path.join(tmp, "trace.jsonl")
    plan = os.path.join(tmp, "script.txt")
    with open(plan, "w", encoding="utf-8") as f:
        f.write("\n".join(script) + "\n")
    cmd = [ARGS.bin, "--headless", "--realtime", "--package", ARGS.pak, "--config", config,
           "--asset-override", os.path.dirname(override), "--fixture", fixture, "--data-dir",
           os.path.join(tmp, "data"), "--seconds", str(seconds or (12 if script else 8)), "--trace", trace, "--script", plan,
           "--record", os.path.join(tmp, "run.replay")]
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    assert p.returncode == 0, p.stderr
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def files_under(root):
    for base, _, names in os.walk(root):
        for n in names:
            path = os.path.join(base, n)
            with open(path, "rb") as f:
                yield path, f.read()


def of(events, kind):
    return [e for e in events if e["ev"] == kind]


class ComplianceGame(unittest.TestCase):
    def setUp(self):
        control("/scenario", {"name": "minor-in-window"})

    def run_game(self, players=None, url=None, script=(), seconds=None):
        with tempfile.TemporaryDirectory() as tmp:
            events = game(tmp, players, url, script, seconds)
        for e in events:
            for secret in (MINOR, ADULT):
                self.assertNotIn(secret, json.dumps(e, ensure_ascii=False))
        return events

    def test_a_new_player_sees_the_registration_dialog(self):
        dialogs = of(self.run_game(), "dialog")
        self.assertEqual([(d["name"], d["state"], d.get("type")) for d in dialogs],
                         [("LimitTipDialog", "shown", "REAL_NAME_REGISTER"), ("LimitTipDialog", "ready", None)])
        self.assertAlmostEqual(dialogs[1]["real"] - dialogs[0]["real"], 0.2, delta=0.01, msg="its fade-in")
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

    def test_a_registration_by_keys_and_clicks_leaves_no_name_id_or_token(self):
        control("/scenario", {"name": "register-adult"})
        form = "@AAKCanvas/m_LayerDialogView/RealNameDialog"
        name, number = "任意名字", "440304200001010017"
        script = [
            "at 6.5 click @AAKCanvas/m_LayerDialogView/LimitTipDialog/bt_tip_confirm",
            f"at 7 type {form}/et_name {name}",
            f"at 7.5 click {form}/et_identify",
            f"at 8 type {form}/et_identify {number}",
            f"at 8.5 click {form}/bt_sumbit",
        ]
        with tempfile.TemporaryDirectory() as tmp:
            events = game(tmp, script=script)
            model = subprocess.run([ARGS.aak, "read", os.path.join(tmp, "data")], capture_output=True, text=True,
                                   check=True, timeout=30).stdout
            token = next(e["Value"] for e in json.loads(model)["StringData"] if e["Key"] == "aak.userToken")
            self.assertEqual(len(token), 32)
            left = list(files_under(tmp)) + list(files_under(os.path.join(ARGS.dir, "log")))
            for path, data in left:
                if path.endswith(("players.json", "script.txt")):
                    continue  # the test's own inputs
                for secret in (name, number, token):
                    self.assertNotIn(secret.encode(), data, f"{secret!r} in {path}")
        toasts = [e["text"] for e in of(events, "toast") if e.get("state") == "shown"]
        self.assertEqual(toasts, ["实名认证成功，当前帐号为成年人用户"])
        logins = [e for e in of(events, "kit") if e["step"] == "login"]
        self.assertEqual([(e["result"], e["accountType"]) for e in logins], [("ok", 4)])
        self.assertEqual([e["state"] for e in of(events, "http")], ["register"])

    def test_the_window_closes_on_a_minor_and_the_game_quits(self):
        control("/scenario", {"name": "minor-in-window", "srvTime": 1798808395})  # 20:59:55 in Beijing
        quit_button = "@AAKCanvas/m_LayerDialogView/LimitTipDialog/bt_tip_quit"
        events = self.run_game({"current": MINOR, "users": [{"token": MINOR, "accountType": 3, "age": 17}]},
                               script=[f"after dialog+0.5 click {quit_button}", f"at 13.5 click {quit_button}"],
                               seconds=15)
        shown = [(d.get("type"), d.get("restrictType")) for d in of(events, "dialog") if d["state"] == "shown"]
        self.assertEqual(shown, [("TIME_LIMIT", 2), ("TIME_LIMIT", 1)])
        deny = [d for d in of(events, "dialog") if d.get("restrictType") == 1][0]
        self.assertGreater(deny["t"], 11.0, "the five seconds left were counted first")
        self.assertEqual(len(of(events, "quit")), 1)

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
