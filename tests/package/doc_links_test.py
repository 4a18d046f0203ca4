#!/usr/bin/env python3
"""Every reference in the kit's docs leads to something the kit holds.

    doc_links_test.py ZIP

Read from the ZIP as shipped:
- Markdown (share/doc/kovrim/*.md): link targets, and inline code that names a path (such as
  `share/kovrim/pascal/Kovrim.pas`), taken from the kit's root or the document's folder;
- the HTML reference: every relative href and src;
- every shipped text file (docs, headers, samples, the unit): the paths written as KIT/...
  in build lines.
Prints one line per dead reference and "N passed, M failed"; exits 1 when any is dead.
"""
import fnmatch
import posixpath
import re
import sys
import zipfile

PATH_CODE = re.compile(r"^(?:KIT/)?[\w.\-]+(?:/[\w.\-*]*)+$")
TEXT_SUFFIXES = (".md", ".h", ".c", ".cpp", ".pas", ".dpr", ".txt", ".cmake")


def main():
    archive = zipfile.ZipFile(sys.argv[1])
    top = archive.namelist()[0].split("/")[0]
    files = {n[len(top) + 1:] for n in archive.namelist() if not n.endswith("/")}
    folders = {posixpath.dirname(f) for f in files}
    folders |= {"/".join(f.split("/")[:i]) for f in folders for i in range(1, f.count("/") + 1)}
    passed = failed = 0

    def exists(path):
        path = posixpath.normpath(path)
        if "*" in path:
            return any(fnmatch.fnmatch(f, path) for f in files)
        return path in files or path in folders

    def check(doc, reference, candidates):
        nonlocal passed, failed
        if any(exists(c) for c in candidates):
            passed += 1
        else:
            failed += 1
            print(f"FAILED: {doc} refers to {reference}, which the kit does not hold")

    def read(name):
        return archive.read(f"{top}/{name}").decode("utf-8")

    for doc in sorted(f for f in files if f.startswith("share/doc/kovrim/") and f.endswith(".md")):
        here = posixpath.dirname(doc)
        text = read(doc)
        prose = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)  # fenced code blocks
        for target in re.findall(r"\]\(([^)\s]+)\)", prose):
            if re.match(r"^(https?:|mailto:|#)", target):
                continue
            target = target.split("#")[0]
            check(doc, target, [posixpath.join(here, target)])
        for code in re.findall(r"`([^`\n]+)`", prose):
            if PATH_CODE.match(code):
                path = code[4:] if code.startswith("KIT/") else code
                check(doc, code, [path.rstrip("/"), posixpath.join(here, path).rstrip("/")])

    for page in sorted(f for f in files if f.endswith(".html")):
        here = posixpath.dirname(page)
        for target in re.findall(r'(?:href|src)="([^"]+)"', read(page)):
            if re.match(r"^(https?:|mailto:|javascript:|#)", target):
                continue
            target = target.split("#")[0].split("?")[0]
            if target:
                check(page, target, [posixpath.join(here, target)])

    for name in sorted(f for f in files if f.endswith(TEXT_SUFFIXES)):
        for path in re.findall(r"\bKIT[/\\]([\w.\-/\\]*[\w])", read(name)):
            check(name, "KIT/" + path, [path.replace("\\", "/")])

    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
