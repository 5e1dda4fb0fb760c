#!/usr/bin/env python3
"""Runs a test binary with its CouchDB test server missing and checks that it fails cleanly.

Usage: check_missing_server.py TEST_BINARY GTEST_FILTER

The binary runs with ORVANE_COUCHDB_SERVER naming a program that does not exist. It must end
with status 1 (no crash, no hang), every test it starts must end, every failure must give the
line that installs the server, and no test may skip for want of it. Standard library only.
"""
import os
import re
import subprocess
import sys

INSTALL_LINE = "run scripts/install-deps"
END = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+)")


def check(binary, gtest_filter, timeout=600):
    """The problems found (an empty list when the binary failed cleanly)."""
    env = dict(os.environ, ORVANE_COUCHDB_SERVER="/nonexistent/orvane-no-couchdb-server")
    try:
        run = subprocess.run([binary, "--gtest_filter=" + gtest_filter], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired:
        return ["%s did not end within %d s without its server" % (binary, timeout)]
    out = run.stdout.decode("utf-8", "replace")
    problems = []
    if run.returncode < 0 or run.returncode > 1:
        problems.append("%s ended with %s instead of failing" % (
            binary, "signal %d" % -run.returncode if run.returncode < 0 else "status %d" % run.returncode))
    started, block, failed = None, [], 0
    for line in out.splitlines():
        if line.startswith("[ RUN      ] "):
            started, block = line.split()[-1], []
            continue
        m = END.match(line)
        if m and started and m.group(2).startswith(started):
            if m.group(1) == "FAILED":
                failed += 1
                if not any(INSTALL_LINE in b for b in block):
                    problems.append("%s failed without the install line" % started)
            if m.group(1) == "SKIPPED" and any("CouchDB" in b for b in block):
                problems.append("%s skipped for want of the server" % started)
            started = None
        elif started:
            block.append(line)
    if started:
        problems.append("%s never ended (the last lines: %s)" % (started, " | ".join(block[-3:])))
    if failed == 0 and not problems:
        problems.append("no test of %s failed: the filter %s asks for no server" % (binary, gtest_filter))
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    problems = check(sys.argv[1], sys.argv[2])
    for p in problems:
        print("missing server: " + p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
