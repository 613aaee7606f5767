#!/usr/bin/env python3
"""A small compliance server of our own on loopback, for development and tests.

    compliance.py start DIR SCENARIO   start (or re-point a running) server; last line: settings file
    compliance.py stop DIR             end what a start into DIR began
    compliance.py serve DIR SCENARIO   the server itself (start runs this in the background)

HTTPS POST to /api/fcm/ with one form field "params": Base64 of the compact JSON request. Replies are
Base64 of a JSON object. A plain-HTTP control port on loopback picks the scenario, queues faults and
hands out a request log that holds no names, ID numbers or tokens. Everything lives under DIR: the
per-run certificate authority, a second authority for the negative TLS test, logs, pids and ports.
Standard library and the openssl command only.
"""

import base64
import binascii
import fcntl
import http.server
import json
import os
import secrets
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
from service_files import live_args, read_json, write_private  # noqa: E402  (deploy/, beside this folder)
SCENARIO_FILE = os.path.join(HERE, "scenarios.json")
PATH = "/api/fcm/"
READY_SECONDS = 20
STOP_SECONDS = 10
MAX_REQUEST_BYTES = 16 * 1024
# Key order of each request, as the client must write it.
REQUEST_KEYS = {
    "login": ("state", "token", "bundleId"),
    "register": ("state", "cardNo", "realName", "bundleId"),
}


class Failure(Exception):
    """A start or stop that cannot go on; the message says what to do."""


def say(text):
    print("compliance: " + text, file=sys.stderr, flush=True)


class Layout:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.tls = os.path.join(self.root, "tls")
        self.run = os.path.join(self.root, "run")
        self.log = os.path.join(self.root, "log")
        self.ports = os.path.join(self.run, "ports.json")
        self.pid = os.path.join(self.run, "server.pid")
        self.server_log = os.path.join(self.log, "server.log")
        self.settings = os.path.join(self.root, "settings.json")

    def cert(self, name):
        return os.path.join(self.tls, name)


def load_scenarios():
    with open(SCENARIO_FILE, encoding="utf-8") as f:
        return json.load(f)


# ---- the envelope --------------------------------------------------------------------------------

def envelope(pairs):
    """The request text the client must send: '{"k": "v","k2": "v2"}', standard JSON escaping, UTF-8."""
    return json.dumps(dict(pairs), ensure_ascii=False, separators=(",", ": "))


class BadRequest(Exception):
    pass


def decode_request(body):
    """Strict reading: one form field, strict Base64, UTF-8, a flat object of strings in the fixed key
    order, and the same bytes when written again by the envelope rules. Returns (op, fields)."""
    if b"&" in body or not body.startswith(b"params="):
        raise BadRequest("form")
    try:
        quoted = body[len(b"params="):].decode("ascii")
        value = urllib.parse.unquote_to_bytes(quoted)
        raw = base64.b64decode(value, validate=True)
    except (UnicodeDecodeError, binascii.Error, ValueError):
        raise BadRequest("base64")
    # "+", "/" and "=" must arrive percent-encoded (upper-case hex), or a form reader would change them.
    if base64.b64encode(raw) != value or urllib.parse.quote(value, safe="") != quoted:
        raise BadRequest("base64")
    try:
        text = raw.decode("utf-8")
        pairs = json.loads(text, object_pairs_hook=lambda p: p)
    except (UnicodeDecodeError, ValueError):
        raise BadRequest("json")
    if not isinstance(pairs, list) or not all(isinstance(v, str) for _, v in pairs):
        raise BadRequest("shape")
    keys = tuple(k for k, _ in pairs)
    op = dict(pairs).get("state")
    if REQUEST_KEYS.get(op) != keys:
        raise BadRequest("keys")
    if envelope(pairs).encode("utf-8") != raw:
        raise BadRequest("bytes")
    return op, dict(pairs)


def encode_reply(obj):
    return base64.b64encode(json.dumps(obj, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))


# ---- server state --------------------------------------------------------------------------------

class State:
    """What the control port changes; the HTTPS handlers read it under one lock."""

    def __init__(self, scenario):
        self.lock = threading.Lock()
        self.data = load_scenarios()
        self.issued = {}  # tokens handed out by register_any scenarios: token -> login record
        self.kinds = {k: v for k, v in self.data["faults"].items() if not k.startswith("_")}
        self.faults = []  # (kind, remaining)
        self.log = []
        self.select(scenario)

    def select(self, name, srv_time=None):
        if name not in self.data["scenarios"]:
            raise KeyError(name)
        scenario = dict(self.data["scenarios"][name])
        if srv_time is not None:
            scenario["srvTime"] = int(srv_time)
        queued = [(kind, int(count)) for kind, count in scenario.get("faults", [])]
        if any(kind not in self.kinds for kind, _ in queued):
            raise KeyError(name)
        self.name, self.scenario = name, scenario
        # A scenario's own faults hit the first requests after it is picked, as the headless responder's do.
        self.faults = queued

    def next_fault(self):
        while self.faults:
            kind, left = self.faults[0]
            if left <= 0:
                self.faults.pop(0)
                continue
            self.faults[0] = (kind, left - 1)
            return kind
        return None

    def with_extras(self, reply):
        reply = dict(reply)
        reply.setdefault("saveTimeStamp", self.scenario.get("srvTime", int(time.time())))
        if "Message" in self.scenario:
            reply["Message"] = self.scenario["Message"]
        return reply

    def login(self, fields):
        record = self.data["logins"].get(fields["token"]) or self.issued.get(fields["token"])
        if record is None:
            return self.with_extras(self.data["unknown_token"]), "unknown"
        reply = {"isok": True, "remainTime": 0}
        reply.update(record)
        if "restrictType" in self.scenario:
            reply["restrictType"] = self.scenario["restrictType"]
        return self.with_extras(reply), "ok"

    def register(self, fields):
        card, name = fields["cardNo"], fields["realName"]
        if not card or not name:
            return self.with_extras({"isok": False, "msg": "请填写完整的实名信息。"}), "incomplete"
        any_reply = self.scenario.get("register_any")
        if any_reply is not None:
            reply = dict(any_reply)
            reply["token"] = secrets.token_hex(16)
            self.issued[reply["token"]] = {k: reply[k] for k in ("accountType", "age")}
            self.issued[reply["token"]]["restrictType"] = 0
            return self.with_extras(reply), "any"
        identity = self.data["identities"].get(card)
        if identity is None or identity["realName"] != name:
            return self.with_extras(self.data["unknown_identity"]), "unknown"
        return self.with_extras(identity["reply"]), "identity"


# ---- faults --------------------------------------------------------------------------------------

def fault_body(fault):
    """The body a fault of the scenario file's table answers with."""
    if "text" in fault:
        return fault["text"].encode("utf-8")
    if "base64_of" in fault:
        return base64.b64encode(fault["base64_of"].encode("utf-8"))
    if "reply" in fault:
        reply = dict(fault["reply"])
        if "pad" in fault:
            reply["pad"] = "x" * fault["pad"]
        return encode_reply(reply)
    return b""


def fault_reply(fault, handler):
    """Writes the reply of a fault; returns the status sent (0 when the connection was cut)."""
    if "cut" in fault:
        handler.send_response(200)
        handler.send_header("Content-Length", "400")
        handler.end_headers()
        handler.wfile.write(fault["cut"].encode("ascii"))
        handler.wfile.flush()
        handler.close_connection = True
        handler.connection.shutdown(socket.SHUT_RDWR)
        return 0
    status = fault["status"]
    if "location" in fault:
        handler.send_response(status)
        handler.send_header("Location", fault["location"])
        handler.send_header("Content-Length", "0")
        handler.end_headers()
        return status
    body = fault_body(fault)
    if not body and status == 204:
        handler.send_response(204)
        handler.end_headers()
        return 204
    handler.send_plain(status, body)
    return status


# ---- HTTP handlers -------------------------------------------------------------------------------

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "zentrip-compliance"
    sys_version = ""

    def log_message(self, fmt, *args):
        pass  # one line per request is written by note(); the default line carries the client's address

    def send_plain(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        try:
            n = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            n = -1
        if n < 0 or n > MAX_REQUEST_BYTES:
            return None
        return self.rfile.read(n)


class ApiHandler(Handler):
    def note(self, entry):
        state = self.server.state
        with state.lock:
            entry["n"] = len(state.log) + 1
            state.log.append(entry)
        # Only what the log above holds: no names, ID numbers or tokens.
        with open(self.server.log_path, "a") as f:
            f.write(json.dumps(entry, sort_keys=True) + "\n")

    def do_GET(self):
        self.send_plain(405, b"POST only")
        self.note({"op": None, "status": 405, "fault": None, "result": "method"})

    def do_POST(self):
        state = self.server.state
        if self.path != PATH:
            self.send_plain(404, b"no such path")
            self.note({"op": None, "status": 404, "fault": None, "result": "path"})
            return
        body = self.read_body()
        if body is None:
            self.send_plain(413, b"request too large")
            self.note({"op": None, "status": 413, "fault": None, "result": "size"})
            return
        try:
            op, fields = decode_request(body)
        except BadRequest as e:
            self.send_plain(400, b"bad envelope")
            self.note({"op": None, "status": 400, "fault": None, "result": "envelope:" + str(e)})
            return
        with state.lock:
            fault = state.next_fault()
            what = state.kinds.get(fault, {})
            if fault is None:
                reply, result = state.login(fields) if op == "login" else state.register(fields)
        if "delay" in what:
            time.sleep(what["delay"])
            fault, result = None, "delayed"
            with state.lock:
                reply, _ = state.login(fields) if op == "login" else state.register(fields)
        if fault is not None:
            status = fault_reply(what, self)
            self.note({"op": op, "status": status, "fault": fault, "result": "fault"})
            return
        self.send_plain(200, encode_reply(reply))
        self.note({"op": op, "status": 200, "fault": None, "result": result})


class ControlHandler(Handler):
    def reply_json(self, status, obj):
        self.send_plain(status, (json.dumps(obj, ensure_ascii=False) + "\n").encode("utf-8"))

    def do_GET(self):
        state = self.server.state
        with state.lock:
            if self.path == "/log":
                return self.reply_json(200, state.log)
            if self.path == "/scenario":
                return self.reply_json(200, {"name": state.name, "srvTime": state.scenario.get("srvTime")})
        self.reply_json(404, {"error": "no such path"})

    def do_POST(self):
        state = self.server.state
        body = self.read_body()
        try:
            args = json.loads(body or b"{}")
        except ValueError:
            return self.reply_json(400, {"error": "not JSON"})
        if not isinstance(args, dict):
            return self.reply_json(400, {"error": "not an object"})
        with state.lock:
            if self.path == "/scenario":
                try:
                    state.select(args.get("name", state.name), args.get("srvTime"))
                except (KeyError, TypeError, ValueError):
                    return self.reply_json(400, {"error": "unknown scenario or bad srvTime"})
                return self.reply_json(200, {"name": state.name})
            if self.path == "/fault":
                kind, count = args.get("kind"), args.get("count", 1)
                if kind not in state.kinds or not isinstance(count, int) or count < 1:
                    return self.reply_json(400, {"error": "kinds: " + ", ".join(state.kinds)})
                state.faults.append((kind, count))
                return self.reply_json(200, {"queued": kind, "count": count})
            if self.path == "/log/clear":
                state.log.clear()
                return self.reply_json(200, {})
        self.reply_json(404, {"error": "no such path"})


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def tls_server(layout, state, leaf):
    server = Server(("127.0.0.1", 0), ApiHandler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(layout.cert(leaf + ".pem"), layout.cert(leaf + ".key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.state, server.log_path = state, layout.server_log
    return server


def serve(root, scenario):
    layout = Layout(root)
    state = State(scenario)
    api = tls_server(layout, state, "leaf")
    foreign = tls_server(layout, state, "foreign-leaf")
    control = Server(("127.0.0.1", 0), ControlHandler)
    control.state, control.log_path = state, layout.server_log
    servers = (api, foreign, control)
    for s in servers:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    ports = {"https": api.server_address[1], "foreign": foreign.server_address[1],
             "control": control.server_address[1], "pid": os.getpid()}
    write_private(layout.ports, json.dumps(ports) + "\n")
    stopped = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stopped.set())
    signal.signal(signal.SIGINT, lambda *_: stopped.set())
    stopped.wait()
    for s in servers:
        s.shutdown()


# ---- certificates --------------------------------------------------------------------------------

def openssl(*args):
    done = subprocess.run(["openssl", *args], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure("openssl " + args[0] + " failed: " + done.stderr.strip()[-400:])


def make_authority(layout, ca, leaf):
    """A CA and a leaf for 127.0.0.1 and localhost, valid for two days; new for every run."""
    c = layout.cert
    ec = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes")
    openssl("req", "-x509", *ec, "-keyout", c(ca + ".key"), "-out", c(ca + ".pem"), "-days", "2",
            "-subj", f"/CN=Zentrip {ca} test authority", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", *ec, "-keyout", c(leaf + ".key"), "-out", c(leaf + ".csr"), "-subj", "/CN=localhost")
    ext = c(leaf + ".ext")
    write_private(ext, "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                       "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", c(leaf + ".csr"), "-CA", c(ca + ".pem"), "-CAkey", c(ca + ".key"),
            "-CAcreateserial", "-out", c(leaf + ".pem"), "-days", "2", "-extfile", ext)
    for name in (ca + ".key", leaf + ".key"):
        os.chmod(c(name), 0o600)


# ---- start and stop ------------------------------------------------------------------------------

def alive(pid, root):
    """pid runs and is our server for this folder (a reused pid is never taken for ours)."""
    args = live_args(pid)
    return args is not None and "serve" in args and root in args


def read_pid(layout):
    try:
        with open(layout.pid) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def control(ports, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(f"http://127.0.0.1:{ports['control']}{path}", data=data,
                                 method="GET" if data is None else "POST")
    with urllib.request.urlopen(req, timeout=5) as r:
        return json.loads(r.read())


def write_settings(layout, ports):
    settings = {"compliance": {"url": f"https://127.0.0.1:{ports['https']}/",
                               "ca_file": layout.cert("ca.pem")}}
    write_private(layout.settings, json.dumps(settings, indent=2) + "\n")


def start(root, scenario):
    layout = Layout(root)
    if scenario not in load_scenarios()["scenarios"]:
        raise Failure(f"no scenario {scenario!r} in {SCENARIO_FILE}")
    for d in (layout.root, layout.run, layout.log, layout.tls):
        os.makedirs(d, mode=0o700, exist_ok=True)
    with open(os.path.join(layout.run, "start.lock"), "w") as guard:
        fcntl.flock(guard, fcntl.LOCK_EX)
        pid = read_pid(layout)
        if pid and alive(pid, layout.root):
            ports = read_json(layout.ports, {})
            control(ports, "/scenario", {"name": scenario})
            say(f"server (pid {pid}) already running; scenario {scenario}")
        else:
            make_authority(layout, "ca", "leaf")
            make_authority(layout, "foreign-ca", "foreign-leaf")
            if os.path.exists(layout.ports):
                os.remove(layout.ports)
            with open(layout.server_log, "a") as log:
                proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", layout.root, scenario],
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                        start_new_session=True, cwd=layout.root)
            write_private(layout.pid, f"{proc.pid}\n")
            deadline = time.monotonic() + READY_SECONDS
            while read_json(layout.ports, {}).get("pid") != proc.pid:
                if proc.poll() is not None or time.monotonic() > deadline:
                    proc.kill()
                    raise Failure(f"the server did not come up; see {layout.server_log}")
                time.sleep(0.05)
            ports = read_json(layout.ports, {})
            say(f"serving on https://127.0.0.1:{ports['https']}/ (control {ports['control']}), scenario {scenario}")
        write_settings(layout, ports)
    return layout.settings


def stop(root):
    layout = Layout(root)
    pid = read_pid(layout)
    if not pid or not alive(pid, layout.root):
        say(f"nothing running from {layout.root}")
        return
    for sig, seconds in ((signal.SIGTERM, STOP_SECONDS), (signal.SIGKILL, 5)):
        os.kill(pid, sig)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and alive(pid, layout.root):
            time.sleep(0.05)
        if not alive(pid, layout.root):
            break
    os.remove(layout.pid)
    say(f"stopped the server (pid {pid})")


def main(argv):
    if len(argv) == 3 and argv[0] == "start":
        print(start(argv[1], argv[2]), flush=True)
        return 0
    if len(argv) == 2 and argv[0] == "stop":
        stop(argv[1])
        return 0
    if len(argv) == 3 and argv[0] == "serve":
        serve(argv[1], argv[2])
        return 0
    print("usage: start DIR SCENARIO | stop DIR", file=sys.stderr)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as e:
        say(str(e))
        sys.exit(1)
