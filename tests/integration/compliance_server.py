#!/usr/bin/env python3
"""The loopback compliance server that deploy/compliance/start began: its strict envelope reading, its
synthetic identities, its faults, its TLS identity and a request log free of names, IDs and tokens."""

import argparse
import base64
import http.client
import json
import os
import socket
import ssl
import sys
import unittest
import urllib.parse
import urllib.request

DIR = None
PORTS = None
SCENARIOS = None


def context(ca="ca.pem"):
    ctx = ssl.create_default_context(cafile=os.path.join(DIR, "tls", ca))
    return ctx


def post_raw(body, port_key="https", ca="ca.pem", timeout=10, host="127.0.0.1"):
    conn = http.client.HTTPSConnection(host, PORTS[port_key], context=context(ca), timeout=timeout)
    try:
        conn.request("POST", "/api/fcm/", body=body, headers={"Content-Type": "application/x-www-form-urlencoded"})
        r = conn.getresponse()
        return r.status, r.read()
    finally:
        conn.close()


def form(text):
    return b"params=" + urllib.parse.quote(base64.b64encode(text.encode("utf-8")).decode(), safe="").encode()


def envelope(pairs):
    return "{" + ",".join(json.dumps(k) + ": " + json.dumps(v, ensure_ascii=False) for k, v in pairs) + "}"


def login(token):
    return envelope([("state", "login"), ("token", token), ("bundleId", "com.abc.def")])


def register(card, name):
    return envelope([("state", "register"), ("cardNo", card), ("realName", name), ("bundleId", "com.abc.def")])


def reply_of(body):
    return json.loads(base64.b64decode(body, validate=True).decode("utf-8"))


def control(path, body=None):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(f"http://127.0.0.1:{PORTS['control']}{path}", data=data,
                                 method="GET" if data is None else "POST")
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.loads(r.read())


ADULT = "ad0175e1000000000000000000000000"


class ComplianceServer(unittest.TestCase):
    def setUp(self):
        control("/scenario", {"name": "default"})

    def test_envelope_is_read_strictly(self):
        good = login(ADULT)
        cases = [
            ("the client's envelope", form(good), 200),
            ("keys out of order", form(envelope([("token", ADULT), ("state", "login"), ("bundleId", "x")])), 400),
            ("a space after a comma", form(good.replace(",", ", ")), 400),
            ("no space after a colon", form(good.replace(": ", ":")), 400),
            ("a missing key", form(envelope([("state", "login"), ("token", ADULT)])), 400),
            ("a number value", form('{"state": "login","token": 5,"bundleId": "x"}'), 400),
            ("an unknown state", form(envelope([("state", "hello"), ("token", ADULT), ("bundleId", "x")])), 400),
            ("escaped non-ASCII", form(register("11010519491231002X", "测试成年").replace("测试成年", "\\u6d4b\\u8bd5\\u6210\\u5e74")), 400),
            ("Base64 with a line break", b"params=" + urllib.parse.quote(
                base64.encodebytes(("x" * 80 + good).encode())).encode(), 400),
            ("Base64 not percent-encoded", b"params=" + base64.b64encode(b'{"state": "login","token": "?>?>?>","bundleId": "x"}'), 400),
            ("a second field", form(good) + b"&x=1", 400),
            ("no params field", b"p=" + form(good)[7:], 400),
        ]
        for name, body, status in cases:
            with self.subTest(name):
                self.assertEqual(post_raw(body)[0], status)

    def test_identities(self):
        for card, identity in SCENARIOS["identities"].items():
            with self.subTest(card=card[-4:]):
                status, body = post_raw(form(register(card, identity["realName"])))
                self.assertEqual(status, 200)
                reply = reply_of(body)
                for key, value in identity["reply"].items():
                    self.assertEqual(reply[key], value)
                self.assertEqual(reply["saveTimeStamp"], SCENARIOS["scenarios"]["default"]["srvTime"])
        status, body = post_raw(form(register("11010519491231002X", "别的名字")))
        self.assertFalse(reply_of(body)["isok"], "a name that does not match its number is refused")

    def test_logins_by_token_and_scenario_time(self):
        control("/scenario", {"name": "minor-outside-window"})
        for token, record in SCENARIOS["logins"].items():
            with self.subTest(account_type=record["accountType"]):
                reply = reply_of(post_raw(form(login(token)))[1])
                self.assertTrue(reply["isok"])
                self.assertEqual(reply["restrictType"], record["restrictType"])
                self.assertEqual(reply["saveTimeStamp"], SCENARIOS["scenarios"]["minor-outside-window"]["srvTime"])
        self.assertFalse(reply_of(post_raw(form(login("f" * 32)))[1])["isok"])
        control("/scenario", {"name": "default", "srvTime": 1798804799})
        self.assertEqual(reply_of(post_raw(form(login(ADULT)))[1])["saveTimeStamp"], 1798804799)

    def test_register_adult_hands_out_fresh_tokens_that_log_in(self):
        control("/scenario", {"name": "register-adult"})
        tokens = set()
        for name in ("任意甲", "任意乙"):
            reply = reply_of(post_raw(form(register("110105199003070068", name)))[1])
            self.assertEqual((reply["isok"], reply["accountType"], len(reply["token"])), (True, 4, 32))
            tokens.add(reply["token"])
            again = reply_of(post_raw(form(login(reply["token"])))[1])
            self.assertEqual((again["isok"], again["accountType"]), (True, 4))
        self.assertEqual(len(tokens), 2)

    def test_faults_hit_the_next_requests_only(self):
        def status_only(expected):
            return lambda status, body: self.assertEqual(status, expected)

        def reply_field(key, value):
            return lambda status, body: self.assertEqual((status, reply_of(body)[key]), (200, value))

        def not_base64(status, body):
            self.assertEqual(status, 200)
            with self.assertRaises(ValueError):
                base64.b64decode(body, validate=True)

        def not_object(status, body):
            text = base64.b64decode(body, validate=True).decode()
            try:
                self.assertNotIsInstance(json.loads(text), dict)
            except ValueError:
                pass

        def oversized(status, body):
            self.assertGreater(len(body), 64 * 1024)

        cases = [
            ("status500", status_only(500)), ("status404", status_only(404)), ("redirect302", status_only(302)),
            ("empty204", status_only(204)), ("not_base64", not_base64), ("not_json", not_object),
            ("array", not_object), ("string_numbers", reply_field("isok", "true")),
            ("age_17_5", reply_field("age", 17.5)), ("age_16_5", reply_field("age", 16.5)),
            ("huge_numbers", reply_field("accountType", 1e300)), ("oversized", oversized),
        ]
        for kind, check in cases:
            with self.subTest(kind):
                control("/fault", {"kind": kind, "count": 2})
                for _ in range(2):
                    check(*post_raw(form(login(ADULT))))
                self.assertTrue(reply_of(post_raw(form(login(ADULT)))[1])["isok"], "the fault outlived its count")

    def test_a_scenarios_own_faults_hit_its_first_requests(self):
        control("/fault", {"kind": "status404", "count": 5})
        control("/scenario", {"name": "register-after-status500"})
        self.assertEqual(post_raw(form(register("440304200001010017", "测试零型")))[0], 500, "in place of the 404s")
        status, body = post_raw(form(register("440304200001010017", "测试零型")))
        self.assertEqual((status, reply_of(body)["isok"]), (200, True))

    def test_cut_and_slow_replies(self):
        control("/fault", {"kind": "close_mid_body"})
        with self.assertRaises(http.client.IncompleteRead):
            post_raw(form(login(ADULT)))
        control("/fault", {"kind": "delay4s"})
        with self.assertRaises((socket.timeout, TimeoutError)):
            post_raw(form(login(ADULT)), timeout=3)

    def test_tls_identity(self):
        self.assertEqual(post_raw(form(login(ADULT)), host="localhost")[0], 200)
        with self.assertRaises(ssl.SSLCertVerificationError):
            post_raw(form(login(ADULT)), port_key="foreign")
        self.assertEqual(post_raw(form(login(ADULT)), port_key="foreign", ca="foreign-ca.pem")[0], 200)

    def test_request_log_holds_no_names_ids_or_tokens(self):
        control("/scenario", {"name": "register-adult"})
        issued = reply_of(post_raw(form(register("440304200001010017", "测试零型")))[1])["token"]
        control("/scenario", {"name": "default"})
        post_raw(form(register("11010519491231002X", "测试成年")))
        post_raw(form(login(ADULT)))
        log = control("/log")
        self.assertEqual([e["op"] for e in log[-3:]], ["register", "register", "login"])
        with open(os.path.join(DIR, "log", "server.log"), encoding="utf-8") as f:
            server_log = f.read()
        for text in (json.dumps(log, ensure_ascii=False), server_log):
            for secret in ("440304200001010017", "测试零型", issued, "11010519491231002X", "测试成年", ADULT,
                           "0017", ADULT[:8]):
                self.assertNotIn(secret, text)

    def test_control_refuses_unknown_scenarios_and_faults(self):
        for path, body in (("/scenario", {"name": "no-such"}), ("/fault", {"kind": "no-such"}),
                           ("/fault", {"kind": "status500", "count": 0})):
            with self.subTest(path=path, body=body):
                with self.assertRaises(urllib.error.HTTPError) as e:
                    control(path, body)
                self.assertEqual(e.exception.code, 400)


def main():
    global DIR, PORTS, SCENARIOS
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--scenarios", required=True)
    args, rest = p.parse_known_args()
    DIR = args.dir
    with open(os.path.join(DIR, "run", "ports.json")) as f:
        PORTS = json.load(f)
    with open(args.scenarios, encoding="utf-8") as f:
        SCENARIOS = json.load(f)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
