#!/usr/bin/env python3
"""Checks that the libraries under src/ include only downwards and that the
build links each one to exactly the libraries it includes from.

    tools/check_layering.py [SOURCE_DIR]

The layer order is the line "Layer order, lowest first: ..." of
docs/architecture.md. A library (a folder of src/) may include from itself
and from libraries below it; an include from a library above it fails. Each
library's direct dependencies in the build (the ov_* names of its
ov_subsystem(<name> DEPENDS ...) line in CMakeLists.txt, or of
target_link_libraries(ov_<name> ...) in src/<name>/CMakeLists.txt) must name
every library its files include from (one it no longer includes from is
named in a note). The shells (ui, app) include no GL header: their GL work
goes through gfx. Exits 1 with one line a fault, 0 when the graph holds.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
src = root / "src"

order_line = re.search(r"^Layer order, lowest first: (.+)$", (root / "docs" / "architecture.md").read_text(), re.M)
if not order_line:
    sys.exit("docs/architecture.md: no line 'Layer order, lowest first: ...'")
order = re.findall(r"`(\w+)`", order_line.group(1))
rank = {name: i for i, name in enumerate(order)}

faults = []
libraries = sorted(p.name for p in src.iterdir() if p.is_dir())
for name in libraries:
    if name not in rank:
        faults.append(f"src/{name}: not in the layer order of docs/architecture.md")

include = re.compile(r'^\s*#\s*include\s+"(\w+)/', re.M)
# Libraries whose GL calls go through gfx: a GL header there is a fault.
GL_THROUGH_GFX = ("ui", "app")
gl_header = re.compile(r'^\s*#\s*include\s+<(GLES\d*|EGL|GL)/', re.M)
uses = {name: set() for name in libraries}
for name in libraries:
    for path in sorted((src / name).rglob("*")):
        if path.suffix not in (".h", ".cpp", ".hpp", ".inc"):
            continue
        if name in GL_THROUGH_GFX:
            for match in gl_header.finditer(path.read_text(errors="replace")):
                line = path.read_text(errors="replace").count("\n", 0, match.start()) + 1
                faults.append(f"{path.relative_to(root)}:{line}: {name} includes a GL header: call gfx instead")
        for match in include.finditer(path.read_text(errors="replace")):
            target = match.group(1)
            if target == name or target not in uses:
                continue
            if name in rank and target in rank and rank[target] > rank[name]:
                line = path.read_text(errors="replace").count("\n", 0, match.start()) + 1
                faults.append(f"{path.relative_to(root)}:{line}: {name} includes from {target}, a layer above it")
                continue
            uses[name].add(target)


def declared(name):
    """The ov_* libraries the build links ov_<name> to directly, or None."""
    top = (root / "CMakeLists.txt").read_text()
    m = re.search(r"ov_subsystem\(\s*" + name + r"\b([^)]*)\)", top)
    if not m:
        own = src / name / "CMakeLists.txt"
        if not own.exists():
            return None
        m = re.search(r"target_link_libraries\(\s*ov_" + name + r"\b([^)]*)\)", own.read_text())
        if not m:
            return set()
    return set(re.findall(r"\bov_(\w+)", m.group(1)))


for name in libraries:
    links = declared(name)
    if links is None:
        faults.append(f"src/{name}: no ov_subsystem({name} ...) in CMakeLists.txt nor src/{name}/CMakeLists.txt")
        continue
    for missing in sorted(uses[name] - links):
        faults.append(f"ov_{name} includes from {missing} but does not link ov_{missing}: add it to its DEPENDS")
    # A link that nothing needs any longer costs nothing at run time: named, not failed.
    for extra in sorted(links - uses[name]):
        print(f"note: ov_{name} links ov_{extra} but includes nothing from it: drop it from its DEPENDS")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
