#!/usr/bin/env python3
"""The real backend's access rules, against a Parse Server that deploy/backend/start began.

Two anonymous players, A and B, log in as the game does. The server alone must keep B from writing
A's record, keep A's private fields from B, refuse malformed records and cap a query's size.
"""

import argparse
import concurrent.futures
import json
import os
import secrets
import sys
import unittest
import urllib.error
import urllib.parse
import urllib.request
import uuid

TIMEOUT = 15  # seconds per request; no call may hang the suite

BACKEND_DIR = None
SETTINGS = None
MASTER_KEY = None

PRIVATE_FIELDS = ("MyID", "coinPP", "exp")

# Parse's error codes for the refusals the rules make.
NOT_FOUND = 101  # a write the class or object permissions hide from this user
FORBIDDEN = 119  # an operation the class permissions forbid to clients
INVALID = 142  # a record the server-side rules refuse
DUPLICATE = 137  # a second row where the database holds one per key


def call(method, path, body=None, session=None, params=None, key="rest", master=False):
    """One REST call; returns (HTTP status, decoded JSON body)."""
    parse = SETTINGS["parse"]
    url = parse["url"] + path
    if params:
        url += "?" + urllib.parse.urlencode(params)
    headers = {"X-Parse-Application-Id": parse["app_id"], "Content-Type": "application/json"}
    if key == "rest":
        headers["X-Parse-REST-API-Key"] = parse["rest_key"]
    elif key == "client":
        headers["X-Parse-Client-Key"] = parse["client_key"]
    elif key is not None:
        headers["X-Parse-REST-API-Key"] = key
    if master:
        headers["X-Parse-Master-Key"] = MASTER_KEY
    if session:
        headers["X-Parse-Session-Token"] = session
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(url, data=data, method=method, headers=headers)
    try:
        with urllib.request.urlopen(req, timeout=TIMEOUT) as reply:
            return reply.status, json.loads(reply.read().decode() or "null")
    except urllib.error.HTTPError as e:
        text = e.read().decode()
        try:
            return e.code, json.loads(text)
        except ValueError:
            return e.code, {"raw": text}


def login_anonymous():
    status, body = call("POST", "/users", {"authData": {"anonymous": {"id": str(uuid.uuid4())}}}, key="client")
    assert status in (200, 201), (status, body)
    return body["objectId"], body["sessionToken"]


def profile(**changes):
    record = {"MyID": secrets.token_hex(8), "coinPP": 120, "name": "Runwick", "rank": 5, "exp": 40,
              "data2": 17, "win": 9, "lose": 4, "draw": 1, "jiki": "hh"}
    record.update(changes)
    return record


def find(where, session=None, **params):
    query = {"where": json.dumps(where), **{k: str(v) for k, v in params.items()}}
    status, body = call("GET", "/classes/MainData", session=session, params=query)
    assert status == 200, (status, body)
    return body["results"]


class BackendRules(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.a_id, cls.a = login_anonymous()
        cls.b_id, cls.b = login_anonymous()
        # A rank no earlier run used, so the rank queries see this run's records only.
        cls.rank = 1000 + secrets.randbelow(990000)

    def create(self, session, **changes):
        status, body = call("POST", "/classes/MainData", profile(rank=self.rank, **changes), session=session)
        self.assertEqual(status, 201, body)
        return body["objectId"]

    def assertRefused(self, status, reply, code):
        self.assertNotEqual(status, 429, "a rate limit, not the rule, refused this")
        self.assertGreaterEqual(status, 400, reply)
        self.assertLess(status, 500, reply)
        self.assertEqual(reply.get("code"), code, reply)

    def stored(self, object_id):
        status, body = call("GET", f"/classes/MainData/{object_id}", master=True)
        self.assertEqual(status, 200, body)
        return body

    def test_keys(self):
        cases = [("rest key", "rest", 200), ("client key", "client", 200),
                 ("no key", None, 403), ("wrong key", "0" * 48, 403)]
        for label, key, want in cases:
            with self.subTest(label):
                status, body = call("GET", "/classes/MainData", params={"limit": "1"}, key=key)
                self.assertEqual(status, want, body)

    def test_versus_query_is_public_and_newest_first(self):
        made = [self.create(self.a, name=f"A{i}") for i in range(3)]
        made.append(self.create(self.b, name="B0"))
        rows = find({"rank": self.rank}, order="-updatedAt", limit=3)
        self.assertEqual([r["objectId"] for r in rows], made[::-1][:3])
        self.assertEqual([r["name"] for r in rows], ["B0", "A2", "A1"])
        for r in rows:
            self.assertEqual((r["win"], r["lose"], r["draw"], r["data2"], r["jiki"]), (9, 4, 1, 17, "hh"))
        trimmed = find({"rank": self.rank}, order="-updatedAt", limit=1, keys="name,rank")
        self.assertEqual(set(trimmed[0]) - {"objectId", "createdAt", "updatedAt", "ACL"}, {"name", "rank"})

    def test_private_fields_reach_only_the_owner(self):
        mine = self.create(self.a, MyID="a0b1c2d3e4f5g6h7", coinPP=777, exp=12)
        for label, session in (("anyone", None), ("player B", self.b)):
            with self.subTest(label):
                rows = find({"objectId": mine}, session=session)
                self.assertEqual(len(rows), 1)
                self.assertEqual(rows[0]["name"], "Runwick")
                for field in PRIVATE_FIELDS:
                    self.assertNotIn(field, rows[0])
        # The game finds its own records by owner and reads its id back.
        own = find({"owner": {"__type": "Pointer", "className": "_User", "objectId": self.a_id},
                    "objectId": mine}, session=self.a)
        self.assertEqual([(r["MyID"], r["coinPP"], r["exp"]) for r in own], [("a0b1c2d3e4f5g6h7", 777, 12)])

    def test_only_the_owner_overwrites_and_nobody_deletes(self):
        mine = self.create(self.a, win=3)
        refused = [
            ("B overwrites", "PUT", {"win": 99}, self.b, NOT_FOUND),
            ("anonymous overwrite", "PUT", {"win": 99}, None, NOT_FOUND),
            ("B deletes", "DELETE", None, self.b, FORBIDDEN),
            ("A deletes", "DELETE", None, self.a, FORBIDDEN),
            ("A hands the record to B", "PUT",
             {"owner": {"__type": "Pointer", "className": "_User", "objectId": self.b_id}}, self.a, INVALID),
        ]
        for label, method, body, session, code in refused:
            with self.subTest(label):
                status, reply = call(method, f"/classes/MainData/{mine}", body, session=session)
                self.assertRefused(status, reply, code)
                self.assertEqual(self.stored(mine)["win"], 3)
        status, reply = call("PUT", f"/classes/MainData/{mine}", {"win": 4, "name": "Nimbus"}, session=self.a)
        self.assertEqual(status, 200, reply)
        after = self.stored(mine)
        self.assertEqual((after["win"], after["name"], after["owner"]["objectId"]), (4, "Nimbus", self.a_id))

    def test_server_sets_owner_and_acl(self):
        stranger = {"__type": "Pointer", "className": "_User", "objectId": self.b_id}
        body = profile(rank=self.rank, owner=stranger, ACL={"*": {"read": True, "write": True}})
        status, reply = call("POST", "/classes/MainData", body, session=self.a)
        self.assertEqual(status, 201, reply)
        mine = reply["objectId"]
        forced = {"*": {"read": True}, self.a_id: {"read": True, "write": True}}
        stored = self.stored(mine)
        self.assertEqual(stored["owner"]["objectId"], self.a_id)
        self.assertEqual(stored["ACL"], forced)
        # An overwrite that opens the record to everyone keeps the owner's ACL all the same.
        status, reply = call("PUT", f"/classes/MainData/{mine}", {"ACL": {"*": {"read": True, "write": True}}},
                             session=self.a)
        self.assertEqual(status, 200, reply)
        self.assertEqual(self.stored(mine)["ACL"], forced)

    def test_malformed_records_are_refused(self):
        refused = [
            ("rank as text", {"rank": "5"}),
            ("win not integral", {"win": 1.5}),
            ("win above 10^7", {"win": 10_000_001}),
            ("lose negative", {"lose": -1}),
            ("data2 above 10^4", {"data2": 10_001}),
            ("rank zero", {"rank": 0}),
            ("exp 100", {"exp": 100}),
            ("coinPP past 32 bits", {"coinPP": 2**31}),
            ("name of nine characters", {"name": "ABCDEFGHI"}),
            ("name with a control character", {"name": "a\u0007b"}),
            ("name as a number", {"name": 5}),
            ("jiki of three letters", {"jiki": "hhh"}),
            ("jiki with a digit", {"jiki": "h1"}),
            ("MyID with markup", {"MyID": "<b>x</b>"}),
            ("unknown field", {"admin": True}),
        ]
        for label, bad in refused:
            with self.subTest(label):
                status, reply = call("POST", "/classes/MainData", profile(**{"rank": self.rank, **bad}),
                                     session=self.a)
                self.assertRefused(status, reply, INVALID)
        mine = self.create(self.a)
        for label, bad in refused:
            with self.subTest("overwrite: " + label):
                status, reply = call("PUT", f"/classes/MainData/{mine}", bad, session=self.a)
                self.assertRefused(status, reply, INVALID)
        # The edges of every range are values a real player can reach.
        edges = {"win": 10_000_000, "lose": 0, "data2": 10_000, "exp": 99, "name": "名前は八文字です",
                 "jiki": "gz", "coinPP": 2**31 - 1}
        status, reply = call("PUT", f"/classes/MainData/{mine}", edges, session=self.a)
        self.assertEqual(status, 200, reply)
        self.assertEqual(self.stored(mine)["name"], edges["name"])

    def test_clients_cannot_change_the_schema_or_create_classes(self):
        cases = [
            ("a new class", "POST", "/classes/Cheat", {"x": 1}, self.a, FORBIDDEN),
            ("a save without a user", "POST", "/classes/MainData", profile(rank=self.rank), None, NOT_FOUND),
            ("a count of the class", "GET", "/classes/MainData?count=1&limit=0", None, self.a, FORBIDDEN),
        ]
        for label, method, path, body, session, code in cases:
            with self.subTest(label):
                status, reply = call(method, path, body, session=session)
                self.assertRefused(status, reply, code)
        # The schema routes answer clients with a bare 403.
        status, reply = call("PUT", "/schemas/MainData", {"fields": {"x": {"type": "Number"}}}, session=self.a)
        self.assertEqual((status, reply), (403, {"error": "Permission denied"}))

    def test_saves_are_rate_limited_per_user(self):
        # A third player of its own, so the limit it runs into binds nobody else here.
        _, c = login_anonymous()
        mine = self.create(c)
        accepted = 0
        for n in range(400):
            status, reply = call("PUT", f"/classes/MainData/{mine}", {"win": n}, session=c)
            if status == 429:
                break
            self.assertEqual(status, 200, reply)
            accepted += 1
        self.assertLess(accepted, 400, "four hundred saves in a row were all taken")
        self.assertGreater(accepted, 20, "a player's few saves a minute must never be refused")
        # Other players save on.
        status, reply = call("PUT", f"/classes/MainData/{self.create(self.b)}", {"win": 1}, session=self.b)
        self.assertEqual(status, 200, reply)

    def test_query_size_is_capped(self):
        status, reply = call("GET", "/classes/MainData", params={"count": "1", "limit": "0"}, master=True)
        self.assertEqual(status, 200, reply)
        missing = max(0, 2100 - reply["count"])

        # The master key (loopback only) seeds rivals, as an operator would.
        def seed(i):
            return call("POST", "/classes/MainData", profile(rank=999_000, name=f"S{i}"), master=True)[0]

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            self.assertEqual(set(pool.map(seed, range(missing))) - {201}, set())
        rows = find({}, limit=5000, keys="rank")
        self.assertEqual(len(rows), 2000)


def main():
    global BACKEND_DIR, SETTINGS, MASTER_KEY
    parser = argparse.ArgumentParser()
    parser.add_argument("--backend-dir", required=True, help="the DIR that deploy/backend/start was given")
    args, rest = parser.parse_known_args()
    BACKEND_DIR = args.backend_dir
    with open(os.path.join(BACKEND_DIR, "settings.json")) as f:
        SETTINGS = json.load(f)
    with open(os.path.join(BACKEND_DIR, "keys", "master.key")) as f:
        MASTER_KEY = f.read().strip()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
