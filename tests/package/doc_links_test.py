#!/usr/bin/env python3
"""Every reference in the kit's docs leads to something the kit holds.

    doc_links_test.py ZIP

Read from the ZIP as shipped:
- Markdown (share/doc/kovrim/*.md): link targets, and inline code that names a path (such as
  `share/kovrim/pascal/Kovrim.pas`), taken from the kit's root or the document's folder;
- the HTML reference: every relative href and src;
- every shipped text file (docs, headers, samples, the unit): the paths written as KIT/...
  in build lines (also glued to an option, as -FuKIT/...);
- the host guide's page of the HTML reference: every code span of the guide shows there as
  code, with its text whole (Doxygen reads some markup, such as `...' quotes, its own way).
Prints one line per dead reference or broken span and "N passed, M failed"; exits 1 when any
fails.
"""
import fnmatch
import html
import posixpath
import re
import sys
import zipfile

PATH_CODE = re.compile(r"^(?:KIT/)?[\w.][\w.\-]*(?:/[\w.\-*]*)+$")  # an option is no path
TEXT_SUFFIXES = (".md", ".h", ".c", ".cpp", ".pas", ".dpr", ".txt", ".cmake")
CODE_SPAN = re.compile(r"(`+)([^`\n]+?)\1")
KIT_PATH = re.compile(r"(?:\b|(?<=-Fu)|(?<=-U)|(?<=-I))KIT[/\\]([\w.\-/\\]*[\w])")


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
        for _, code in CODE_SPAN.findall(prose):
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
        for path in KIT_PATH.findall(read(name)):
            check(name, "KIT/" + path, [path.replace("\\", "/")])

    guide = "share/doc/kovrim/HOST-GUIDE.md"
    page = "share/doc/kovrim/html/index.html"
    if guide in files and page in files:
        rendered = {html.unescape(re.sub(r"<[^>]+>", "", c))
                    for c in re.findall(r"<code>(.*?)</code>", read(page), flags=re.S)}
        prose = re.sub(r"^```.*?^```", "", read(guide), flags=re.S | re.M)
        for _, code in CODE_SPAN.findall(prose):
            if code.strip() in rendered:
                passed += 1
            else:
                failed += 1
                print(f"FAILED: {page} does not show `{code}` of {guide} as code")

    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
