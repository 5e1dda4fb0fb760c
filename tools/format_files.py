#!/usr/bin/env python3
"""The C++ files the layout covers, one a line, relative to the source folder.

    tools/format_files.py [SOURCE_DIR]

Every file git tracks (outside a checkout, every file) under src/, tests/, fuzz/, bench/ and tools/ ending in
.h, .hpp, .c, .cc or .cpp, but none under a third_party/ or vendor/ folder.
"""
import pathlib
import subprocess
import sys

FOLDERS = ("src", "tests", "fuzz", "bench", "tools")
SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIPPED = ("third_party", "vendor")


def files(root):
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--", *FOLDERS], check=True,
                                capture_output=True).stdout.decode().split("\0")
    except (OSError, subprocess.CalledProcessError):  # not a git checkout: every file there
        listed = sorted(path.relative_to(root).as_posix() for folder in FOLDERS for path in (root / folder).rglob("*"))
    return [name for name in listed
            if name.endswith(SUFFIXES) and not set(pathlib.PurePosixPath(name).parts) & set(SKIPPED)
            and (root / name).is_file()]


if __name__ == "__main__":
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    print("\n".join(files(root)))
