"""The ranking screen against the real backend: a standing sent from the game lands on its board's
class as one row that keeps the best value, and the board view shows the player's place."""
import argparse
import json
import sys
import tempfile
import unittest
import urllib.parse
import uuid

import parse_game as pg
from parse_game import game

OPEN = "at 2 click @Ranking/Entry"
SEND_YUU = "at 2.6 click @Ranking/Panel/Row3/Send"


def board_events(events):
    return [e for e in events if e["ev"] == "board"]


class BoardsOnParse(unittest.TestCase):
    def test_a_sent_standing_lands_once_keeps_its_best_and_reads_its_place(self):
        name = "B" + uuid.uuid4().hex[:6]
        better = lambda: pg.rest("GET", "/classes/Board2?" + urllib.parse.urlencode(
            {"where": json.dumps({"value": {"$gt": 90000}}), "count": "1", "limit": "0"}))["count"]
        with tempfile.TemporaryDirectory() as data:
            before = better()
            first = game(data, OPEN, SEND_YUU, seconds=5, sets=["yuu=90000", f"name={name}"])
            after = better()
            views = [e for e in board_events(first) if "ok" in e]
            self.assertEqual([v["ok"] for v in views], [True], board_events(first))
            # The place counts only strictly better rows (other tests may add some meanwhile).
            self.assertGreaterEqual(views[0]["place"], 1 + before)
            self.assertLessEqual(views[0]["place"], 1 + after)
            # The same installation sends a worse value: its one row keeps 90000.
            second = game(data, OPEN, SEND_YUU, seconds=5, sets=["yuu=10", f"name={name}"])
            self.assertEqual([v["ok"] for v in board_events(second) if "ok" in v], [True])
        rows = pg.rest("GET", "/classes/Board2?" + urllib.parse.urlencode(
            {"where": json.dumps({"name": name}), "keys": "name,value"}))["results"]
        self.assertEqual([(r["name"], r["value"]) for r in rows], [(name, 90000)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--pak", required=True)
    parser.add_argument("--settings", required=True)
    pg.ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
