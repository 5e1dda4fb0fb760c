#!/usr/bin/env python3
"""Lists the notification names that the program's code posts but nothing
observes: names of the vocabulary used in src/ and named in no list handed to
observe() anywhere. The vocabulary is every constant of namespace
OVNotificationName in any header: the general names of
src/core/OVNotificationName.h and the names each online feed declares in its
own header.

    tools/unobserved_notifications.py [SRC_DIR] [--check]

With --check (the CTest test `unobserved_notifications`) it exits 1 on a name
nothing hears that HEARD_BY_NONE below does not list with its reason, and on a
listed name that has come to be observed or is no longer posted: a control
wired to a name nobody hears does nothing, so a new one is a fault until said
otherwise here. It exits 1 too on a name the code can post but the lists
that tests and listeners read do not hold: a general name missing from
OVNotificationName::all, a feed's name that no row of
src/online/OVOnlineFeeds.cpp lists, or a name declared twice.

A name in a braced list of names, in a file that calls observe(), is
observed; any other use of a name (a post, a
helper that posts it, a menu or button wired to it) counts as posting. Prints
one name a line with the files that use it; exits 0 either way (a listing).
"""
import pathlib
import re
import sys

# Names posted that nothing hears, each with why that is right.
HEARD_BY_NONE = {
    "ATAStatus": "announces each parsed array status; the beam marker asks OVTelescopeArrayStatus as it draws",
    "ATAStatusDataReady": "announces an observing array; the beam marker asks OVTelescopeArrayStatus as it draws",
    "beaconDataReady": "announces a parsed beacon list; nothing waits for one",
    "exoplaneteDataReady": "announces parsed exoplanet answers; nothing waits for them",
    "compassUpdate": "announces a compass-driven aim; the sky view follows the look angle itself",
    "showComets": "announces the comet row; the comet layer reads the flag as it draws",
    "updatedARMode": "announces the AR row; the sky view and viewpoint read the flag each frame",
    "constFlip": "the figure page's flip; nothing else changes with it",
    "findWindowStateChange": "a drag of the Find window begins; nothing else changes with it",
    "gotoTarget": "a go-to of a pane or list row; the aim itself goes by \"aimRADecl\"",
    "setTitleString": "a developer routine's window title; the window keeps the program's name",
    "closeWU": "the chart has closed; no screen hides while it shows, so none comes back",
    "disableRotation": "the chart is shown; the window does not turn with the device",
    "dismissPopover": "asks a tablet's popovers to close; the screen's popovers close by their own rules, and the "
                      "one listener the design names (the tutorial) does nothing with it",
    "showStatus": "the empty host view is loaded; the sky view announces its status itself as it changes",
}

TOKEN = re.compile(r"\b(?:OVNotificationName|N)::(\w+)")
CORE_HEADER = pathlib.Path("core") / "OVNotificationName.h"
FEED_TABLE = pathlib.Path("online") / "OVOnlineFeeds.cpp"


def closing(text, start, pair):
    """Where the bracket opened just before `start` closes (one past it); `pair` is "()" or "{}"."""
    depth, end = 1, start
    while depth and end < len(text):
        depth += {pair[0]: 1, pair[1]: -1}.get(text[end], 0)
        end += 1
    return end


def declared_names(text):
    """The constants declared in the text's `namespace OVNotificationName { ... }` blocks."""
    names = []
    for m in re.finditer(r"\bnamespace\s+OVNotificationName\s*\{", text):
        block = text[m.end():closing(text, m.end(), "{}")]
        names += re.findall(r"inline\s+constexpr\s+char\s+(\w+)\s*\[\]", block)
    return names


def unlisted_names(src, declared):
    """Faults of the lists that hold the vocabulary: a name declared twice, a general name missing
    from OVNotificationName::all, a feed's name that no row of the feed table lists."""
    core = str(CORE_HEADER)
    all_list = re.search(r"\ball\s*=\s*\{([^}]*)\}", (src / CORE_HEADER).read_text())
    in_all = set(re.findall(r"\w+", all_list.group(1))) if all_list else set()
    table = src / FEED_TABLE
    in_rows = set(TOKEN.findall(table.read_text(errors="replace"))) if table.exists() else set()
    faults = [f"{name}: declared twice ({', '.join(where)})" for name, where in sorted(declared.items())
              if len(where) > 1]
    faults += [f"{name}: declared in {core} but not in its `all` list" for name, where in sorted(declared.items())
               if where == [core] and name not in in_all]
    faults += [f"{name}: declared in {where[0]} but no row of {FEED_TABLE} lists it in the names its feed posts"
               for name, where in sorted(declared.items()) if where[0] != core and name not in in_rows]
    return faults


def scan(src):
    """(the names posted that nothing observes, each with the files that post it; the list faults)."""
    declared = {}
    for path in sorted(src.rglob("*.h")):
        for name in declared_names(path.read_text(errors="replace")):
            declared.setdefault(name, []).append(str(path.relative_to(src)))
    observed, posted = set(), {}
    for path in sorted(src.rglob("*.cpp")) + sorted(src.rglob("*.h")):
        # The lists themselves post nothing.
        if path in (src / CORE_HEADER, src / FEED_TABLE):
            continue
        text = path.read_text(errors="replace")
        # The arguments of every observe(...) call, and in a file that observes,
        # every braced list of nothing but names (a named list handed to it).
        spans = []
        for m in re.finditer(r"\bobserve\s*\(", text):
            spans.append((m.end(), closing(text, m.end(), "()")))
        if spans:
            for m in re.finditer(r"\{((?:\s*(?:OVNotificationName|N)::\w+\s*,?)+)\s*\}", text):
                spans.append((m.start(), m.end()))
        for a, b in spans:
            observed.update(TOKEN.findall(text[a:b]))
        for m in TOKEN.finditer(text):
            if any(a <= m.start() < b for a, b in spans):
                continue
            posted.setdefault(m.group(1), set()).add(str(path.relative_to(src)))
    unheard = {n: sorted(files) for n, files in sorted(posted.items()) if n in declared and n not in observed}
    return unheard, unlisted_names(src, declared)


def check(src, heard_by_none=HEARD_BY_NONE):
    """One line a fault; none when every posted name is heard or said to need no listener."""
    unheard, problems = scan(src)
    problems += [f"{name}: posted ({', '.join(files)}) and heard by nothing; wire its listener, "
                 f"or say in HEARD_BY_NONE why none is needed" for name, files in unheard.items()
                 if name not in heard_by_none]
    problems += [f"{name}: listed in HEARD_BY_NONE but now heard or no longer posted: take it off the list"
                 for name in sorted(heard_by_none) if name not in unheard]
    return problems


def main(argv):
    args = [a for a in argv if a != "--check"]
    src = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent / "src")
    if "--check" not in argv:
        for name, files in scan(src)[0].items():
            print(f"{name}\t{', '.join(files)}")
        return 0
    problems = check(src)
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
