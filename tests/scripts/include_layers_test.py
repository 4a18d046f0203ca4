#!/usr/bin/env python3
"""The host side's layers include only downwards: text/ stands on nothing of ours, the circuit
engine on text/ and the plug-in's public headers, never on a front end (kovhost/, workbench/).

Usage: include_layers_test.py BIN_DIR   (BIN_DIR unused: the check reads the sources)
"""
import glob
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# Folder: the folders of ours it may include from, besides itself.
ALLOWED = {
    "text": set(),
    "circuit": {"text", "refhost"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main():
    faults = []
    for folder, allowed in ALLOWED.items():
        for path in sorted(glob.glob(os.path.join(ROOT, folder, "*.[ch]*"))):
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) != folder and m.group(1) not in allowed:
                        faults.append(f"{folder}/{os.path.basename(path)}:{number}: includes {m.group(1)}/")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes against the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
