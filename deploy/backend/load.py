#!/usr/bin/env python3
"""A bounded load run of the game's real requests against a backend that deploy/backend/start began.

Each client is its own process and its own anonymous player with one profile record. It repeats the
versus search (rank equality, newest first, 20 records, the fields a rival needs) and every
--save-every searches overwrites its record, until the time is up. Prints requests per second and
median and p99 round trips per kind. Loopback only; not part of the test suite.

    ZENTRIP_BACKEND_RATE_LIMITS=off deploy/backend/start DIR   # one address would hit the limits
    deploy/backend/load.py --backend-dir DIR --clients 8 --seconds 10
"""

import argparse
import concurrent.futures
import http.client
import json
import multiprocessing
import os
import random
import statistics
import sys
import time
import urllib.parse
import uuid

RIVAL_KEYS = "name,rank,win,lose,draw,data2,jiki,updatedAt"
MAX_SECONDS = 300
REQUEST_TIMEOUT = 10


class Client:
    """One keep-alive connection, as the game keeps one per host."""

    def __init__(self, settings, master_key=None):
        parse = settings["parse"]
        url = urllib.parse.urlsplit(parse["url"])
        if url.hostname not in ("127.0.0.1", "localhost", "::1"):
            raise SystemExit(f"load runs go to loopback only, not {url.hostname}")
        self.host, self.port, self.base = url.hostname, url.port, url.path
        self.headers = {"X-Parse-Application-Id": parse["app_id"], "X-Parse-REST-API-Key": parse["rest_key"],
                        "Content-Type": "application/json"}
        if master_key:
            self.headers["X-Parse-Master-Key"] = master_key
        self.conn = http.client.HTTPConnection(self.host, self.port, timeout=REQUEST_TIMEOUT)

    def call(self, method, path, body=None, params=None):
        target = self.base + path + ("?" + urllib.parse.urlencode(params) if params else "")
        data = None if body is None else json.dumps(body)
        try:
            self.conn.request(method, target, body=data, headers=self.headers)
            reply = self.conn.getresponse()
            text = reply.read()
        except (OSError, http.client.HTTPException):
            self.conn.close()
            self.conn = http.client.HTTPConnection(self.host, self.port, timeout=REQUEST_TIMEOUT)
            return 0, None
        return reply.status, text


def profile(rank, rng):
    return {"MyID": "".join(rng.choice("0123456789abcdefghijklmnopqrstuvwxyz") for _ in range(16)),
            "coinPP": rng.randrange(0, 5000), "name": f"L{rng.randrange(10000)}", "rank": rank,
            "exp": rng.randrange(0, 100), "data2": rng.randrange(3 * rank, 5 * rank),
            "win": rng.randrange(4 * rank, 8 * rank + 1), "lose": rng.randrange(3 * rank, 7 * rank + 1),
            "draw": rng.randrange(rank, 2 * rank + 1), "jiki": rng.choice("hsj") + rng.choice("abcdefgh")}


def seed(settings, master_key, ranks, per_rank):
    """Enough rivals at every rank that each search returns a full page."""
    admin = Client(settings, master_key)
    status, text = admin.call("GET", "/classes/MainData", params={"count": "1", "limit": "0"})
    have = json.loads(text)["count"] if status == 200 else 0
    want = ranks * per_rank
    if have >= want:
        return have
    rng = random.Random(7)
    bodies = [profile(1 + i % ranks, rng) for i in range(want - have)]

    def create(body):
        return Client(settings, master_key).call("POST", "/classes/MainData", body)[0]

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        failed = sum(1 for s in pool.map(create, bodies) if s != 201)
    if failed:
        raise SystemExit(f"seeding: {failed} records refused")
    return want


def worker(args):
    settings, index, seconds, ranks, save_every, start_at = args
    rng = random.Random(index)
    client = Client(settings)
    status, text = client.call("POST", "/users", {"authData": {"anonymous": {"id": str(uuid.uuid4())}}})
    if status not in (200, 201):
        return {"error": f"login refused: {status} {text[:200]!r}"}
    client.headers["X-Parse-Session-Token"] = json.loads(text)["sessionToken"]
    rank = 1 + index % ranks
    status, text = client.call("POST", "/classes/MainData", profile(rank, rng))
    if status != 201:
        return {"error": f"create refused: {status} {text[:200]!r}"}
    mine = json.loads(text)["objectId"]
    times = {"versus query": [], "save": []}
    errors = {}
    while time.time() < start_at:
        time.sleep(0.001)
    deadline = start_at + seconds
    n = 0
    while time.time() < deadline:
        where = json.dumps({"rank": 1 + rng.randrange(ranks)})
        t0 = time.perf_counter()
        status, _ = client.call("GET", "/classes/MainData",
                                params={"where": where, "order": "-updatedAt", "limit": "20", "keys": RIVAL_KEYS})
        elapsed = time.perf_counter() - t0
        if status == 200:
            times["versus query"].append(elapsed)
        else:
            errors[status] = errors.get(status, 0) + 1
        n += 1
        if save_every and n % save_every == 0:
            body = {"win": rng.randrange(0, 1000), "lose": rng.randrange(0, 1000), "data2": rng.randrange(0, 500)}
            t0 = time.perf_counter()
            status, _ = client.call("PUT", f"/classes/MainData/{mine}", body)
            elapsed = time.perf_counter() - t0
            if status == 200:
                times["save"].append(elapsed)
            else:
                errors[status] = errors.get(status, 0) + 1
    return {"times": times, "errors": errors}


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    k = min(len(sorted_values) - 1, max(0, round(p / 100 * (len(sorted_values) - 1))))
    return sorted_values[k]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--backend-dir", required=True)
    parser.add_argument("--clients", type=int, default=8)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--ranks", type=int, default=30, help="searches spread over ranks 1..N")
    parser.add_argument("--per-rank", type=int, default=40, help="rivals seeded per rank")
    parser.add_argument("--save-every", type=int, default=10, help="one save after every N searches")
    args = parser.parse_args()
    if not 0 < args.seconds <= MAX_SECONDS or not 0 < args.clients <= 64:
        raise SystemExit(f"--seconds in (0, {MAX_SECONDS}] and --clients in [1, 64]")
    with open(os.path.join(args.backend_dir, "settings.json")) as f:
        settings = json.load(f)
    with open(os.path.join(args.backend_dir, "keys", "master.key")) as f:
        master_key = f.read().strip()
    stored = seed(settings, master_key, args.ranks, args.per_rank)

    start_at = time.time() + 1.0  # every client logged in before the clock starts
    jobs = [(settings, i, args.seconds, args.ranks, args.save_every, start_at) for i in range(args.clients)]
    with multiprocessing.Pool(args.clients) as pool:
        results = pool.map(worker, jobs, chunksize=1)
    failures = [r["error"] for r in results if "error" in r]
    if failures:
        raise SystemExit("; ".join(failures))

    print(f"{args.clients} clients, {args.seconds:g} s, {stored} records in MainData, searches over ranks "
          f"1-{args.ranks}, one save per {args.save_every} searches")
    total = 0
    for kind in ("versus query", "save"):
        values = sorted(t for r in results for t in r["times"][kind])
        total += len(values)
        print(f"  {kind:13s} {len(values):7d} ok  {len(values) / args.seconds:8.1f}/s  "
              f"median {statistics.median(values) * 1e3 if values else float('nan'):7.2f} ms  "
              f"p99 {percentile(values, 99) * 1e3:7.2f} ms")
    errors = {}
    for r in results:
        for status, count in r["errors"].items():
            errors[status] = errors.get(status, 0) + count
    print(f"  all requests  {total / args.seconds:8.1f}/s; errors by status: {errors or 'none'}")
    if 429 in errors:
        print("  429 is the rate limit: start the backend with ZENTRIP_BACKEND_RATE_LIMITS=off for a load run",
              file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
