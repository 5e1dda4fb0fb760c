#!/usr/bin/env python3
"""Checks that every C++ source is laid out as .clang-format says.

    tools/check_format.py [SOURCE_DIR]

Runs clang-format --dry-run over the files tools/format_files.py lists (in
batches, one process a batch) and names the first place of each file that
it would lay out otherwise. Exits 1 when a file differs (tools/format.sh FILE
mends it), 0 when every file matches.
"""
import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import format_files  # noqa: E402

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
tool = shutil.which("clang-format")
if not tool:
    sys.exit("clang-format is missing (scripts/install-deps installs it)")
violation = re.compile(r"^(.+?):(\d+):\d+: (?:warning|error): code should be clang-formatted")


def check(batch):
    """The first differing line of each file of the batch: {name: (line, text)}, and clang-format's own errors."""
    run = subprocess.run([tool, "--dry-run", "--style=file", *batch], cwd=root, capture_output=True, text=True,
                         errors="replace")
    first, lines = {}, run.stderr.splitlines()
    for i, line in enumerate(lines):
        m = violation.match(line)
        if m and m.group(1) not in first:
            first[m.group(1)] = (int(m.group(2)), lines[i + 1].strip() if i + 1 < len(lines) else "")
    failed = run.returncode != 0 and not first
    return first, (run.stderr.strip() if failed else "")


names = format_files.files(root)
batches = [names[i:i + 40] for i in range(0, len(names), 40)]
differing, errors = {}, []
with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
    for first, error in pool.map(check, batches):
        differing.update(first)
        if error:
            errors.append(error)
for error in errors:
    print(f"clang-format failed: {error}")
for name in sorted(differing):
    line, text = differing[name]
    print(f"{name}:{line}: laid out otherwise than .clang-format says: {text}")
if differing or errors:
    print(f"{len(differing)} of {len(names)} files differ from .clang-format's layout: tools/format.sh mends them")
    sys.exit(1)
print(f"{len(names)} files laid out as .clang-format says ({subprocess.run([tool, '--version'], capture_output=True, text=True).stdout.strip()})")
