"""Runs the layer check on the source tree and on small planted trees."""
import pathlib
import subprocess
import sys
import tempfile

script, src = sys.argv[1], sys.argv[2]


def check(tree) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, script, str(tree)], capture_output=True, text=True)


def planted(files: dict) -> int:
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return check(root).returncode


failures = []
tree = check(src)
if tree.returncode != 0:
    failures.append("the source tree fails the check:\n" + tree.stderr)
cases = [
    ("model includes comm", {"model/A.cpp": '#include "comm/B.h"\n'}, 1),
    ("settings includes readers", {"settings/A.h": '#  include "readers/B.h"\n'}, 1),
    ("shell includes screens", {"shell/A.cpp": '#include "screens/workout/B.h"\n'}, 1),
    ("screens include shell and platform", {"screens/member/A.cpp": '#include "shell/B.h"\n#include "platform/C.h"\n'}, 0),
    ("catalogue includes settings", {"catalogue/A.cpp": '#include "settings/B.h"\n'}, 0),
    ("system and own-folder includes", {"model/A.cpp": '#include <QString>\n#include "A.h"\n'}, 0),
]
for name, files, expected in cases:
    if planted(files) != expected:
        failures.append(f"{name}: expected exit {expected}")
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
