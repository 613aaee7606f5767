#!/usr/bin/env python3
# zentrip-pak against archives from Info-ZIP zip and Python's zipfile: `list` must agree with unzip on
# names and sizes (and with zipfile on data offsets), `cat` with `unzip -p`; `build` must be reproducible.
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import zipfile

FAILURES = []
# "-rw-r--r--  3.0 unx     3000 b-     3000 stor 80-Jan-01 00:00 Pikutori/hh1.png"
ZIPINFO_LINE = re.compile(r"^\S{10}\s+\d+\.\d+ \S+\s+(?P<usize>\d+) \S+\s+(?P<csize>\d+) (?P<method>\S+) "
                          r"\S+ \S+ (?P<name>.*)$")


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL: " + what, file=sys.stderr)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def write_tree(root):
    """Source files: text, binary, empty, nested, a name with a space, and an engine-side entry."""
    files = {
        "assets/x.txt": b"x marks the spot\n",
        "assets/conf/a.json": b'{"a": 1}\n' * 40,
        "assets/conf/sub/b.json": b"[]\n",
        "assets/bin/Data/level0": bytes(range(256)) * 8,
        "assets/empty.txt": b"",
        "assets/with space.txt": b"spaced\n",
        "Pikutori/hh1.png": bytes((i * 7) & 0xFF for i in range(3000)),
    }
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return files


def make_archives(opts, src, out):
    """Every archive kind the reader must understand, by the tools that write them in the wild."""
    names = sorted(write_tree(src))
    archives = {}

    def info_zip(label, flags, pipe=False):
        path = os.path.join(out, label + ".zip")
        if pipe:  # to a pipe, zip cannot seek back and writes data descriptors
            with open(path, "wb") as f:
                zipper = subprocess.Popen([opts.zip, "-q", "-X"] + flags + ["-", "assets", "Pikutori"],
                                          cwd=src, stdout=subprocess.PIPE)
                shutil.copyfileobj(zipper.stdout, f)
                check(zipper.wait() == 0, label + ": zip failed")
        else:
            result = run([opts.zip, "-q", "-X"] + flags + [path, "assets", "Pikutori"], cwd=src)
            check(result.returncode == 0, label + ": zip failed: " + result.stderr.decode())
        archives[label] = path

    info_zip("zip_deflated_with_dirs", ["-r"])
    info_zip("zip_stored_with_dirs", ["-r", "-0"])
    info_zip("zip_stored_no_dirs", ["-r", "-0", "-D"])
    info_zip("zip_piped_descriptors", ["-r", "-0"], pipe=True)

    stdin_path = os.path.join(out, "zip_from_stdin.zip")
    result = run([opts.zip, "-q", "-0", stdin_path, "-"], input=b"streamed from stdin\n")
    check(result.returncode == 0, "zip from stdin failed")
    archives["zip_from_stdin"] = stdin_path

    for label, method, zip64 in (("py_stored", zipfile.ZIP_STORED, False),
                                 ("py_deflated", zipfile.ZIP_DEFLATED, False),
                                 ("py_stored_zip64", zipfile.ZIP_STORED, True)):
        path = os.path.join(out, label + ".zip")
        with zipfile.ZipFile(path, "w", compression=method) as z:
            for name in names:
                with open(os.path.join(src, name), "rb") as f:
                    data = f.read()
                info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
                info.compress_type = method
                with z.open(info, "w", force_zip64=zip64) as w:
                    w.write(data)
        archives[label] = path
    return archives


def parse_list(text):
    rows = []
    for line in text.decode().splitlines():
        name, method, csize, usize, offset, indexed = line.split("\t")
        rows.append({"name": name, "method": int(method), "csize": int(csize), "usize": int(usize),
                     "offset": offset, "indexed": indexed})
    return rows


def unzip_sizes(opts, path):
    """(name, uncompressed, compressed, method) per record from `unzip -Z -l`, in directory order."""
    out = run([opts.unzip, "-Z", "-l", path]).stdout.decode()
    rows = []
    for line in out.splitlines():
        record = ZIPINFO_LINE.match(line)
        if record:
            rows.append((record["name"], int(record["usize"]), int(record["csize"]), record["method"]))
    return rows


def data_offsets(path):
    """Where each entry's data starts, from Python's own reading of the local headers."""
    offsets = {}
    with zipfile.ZipFile(path) as z, open(path, "rb") as f:
        for info in z.infolist():
            f.seek(info.header_offset + 26)
            name_length, extra_length = struct.unpack("<HH", f.read(4))
            offsets[info.filename] = info.header_offset + 30 + name_length + extra_length
    return offsets


def check_archive(opts, label, path):
    listed = run([opts.pak, "list", path])
    check(listed.returncode == 0, label + ": list failed: " + listed.stderr.decode())
    rows = parse_list(listed.stdout)
    names = run([opts.unzip, "-Z1", path]).stdout.decode().splitlines()
    check([r["name"] for r in rows] == names, label + ": names differ from unzip -Z1")
    sizes = unzip_sizes(opts, path)
    check([(r["name"], r["usize"], r["csize"]) for r in rows] == [s[:3] for s in sizes],
          label + ": sizes differ from unzip -Z -l")
    offsets = data_offsets(path)
    for row, (_, _, _, method) in zip(rows, sizes):
        name = row["name"]
        check(str(offsets[name]) == row["offset"], label + ": data offset of " + name)
        check((method == "stor") == (row["method"] == 0), label + ": method of " + name)
        stored_file = row["method"] == 0 and not name.endswith("/")
        in_assets = name.startswith("assets/") and not name.startswith("assets/bin/")
        expected_flag = "yes" if stored_file and in_assets else "no"
        check(row["indexed"] == expected_flag, label + ": index flag of " + name)
        if name.endswith("/"):
            continue
        cat = run([opts.pak, "cat", path, name])
        if row["method"] == 0:
            expected = run([opts.unzip, "-p", path, name]).stdout
            check(cat.returncode == 0 and cat.stdout == expected, label + ": cat of " + name)
        else:
            check(cat.returncode == 2 and b"compressed" in cat.stderr,
                  label + ": cat refuses compressed " + name)
    check(run([opts.pak, "cat", path, "no/such/entry"]).returncode == 1, label + ": cat of an unknown name")
    return rows


def check_build(opts, src, out):
    gen = os.path.join(out, "gen")
    os.makedirs(os.path.join(gen, "art"), exist_ok=True)
    with open(os.path.join(gen, "art", "hh2.png"), "wb") as f:
        f.write(b"generated")
    manifest = os.path.join(out, "manifest.txt")
    with open(manifest, "w") as f:
        f.write("# test manifest\n\nassets/x.txt assets/x.txt\nassets/conf/ assets/conf/\n"
                "Pikutori/hh1.png Pikutori/hh1.png\nPikutori/ @gen/art/\nZ.txt assets/empty.txt\n")
    first, second = os.path.join(out, "first.pak"), os.path.join(out, "second.pak")
    for target in (first, second):
        result = run([opts.pak, "build", manifest, src, gen, target])
        check(result.returncode == 0, "build failed: " + result.stderr.decode())
    with open(first, "rb") as a, open(second, "rb") as b:
        check(a.read() == b.read(), "two builds of one manifest differ")
    check(not os.path.exists(first + ".tmp"), "build left its temporary file")
    check(run([opts.unzip, "-tq", first]).returncode == 0, "unzip -t rejects the built package")
    names = run([opts.unzip, "-Z1", first]).stdout.decode().splitlines()
    check(names == ["assets/conf/a.json", "assets/conf/sub/b.json", "assets/x.txt", "Pikutori/hh1.png",
                    "Pikutori/hh2.png", "Z.txt"], "built package order: " + repr(names))
    check(all(r["method"] == 0 for r in check_archive(opts, "built", first)), "built package not all stored")

    refused = {
        "case": "assets/X.txt assets/x.txt\nassets/x.txt assets/x.txt\n",
        "dotdot": "assets/../x.txt assets/x.txt\n",
        "backslash": "assets\\x.txt assets/x.txt\n",
        "colon": "c:x.txt assets/x.txt\n",
        "absolute": "/x.txt assets/x.txt\n",
        "missing": "assets/y.txt assets/nothing.txt\n",
        "malformed": "just-one-field\n",
    }
    for label, text in refused.items():
        with open(manifest, "w") as f:
            f.write(text)
        target = os.path.join(out, "refused_" + label + ".pak")
        result = run([opts.pak, "build", manifest, src, gen, target])
        check(result.returncode != 0 and result.stderr, "build accepted a manifest with " + label)
        left = os.path.exists(target) or os.path.exists(target + ".tmp")
        check(not left, label + ": output left behind")


def main():
    parser = argparse.ArgumentParser()
    for flag in ("--pak", "--zip", "--unzip", "--work"):
        parser.add_argument(flag, required=True)
    opts = parser.parse_args()
    shutil.rmtree(opts.work, ignore_errors=True)
    src, out = os.path.join(opts.work, "src"), os.path.join(opts.work, "out")
    os.makedirs(out)
    for label, path in make_archives(opts, src, out).items():
        check_archive(opts, label, path)
    check_build(opts, src, out)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES), file=sys.stderr)
        return 1
    print("all archives agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
