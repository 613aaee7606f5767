#!/usr/bin/env python3
"""Checks that every include under src/ follows the layer order: a folder includes only the folders
below it, screens never include each other, and game-side code never includes a system or SDL header.

Usage: check_layers.py SRC_DIR   (prints each offending line; exit status 1 when there is one)
"""
import pathlib
import re
import sys

# What each folder may include besides itself. "platform" means the interface headers platform/*.h;
# "platform/x" a back end's own folder.
BELOW = {
    "engine": set(),
    "platform": {"engine"},
    "platform/null": {"engine", "platform"},
    "platform/posix": {"engine", "platform"},
    "platform/sqlite": {"engine", "platform"},
    "platform/curl": {"engine", "platform", "platform/posix"},
    "platform/parse": {"engine", "platform"},
    "platform/sdl": {"engine", "platform"},
    "platform/desktop": {"engine", "platform", "platform/posix"},
    "framework": {"engine", "platform"},
    "framework_desktop": {"engine", "platform", "framework", "platform/desktop"},
    "ads": {"engine", "platform", "framework"},
    "compliance": {"engine", "platform", "framework"},
    "state": {"engine", "platform"},
    "round": {"engine", "platform", "framework", "ads", "state"},
    "collection": {"engine", "platform", "framework", "ads", "state"},
    "online": {"engine", "platform", "framework", "ads", "state"},
    "menus": {"engine", "platform", "framework", "ads", "state"},
    "stage": {"engine", "platform", "framework", "ads", "state"},
    "game": {"engine", "platform", "framework", "ads", "compliance", "state", "round", "collection", "online",
             "menus", "stage"},
}
# app/ is the composition root: it may include everything, so it is not listed.

# Libraries that game-side code may use: they do no I/O of their own and hold no platform state.
PURE_LIBRARIES = ("nlohmann/", "zlib.h", "md5.h", "sha2.h", "glib.h", "uuid/uuid.h")
# Folders that may include system and SDL headers: the back ends and the composition root.
# platform/parse is not among them: it reaches the network only through platform/http.h.
SYSTEM_ALLOWED = ("platform/null", "platform/posix", "platform/sqlite", "platform/curl", "platform/sdl",
                  "platform/desktop", "app")

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>]+)>")


def layer_of_file(rel: pathlib.PurePosixPath) -> str:
    parts = rel.parts
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def layer_of_include(path: str) -> str:
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def is_standard_header(name: str) -> bool:
    # The C++ standard library's headers have no extension; its C headers are the <cxxx> forms.
    return "." not in name and "/" not in name


def check(src: pathlib.Path) -> list[str]:
    problems = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = pathlib.PurePosixPath(file.relative_to(src).as_posix())
        layer = layer_of_file(rel)
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            where = f"src/{rel}:{number}"
            quoted = QUOTED.match(line)
            if quoted:
                target = layer_of_include(quoted.group(1))
                if layer != "app" and target != layer and target not in BELOW.get(layer, set()):
                    problems.append(f"{where}: {layer}/ may not include {quoted.group(1)} ({target}/ is not below it)")
                continue
            angled = ANGLED.match(line)
            if angled and layer not in SYSTEM_ALLOWED:
                name = angled.group(1)
                if not is_standard_header(name) and not name.startswith(PURE_LIBRARIES):
                    problems.append(f"{where}: {layer}/ may not include the system header <{name}>")
    return problems


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    unknown = sorted({layer_of_file(pathlib.PurePosixPath(p.relative_to(src).as_posix()))
                      for p in src.rglob("*.[hc]*") if p.is_file()} - set(BELOW) - {"app"})
    problems = check(src)
    problems += [f"src/{u}/: a folder with no place in the layer order" for u in unknown]
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
