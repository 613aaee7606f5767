#!/usr/bin/env python3
"""The game's cloud backend on loopback: a PostgreSQL 15 cluster and Parse Server, kept under one folder.

    backend.py start DIR [SCHEMA.json ...]   start (or find running) both servers; last line: settings file
    backend.py stop DIR                      end what a start into DIR began

Everything lives under DIR: the cluster, logs, pid files, keys and the settings file the game's
--config takes. The master key never leaves DIR/keys and the Parse config file (both mode 0600).
Set ZENTRIP_BACKEND_RATE_LIMITS=off for a load run from one address; tests keep the limits on.
"""

import fcntl
import hashlib
import json
import os
import pwd
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
from service_files import live_args, read_json, write_private  # noqa: E402  (deploy/, beside this folder)
PG_BIN = os.environ.get("ZENTRIP_PG_BIN", "/usr/lib/postgresql/15/bin")
DEFAULT_SCHEMAS = [os.path.join(HERE, "schema", f"{name}.json")
                   for name in ("MainData", "Board0", "Board2", "Board3", "Board4")]
# Classes where each player holds one row (the ranking boards): the database enforces it.
ONE_ROW_PER_OWNER = ("Board0", "Board2", "Board3", "Board4")
APP_ID = "zentrip"
DB_NAME = "zentrip"
DB_ROLE = "zentrip"
MOUNT = "/parse"
# Bounded waits: a cold start of both servers takes a few seconds here; a minute means something is wrong.
PG_READY_SECONDS = 60
PARSE_READY_SECONDS = 90
NPM_SECONDS = 600
STOP_SECONDS = 30
# A Unix socket path must fit sockaddr_un (108 bytes with its terminator).
SOCKET_PATH_MAX = 100


class Failure(Exception):
    """A start or stop that cannot go on; the message says what to do."""


def say(text):
    print("backend: " + text, file=sys.stderr, flush=True)


# ---- folders and files -------------------------------------------------------------------------

class Layout:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.keys = os.path.join(self.root, "keys")
        self.run = os.path.join(self.root, "run")
        self.log = os.path.join(self.root, "log")
        self.pg = os.path.join(self.root, "pg")
        self.parse_config = os.path.join(self.root, "parse", "config.json")
        self.parse_log = os.path.join(self.log, "parse-server.log")
        self.settings = os.path.join(self.root, "settings.json")
        self.ports = os.path.join(self.run, "ports.json")

    # The server's user may reach the cluster only through the link's target (see prepare_folder).
    @property
    def pg_data(self):
        return os.path.join(os.path.realpath(self.pg), "data")

    @property
    def pg_log(self):
        return os.path.join(os.path.realpath(self.pg), "postgres.log")

    def pid_file(self, name):
        return os.path.join(self.run, name + ".pid")


def secret_file(layout, name):
    """A key made once: later starts read the same value, so the settings file stays valid."""
    path = os.path.join(layout.keys, name)
    os.makedirs(layout.keys, mode=0o700, exist_ok=True)
    os.chmod(layout.keys, 0o700)
    if not os.path.exists(path):
        try:
            fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        except FileExistsError:
            pass
        else:
            with os.fdopen(fd, "w") as f:
                f.write(secrets.token_hex(24) + "\n")
    with open(path) as f:
        value = f.read().strip()
    if not re.fullmatch(r"[0-9a-f]{16,}", value):
        raise Failure(f"{path} is damaged; remove it and start again (the settings file will change)")
    return value


# ---- processes -----------------------------------------------------------------------------------

def alive_with(pid, marker):
    """True when pid runs and its command line names marker, so a reused pid is never taken for ours."""
    args = live_args(pid)
    return args is not None and any(marker in a for a in args)


def read_pid(path):
    try:
        with open(path) as f:
            return int(f.readline().strip())
    except (OSError, ValueError):
        return None


def wait_gone(pid, marker, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not alive_with(pid, marker):
            return True
        time.sleep(0.1)
    return not alive_with(pid, marker)


def end_process(pid, marker, first_signal, name):
    """Asks politely, then firmly; each step is bounded."""
    for sig, seconds in ((first_signal, STOP_SECONDS), (signal.SIGKILL, 5)):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        if wait_gone(pid, marker, seconds):
            return
        say(f"{name} (pid {pid}) did not end on signal {sig.name}")
    raise Failure(f"{name} (pid {pid}) would not end")


# ---- PostgreSQL ---------------------------------------------------------------------------------

class Postgres:
    """The cluster runs as Debian's postgres user when we are root: initdb refuses root."""

    def __init__(self, layout):
        self.layout = layout
        self.as_root = os.geteuid() == 0
        if self.as_root:
            try:
                entry = pwd.getpwnam("postgres")
            except KeyError:
                raise Failure("no 'postgres' user: install Debian's postgresql-15 (see deploy/apt-packages.txt)")
            self.uid, self.gid, self.user = entry.pw_uid, entry.pw_gid, "postgres"
        else:
            self.uid, self.gid = os.geteuid(), os.getegid()
            self.user = pwd.getpwuid(self.uid).pw_name
        if not os.access(os.path.join(PG_BIN, "initdb"), os.X_OK):
            raise Failure(f"{PG_BIN}/initdb not found: install Debian's postgresql-15 (see deploy/apt-packages.txt)")

    def tool(self, name, *args):
        cmd = [os.path.join(PG_BIN, name), *args]
        return ["runuser", "-u", self.user, "--", *cmd] if self.as_root else cmd

    def run(self, name, *args, stdin=None, timeout=60, check=True):
        try:
            done = subprocess.run(self.tool(name, *args), input=stdin, capture_output=True, text=True,
                                  timeout=timeout, cwd="/")
        except subprocess.TimeoutExpired:
            raise Failure(f"{name} did not finish within {timeout} s")
        if check and done.returncode != 0:
            raise Failure(f"{name} failed ({done.returncode}): {done.stderr.strip()[-800:]}")
        return done

    def owned_dir(self, path):
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chown(path, self.uid, self.gid)
        os.chmod(path, 0o700)

    def reachable(self, path):
        if not self.as_root:
            return True
        return subprocess.run(["runuser", "-u", self.user, "--", "test", "-w", path],
                              capture_output=True, timeout=10).returncode == 0

    def prepare_folder(self):
        """DIR/pg belongs to the server's user. Where that user cannot reach DIR (a parent folder
        private to root), the cluster lives in a folder of its own and DIR/pg points there."""
        pg = self.layout.pg
        if os.path.islink(pg) or os.path.isdir(pg):
            if not self.reachable(os.path.realpath(pg)):
                raise Failure(f"{pg} is not writable by the {self.user} user")
            return
        self.owned_dir(pg)
        if self.reachable(pg):
            return
        os.rmdir(pg)
        elsewhere = tempfile.mkdtemp(prefix="zentrip-pg-", dir="/var/tmp")
        self.owned_dir(elsewhere)
        os.symlink(elsewhere, pg)
        say(f"the {self.user} user cannot reach {self.layout.root}; the cluster lives in {elsewhere} (linked as {pg})")

    def socket_dir(self, port):
        """DIR/pg/run when the socket's path fits, else a short private folder under /tmp."""
        wanted = os.path.join(os.path.realpath(self.layout.pg), "run")
        if len(os.path.join(wanted, f".s.PGSQL.{port}")) <= SOCKET_PATH_MAX:
            self.owned_dir(wanted)
            return wanted
        recorded = read_json(self.layout.ports, {}).get("socket_dir")
        if recorded and os.path.isdir(recorded) and os.stat(recorded).st_uid == self.uid:
            return recorded
        short = tempfile.mkdtemp(prefix="zentrip-pg-")
        self.owned_dir(short)
        return short

    def init_cluster(self):
        data = self.layout.pg_data
        if os.path.exists(os.path.join(data, "PG_VERSION")):
            return
        say("creating the database cluster")
        self.owned_dir(data)
        self.run("initdb", "-D", data, "--encoding=UTF8", "--locale=C", "--auth-local=peer",
                 "--auth-host=scram-sha-256", "--no-instructions", timeout=180)
        with open(os.path.join(data, "postgresql.conf"), "a") as f:
            f.write("\n# The start script writes the address, port and socket folder here.\n"
                    "include_if_exists 'zentrip.conf'\n")
        # Only the game's role over loopback with its password; the server's own user over the socket.
        hba = (f"local all {self.user} peer\n"
               f"host {DB_NAME} {DB_ROLE} 127.0.0.1/32 scram-sha-256\n")
        self.write_owned(os.path.join(data, "pg_hba.conf"), hba)

    def write_owned(self, path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chown(path, self.uid, self.gid)
        os.chmod(path, 0o600)

    def configure(self, port, sock):
        conf = (f"listen_addresses = '127.0.0.1'\n"
                f"port = {port}\n"
                f"unix_socket_directories = '{sock}'\n"
                "unix_socket_permissions = 0700\n"
                "password_encryption = 'scram-sha-256'\n"
                "max_connections = 100\n")
        self.write_owned(os.path.join(self.layout.pg_data, "zentrip.conf"), conf)

    def postmaster_pid(self):
        return read_pid(os.path.join(self.layout.pg_data, "postmaster.pid"))

    def running(self):
        pid = read_pid(self.layout.pid_file("postgres"))
        return pid if pid and alive_with(pid, self.layout.pg_data) else None

    def start(self, port, sock):
        if not os.path.exists(self.layout.pg_log):
            self.write_owned(self.layout.pg_log, "")
        self.run("pg_ctl", "-D", self.layout.pg_data, "-l", self.layout.pg_log, "-w", "-t",
                 str(PG_READY_SECONDS), "start", timeout=PG_READY_SECONDS + 10)
        pid = self.postmaster_pid()
        if not pid:
            raise Failure(f"PostgreSQL started but left no postmaster.pid; see {self.layout.pg_log}")
        write_private(self.layout.pid_file("postgres"), f"{pid}\n")

    def wait_ready(self, port):
        deadline = time.monotonic() + PG_READY_SECONDS
        while time.monotonic() < deadline:
            done = self.run("pg_isready", "-h", "127.0.0.1", "-p", str(port), "-t", "2", check=False, timeout=10)
            if done.returncode == 0:
                return
            time.sleep(0.2)
        raise Failure(f"PostgreSQL is not ready after {PG_READY_SECONDS} s; see {self.layout.pg_log}")

    def psql(self, port, sock, sql, db="postgres"):
        # SQL goes on standard input so that the password never shows on a command line.
        return self.run("psql", "-h", sock, "-p", str(port), "-d", db, "-U", self.user, "-X", "-q",
                        "-A", "-t", "-v", "ON_ERROR_STOP=1", stdin=sql, timeout=60).stdout.strip()

    def ensure_database(self, port, sock, password):
        def psql(sql, db="postgres"):
            return self.psql(port, sock, sql, db)
        verb = "ALTER" if psql(f"SELECT 1 FROM pg_roles WHERE rolname = '{DB_ROLE}';") else "CREATE"
        psql(f"{verb} ROLE {DB_ROLE} LOGIN PASSWORD '{password}';")
        if not psql(f"SELECT 1 FROM pg_database WHERE datname = '{DB_NAME}';"):
            psql(f"CREATE DATABASE {DB_NAME} OWNER {DB_ROLE} ENCODING 'UTF8' TEMPLATE template0;")

    def ensure_one_row_per_owner(self, port, sock, classes):
        """A unique owner index, so the database itself refuses a player's second row on a board,
        also when two first sends race. Rows from before the index are merged into the best one per
        owner (ties: the oldest); the others move to CLASS_merged, nothing is dropped."""
        for name in classes:
            table, index, merged = f'"{name}"', f'"{name}_one_per_owner"', f'"{name}_merged"'
            moved = self.psql(port, sock, f"""
BEGIN;
CREATE TEMP TABLE extra ON COMMIT DROP AS
  SELECT "objectId" FROM (SELECT "objectId", row_number() OVER (
      PARTITION BY owner ORDER BY value DESC, "createdAt", "objectId") AS n
    FROM {table} WHERE owner IS NOT NULL) ranked WHERE n > 1;
CREATE TABLE IF NOT EXISTS {merged} (LIKE {table});
INSERT INTO {merged} SELECT * FROM {table} WHERE "objectId" IN (SELECT "objectId" FROM extra);
DELETE FROM {table} WHERE "objectId" IN (SELECT "objectId" FROM extra);
CREATE UNIQUE INDEX IF NOT EXISTS {index} ON {table} (owner);
SELECT count(*) FROM extra;
COMMIT;
""", db=DB_NAME)
            if moved not in ("", "0"):
                say(f"{name}: {moved} extra rows of players with two or more moved to {name}_merged")

    def stop(self):
        pid = read_pid(self.layout.pid_file("postgres"))
        if pid and alive_with(pid, self.layout.pg_data):
            say(f"stopping PostgreSQL (pid {pid})")
            end_process(pid, self.layout.pg_data, signal.SIGINT, "PostgreSQL")  # SIGINT: fast shutdown
        remove(self.layout.pid_file("postgres"))


def remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


# ---- Parse Server -------------------------------------------------------------------------------

def version_tuple(text):
    m = re.fullmatch(r"v?(\d+)\.(\d+)\.(\d+)(?:[-+].*)?", text.strip())
    if not m:
        raise ValueError(text)
    return tuple(int(x) for x in m.groups())


def satisfies(version, engines):
    """npm's range syntax as parse-server writes it: alternatives of >=, >, <=, < and = comparators."""
    ops = {">=": lambda a, b: a >= b, ">": lambda a, b: a > b, "<=": lambda a, b: a <= b,
           "<": lambda a, b: a < b, "=": lambda a, b: a == b}
    for alternative in engines.split("||"):
        ok = True
        for comp in alternative.split():
            m = re.fullmatch(r"(>=|<=|>|<|=)?(v?\d+\.\d+\.\d+)", comp)
            if not m:
                raise ValueError(comp)
            ok = ok and ops[m.group(1) or "="](version, version_tuple(m.group(2)))
        if ok:
            return True
    return False


def pinned_parse_server():
    with open(os.path.join(HERE, "package-lock.json")) as f:
        entry = json.load(f)["packages"]["node_modules/parse-server"]
    return entry["version"], entry.get("engines", {}).get("node", "")


def check_node():
    node = shutil.which("node")
    if not node:
        raise Failure("node not found: install Debian's nodejs (see deploy/apt-packages.txt)")
    version_text = subprocess.run([node, "--version"], capture_output=True, text=True, timeout=20).stdout.strip()
    pinned, engines = pinned_parse_server()
    try:
        fits = satisfies(version_tuple(version_text), engines) if engines else True
    except ValueError:
        raise Failure(f"cannot read node version {version_text!r} or parse-server's engines {engines!r}")
    if not fits:
        raise Failure(f"node {version_text} does not fit parse-server {pinned}, which needs node {engines}; "
                      "install a Node.js release in that range")
    return node


def install_modules():
    """npm ci once per lock file; an installed tree is used as it is, without the network."""
    lock = os.path.join(HERE, "package-lock.json")
    with open(lock, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    stamp = os.path.join(HERE, "node_modules", ".zentrip-lock-sha256")
    entry = os.path.join(HERE, "node_modules", "parse-server", "bin", "parse-server")

    def installed():
        return os.path.exists(entry) and read_text(stamp) == digest

    if installed():
        return entry
    with open(os.path.join(HERE, ".install.lock"), "w") as guard:
        fcntl.flock(guard, fcntl.LOCK_EX)  # two starts at once share one install
        if installed():
            return entry
        npm = shutil.which("npm")
        if not npm:
            raise Failure("npm not found: it comes with Node.js; install it to fetch the pinned parse-server")
        say("installing the pinned parse-server (npm ci)")
        try:
            done = subprocess.run([npm, "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=HERE,
                                  capture_output=True, text=True, timeout=NPM_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f"npm ci did not finish within {NPM_SECONDS} s")
        if done.returncode != 0 or not os.path.exists(entry):
            raise Failure(f"npm ci failed ({done.returncode}): {done.stderr.strip()[-1500:]}")
        with open(stamp, "w") as f:
            f.write(digest)
    return entry


def read_text(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return None


def load_schemas(paths):
    schemas = []
    for path in paths:
        try:
            with open(path) as f:
                schema = json.load(f)
        except (OSError, ValueError) as e:
            raise Failure(f"schema {path}: {e}")
        if not isinstance(schema, dict) or not isinstance(schema.get("className"), str) \
                or not isinstance(schema.get("fields"), dict):
            raise Failure(f"schema {path}: needs a className and a fields object")
        schemas.append(schema)
    names = [s["className"] for s in schemas]
    if len(set(names)) != len(names):
        raise Failure(f"a class is defined twice in {paths}")
    return schemas


def rate_limits():
    if os.environ.get("ZENTRIP_BACKEND_RATE_LIMITS") == "off":
        return []
    minute = 60_000
    limits = [
        # Sign-ups and logins per address: an install logs in once and again only when its session ends.
        {"requestPath": "/users", "requestMethods": ["POST"], "requestTimeWindow": minute,
         "requestCount": 60, "zone": "ip"},
        {"requestPath": "/login", "requestTimeWindow": minute, "requestCount": 60, "zone": "ip"},
        # Saves per user: a game saves once per round.
        {"requestPath": "/classes/*path", "requestMethods": ["POST", "PUT", "DELETE"],
         "requestTimeWindow": minute, "requestCount": 120, "zone": "user"},
        {"requestPath": "/batch", "requestTimeWindow": minute, "requestCount": 120, "zone": "user"},
        # Searches per address: a search is one query every few seconds at most.
        {"requestPath": "/classes/*path", "requestMethods": ["GET"], "requestTimeWindow": 10_000,
         "requestCount": 600, "zone": "ip"},
    ]
    # Parse Server takes a loopback request without a proxy header for its own Cloud Code's and
    # exempts it; here every client is on loopback, and our Cloud Code makes no requests of its own.
    return [dict(limit, includeInternalRequests=True) for limit in limits]


def parse_config(layout, port, db_port, keys, schemas):
    url = f"http://127.0.0.1:{port}{MOUNT}"
    return {
        "appId": APP_ID,
        "masterKey": keys["master"],
        "clientKey": keys["client"],
        "restAPIKey": keys["rest"],
        "databaseURI": f"postgres://{DB_ROLE}:{keys['db']}@127.0.0.1:{db_port}/{DB_NAME}",
        "host": "127.0.0.1",
        "port": port,
        "mountPath": MOUNT,
        "serverURL": url,
        "publicServerURL": url,
        "cloud": os.path.join(HERE, "cloud", "main.js"),
        "maxLimit": 2000,
        "enableAnonymousUsers": True,
        "allowClientClassCreation": False,
        "masterKeyIps": ["127.0.0.1", "::1"],
        "rateLimit": rate_limits(),
        "schema": {"definitions": schemas, "lockSchemas": True, "strict": False,
                   "deleteExtraFields": False, "recreateModifiedFields": False},
        "mountGraphQL": False,
        # Where this release warns that a default will tighten, take the tighter value now.
        "readOnlyMasterKeyIps": ["127.0.0.1", "::1"],
        "allowAggregationForReadOnlyMasterKey": False,
        "enableProductPurchaseLegacyApi": False,
        "enableLiveQueryClassLevelPermissionRoles": True,
        "fileUpload": {"allowedFileUrlDomains": []},
        "pages": {"encodePageParamHeaders": True},
        "installation": {"duplicateDeviceTokenActionEnforceAuth": True},
        "protectedFieldsOwnerExempt": False,
        "protectedFieldsTriggerExempt": True,
        "protectedFieldsSaveResponseExempt": False,
        "requestComplexity": {"includeDepth": 10, "includeCount": 100, "subqueryDepth": 10,
                              "queryDepth": 10, "graphQLDepth": 20, "graphQLFields": 200,
                              "batchRequestLimit": 100},
        "logsFolder": os.path.join(layout.log, "parse"),
        "logLevel": "info",
        "verbose": False,
    }


def http_json(url, headers=None, timeout=5):
    req = urllib.request.Request(url, headers=headers or {})
    with urllib.request.urlopen(req, timeout=timeout) as reply:
        return json.loads(reply.read().decode())


def wait_parse(proc_pid, config_path, port, log_path):
    deadline = time.monotonic() + PARSE_READY_SECONDS
    url = f"http://127.0.0.1:{port}{MOUNT}/health"
    while time.monotonic() < deadline:
        if not alive_with(proc_pid, config_path):
            raise Failure(f"Parse Server ended during start; the end of {log_path}:\n{tail(log_path)}")
        try:
            if http_json(url, timeout=2).get("status") == "ok":
                return
        except (OSError, ValueError):
            pass
        time.sleep(0.2)
    raise Failure(f"Parse Server not healthy after {PARSE_READY_SECONDS} s; see {log_path}")


def tail(path, lines=20):
    text = read_text(path) or ""
    return "\n".join(text.splitlines()[-lines:])


def check_schemas(port, keys, schemas):
    """The server must hold every defined class with its fields, types and indexes."""
    headers = {"X-Parse-Application-Id": APP_ID, "X-Parse-Master-Key": keys["master"]}
    for schema in schemas:
        name = schema["className"]
        try:
            live = http_json(f"http://127.0.0.1:{port}{MOUNT}/schemas/{name}", headers, timeout=10)
        except (OSError, ValueError) as e:
            raise Failure(f"cannot read the schema of {name} back: {e}")
        for field, want in schema["fields"].items():
            have = live.get("fields", {}).get(field)
            if not have or have.get("type") != want["type"] or have.get("targetClass") != want.get("targetClass"):
                raise Failure(f"class {name}: field {field} is {have}, the schema says {want}; "
                              "the database holds an older shape of the class")
        for index in schema.get("indexes", {}):
            if index not in live.get("indexes", {}):
                raise Failure(f"class {name}: index {index} is missing")


class Parse:
    def __init__(self, layout):
        self.layout = layout

    def running(self):
        pid = read_pid(self.layout.pid_file("parse-server"))
        return pid if pid and alive_with(pid, self.layout.parse_config) else None

    def start(self, node, entry, config):
        write_private(self.layout.parse_config, json.dumps(config, indent=2) + "\n")
        os.makedirs(self.layout.log, exist_ok=True)
        log = open(self.layout.parse_log, "a")
        # The keys reach the server in its config file only: never on a command line or in a log.
        # Its logger writes files before it reads the config; point that at the same folder.
        env = dict(os.environ, PARSE_SERVER_LOGS_FOLDER=config["logsFolder"])
        proc = subprocess.Popen([node, entry, self.layout.parse_config], cwd=self.layout.root, env=env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                start_new_session=True)
        log.close()
        write_private(self.layout.pid_file("parse-server"), f"{proc.pid}\n")
        return proc.pid

    def stop(self):
        pid = read_pid(self.layout.pid_file("parse-server"))
        if pid and alive_with(pid, self.layout.parse_config):
            say(f"stopping Parse Server (pid {pid})")
            end_process(pid, self.layout.parse_config, signal.SIGTERM, "Parse Server")
        remove(self.layout.pid_file("parse-server"))


# ---- ports, settings, commands ------------------------------------------------------------------

def port_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        # As the servers bind: a port whose last connections linger in TIME_WAIT is free to them.
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


def free_port(avoid=()):
    for _ in range(50):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        if port not in avoid:
            return port
    raise Failure("no free loopback port")


def pick_port(previous, avoid=()):
    """Last start's port when it is still free (the settings file stays the same), else a new one."""
    if isinstance(previous, int) and previous not in avoid and port_free(previous):
        return previous
    return free_port(avoid)


def write_settings(layout, port, keys):
    # The game's --config file: which cloud back end to use and how to reach it (no master key).
    settings = {
        "cloud": "parse",
        "parse": {
            "url": f"http://127.0.0.1:{port}{MOUNT}",
            "app_id": APP_ID,
            "client_key": keys["client"],
            "rest_key": keys["rest"],
        },
    }
    write_private(layout.settings, json.dumps(settings, indent=2) + "\n")


def start(root, schema_paths):
    layout = Layout(root)
    os.makedirs(layout.root, exist_ok=True)
    for d in (layout.run, layout.log):
        os.makedirs(d, mode=0o700, exist_ok=True)
    with open(os.path.join(layout.run, "start.lock"), "w") as guard:
        fcntl.flock(guard, fcntl.LOCK_EX)
        return start_locked(layout, schema_paths or DEFAULT_SCHEMAS)


def start_locked(layout, schema_paths):
    schemas = load_schemas(schema_paths)
    if not rate_limits():
        say("rate limits are off (ZENTRIP_BACKEND_RATE_LIMITS=off): for load runs only")
    node = check_node()
    entry = install_modules()
    pg = Postgres(layout)
    parse = Parse(layout)
    keys = {name: secret_file(layout, name + ".key") for name in ("master", "client", "rest", "db")}
    ports = read_json(layout.ports, {})
    began = []
    try:
        pg.prepare_folder()
        pg.init_cluster()
        if pg.running() and isinstance(ports.get("postgres"), int):
            db_port = ports["postgres"]
        else:
            db_port = pick_port(ports.get("postgres"))
            sock = pg.socket_dir(db_port)
            pg.configure(db_port, sock)
            say(f"starting PostgreSQL on 127.0.0.1:{db_port}")
            pg.start(db_port, sock)
            began.append(pg)
            ports.update(postgres=db_port, socket_dir=sock)
            write_private(layout.ports, json.dumps(ports) + "\n")
        pg.wait_ready(db_port)
        pg.ensure_database(db_port, ports["socket_dir"], keys["db"])

        if parse.running() and isinstance(ports.get("parse"), int):
            # A running server keeps the config it started with; a new schema list needs a restart.
            wanted = parse_config(layout, ports["parse"], db_port, keys, schemas)
            if read_json(layout.parse_config, {}) != wanted:
                say("the configuration changed: restarting Parse Server")
                parse.stop()
            else:
                port = ports["parse"]
        if not parse.running():
            port = pick_port(ports.get("parse"), avoid=(db_port,))
            config = parse_config(layout, port, db_port, keys, schemas)
            say(f"starting Parse Server on 127.0.0.1:{port}")
            pid = parse.start(node, entry, config)
            began.append(parse)
            ports["parse"] = port
            write_private(layout.ports, json.dumps(ports) + "\n")
            wait_parse(pid, layout.parse_config, port, layout.parse_log)
        check_schemas(port, keys, schemas)
        boards = [sc["className"] for sc in schemas if sc["className"] in ONE_ROW_PER_OWNER]
        pg.ensure_one_row_per_owner(db_port, ports["socket_dir"], boards)
        write_settings(layout, port, keys)
    except BaseException:
        for server in reversed(began):
            try:
                server.stop()
            except Failure as e:
                say(str(e))
        raise
    return layout.settings


def stop(root):
    layout = Layout(root)
    if not os.path.isdir(layout.run):
        say(f"nothing was started in {layout.root}")
        return
    Parse(layout).stop()
    Postgres(layout).stop()


def main(argv):
    if len(argv) >= 2 and argv[0] == "start":
        print(start(argv[1], argv[2:]), flush=True)
        return 0
    if len(argv) == 2 and argv[0] == "stop":
        stop(argv[1])
        return 0
    print("usage: start DIR [SCHEMA.json ...] | stop DIR", file=sys.stderr)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as e:
        print("backend: " + str(e), file=sys.stderr)
        sys.exit(1)
