#!/usr/bin/env python3
"""Lists the functions of our sources that the program never reaches.

Reads a linked program and walks its machine code from the entry points: main
and the static initialisers and destructors. A function is reached when reached code calls, jumps to or
takes the address of it, or when it sits in a table (a vtable, a function
pointer array) that reached code refers to. Functions defined under src/ that
the walk never reaches (each found through the object file of the build folder
that defines it) are printed as "file:line name", sorted, one a line.
Destructors, test hooks (names with ForTesting) and the compiler's thunks (a
thunk only adjusts `this` and jumps to its function, which is judged on its
own) are left out; a clone the compiler made of a function (name.isra.0,
name.constprop.1, name.part.0, name.cold) that is reached counts for the function.

A source whose object the linker never takes into the program (none of its
functions is there) is printed as "file (not linked)". Such a file says so at
its top, on a line of its own that starts with `// offered file:` and names why
it is kept; its functions carry no marker of their own.

These are the operations offered to callers that this program does not use
yet (or no longer): keep them, test them, mark them with `// offered` at
their definition, and list them in docs/architecture.md.

Usage: tools/offered_functions.py build/src/app/orvane [--build build] [--root .]
       [--count]   print only how many there are and in how many files
       [--mark]    put `// offered` on each one's definition line (and take it off the
                   lines of functions the program has come to use); put the file
                   marker on sources not linked, and take it off linked ones
       [--check]   list the markers that are missing or stale and exit 1 when any is
                   (the CTest test `offered_markers`)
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


def object_symbols(build):
    """Each source under src/ -> the strong (T) symbols its object defines. An inline
    function's copies are weak and have no one home, so they are left out."""
    out = {}
    for dirpath, _, files in os.walk(build):
        for f in files:
            path = os.path.join(dirpath, f)
            if not f.endswith(".o") or ".dir/src/" not in path:
                continue
            source = "src/" + path.split(".dir/src/", 1)[1][:-2]
            out[source] = [head[2] for head in (line.split(None, 2) for line in run("nm", "--defined-only", path).splitlines())
                           if len(head) == 3 and head[1] == "T"]
    return out


def defining_sources(objects):
    """Mangled name -> the source whose object defines it."""
    home = {}
    for source, names in sorted(objects.items()):
        for name in names:
            home.setdefault(name, source)
    return home


def definition_line(root, source, plain):
    """The line of source that defines the function: the definitions naming it as Class::name(
    (else name(), and among overloads the one whose parameters read most like the symbol's."""
    plain = re.sub(r"\[abi:\w+\]", "", plain)
    qualified = plain.split("(", 1)[0]
    parts = qualified.split("::")
    wanted = "::".join(parts[-2:]) + "(" if len(parts) > 1 else parts[-1] + "("
    lines = source_lines(root, source)
    for wanted in dict.fromkeys((wanted, parts[-1] + "(")):
        found = definitions(lines, wanted)
        if found:
            return max(found, key=lambda i: parameter_likeness(plain, lines, i, wanted))
    return 0


def parameters(text):
    """The top-level parameters of a parameter list's text (from after its "(")."""
    depth, item, out = 0, "", []
    for c in text:
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            if depth == 0:
                break
            depth -= 1
        if c == "," and depth == 0:
            out.append(item)
            item = ""
        else:
            item += c
    out.append(item)
    return [p.strip() for p in out if p.strip() and p.strip() != "void"]


def parameter_likeness(plain, lines, line, wanted):
    """How well a definition's parameters match the symbol's: the same count first, then the
    names of types they share."""
    symbol = parameters(plain.split("(", 1)[1]) if "(" in plain else []
    text = " ".join(lines[line - 1: line + 3])
    written = parameters(text.split(wanted, 1)[1]) if wanted in text else []
    words = lambda ps: set(re.findall(r"[A-Za-z_]\w*", " ".join(ps))) - {"const", "std", "unsigned"}
    return (len(symbol) == len(written), len(words(symbol) & words(written)), -line)


def definitions(lines, wanted):
    """The lines that define (not call or declare) a function named as wanted."""
    found = []
    for i, text in enumerate(lines, 1):
        at = text.find(wanted)
        if at < 0 or (text.rstrip().endswith(";") and not text.rstrip().endswith(("= default;", "= delete;"))):
            continue
        before = text[:at].rstrip()
        if before.endswith((".", "->", "=", "(", ",", "return", "!", "&&", "||")):
            continue  # a call, not the definition
        found.append(i)
    return found


def relocations(binary):
    """Relative relocations: address of the slot -> address it holds."""
    slots = {}
    for line in run("readelf", "-rW", binary).splitlines():
        f = line.split()
        if len(f) >= 4 and f[2] == "R_X86_64_RELATIVE":
            slots[int(f[0], 16)] = int(f[3], 16)
    return slots


REF = re.compile(r"\b(?:call|jmp|j[a-z]+)\s+([0-9a-f]+) <|# ([0-9a-f]+) <")
# A constant in an instruction. In a position-independent program code takes an
# address only relative to the instruction (the "# addr <" form above), so a
# constant that happens to fall inside a function (3600000, an hour in
# milliseconds, did) is a number, not a reference; only a fixed-address program
# loads addresses as constants, and then at a function's first byte.
IMMEDIATE = re.compile(r"\$0x([0-9a-f]+)\b")
HEAD = re.compile(r"^([0-9a-f]+) <")


def position_independent(binary):
    return any(line.split()[:2] == ["Type:", "DYN"] for line in run("readelf", "-h", binary).splitlines())


def code_references(binary):
    """Start address of each function -> (addresses its code refers to, constants it loads)."""
    refs = collections.defaultdict(set)
    constants = collections.defaultdict(set)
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
            refs[current].add(int(m.group(1) or m.group(2), 16))
        for m in IMMEDIATE.finditer(line):
            constants[current].add(int(m.group(1), 16))
    proc.wait()
    return refs, constants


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


QUALIFIER = re.compile(r"(?:\w+(?:<[^<>]*>)?::)+$")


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
                    # A definition names its class (int Pane::rows() {): the class does not
                    # make it a call. A bare qualified name at the start of a line is a
                    # definition only in column 0, where this code's definitions stand.
                    unqualified = QUALIFIER.sub("", before).rstrip()
                    if unqualified != before and not unqualified:
                        declaration = not text[:1].isspace()
                    else:
                        declaration = (unqualified and re.search(r"[\w*&>]$", unqualified)
                                       and not re.search(r"=|\(|\breturn\b|\.|->", unqualified))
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


def is_thunk(mangled):
    # _ZTh: a non-virtual thunk, _ZTv: a virtual thunk, _ZTc: a covariant-return thunk.
    return mangled.startswith(("_ZTh", "_ZTv", "_ZTc"))


def clone_base(mangled):
    """The function a compiler clone was made from (foo.isra.0 -> foo), or None."""
    base, dot, _ = mangled.partition(".")
    return base if dot else None


def unlinked_sources(objects, program_names):
    """The sources whose object defines functions none of which is in the program: the
    linker took nothing of the file from its library."""
    return sorted(source for source, names in objects.items()
                  if names and not any(name in program_names for name in names))


def is_destructor(mangled):
    # A destructor's variants share one body; the one the program does not call is no operation.
    return re.search(r"D[012]Ev$", mangled) is not None


# The build type whose program the markers describe (the default of CMakeLists.txt and scripts/build),
# and the exit status of --check in another one (CTest's SKIP_RETURN_CODE for offered_markers).
MARKED_BUILD_TYPE = "RelWithDebInfo"
NOT_CHECKED = 77


def cmake_build_type(build):
    """CMAKE_BUILD_TYPE of a CMake build folder; None when the folder has no cache or names none."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("CMAKE_BUILD_TYPE:"):
                    return line.split("=", 1)[1].strip() or None
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--build", default="build", help="the build folder holding the objects")
    ap.add_argument("--root", default=os.getcwd(), help="the source tree (default: here)")
    ap.add_argument("--count", action="store_true")
    ap.add_argument("--mark", action="store_true",
                    help="append the marker to each definition's line, and take it from lines no longer offered")
    ap.add_argument("--check", action="store_true",
                    help="exit 1 naming each marker that is missing or no longer true")
    args = ap.parse_args()
    if args.check:
        build_type = cmake_build_type(args.build)
        if build_type not in (None, MARKED_BUILD_TYPE):
            # Which functions the linker keeps follows the optimisation (what is inlined
            # everywhere, what only assertions call): the markers are true of one build type.
            print(f"offered markers: not checked in this {build_type} build; they name what the "
                  f"{MARKED_BUILD_TYPE} build (scripts/build) never reaches, and another build type "
                  f"inlines and keeps other functions. Check them in a {MARKED_BUILD_TYPE} build.")
            return NOT_CHECKED
    objects = object_symbols(args.build)
    home = defining_sources(objects)
    syms = [s for s in symbols(args.binary) if s[1] > 0]
    syms.sort()
    starts = [s[0] for s in syms]

    def owner(addr):
        i = bisect.bisect_right(starts, addr) - 1
        if i >= 0 and syms[i][0] <= addr < syms[i][0] + syms[i][1]:
            return syms[i][0]
        return None

    edges = collections.defaultdict(set)
    refs, constants = code_references(args.binary)
    for fn, targets in refs.items():
        for t in targets:
            o = owner(t)
            if o is not None and o != fn:
                edges[fn].add(o)
    if not position_independent(args.binary):
        for fn, values in constants.items():
            edges[fn].update(v for v in values if v != fn and owner(v) == v)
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
    # A reached clone stands for its function: the calls went to the copy the compiler made.
    names_at = collections.defaultdict(list)
    for addr, size, kind, name in syms:
        names_at[addr].append(name)
    for addr in list(seen):
        for name in names_at[addr]:
            base = clone_base(name)
            if base in by_name:
                seen.add(by_name[base])

    unreached = [(home[name], name) for addr, size, kind, name in syms
                 if kind == "T" and addr not in seen and name in home and not is_destructor(name)
                 and not is_thunk(name) and "ForTesting" not in name]
    plain = subprocess.run(["c++filt"], input="\n".join(u[1] for u in unreached), check=True,
                           capture_output=True, text=True).stdout.splitlines()
    rows = sorted({(source, definition_line(args.root, source, p), p)
                   for (source, _), p in zip(unreached, plain)})
    rows = without_source_calls(args.root, rows)
    unlinked = unlinked_sources(objects, set(by_name))
    if args.count:
        print(f"{len(rows)} functions in {len({r[0] for r in rows})} files; {len(unlinked)} files not linked")
        return 0
    if args.mark:
        mark(args.root, rows, unlinked)
        return 0
    if args.check:
        return check(args.root, rows, unlinked)
    for source, line, p in rows:
        print(f"{source}:{line} {p}")
    for source in unlinked:
        print(f"{source} (not linked)")
    return 0


MARKER = "// offered"
FILE_MARKER = "// offered file:"
FILE_MARKER_LINE = FILE_MARKER + " nothing in the program calls into this file yet."


def sources(root):
    for dirpath, _, files in os.walk(os.path.join(root, "src")):
        for f in sorted(files):
            if f.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(dirpath, f), root)


def markers(root):
    """(source, line) of every function marker, and the sources with a file marker."""
    lines, files = set(), set()
    for source in sources(root):
        for i, text in enumerate(source_lines(root, source), 1):
            if text.startswith(FILE_MARKER):
                files.add(source)
            elif text.rstrip().endswith(MARKER):
                lines.add((source, i))
    return lines, files


def signature_lines(root, source, line):
    """The lines from a definition's first line to the one that opens its body (clang-format may
    break a long head, and the marker may stand on any of them)."""
    lines = source_lines(root, source)
    end = line
    while end < min(len(lines), line + 4) and "{" not in lines[end - 1]:
        end += 1
    return range(line, end + 1)


def check(root, rows, unlinked):
    """Names each marker that is missing or stale; 1 when there is any."""
    have_lines, have_files = markers(root)
    want_lines = set()
    for s, n, _ in rows:
        if n:
            marked = [(s, i) for i in signature_lines(root, s, n) if (s, i) in have_lines]
            want_lines.add(marked[0] if marked else (s, n))
    names = {}
    for s, n, p in rows:
        for i in signature_lines(root, s, n) if n else ():
            names[(s, i)] = p
    names = {(s, n): p for s, n, p in rows}
    problems = [f"{s}:{n}: missing `{MARKER}` (the program never reaches {names[(s, n)]})"
                for s, n in sorted(want_lines - have_lines)]
    problems += [f"{s}:{n}: stale `{MARKER}` (the program reaches this function, or it is not one)"
                 for s, n in sorted(have_lines - want_lines)]
    problems += [f"{s}: missing a `{FILE_MARKER}` line (the program links nothing of this file)"
                 for s in sorted(set(unlinked) - have_files)]
    problems += [f"{s}: stale `{FILE_MARKER}` line (the program links this file)"
                 for s in sorted(have_files - set(unlinked) - {s for s in have_files if s.endswith(".h")})]
    problems += [f"{s}:{n}: no definition line found for {p}" for s, n, p in rows if not n]
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} markers to mend: tools/offered_functions.py BINARY --mark puts them right")
    return 1 if problems else 0


def mark(root, rows, unlinked=()):
    """Puts the marker on the definition lines of rows, and takes it off every other line under src/;
    puts the file marker at the top of each unlinked source and takes it off linked ones."""
    have_lines, _ = markers(root)
    wanted = collections.defaultdict(set)
    for source, line, _ in rows:
        if line:
            marked = [i for i in signature_lines(root, source, line) if (source, i) in have_lines]
            wanted[source].add(marked[0] if marked else line)
    for source in sources(root):
        path = os.path.join(root, source)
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
        file_marked = any(text.startswith(FILE_MARKER) for text in lines)
        if source in unlinked and not file_marked:
            lines.insert(0, FILE_MARKER_LINE)
            changed = True
        elif file_marked and source not in unlinked and source.endswith(".cpp"):
            lines = [text for text in lines if not text.startswith(FILE_MARKER)]
            changed = True
        if changed:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write("\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
