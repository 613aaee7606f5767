#!/usr/bin/env python3
"""The ranking boards' rules on the real backend (a Parse Server that deploy/backend/start began):
a row holding its player's best value, each board's range, owner-only writes, no client deletes,
and the place a count of strictly better rows gives. Also the round-trip times of a board view.
"""

import argparse
import json
import os
import sys
import time
import unittest

import parse_backend as pb
from parse_backend import DUPLICATE, FORBIDDEN, INVALID, NOT_FOUND, call, login_anonymous

RANGES = {"Board0": 499, "Board2": 99999, "Board3": 150, "Board4": 50}


def row(cls, session, value, name="Runwick"):
    return call("POST", f"/classes/{cls}", {"name": name, "value": value}, session=session)


def count_better(cls, value):
    params = {"where": json.dumps({"value": {"$gt": value}}), "count": "1", "limit": "0"}
    status, body = call("GET", f"/classes/{cls}", params=params)
    assert status == 200, (status, body)
    return body["count"]


class BoardRules(unittest.TestCase):
    def test_each_board_takes_only_its_range(self):
        for cls, high in RANGES.items():
            with self.subTest(cls):
                _, session = login_anonymous()
                for bad in (-1, high + 1, 2.5, "7"):
                    status, body = row(cls, session, bad)
                    self.assertEqual((status, body.get("code")), (400, INVALID), bad)
                status, _ = row(cls, session, high)
                self.assertEqual(status, 201)

    def test_a_row_keeps_its_best_value(self):
        _, session = login_anonymous()
        status, body = row("Board3", session, 40)
        self.assertEqual(status, 201)
        oid = body["objectId"]
        for sent, kept in ((20, 40), (120, 120), (100, 120)):
            status, _ = call("PUT", f"/classes/Board3/{oid}", {"value": sent}, session=session)
            self.assertEqual(status, 200)
            self.assertEqual(call("GET", f"/classes/Board3/{oid}")[1]["value"], kept, sent)

    def test_a_player_holds_one_row_per_board(self):
        a_user, a = login_anonymous()
        _, b = login_anonymous()
        self.assertEqual(row("Board0", a, 30)[0], 201)
        status, body = row("Board0", a, 60)
        self.assertEqual((status, body.get("code")), (400, DUPLICATE))
        # Another player, and the same player on another board, still make their own.
        self.assertEqual(row("Board0", b, 30)[0], 201)
        self.assertEqual(row("Board2", a, 30)[0], 201)
        mine = {"where": json.dumps({"owner": {"__type": "Pointer", "className": "_User", "objectId": a_user}}),
                "count": "1", "limit": "0"}
        self.assertEqual(call("GET", "/classes/Board0", params=mine)[1]["count"], 1)

    def test_only_the_owner_writes_a_row_and_no_client_deletes_one(self):
        _, a = login_anonymous()
        _, b = login_anonymous()
        oid = row("Board4", a, 10)[1]["objectId"]
        status, body = call("PUT", f"/classes/Board4/{oid}", {"value": 50}, session=b)
        self.assertEqual(body.get("code"), NOT_FOUND)
        self.assertEqual(call("GET", f"/classes/Board4/{oid}")[1]["value"], 10)
        for session in (a, b):
            status, body = call("DELETE", f"/classes/Board4/{oid}", session=session)
            self.assertEqual(body.get("code"), FORBIDDEN)
        status, body = row("Board4", None, 5)  # nobody sends without logging in
        self.assertEqual((status, body.get("code")), (404, NOT_FOUND))

    def test_the_place_is_one_plus_the_rows_strictly_better(self):
        cls = "Board2"
        base = 70000 + int(time.time()) % 1000
        sessions = [login_anonymous()[1] for _ in range(4)]
        for s, v in zip(sessions, (base + 3, base + 2, base + 2, base)):
            self.assertEqual(row(cls, s, v)[0], 201)
        above = count_better(cls, base + 3)
        self.assertEqual(count_better(cls, base + 2), above + 1)
        self.assertEqual(count_better(cls, base), above + 3)

    def test_board_view_round_trips(self):
        # A view as the game makes it: the top ten rows, then the count above the player's value.
        samples = []
        for i in range(200):
            start = time.perf_counter()
            status, _ = call("GET", "/classes/Board0", params={"order": "-value,createdAt", "limit": "10",
                                                               "keys": "name,value"})
            self.assertEqual(status, 200)
            count_better("Board0", i % 500)
            samples.append((time.perf_counter() - start) * 1e3)
        samples.sort()
        print(f"board view over loopback: p50 {samples[len(samples) // 2]:.2f} ms, "
              f"p99 {samples[int(len(samples) * 0.99) - 1]:.2f} ms ({len(samples)} views)", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--backend-dir", required=True, help="the DIR that deploy/backend/start was given")
    args, rest = parser.parse_known_args()
    with open(os.path.join(args.backend_dir, "settings.json")) as f:
        pb.SETTINGS = json.load(f)
    with open(os.path.join(args.backend_dir, "keys", "master.key")) as f:
        pb.MASTER_KEY = f.read().strip()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
