"""What every runner of the end-to-end tests does alike: read a case's
directives, start the program through the launcher, and set up the fault
library."""
import os
import shlex


class CaseError(Exception):
    """A case file that the runner cannot honour."""


def directives(case, single, repeated):
    """The directives of CASE/case, split into words. `single` names those that
    may appear once, `repeated` those that may appear more than once, each time
    for another name (their first word after the directive); anything else, a
    directive given twice where only one can apply, or a case file that does
    not begin with a note raises CaseError."""
    path = os.path.join(case, "case")
    text = ""
    if os.path.exists(path):
        with open(path, "rb") as f:
            text = f.read().decode()
    lines = [l.split() for l in text.splitlines() if l.strip()]
    if not lines or lines[0][0] != "note" or len(lines[0]) < 2:
        raise CaseError("its case file does not begin with a note line")
    seen = set()
    for words in lines:
        word = words[0]
        if word == "note" or word in single:
            key = word
        elif word in repeated:
            key = (word, words[-1] if word == "chattr" else words[1] if len(words) > 1 else "")
        else:
            raise CaseError("unknown directive: " + " ".join(words))
        if key in seen:
            raise CaseError("%r given twice: only one can apply" % (" ".join(key) if isinstance(key, tuple) else key))
        seen.add(key)
    return lines


def command(launcher, program, args):
    """The command line that starts PROGRAM with ARGS through LAUNCHER (a
    command line itself, empty for none), from any directory."""
    words = shlex.split(launcher)
    if words and os.path.exists(words[0]):
        words[0] = os.path.abspath(words[0])  # the run starts elsewhere
    return words + [os.path.abspath(program)] + list(args)


def fault_env(library, fault=None):
    """The environment of a run with the fault library loaded, making FAULT
    happen when given."""
    env = dict(os.environ)
    env["LD_PRELOAD"] = os.path.abspath(library)
    if fault is not None:
        env["CHAMFER_FAULT"] = fault
    # A sanitizer runtime wants to come first; the fault library only wraps a
    # few calls and passes them on.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return env
