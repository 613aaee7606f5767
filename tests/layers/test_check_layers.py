"""The layer check itself: it passes on the tree and names each include against the order."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "check_layers.py"
SRC = pathlib.Path(__file__).resolve().parents[2] / "src"


def run(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_the_tree_follows_the_order(self):
        result = run(SRC)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_wrong_include_is_named(self):
        files = {
            "round/a.cpp": '#include "online/versus_net.h"\n#include "state/x.h"\n',  # a screen into a screen
            "state/b.h": '#include "round/round.h"\n',                               # back up the order
            "engine/c.cpp": '#include "platform/files.h"\n',                          # the engine includes nothing of ours
            "platform/sdl/d.cpp": '#include "framework/core/result.h"\n#include <SDL.h>\n',
            "collection/e.cpp": "#include <SDL.h>\n#include <unistd.h>\n#include <vector>\n#include <nlohmann/json.hpp>\n",
            "gizmo/f.cpp": "",
            # the cloud store reaches the network only through the HTTP interface, never another back end
            "platform/parse/g.cpp": '#include "platform/http.h"\n#include "platform/curl/curl_http.h"\n',
        }
        with tempfile.TemporaryDirectory() as tmp:
            for name, text in files.items():
                path = pathlib.Path(tmp) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            result = run(tmp)
        self.assertEqual(result.returncode, 1)
        found = sorted(line.split(":")[0] + ":" + line.split(":")[1] for line in result.stdout.splitlines()
                       if not line.endswith("layer order"))
        self.assertEqual(found, ["src/collection/e.cpp:1", "src/collection/e.cpp:2", "src/engine/c.cpp:1",
                                 "src/platform/parse/g.cpp:2", "src/platform/sdl/d.cpp:1", "src/round/a.cpp:1", "src/state/b.h:1"])
        self.assertIn("src/gizmo/: a folder with no place in the layer order", result.stdout)


if __name__ == "__main__":
    unittest.main()
