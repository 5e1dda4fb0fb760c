#!/usr/bin/env python3
"""Lists the notification names that the program's code posts but nothing
observes: names of the vocabulary (src/core/OVNotificationName.h) used in
src/ and named in no list handed to observe() anywhere.

    tools/unobserved_notifications.py [SRC_DIR] [--check]

With --check (the CTest test `unobserved_notifications`) it exits 1 on a name
nothing hears that HEARD_BY_NONE below does not list with its reason, and on a
listed name that has come to be observed or is no longer posted: a control
wired to a name nobody hears does nothing, so a new one is a fault until said
otherwise here.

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

args = [a for a in sys.argv[1:] if a != "--check"]
check = "--check" in sys.argv[1:]
src = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent / "src")
header = src / "core" / "OVNotificationName.h"
vocabulary = set(re.findall(r"inline constexpr char (\w+)\[\]", header.read_text()))
token = re.compile(r"\b(?:OVNotificationName|N)::(\w+)")

observed, posted = set(), {}
for path in sorted(src.rglob("*.cpp")) + sorted(src.rglob("*.h")):
    if path == header:
        continue
    text = path.read_text(errors="replace")
    # The braced name lists handed to observe(...).
    # The arguments of every observe(...) call, and in a file that observes,
    # every braced list of nothing but names (a named list handed to it).
    spans = []
    for m in re.finditer(r"\bobserve\s*\(", text):
        depth, end = 1, m.end()
        while depth and end < len(text):
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        spans.append((m.end(), end))
    if spans:
        for m in re.finditer(r"\{((?:\s*(?:OVNotificationName|N)::\w+\s*,?)+)\s*\}", text):
            spans.append((m.start(), m.end()))
    for a, b in spans:
        observed.update(token.findall(text[a:b]))
    for m in token.finditer(text):
        if any(a <= m.start() < b for a, b in spans):
            continue
        posted.setdefault(m.group(1), set()).add(str(path.relative_to(src)))

unheard = sorted(n for n in posted if n in vocabulary and n not in observed)
if not check:
    for name in unheard:
        print(f"{name}\t{', '.join(sorted(posted[name]))}")
    sys.exit(0)
problems = [f"{name}: posted ({', '.join(sorted(posted[name]))}) and heard by nothing; wire its listener, "
            f"or say in HEARD_BY_NONE why none is needed" for name in unheard if name not in HEARD_BY_NONE]
problems += [f"{name}: listed in HEARD_BY_NONE but now heard or no longer posted: take it off the list"
             for name in sorted(HEARD_BY_NONE) if name not in unheard]
for line in problems:
    print(line)
sys.exit(1 if problems else 0)
