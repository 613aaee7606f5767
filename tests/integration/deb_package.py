#!/usr/bin/env python3
# The Debian package as a user gets it: built by cpack, unpacked with dpkg-deb, its control fields, docs,
# icons, desktop and software-centre entries checked, and the unpacked game played headless from there.
import argparse
import glob
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

FAILURES = []
APP_ID = "invalid.zentrip.Zentrip"
BINARY = "usr/games/zentrip"
PAK = "usr/share/zentrip/zentrip.pak"
ICON_SIZES = [16, 48, 64, 128, 256]
DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL: " + what, file=sys.stderr)
    return condition


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def build_package(opts):
    out = os.path.join(opts.work, "pkg")
    made = run([opts.cpack, "-G", "DEB", "--config", opts.config, "-B", out])
    if made.returncode != 0:
        sys.exit("cpack failed:\n" + made.stdout + made.stderr)
    shutil.rmtree(os.path.join(out, "_CPack_Packages"), ignore_errors=True)  # cpack's staging copy
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        sys.exit("cpack made %d .deb files in %s" % (len(debs), out))
    return debs[0]


def control_fields(deb):
    names = ["Package", "Version", "Section", "Priority", "Maintainer", "Depends", "Recommends", "Description"]
    fields = {}
    for name in names:
        got = run(["dpkg-deb", "-f", deb, name])
        fields[name] = got.stdout.rstrip("\n") if got.returncode == 0 else ""
    return fields


def relation_names(field):
    """Package names in a Depends-style field; each alternative of "a | b" counts."""
    names = set()
    for item in field.split(","):
        for alt in item.split("|"):
            word = alt.strip().split(" ")[0].split(":")[0]
            if word:
                names.add(word)
    return names


def font_packages(source):
    """The Debian package that provides each Noto family the SDL text code asks fontconfig for."""
    families = set()
    for path in glob.glob(os.path.join(source, "src/platform/sdl/*.cpp")):
        with open(path, encoding="utf-8") as f:
            families.update(re.findall(r'"(Noto [^"]+)"', f.read()))
    check(families, "no \"Noto ...\" font family found in src/platform/sdl/*.cpp")
    found = {}
    for family in sorted(families):
        match = run(["fc-match", "-f", "%{family}\n%{file}", family])
        lines = match.stdout.split("\n")
        if not check(match.returncode == 0 and len(lines) == 2, "fc-match failed for " + family):
            continue
        if not check(family in [f.strip() for f in lines[0].split(",")],
                     "font '%s' is not installed here (fontconfig offers %s)" % (family, lines[0])):
            continue
        owner = run(["dpkg-query", "-S", os.path.realpath(lines[1])])
        if check(owner.returncode == 0, "no Debian package owns " + lines[1]):
            found[family] = owner.stdout.split(":")[0].strip()
    return found


def loaded_library_packages(source):
    """The Debian package of each library the game opens through the dynamic loader ("libx.so.N" in
    src/), which the package's library scan cannot see."""
    sonames = set()
    for path in glob.glob(os.path.join(source, "src/**/*.[ch]*"), recursive=True):
        with open(path, encoding="utf-8") as f:
            sonames.update(re.findall(r'"(lib[A-Za-z0-9_+-]+\.so\.\d+)"', f.read()))
    check(sonames, "no library opened at run time found in src/")
    cache = run([shutil.which("ldconfig") or "/sbin/ldconfig", "-p"]).stdout.split("\n")
    found = {}
    for soname in sorted(sonames):
        paths = [line.split(" => ")[-1] for line in cache
                 if line.strip().startswith(soname + " ") and "x86-64" in line]
        if not check(paths, "%s is not installed here (ldconfig -p)" % soname):
            continue
        owner = run(["dpkg-query", "-S", os.path.realpath(paths[0])])
        if check(owner.returncode == 0, "no Debian package owns " + paths[0]):
            found[soname] = owner.stdout.split(":")[0].strip()
    return found


def check_control(fields, source):
    check(fields["Package"] == "zentrip", "Package is %r" % fields["Package"])
    check(fields["Section"] == "games", "Section is %r, not games" % fields["Section"])
    check(fields["Priority"] == "optional", "Priority is %r" % fields["Priority"])
    check(re.fullmatch(r"[^<>@]+ <[^<>@\s]+@[^<>@\s]+\.[^<>@\s]+>", fields["Maintainer"]),
          "Maintainer %r is not 'Name <address>'" % fields["Maintainer"])
    check(re.fullmatch(r"\d+\.\d+\.\d+-\d+", fields["Version"]), "Version %r is not upstream-revision" % fields["Version"])
    lines = fields["Description"].split("\n")
    check(len(lines) > 1, "Description has no extended part")
    check(all(len(line) < 80 for line in lines), "a Description line is 80 columns or longer")
    related = relation_names(fields["Depends"]) | relation_names(fields["Recommends"])
    for family, package in font_packages(source).items():
        check(package in related, "font '%s' comes from %s, which is neither in Depends nor Recommends" %
              (family, package))
    depends = relation_names(fields["Depends"])
    for soname, package in loaded_library_packages(source).items():
        check(package in depends, "the game opens %s at run time, but its package %s is not in Depends" %
              (soname, package))


def check_md5sums(root, ctrl):
    listed = {}
    with open(os.path.join(ctrl, "md5sums"), encoding="utf-8") as f:
        for line in f:
            digest, name = line.rstrip("\n").split("  ", 1)
            listed[name] = digest
    shipped = set()
    for dirpath, _, files in os.walk(root):
        for name in files:
            rel = os.path.relpath(os.path.join(dirpath, name), root)
            shipped.add(rel)
            with open(os.path.join(root, rel), "rb") as f:
                check(listed.get(rel) == hashlib.md5(f.read()).hexdigest(), "md5sums is wrong or silent on " + rel)
    check(set(listed) <= shipped, "md5sums lists files the package does not hold")


def check_binary(root):
    path = os.path.join(root, BINARY)
    if not check(os.access(path, os.X_OK), BINARY + " is missing or not executable"):
        return
    sections = run(["readelf", "-S", "-W", path]).stdout
    for name in (".symtab", ".debug_info", ".comment"):
        check(" " + name + " " not in sections, BINARY + " still has " + name + " (not stripped for packaging)")


def read_rgba_png(path):
    """(width, height, rows of RGBA bytes) of a non-interlaced 8-bit RGBA PNG, as zentrip-paint writes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat, header = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if header is None or header[2:5] != (8, 6, 0) or header[6] != 0:
        return None
    width, height = header[0], header[1]
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytes(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b, c = prev[x], prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = rows[-1]
    return width, height, rows


def check_icons(root, icon_name):
    base = os.path.join(root, "usr/share/icons/hicolor")
    art = read_rgba_png(os.path.join(base, "16x16/apps", icon_name + ".png"))
    if not check(art and art[0] == art[1] == 16, "the 16 px icon is missing or not a 16x16 RGBA PNG"):
        return
    for size in ICON_SIZES:
        icon = read_rgba_png(os.path.join(base, "%dx%d/apps" % (size, size), icon_name + ".png"))
        if not check(icon and icon[:2] == (size, size), "no %d px %s icon of that size" % (size, icon_name)):
            continue
        factor = size // 16
        blown_up = [b"".join(row[x * 4:x * 4 + 4] * factor for x in range(16)) for row in art[2] for _ in range(factor)]
        check(icon[2] == blown_up, "the %d px icon is not the 16 px art scaled by nearest neighbour" % size)


def read_desktop_entry(path):
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                entry[key] = value
    return entry


def check_entries(root, opts, version):
    desktop = os.path.join(root, "usr/share/applications", APP_ID + ".desktop")
    metainfo = os.path.join(root, "usr/share/metainfo", APP_ID + ".metainfo.xml")
    if not check(os.path.isfile(desktop), "no desktop entry " + desktop):
        return
    entry = read_desktop_entry(desktop)
    check(entry.get("Type") == "Application", "desktop entry is not an Application")
    exec_name = entry.get("Exec", "").split(" ")[0]
    check(os.path.basename(exec_name) == os.path.basename(BINARY), "desktop entry runs %r" % exec_name)
    check_icons(root, entry.get("Icon", ""))
    if opts.desktop_validate:
        got = run([opts.desktop_validate, desktop])
        check(got.returncode == 0 and not got.stdout.strip(), "desktop-file-validate: " + got.stdout + got.stderr)
    if not check(os.path.isfile(metainfo), "no metainfo " + metainfo):
        return
    component = ET.parse(metainfo).getroot()
    check(component.findtext("id") == APP_ID, "metainfo id is %r" % component.findtext("id"))
    check(component.findtext("launchable") == os.path.basename(desktop), "metainfo launches another desktop id")
    release = component.find("releases/release")
    upstream = version.rsplit("-", 1)[0]
    check(release is not None and release.get("version") == upstream,
          "metainfo's newest release is not %s" % upstream)
    if opts.appstream:
        got = run([opts.appstream, "validate", "--no-net", "--no-color", metainfo])
        check(got.returncode == 0, "appstreamcli validate: " + got.stdout + got.stderr)


def check_docs(root, version):
    doc = os.path.join(root, "usr/share/doc/zentrip")
    with open(os.path.join(doc, "changelog.Debian.gz"), "rb") as f:
        packed = f.read()
    # gzip -9n: no stored name (FLG bit 3), no time stamp, the best-compression flag in XFL.
    check(packed[:2] == b"\x1f\x8b" and not packed[3] & 0x08 and packed[4:8] == bytes(4) and packed[8] == 2,
          "changelog.Debian.gz is not gzip -9n")
    top = gzip.decompress(packed).decode("utf-8").split("\n")[0]
    entry = re.match(r"zentrip \(([^)]+)\) \S+; urgency=\w+$", top)
    check(entry and entry.group(1) == version, "changelog's top entry %r is not version %s" % (top, version))

    paragraphs = [p for p in open(os.path.join(doc, "copyright"), encoding="utf-8").read().split("\n\n") if p.strip()]
    fields = [dict(re.findall(r"^(\S[^:\n]*): ?(.*)$", p, re.M)) for p in paragraphs]
    check(fields and fields[0].get("Format") == DEP5_FORMAT, "copyright does not open with the DEP-5 Format line")
    files = [f for f in fields if "Files" in f]
    check(files, "copyright has no Files paragraph")
    texts = {f["License"] for f, p in zip(fields, paragraphs) if set(f) == {"License"} and "\n " in p}
    for f in files:
        check(f.get("Copyright"), "a Files paragraph of copyright has no Copyright")
        check(f.get("License") in texts, "copyright gives no text for the licence %r" % f.get("License"))

    with gzip.open(os.path.join(root, "usr/share/man/man6/zentrip.6.gz"), "rt", encoding="utf-8") as f:
        check(".TH ZENTRIP 6" in f.read(), "the manual page has no .TH ZENTRIP 6 header")


def play(root, what):
    """Runs the unpacked game headless from inside the unpacked tree; (exit code, stderr, trace lines)."""
    env = {k: v for k, v in os.environ.items() if k != "ZENTRIP_PAK"}
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    trace = os.path.join(root, what + ".jsonl")
    got = run([os.path.join(root, BINARY), "--headless", "--autoplay", "--seconds", "3", "--trace", trace],
              cwd=root, env=env, timeout=300)
    lines = open(trace, encoding="utf-8").read().splitlines() if os.path.exists(trace) else []
    return got.returncode, got.stderr, lines


def check_play(root):
    code, err, lines = play(root, "t")
    check(code == 0, "the unpacked game exited with %d: %s" % (code, err))
    last = json.loads(lines[-1]) if lines else {}
    check(last.get("ev") == "end" and last.get("frames", 0) > 0, "the trace does not end with an end line")
    # Without the unpacked package the same run must fail looking inside the unpacked tree: so the
    # run above read that package, not the build tree's.
    hidden = os.path.join(root, "hidden.pak")
    os.rename(os.path.join(root, PAK), hidden)
    code, err, _ = play(root, "without_pak")
    os.rename(hidden, os.path.join(root, PAK))
    check(code != 0 and os.path.realpath(root) in err,
          "without its package the unpacked game ran on (exit %d) or looked elsewhere: %s" % (code, err))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True, help="the build tree's CPackConfig.cmake")
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--desktop-validate")
    parser.add_argument("--appstream")
    opts = parser.parse_args()
    shutil.rmtree(opts.work, ignore_errors=True)
    os.makedirs(opts.work)

    deb = build_package(opts)
    root, ctrl = os.path.join(opts.work, "root"), os.path.join(opts.work, "control")
    for args in (["dpkg-deb", "-x", deb, root], ["dpkg-deb", "-e", deb, ctrl]):
        got = run(args)
        if got.returncode != 0:
            sys.exit(" ".join(args) + " failed: " + got.stderr)
    fields = control_fields(deb)
    check_control(fields, opts.source)
    check_md5sums(root, ctrl)
    check_binary(root)
    check(os.path.isfile(os.path.join(root, PAK)), "no " + PAK)
    check_entries(root, opts, fields["Version"])
    check_docs(root, fields["Version"])
    check_play(root)

    if FAILURES:
        print("%d check(s) failed" % len(FAILURES), file=sys.stderr)
        return 1
    shutil.rmtree(root)  # kept only when a check failed, to look into
    print("ok: " + os.path.basename(deb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
