"""The compliance kit in a headless run, answered in the process from the loopback server's scenario
file: a registration by clicks and keys gives the same trace twice, and no name or ID number in it."""
import json
import os
import tempfile
import unittest

from runner import run

SCENARIOS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "deploy", "compliance",
                         "scenarios.json")
FORM = "@AAKCanvas/m_LayerDialogView/RealNameDialog"
NAME, NUMBER = "任意名字", "440304200001010017"


def kit_run(tmp, scenario, script, seconds=10, data=None, extra=()):
    override = os.path.join(tmp, "override")
    os.makedirs(os.path.join(override, "assets"), exist_ok=True)
    with open(os.path.join(override, "assets", "GameConf.json"), "w") as f:
        json.dump({"ShowVorlixAd": True, "ShowExternalLinks": True, "ShowContact": True, "EnableFcm": True,
                   "IsCn": True}, f)
    config = os.path.join(tmp, "settings.json")
    with open(config, "w") as f:
        json.dump({"compliance": {"region": "CN"}}, f)
    return run("--asset-override", override, "--config", config, "--kit-responder", f"{SCENARIOS}:{scenario}",
               "--epoch", "1798806600", *extra, script=script, seconds=seconds,
               data_dir=data or tempfile.mkdtemp(dir=tmp))


class KitHeadless(unittest.TestCase):
    def test_a_registration_gives_the_same_trace_twice_without_the_name_or_number(self):
        script = ["at 6.5 click @AAKCanvas/m_LayerDialogView/LimitTipDialog/bt_tip_confirm",
                  f"at 7 type {FORM}/et_name {NAME}", f"at 7.5 click {FORM}/et_identify",
                  f"at 8 type {FORM}/et_identify {NUMBER}", f"at 8.5 click {FORM}/bt_sumbit"]
        with tempfile.TemporaryDirectory() as tmp:
            a = kit_run(tmp, "register-adult", script)
            b = kit_run(tmp, "register-adult", script)
        self.assertEqual(a.lines, b.lines)
        logins = [(e["result"], e["accountType"]) for e in a.of("kit") if e["step"] == "login"]
        self.assertEqual(logins, [("ok", 4)])
        self.assertEqual([e["text"] for e in a.of("toast", state="shown")], ["实名认证成功，当前帐号为成年人用户"])
        for secret in (NAME, NUMBER):
            self.assertFalse([l for l in a.lines if secret in l], secret)

    def test_a_fault_from_the_scenario_file_gives_the_same_trace_twice_and_a_resend_gets_through(self):
        script = ["at 6.5 click @AAKCanvas/m_LayerDialogView/LimitTipDialog/bt_tip_confirm",
                  f"at 7 type {FORM}/et_name {NAME}", f"at 7.5 click {FORM}/et_identify",
                  f"at 8 type {FORM}/et_identify {NUMBER}", f"at 8.5 click {FORM}/bt_sumbit",
                  f"at 12.5 click {FORM}/bt_sumbit"]
        # The form is sent at 8.5; the held answer of delay4s meets the client's 3 s time-out.
        cases = [("register-after-status500", ("ok", 500), 8.5), ("register-after-not-base64", ("ok", 200), 8.5),
                 ("register-after-delay4s", ("timeout", 0), 11.5)]
        for scenario, first, failed_at in cases:
            with self.subTest(scenario), tempfile.TemporaryDirectory() as tmp:
                a = kit_run(tmp, scenario, script, seconds=15)
                b = kit_run(tmp, scenario, script, seconds=15)
                self.assertEqual(a.lines, b.lines)
                self.assertEqual([(e["outcome"], e["status"]) for e in a.of("http")][:1], [first])
                toasts = [(e["text"], e["real"]) for e in a.of("toast", state="shown")]
                self.assertEqual([t for t, _ in toasts], ["无法完成实名认证，请确认网络情况并稍后重试。",
                                                          "实名认证成功，当前帐号为成年人用户"])
                self.assertAlmostEqual(toasts[0][1], failed_at, delta=0.05)
                self.assertEqual([(e["result"], e["accountType"]) for e in a.of("kit") if e["step"] == "login"],
                                 [("ok", 4)])

    def test_a_minor_outside_the_window_is_told_and_the_scenario_name_is_checked(self):
        script = ["at 6.5 click @AAKCanvas/m_LayerDialogView/LimitTipDialog/bt_tip_confirm",
                  f"at 7 type {FORM}/et_name 测试青年", f"at 7.5 click {FORM}/et_identify",
                  f"at 8 type {FORM}/et_identify 110105200903010058", f"at 8.5 click {FORM}/bt_sumbit"]
        with tempfile.TemporaryDirectory() as tmp:
            r = kit_run(tmp, "minor-outside-window", script)
        shown = [(d.get("type"), d.get("restrictType")) for d in r.of("dialog") if d["state"] == "shown"]
        self.assertIn(("TIME_LIMIT", 1), shown)
        for choice in (f"{SCENARIOS}:no-such-scenario", "/nonexistent/scenarios.json:default", SCENARIOS):
            r = run("--kit-responder", choice, seconds=1, check=False)
            self.assertNotEqual(r.returncode, 0, choice)
            self.assertIn("--kit-responder", r.stderr, choice)

    def test_the_maintenance_command_forgets_stored_players_and_the_simulated_login_is_a_minor_at_2058(self):
        minor = ["at 6.5 click @AAKCanvas/m_LayerDialogView/LimitTipDialog/bt_tip_confirm",
                 f"at 7 type {FORM}/et_name 测试青年", f"at 7.5 click {FORM}/et_identify",
                 f"at 8 type {FORM}/et_identify 110105200903010058", f"at 8.5 click {FORM}/bt_sumbit"]

        def tips(r):
            return [e["text"] for e in r.of("tip") if "text" in e][:1]

        def asked_to_register(r):
            return [d.get("type") for d in r.of("dialog") if d["state"] == "shown"][:1] == ["REAL_NAME_REGISTER"]

        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, "data")
            os.makedirs(data)
            self.assertTrue(asked_to_register(kit_run(tmp, "default", minor, data=data)))
            # The stored minor logs in at the scenario's 20:30, or at 20:58 when the login is simulated.
            plain = kit_run(tmp, "default", [], data=data)
            self.assertFalse(asked_to_register(plain))
            self.assertEqual(tips(plain), ["温馨提醒 : 您当前为未成年账号，距离健康保护时间还剩余30分钟，请注意适当休息。"])
            simulated = kit_run(tmp, "default", [], data=data, extra=("--kit-simulate-login",))
            self.assertEqual(tips(simulated), ["温馨提醒 : 您当前为未成年账号，距离健康保护时间还剩余2分钟，请注意适当休息。"])
            deleted = kit_run(tmp, "default", ["at 7 call VorlixRec.DeleteAllRealName"], data=data)
            self.assertEqual([e["result"] for e in deleted.of("kit") if e["step"] == "delete"], ["ok"])
            self.assertTrue(asked_to_register(kit_run(tmp, "default", [], data=data)))


if __name__ == "__main__":
    unittest.main()
