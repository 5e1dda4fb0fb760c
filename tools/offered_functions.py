#!/usr/bin/env python3
"""Lists the functions of our sources that the program never reaches.

Reads a linked program and walks its machine code from the entry points: main
and the static initialisers and destructors. A function is reached when reached code calls, jumps to or
takes the address of it, or when it sits in a table (a vtable, a function
pointer array) that reached code refers to. Functions defined under src/ that
the walk never reaches (each found through the object file of the build folder
that defines it) are printed as "file:line name", sorted, one a line.
Destructors and test hooks (names with ForTesting) are left out.

These are the operations offered to callers that this program does not use
yet (or no longer): keep them, test them, mark them with `// offered` at
their definition, and list them in docs/architecture.md.

Usage: tools/offered_functions.py build/src/app/orvane [--build build] [--root .]
       [--count]   print only how many there are and in how many files
       [--mark]    put `// offered` on each one's definition line (and take it off the
                   lines of functions the program has come to use)
"""
import argparse
import bisect
import collections
import os
import re
import subprocess
import sys


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def symbols(binary):
    """(address, size, kind, mangled name) of every defined symbol."""
    out = []
    for line in run("nm", "-S", "--defined-only", binary).splitlines():
        head = line.split(None, 3)
        if len(head) == 4:
            out.append((int(head[0], 16), int(head[1], 16), head[2], head[3]))
    return out


def defining_sources(build):
    """Mangled name -> the source under src/ whose object defines it (strong symbols only:
    an inline function's copies are weak and have no one home)."""
    home = {}
    for dirpath, _, files in os.walk(build):
        for f in files:
            path = os.path.join(dirpath, f)
            if not f.endswith(".o") or ".dir/src/" not in path:
                continue
            source = "src/" + path.split(".dir/src/", 1)[1][:-2]
            for line in run("nm", "--defined-only", path).splitlines():
                head = line.split(None, 2)
                if len(head) == 3 and head[1] == "T":
                    home.setdefault(head[2], source)
    return home


def definition_line(root, source, plain):
    """The first line of source naming the function as Class::name( or name(."""
    qualified = re.sub(r"\[abi:\w+\]", "", plain).split("(", 1)[0]
    parts = qualified.split("::")
    wanted = "::".join(parts[-2:]) + "(" if len(parts) > 1 else parts[-1] + "("
    lines = source_lines(root, source)
    for wanted in dict.fromkeys((wanted, parts[-1] + "(")):
        line = first_definition(lines, wanted)
        if line:
            return line
    return 0


def first_definition(lines, wanted):
    for i, text in enumerate(lines, 1):
        at = text.find(wanted)
        if at < 0 or (text.rstrip().endswith(";") and not text.rstrip().endswith(("= default;", "= delete;"))):
            continue
        before = text[:at].rstrip()
        if before.endswith((".", "->", "=", "(", ",", "return", "!", "&&", "||")):
            continue  # a call, not the definition
        return i
    return 0


def relocations(binary):
    """Relative relocations: address of the slot -> address it holds."""
    slots = {}
    for line in run("readelf", "-rW", binary).splitlines():
        f = line.split()
        if len(f) >= 4 and f[2] == "R_X86_64_RELATIVE":
            slots[int(f[0], 16)] = int(f[3], 16)
    return slots


REF = re.compile(r"\b(?:call|jmp|j[a-z]+)\s+([0-9a-f]+) <|# ([0-9a-f]+) <|\$0x([0-9a-f]+)\b")
HEAD = re.compile(r"^([0-9a-f]+) <")


def code_references(binary):
    """Start address of each function -> addresses its code refers to."""
    refs = collections.defaultdict(set)
    current = None
    proc = subprocess.Popen(["objdump", "-d", "--no-show-raw-insn", binary],
                            stdout=subprocess.PIPE, text=True, bufsize=1 << 20)
    for line in proc.stdout:
        m = HEAD.match(line)
        if m:
            current = int(m.group(1), 16)
            continue
        if current is None:
            continue
        for m in REF.finditer(line):
            value = m.group(1) or m.group(2) or m.group(3)
            refs[current].add(int(value, 16))
    proc.wait()
    return refs


def short_name(plain):
    return re.sub(r"\[abi:\w+\]", "", plain).split("(", 1)[0].split("::")[-1]


def source_lines(root, source, cache={}):
    if source not in cache:
        try:
            with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                cache[source] = f.read().splitlines()
        except OSError:
            cache[source] = []
    return cache[source]


def body_lines(root, row):
    """The lines of a definition: from its first line to the closing brace in column 0 (the
    layout every source here has), or the one line when it closes there."""
    source, line, _ = row
    lines = source_lines(root, source)
    if not line:
        return range(0)
    end = line
    if not lines[line - 1].rstrip().endswith(("}", "}  // offered", ";", ";  // offered")):
        while end < len(lines) and not lines[end].startswith("}"):
            end += 1
        end += 1
    return range(line, end + 1)


def calls_by_name(root, names):
    """Short name -> (source, line) of each place the sources call it (declarations left out)."""
    pattern = re.compile(r"\b(" + "|".join(map(re.escape, sorted(names, key=len, reverse=True))) + r")\s*\(")
    calls = collections.defaultdict(set)
    for dirpath, _, files in os.walk(os.path.join(root, "src")):
        for f in files:
            if not f.endswith((".cpp", ".h")):
                continue
            source = os.path.relpath(os.path.join(dirpath, f), root)
            for i, text in enumerate(source_lines(root, source), 1):
                for m in pattern.finditer(text):
                    before = text[: m.start()].strip()
                    declaration = (before and re.search(r"[\w*&>]$", before)
                                   and not re.search(r"=|\(|\breturn\b|\.|->", before))
                    if not declaration:
                        calls[m.group(1)].add((source, i))
    return calls


def without_source_calls(root, rows):
    """Drops the functions that other code of their own source calls by name. The compiler may
    have inlined every call of a function into its callers in the same source (there is no
    inlining across sources in this build), which leaves its own copy unreached in the program,
    so such a call counts as a use unless it lies in a function that is itself unreached; repeated
    until nothing more is dropped."""
    calls = calls_by_name(root, {short_name(r[2]) for r in rows})
    kept = set(rows)
    while True:
        inside = {(r[0], n) for r in kept for n in body_lines(root, r)}
        dropped = {r for r in kept
                   if any(place[0] == r[0] and place not in inside for place in calls[short_name(r[2])])}
        if not dropped:
            return sorted(kept)
        kept -= dropped


def is_destructor(mangled):
    # A destructor's variants share one body; the one the program does not call is no operation.
    return re.search(r"D[012]Ev$", mangled) is not None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--build", default="build", help="the build folder holding the objects")
    ap.add_argument("--root", default=os.getcwd(), help="the source tree (default: here)")
    ap.add_argument("--count", action="store_true")
    ap.add_argument("--mark", action="store_true",
                    help="append the marker to each definition's line, and take it from lines no longer offered")
    args = ap.parse_args()
    home = defining_sources(args.build)
    syms = [s for s in symbols(args.binary) if s[1] > 0]
    syms.sort()
    starts = [s[0] for s in syms]

    def owner(addr):
        i = bisect.bisect_right(starts, addr) - 1
        if i >= 0 and syms[i][0] <= addr < syms[i][0] + syms[i][1]:
            return syms[i][0]
        return None

    edges = collections.defaultdict(set)
    for fn, targets in code_references(args.binary).items():
        for t in targets:
            o = owner(t)
            if o is not None and o != fn:
                edges[fn].add(o)
    for slot, value in relocations(args.binary).items():
        holder, target = owner(slot), owner(value)
        if holder is not None and target is not None:
            edges[holder].add(target)

    by_name = {s[3]: s[0] for s in syms}
    roots = [by_name[n] for n in ("main", "_start") if n in by_name]
    # Static initialisers and destructors run without a caller in code.
    for s in syms:
        if s[3].startswith(("_GLOBAL__sub_I", "_GLOBAL__sub_D")) or s[3] in (
                "__init_array_start", "__libc_csu_init", "frame_dummy", "__do_global_dtors_aux"):
            roots.append(s[0])
    seen, todo = set(roots), list(roots)
    while todo:
        for nxt in edges[todo.pop()]:
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)

    unreached = [(home[name], name) for addr, size, kind, name in syms
                 if kind == "T" and addr not in seen and name in home and not is_destructor(name)
                 and "ForTesting" not in name]
    plain = subprocess.run(["c++filt"], input="\n".join(u[1] for u in unreached), check=True,
                           capture_output=True, text=True).stdout.splitlines()
    rows = sorted({(source, definition_line(args.root, source, p), p)
                   for (source, _), p in zip(unreached, plain)})
    rows = without_source_calls(args.root, rows)
    if args.count:
        print(f"{len(rows)} functions in {len({r[0] for r in rows})} files")
        return 0
    if args.mark:
        mark(args.root, rows)
        return 0
    for source, line, p in rows:
        print(f"{source}:{line} {p}")
    return 0


MARKER = "// offered"


def mark(root, rows):
    """Puts the marker on the definition lines of rows, and takes it off every other line under src/."""
    wanted = collections.defaultdict(set)
    for source, line, _ in rows:
        if line:
            wanted[source].add(line)
    for dirpath, _, files in os.walk(os.path.join(root, "src")):
        for f in files:
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, f)
            source = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as fh:
                lines = fh.read().split("\n")
            changed = False
            for i, text in enumerate(lines, 1):
                has = text.rstrip().endswith(MARKER)
                if i in wanted[source] and not has and not text.rstrip().endswith("\\"):
                    lines[i - 1] = text.rstrip() + "  " + MARKER
                    changed = True
                elif has and i not in wanted[source]:
                    lines[i - 1] = text.rstrip()[: -len(MARKER)].rstrip()
                    changed = True
            if changed:
                with open(path, "w", encoding="utf-8") as fh:
                    fh.write("\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
