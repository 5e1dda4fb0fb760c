#!/usr/bin/env python3
"""Lists the notification names that the program's code posts but nothing
observes: names of the vocabulary (src/core/OVNotificationName.h) used in
src/ and named in no list handed to observe() anywhere.

    tools/unobserved_notifications.py [SRC_DIR]

A name in a braced list of names, in a file that calls observe(), is
observed; any other use of a name (a post, a
helper that posts it, a menu or button wired to it) counts as posting. Prints
one name a line with the files that use it; exits 0 either way (a listing).
"""
import pathlib
import re
import sys

src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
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

for name in sorted(n for n in posted if n in vocabulary and n not in observed):
    print(f"{name}\t{', '.join(sorted(posted[name]))}")
