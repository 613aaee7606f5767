#!/usr/bin/env python3
"""PostgreSQL's plans for the game's searches on a backend that deploy/backend/start began, over
classes of several sizes: each must walk one of the class's indexes in its order, never scan and sort
the whole class. The versus search (rank equality, newest first, 20) runs on a common rank, which the
planner may serve from the (updatedAt) index by skipping other ranks, and on a rare old rank, which
needs the (rank, updatedAt) one; the 100-player search (newest first, 2000) walks (updatedAt). The rows
are added inside a transaction that is rolled back, so the backend keeps what it held. Prints each
plan and its execution time; exits 1 on a plan that scans or sorts the class. Loopback only; not part
of the test suite.

    deploy/backend/explain.py --backend-dir DIR --rows 10000 1000000
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# The searches as Parse Server's PostgreSQL adapter writes them for a client without the master key.
COLUMNS = '"objectId", "updatedAt", "name", "rank", "win", "lose", "draw", "data2", "jiki"'
PUBLIC = '("_rperm" IS NULL OR "_rperm" && ARRAY[\'*\'])'
RARE_RANK = 41
SEARCHES = {
    "versus, a common rank": f'SELECT {COLUMNS} FROM "MainData" WHERE "rank" = 12 AND {PUBLIC} '
                             'ORDER BY "updatedAt" DESC LIMIT 20',
    "versus, a rare old rank": f'SELECT {COLUMNS} FROM "MainData" WHERE "rank" = {RARE_RANK} AND {PUBLIC} '
                               'ORDER BY "updatedAt" DESC LIMIT 20',
    "hundred": f'SELECT {COLUMNS} FROM "MainData" WHERE {PUBLIC} ORDER BY "updatedAt" DESC LIMIT 2000',
}
INDEXES = ("MainData_rank_updatedAt", "MainData_updatedAt")


def fill(rows):
    """rows synthetic public profiles over ranks 1..40, a second apart; the 50 oldest are of the rare rank."""
    return ('INSERT INTO "MainData" ("objectId", "createdAt", "updatedAt", "MyID", "coinPP", "name", "rank", '
            '"exp", "data2", "win", "lose", "draw", "jiki", "_rperm", "_wperm") '
            "SELECT 'x' || g, now(), now() - g * interval '1 second', 'b' || g, 0, 'Bench', "
            f"CASE WHEN g > {rows} - 50 THEN {RARE_RANK} ELSE 1 + g % 40 END, 0, "
            f"20, 10, 5, 1, 'hh', ARRAY['*'], ARRAY[]::text[] FROM generate_series(1, {rows}) g;")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--backend-dir", required=True)
    parser.add_argument("--rows", type=int, nargs="+", default=[10_000, 1_000_000])
    args = parser.parse_args()
    ports = os.path.join(args.backend_dir, "run", "ports.json")
    with open(ports, encoding="utf-8") as f:
        port = json.load(f)["postgres"]
    with open(os.path.join(args.backend_dir, "keys", "db.key"), encoding="utf-8") as f:
        password = f.read().strip()
    bad = False
    with tempfile.TemporaryDirectory() as tmp:
        # The password goes through a 0600 file, never the command line or the environment.
        passfile = os.path.join(tmp, "pgpass")
        with open(os.open(passfile, os.O_WRONLY | os.O_CREAT, 0o600), "w", encoding="utf-8") as f:
            f.write(f"127.0.0.1:{port}:zentrip:zentrip:{password}\n")
        env = dict(os.environ, PGPASSFILE=passfile)
        for rows in args.rows:
            script = ["BEGIN;", fill(rows), 'ANALYZE "MainData";']
            script += [f"EXPLAIN (ANALYZE, COSTS OFF) {sql};" for sql in SEARCHES.values()]
            script.append("ROLLBACK;")
            out = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1",
                                  "-p", str(port), "-U", "zentrip", "zentrip"],
                                 input="\n".join(script), env=env, capture_output=True, text=True, timeout=600)
            if out.returncode != 0:
                sys.exit(f"psql failed: {out.stderr.strip()}")
            plans = re.split(r"(?m)^(?=Limit)", out.stdout.strip())
            plans = [p for p in plans if p.startswith("Limit")]
            for name, plan in zip(SEARCHES, plans):
                took = re.search(r"Execution Time: ([0-9.]+) ms", plan)
                walked = [i for i in INDEXES if re.search(rf'Index Scan Backward using "?{i}"? ', plan)]
                sorted_or_scanned = "Seq Scan" in plan or re.search(r"(?m)^\s*(->\s*)?Sort\b", plan)
                bad = bad or bool(sorted_or_scanned) or not walked
                print(f"{rows} rows, {name}: {'walks ' + walked[0] if walked else 'NO INDEX WALK'}"
                      f"{', scans or sorts the class' if sorted_or_scanned else ''}, "
                      f"{took.group(1) if took else '?'} ms")
                print("  " + plan.strip().replace("\n", "\n  "))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
