#!/usr/bin/env python3
"""Checks that every relative link in the project's Markdown files leads to a
file or folder of the project.

    check_links.py ROOT            every Markdown file git lists under ROOT
                                   (tracked, or new and not ignored), but
                                   those of the guard folder (GUARD)
    check_links.py ROOT FILE...    those files alone (relative to ROOT)

A link is an inline link or image ([text](target), ![alt](target)), a
reference definition ([name]: target) or an HTML href or src, outside code
(fenced blocks and `spans`). A target with a scheme (https:, mailto:) or a
fragment alone (#part) is passed over. Any other names, before its '#' or
'?', a path from the Markdown file's folder (from ROOT when it begins with
'/'), which must be a file or folder that git lists in ROOT (outside a git
checkout: any under ROOT). Prints "FAILED FILE:LINE: TARGET" for each that is
not, then a count, and exits 1 when any link leads nowhere or no Markdown file
was found.
"""
import os
import posixpath
import re
import subprocess
import sys
import urllib.parse

# Markdown files that are wrong on purpose: the fixtures of the check's guard.
GUARD = "tests/docs/guard/"

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
TARGET = r"(<[^>\n]*>|[^\s()<>]+(?:\([^\s()]*\)[^\s()<>]*)*)"
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*" + TARGET + r"(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:[ \t]*" + TARGET, re.M)
HTML = re.compile(r"""\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)')""", re.I)
SCHEME = re.compile(r"[A-Za-z][A-Za-z0-9+.-]*:")


def listed(root):
    """The files and folders of the project, as paths relative to ROOT; None
    outside a git checkout."""
    try:
        done = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                              capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    files = [p for p in done.stdout.decode("utf-8").split("\0") if p and os.path.isfile(os.path.join(root, p))]
    paths = set(files)
    for p in files:
        while "/" in p:
            p = p.rsplit("/", 1)[0]
            paths.add(p)
    return paths


def without_code(text):
    """The text with its fenced blocks and code spans blanked out, every line
    where it was."""
    lines, fence = [], None
    for line in text.split("\n"):
        mark = FENCE.match(line)
        if fence:
            if mark and mark.group(1)[0] == fence[0] and len(mark.group(1)) >= len(fence):
                fence = None
            lines.append("")
        elif mark:
            fence = mark.group(1)
            lines.append("")
        else:
            lines.append(line)
    return CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", "x", m.group(0)), "\n".join(lines))


def links(text):
    """(line, target) for every link of the text, in order."""
    text = without_code(text)
    found = [(m.start(), m.group(1)) for m in INLINE.finditer(text)]
    found += [(m.start(), m.group(1)) for m in DEFINITION.finditer(text)]
    found += [(m.start(), m.group(1) if m.group(1) is not None else m.group(2)) for m in HTML.finditer(text)]
    return [(text.count("\n", 0, at) + 1, target.strip("<>")) for at, target in sorted(found)]


def leads_nowhere(root, paths, page, target):
    """Why the link `target` of the Markdown file `page` leads nowhere, or None."""
    if not target or target.startswith("#") or SCHEME.match(target):
        return None
    path = urllib.parse.unquote(re.split(r"[#?]", target, maxsplit=1)[0])
    if path.startswith("/"):
        path = posixpath.normpath(path.lstrip("/") or ".")
    else:
        path = posixpath.normpath(posixpath.join(posixpath.dirname(page), path))
    if path == ".":
        return None
    if path == ".." or path.startswith("../"):
        return "outside the project"
    there = path in paths if paths is not None else os.path.exists(os.path.join(root, path))
    return None if there else "no such file or folder"


def main():
    if len(sys.argv) < 2:
        print("usage: check_links.py ROOT [FILE...]")
        return 2
    root = sys.argv[1]
    paths = listed(root)
    if len(sys.argv) > 2:
        pages = sys.argv[2:]
    elif paths is not None:
        pages = sorted(p for p in paths if p.endswith(".md") and not p.startswith(GUARD))
    else:
        pages = sorted(posixpath.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                       for d, dirs, files in os.walk(root) if ".git" not in d.split(os.sep)
                       for f in files if f.endswith(".md"))
        pages = [p for p in pages if not p.startswith(GUARD)]
    failures, count = [], 0
    for page in pages:
        with open(os.path.join(root, page), encoding="utf-8") as f:
            text = f.read()
        for line, target in links(text):
            count += 1
            why = leads_nowhere(root, paths, page, target)
            if why:
                failures.append("%s:%d: %s (%s)" % (page, line, target, why))
    for failure in failures:
        print("FAILED " + failure)
    if not pages:
        print("FAILED no Markdown file found under %s" % root)
    print("%d links in %d files checked, %d lead nowhere" % (count, len(pages), len(failures)))
    return 1 if failures or not pages else 0


if __name__ == "__main__":
    sys.exit(main())
