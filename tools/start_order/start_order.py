#!/usr/bin/env python3
"""Writes the list of code sections the game runs before its first frame.

The Release link places these sections first (src/app/start_sections.txt), so the code a start
touches shares a few pages instead of being spread over the whole binary: the kernel maps file
pages around each fault, and scattered start code made almost all of .text resident.

Usage: tools/start_order/start_order.py BUILD_DIR [OUT]
  BUILD_DIR is a Release build (it holds src/app/zentrip, zentrip.pak and the static libraries).
  Needs valgrind and objdump; uses $DISPLAY, or starts its own Xvfb when none is set.
Run it again after large changes to the start path; a stale list only costs pages, never
correctness (names that no longer exist are ignored by the linker).
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SECTION_PREFIXES = ('.text.', '.text.startup.', '.text.hot.', '.text.unlikely.')


def executed_functions(build: Path, display_env: dict) -> set:
    """Symbols of the game binary that ran up to the first presented frame, by callgrind."""
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / 'callgrind.out'
        data = Path(tmp) / 'data'
        data.mkdir()
        subprocess.run(['valgrind', '--tool=callgrind', '--demangle=no', '--compress-strings=no',
                        '--compress-pos=no', f'--callgrind-out-file={out}',
                        str(build / 'src/app/zentrip'), '--package', str(build / 'zentrip.pak'),
                        '--bench', '--renderer', 'software', '--frames', '1', '--data-dir', str(data)],
                       env=display_env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        names = set()
        current_object = ''
        for line in out.read_text(errors='replace').splitlines():
            if line.startswith('ob='):
                current_object = line[3:].strip()
            elif line.startswith('fn=') and current_object.endswith('/src/app/zentrip'):
                name = re.sub(r"'\d+$", '', line[3:].strip())  # callgrind's recursion marks
                if not name.startswith('0x'):
                    names.add(name)
        return names


def symbol_sections(build: Path) -> dict:
    """Each function symbol of the game's objects and the section it was compiled into.

    Constructors and destructors are aliases inside their base variant's section, and clones carry
    suffixes, so the section name cannot be derived from the symbol alone."""
    objects = [str(p) for p in build.glob('src/**/*.a')]
    objects += [str(p) for p in build.glob('src/app/CMakeFiles/zentrip.dir/*.o')]
    table = subprocess.run(['objdump', '-t', *objects], check=True, capture_output=True,
                           text=True).stdout
    sections = {}
    for line in table.splitlines():
        parts = line.split()
        if len(parts) >= 5 and parts[-3].startswith('.text'):
            sections.setdefault(parts[-1], set()).add(parts[-3])
    return sections


def with_display(run):
    if os.environ.get('DISPLAY'):
        return run(dict(os.environ))
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_fd), '-screen', '0', '1280x720x24'],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        number = os.read(read_fd, 16).decode().strip()
        return run(dict(os.environ, DISPLAY=':' + number))
    finally:
        os.close(read_fd)
        server.terminate()
        server.wait()


def main() -> int:
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(sys.argv[1]).resolve()
    out = Path(sys.argv[2]) if len(sys.argv) == 3 else ROOT / 'src/app/start_sections.txt'
    ran = with_display(lambda env: executed_functions(build, env))
    sections = symbol_sections(build)
    wanted = sorted({s for name in ran for s in sections.get(name, ())
                     if s.startswith(SECTION_PREFIXES)})
    if not wanted:
        print('start_order: no sections found (is BUILD_DIR a Release build?)', file=sys.stderr)
        return 1
    out.write_text('\n'.join(wanted) + '\n')
    print(f'start_order: {len(ran)} functions ran, {len(wanted)} sections written to {out}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
