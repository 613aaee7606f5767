"""The character screen's coin flows killed at each of their writes: after a restart on the same data,
coins and prize have moved together or not at all."""
import json
import os
import re
import tempfile
import unittest

from runner import run

MENU = ["--set", "tyuuto=999", "--set", "coinPP=5000"]
KILLED = 86  # the status --kill-at-write ends a run with
OPEN = "at 2 call kyara.open"  # once the intro has handed over to the menu

# Each flow wears a character once it is done, so the write after the flow's own is a kill point too.
FLOWS = [
    ("coin purchase of d0", "kyara.coinbuy", ["coinPP", "d0"],
     [OPEN, "at 2.3 call kyara.kate 5", "at 2.5 call kyara.senntaku m", "at 3 call kyara.coinbuy",
      "at 3.5 call kyara.coinbuymodo", "at 4 call kyara.senntaku m", "at 4.5 quit"]),
    ("200-coin gacha draw", "gatya.gatyaGo", ["coinPP", r"j[0-7]"],
     [OPEN, "at 2.3 call gatya.gatyahe", "at 2.8 call gatya.gatyaGo 200", "after draw+3 call gatya.gatyaGomodo",
      "after draw+3.5 call kyara.senntaku h", "after draw+4 quit"]),
    ("roulette spin after the video", "Ruuretto.rurestart", ["rure4", "rurekei", "rure1", "coinPP"],
     [OPEN, "at 2.3 call GoogleAdsRe.UserChoseToWatchAd", "after ad.reward=1+0.5 call Ruuretto.rurestart",
      "after spin+6 call Ruuretto.atariGoModo", "after spin+6.5 call kyara.senntaku h", "after spin+7 quit"]),
]


def recorded_start(rep):
    """The store as the run found it, from its replay header."""
    with open(rep, encoding="utf-8") as f:
        return {e["k"]: e.get("i", e.get("s")) for e in json.loads(f.readline())["store"]}


def stored(data_dir):
    """The store as a restarted run finds it, with no word from the store about damage."""
    with tempfile.TemporaryDirectory() as tmp:
        rep = os.path.join(tmp, "start.rep")
        r = run("--record", rep, seconds=0.1, data_dir=data_dir)
        assert "[Store]" not in r.stderr, r.stderr
        return recorded_start(rep)


def nth_write(writes, at):
    """KEY#N naming writes[at] among the writes of its key."""
    key = writes[at]["key"]
    return f"{key}#{sum(1 for w in writes[:at] if w['key'] == key) + 1}"


class CollectionKills(unittest.TestCase):
    def test_a_kill_at_any_write_moves_coins_and_prize_together_or_not_at_all(self):
        for name, op, patterns, script in FLOWS:
            with tempfile.TemporaryDirectory() as whole:
                r = run(*MENU, "--record", os.path.join(whole, "start.rep"), script=script, data_dir=whole)
                start = recorded_start(os.path.join(whole, "start.rep"))
            call = next(i for i, e in enumerate(r.events) if e.get("ev") == "call" and e.get("op") == op)
            writes = [e for e in r.events if e.get("ev") == "kv"]
            first = sum(1 for e in r.events[:call] if e.get("ev") == "kv")
            flow = writes[first:first + len(patterns)]
            with self.subTest(flow=name, check="the flow's writes"):
                self.assertEqual(len(flow), len(patterns))
                for w, pattern in zip(flow, patterns):
                    self.assertRegex(w["key"], f"^{pattern}$")
                self.assertEqual({w["f"] for w in flow}, {r.events[call]["f"]})  # in the frame of the call
                self.assertGreater(len(writes), first + len(flow), "no write after the flow to kill at")
            keys = [w["key"] for w in flow]
            before = {k: start.get(k) for k in keys}
            for w in writes[:first]:
                if w["key"] in before:
                    before[w["key"]] = w["value"]
            after = {w["key"]: w["value"] for w in flow}
            self.assertNotEqual(before, after)
            kills = [(nth_write(writes, first + i), before) for i in range(len(flow))]
            kills.append((nth_write(writes, first + len(flow)), after))
            for kill_point, expected in kills:
                with self.subTest(flow=name, kill=kill_point), tempfile.TemporaryDirectory() as data:
                    k = run(*MENU, "--kill-at-write", kill_point, script=script, data_dir=data, check=False)
                    self.assertEqual(k.returncode, KILLED, k.stderr)
                    found = stored(data)
                    self.assertEqual({key: found.get(key) for key in keys}, expected)
                    self.assertFalse([f for f in os.listdir(data) if re.match(r"store\.db\.damaged", f)])


if __name__ == "__main__":
    unittest.main()
