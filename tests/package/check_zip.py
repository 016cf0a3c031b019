#!/usr/bin/env python3
"""Makes the users' ZIP of a Windows build with cpack and checks what it holds.

    check_zip.py --cpack CPACK --config CPackConfig.cmake --scratch DIR
                 --name chamfer-1.2.0-win64 [--other-name chamfer-1.2.0-win32]
                 --machine x86_64|i386 --program chamfer.exe [--launcher CMD]
                 --examples DIR --pictures DIR [--picture NAME ...]
                 NAME=OPTIONS...

The ZIP must be DIR/NAME.zip with one folder NAME holding exactly:
chamfer.exe (the built program, for MACHINE, without debug sections),
guide.en.txt, guide.ja.txt, LICENSE.txt, examples/ with NAME.txt and
NAME.result.txt of every example named (each as in the examples folder) and
pictures/ with NAME.svg of every --picture (each as in the pictures folder).
Every text file has CR LF line ends only; both guides begin with the UTF-8
byte-order mark; no line of a guide takes more than 79 columns (a wide or
ambiguous character two). Each guide names every example with its command,
on one line: "examples\\NAME.txt", then "chamfer OPTIONS", and every picture
it names is in the folder. Each picture's title names its input, "chamfer OPTIONS on
FILE": FILE and its result must be in examples/, FILE an example run with
OPTIONS.

Each guide gives the paths of the ZIP's own folder: it names NAME, every
build's name in it (chamfer-VERSION-TARGET) is NAME, and OTHER (the other
build's folder) only as its ZIP's file, OTHER.zip; every "chamfer VERSION"
and every build's name carries NAME's version, and no @VARIABLE@ of the
guide's source is left unfilled.

The ZIP's chamfer.exe, unpacked and run with "/?" (through the launcher),
must answer with status 0 and lines of at most 79 characters, and name every
option that either guide lists in its section 4 (each entry's leading words:
"/cW" asks for "/c", "--version" for itself). Exit status 0 when all holds, 1
otherwise, with a line "FAILED ..." for every fault.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import unicodedata
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import command, report  # noqa: E402

MACHINES = {"x86_64": 0x8664, "i386": 0x014C}
BOM = b"\xef\xbb\xbf"


def pe_sections(data):
    """The machine field and the section names of a PE file."""
    at = struct.unpack_from("<I", data, 0x3C)[0]
    if data[at:at + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    machine, count = struct.unpack_from("<HH", data, at + 4)
    symbols, symbol_count = struct.unpack_from("<II", data, at + 12)
    optional = struct.unpack_from("<H", data, at + 20)[0]
    table = at + 24 + optional
    strings = symbols + 18 * symbol_count
    names = []
    for k in range(count):
        name = data[table + 40 * k: table + 40 * k + 8].rstrip(b"\0")
        # A name longer than 8 characters is "/N": N is its offset in the
        # string table after the symbols.
        if name.startswith(b"/") and symbols:
            start = strings + int(name[1:])
            name = data[start:data.index(b"\0", start)]
        names.append(name.decode("latin-1"))
    return machine, names


def picture_input(name, data, inside, options):
    """The faults of a picture whose title does not name an input shipped with
    its result, run with the options the title gives."""
    title = re.search(rb"<title>chamfer (.*?) on (.*?)</title>", data)
    if not title:
        return ["pictures/%s.svg has no title naming its input" % name]
    said, source = title.group(1).decode(), title.group(2).decode()
    stem = source[:-4] if source.endswith(".txt") else source
    faults = []
    for needed in ("examples/" + source, "examples/%s.result.txt" % stem):
        if needed not in inside:
            faults.append("pictures/%s.svg names %s, but %s is not in the folder" % (name, source, needed))
    if stem in options and options[stem] != said:
        faults.append("pictures/%s.svg shows chamfer %s, the example runs with %s" % (name, said, options[stem]))
    return faults


def listed_options(guide):
    """The options a guide lists in its section 4: the leading words of each
    entry ("/cW" as "/c", "/b /d" as both, "--version" whole)."""
    words = set()
    guide = guide.replace("\r\n", "\n")
    section = re.search(r"\n4\. [^\n]*\n-+\n(.*?)\n5\. ", guide, re.S)
    for line in (section.group(1) if section else "").splitlines():
        lead = re.match(r"  ([-/]\S*(?: [-/]\S*)*)", line)
        if not lead:
            continue
        for word in lead.group(1).split():
            word = word.rstrip(",")
            words.add(word if word.startswith("--") else word[:2])
    return words


def folder_faults(guide, text, name, other):
    """The faults of a guide that does not give the paths of the ZIP's own
    folder NAME: a build's name other than NAME in it (OTHER, the other
    build's, only as its ZIP's file OTHER.zip, as the guide lists both ZIPs),
    no NAME at all, a version other than NAME's, a placeholder left as it was
    in the source."""
    faults = []
    version = name.split("-")[1] if name.count("-") >= 2 else ""
    own = 0
    wrong = {}  # each wrong name, and how often the guide gives it
    for found in re.finditer(r"chamfer-(\d+(?:\.\d+)*)-([A-Za-z0-9]+)(\.zip)?", text):
        build = "chamfer-%s-%s" % (found.group(1), found.group(2))
        is_zip = found.group(3) is not None
        if build == other and not is_zip:
            fault = "%s names %s, the folder of the other build, not %s" % (guide, build, name)
        elif build == name or build == other:
            own += 0 if is_zip else 1
            continue
        else:
            fault = "%s names %s, which is neither %s nor %s.zip" % (guide, found.group(0), name, other)
        wrong[fault] = wrong.get(fault, 0) + 1
    faults += ["%s (%d times)" % (fault, count) if count > 1 else fault for fault, count in wrong.items()]
    if own == 0:
        faults.append("%s never names the ZIP's folder %s" % (guide, name))
    for said in sorted(set(re.findall(r"chamfer (\d+\.\d+\.\d+)", text)) - {version}):
        faults.append("%s names chamfer %s, the ZIP is of %s" % (guide, said, version))
    for left in sorted(set(re.findall(r"@[A-Za-z_]+@", text))):
        faults.append("%s holds %s as in its source" % (guide, left))
    return faults


def usage_faults(opts, archive, inside):
    """The ZIP's own chamfer.exe, unpacked, asked for its usage."""
    unpacked = os.path.join(opts.scratch, "unpacked")
    with zipfile.ZipFile(archive) as z:
        z.extractall(unpacked)
    folder = os.path.join(unpacked, opts.name)
    if not os.path.isfile(os.path.join(folder, "chamfer.exe")):
        return []
    run = subprocess.run(command(opts.launcher, os.path.join(folder, "chamfer.exe"), ["/?"]), cwd=folder,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    usage = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    faults = []
    if run.returncode != 0 or not usage:
        faults.append("chamfer.exe /? ended with status %d and printed %r" % (run.returncode, usage[:200]))
    for number, line in enumerate(usage.splitlines(), 1):
        if len(line) > 79:
            faults.append("chamfer.exe /?: line %d is %d characters long, more than 79: %r" % (
                number, len(line), line))
    # An option as the usage names it: "/c" of "/cW", "/?", "--version"; not
    # the "/h" of "/help".
    said = set(re.findall(r"(?<![\w/.$-])(--[a-z]+|/[a-z?](?![a-z]))", usage))
    for name in ("guide.en.txt", "guide.ja.txt"):
        listed = listed_options(inside.get(name, b"").decode("utf-8", "replace"))
        if not listed:
            faults.append("%s lists no option in its section 4" % name)
        for word in sorted(listed - said):
            faults.append("%s lists %s, which chamfer.exe /? does not name" % (name, word))
    return faults


def check(opts):
    faults = []
    archive = os.path.join(opts.scratch, opts.name + ".zip")
    if not os.path.isfile(archive):
        return ["no %s" % archive]
    with zipfile.ZipFile(archive) as z:
        files = {i.filename: z.read(i) for i in z.infolist() if not i.is_dir()}
    top = {name.split("/", 1)[0] for name in files}
    if top != {opts.name}:
        faults.append("the ZIP's top folders are %s, not the one folder %s" % (sorted(top), opts.name))
    inside = {name.split("/", 1)[1] if "/" in name else name: data for name, data in files.items()}
    expected = {"chamfer.exe", "guide.en.txt", "guide.ja.txt", "LICENSE.txt"}
    examples = [spec.split("=", 1) for spec in opts.names]
    for example, _ in examples:
        expected |= {"examples/%s.txt" % example, "examples/%s.result.txt" % example}
    expected |= {"pictures/%s.svg" % name for name in opts.picture}
    if set(inside) != expected:
        missing, extra = sorted(expected - set(inside)), sorted(set(inside) - expected)
        faults.append("the folder's files differ: missing %s, not to be shipped %s" % (missing, extra))

    for name, data in sorted(inside.items()):
        if not name.endswith(".txt"):
            continue
        if data.count(b"\n") != data.count(b"\r\n") or not data.endswith(b"\r\n"):
            faults.append("%s: not every line ends with CR LF" % name)
        if name.startswith("examples/"):
            with open(os.path.join(opts.examples, name.split("/", 1)[1]), "rb") as f:
                if f.read() != data:
                    faults.append("%s is not the example's file" % name)
    for name in opts.picture:
        data = inside.get("pictures/%s.svg" % name)
        if data is None:
            continue
        with open(os.path.join(opts.pictures, name + ".svg"), "rb") as f:
            if f.read() != data:
                faults.append("pictures/%s.svg is not the picture of the pictures folder" % name)
        faults += picture_input(name, data, inside, dict(examples))
    # Both guides hold Japanese (the message lines): the mark makes Notepad
    # read them as UTF-8 on every Windows.
    for name in ("guide.en.txt", "guide.ja.txt"):
        if not inside.get(name, b"").startswith(BOM):
            faults.append("%s does not begin with the UTF-8 byte-order mark" % name)
    for name in ("guide.en.txt", "guide.ja.txt"):
        try:
            inside.get(name, b"").decode("utf-8")
        except UnicodeDecodeError as e:
            faults.append("%s is not UTF-8: %s" % (name, e))

    for name in ("guide.en.txt", "guide.ja.txt"):
        lines = inside.get(name, b"").decode("utf-8", "replace").splitlines()
        for example, options in examples:
            path = "examples\\%s.txt" % example
            if not any(path in l and l.split(path, 1)[1].strip() == "chamfer " + options for l in lines):
                faults.append("%s does not give %s with its command: chamfer %s" % (name, path, options))

    # A guide is read in an 80-column console and in Notepad: no line wraps.
    # A Japanese console gives wide and ambiguous characters two columns.
    for name in ("guide.en.txt", "guide.ja.txt"):
        text = inside.get(name, b"").decode("utf-8", "replace").lstrip("\ufeff")
        for number, line in enumerate(text.splitlines(), 1):
            columns = sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in line)
            if columns > 79:
                faults.append("%s: line %d takes %d columns, more than 79" % (name, number, columns))

    # Every picture a guide names is in the folder it names.
    for name in ("guide.en.txt", "guide.ja.txt"):
        text = inside.get(name, b"").decode("utf-8", "replace")
        for picture in sorted(set(re.findall(r"pictures\\([A-Za-z0-9_]+\.svg)", text))):
            if "pictures/" + picture not in inside:
                faults.append("%s names pictures\\%s, which is not in the folder" % (name, picture))

    # The paths a guide gives are those of the ZIP it came in.
    for name in ("guide.en.txt", "guide.ja.txt"):
        faults += folder_faults(name, inside.get(name, b"").decode("utf-8", "replace"), opts.name, opts.other_name)

    faults += usage_faults(opts, archive, inside)

    exe = inside.get("chamfer.exe")
    if exe is not None:
        with open(opts.program, "rb") as f:
            if f.read() != exe:
                faults.append("chamfer.exe is not the built program")
        try:
            machine, sections = pe_sections(exe)
            if machine != MACHINES[opts.machine]:
                faults.append("chamfer.exe is for machine 0x%04x, not %s" % (machine, opts.machine))
            debug = [s for s in sections if s.startswith(".debug") or s.startswith("/")]
            if debug:
                faults.append("chamfer.exe carries debug sections: %s" % debug)
        except (ValueError, struct.error) as e:
            faults.append("chamfer.exe: %s" % e)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--other-name", default="")
    parser.add_argument("--machine", required=True, choices=sorted(MACHINES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--picture", action="append", default=[])
    parser.add_argument("--examples", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("names", nargs="+")
    opts = parser.parse_args()
    shutil.rmtree(opts.scratch, ignore_errors=True)
    os.makedirs(opts.scratch)
    made = subprocess.run([opts.cpack, "-G", "ZIP", "--config", opts.config, "-B", opts.scratch],
                          capture_output=True, text=True)
    if made.returncode != 0:
        print(made.stdout + made.stderr)
        print("FAILED cpack ended with status %d" % made.returncode)
        return 1
    return report(check(opts), "passed: %s.zip" % opts.name)


if __name__ == "__main__":
    sys.exit(main())
