#!/usr/bin/env python3
"""Tests of tools/offered_functions.py on a small program built here (run by CTest).

The program links a static library laid out as the build lays out ours (objects
under "<target>.dir/src/"): one source with two panes of the same shape, one used
and one never made, both with a second base (so the compiler makes thunks), and
one source nothing calls into, which the linker leaves out of the program;
two overloads of one name, the one called defined first; and a function at a
fixed place whose address range holds a number the program uses.
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "offered_functions.py")

FILES = {
    "src/lib/Panes.h": """#pragma once
struct Source {
  virtual ~Source() = default;
  virtual int rows() = 0;
};
struct Delegate {
  virtual ~Delegate() = default;
  virtual int tapped() { return 0; }
};
struct UsedPane : Delegate, Source {
  int rows() override;
};
struct UnusedPane : Delegate, Source {
  int rows() override;
};
Source* makeUsed();
Source* makeUnused();
int size(int a);
int size(const char* s, int a);
""",
    "src/lib/Panes.cpp": """#include "lib/Panes.h"

int UsedPane::rows() { return 1; }

int UnusedPane::rows() { return 2; }  // offered

Source* makeUsed() { return new UsedPane; }

Source* makeUnused() { return new UnusedPane; }  // offered

int size(int a) { return a; }

int size(const char* s, int a) { return size(a) + (s ? 1 : 0); }  // offered

__attribute__((section(".far_text"), noinline)) int farAway(int a) { return a * 3 + 1; }  // offered
""",
    "src/lib/Spare.cpp": """// offered file: a spare part nothing calls.
int spare() { return 3; }
""",
    "src/app/main.cpp": """#include "lib/Panes.h"

int main() {
  Source* s = makeUsed();
  // A number that falls inside farAway, which the link puts at 0x800000.
  volatile long hour = 0x800004;
  int n = s->rows() + size(0) + (hour == 1 ? 1 : 0);
  delete s;
  return n == 1 ? 0 : 1;
}
""",
}


def sh(*cmd, cwd):
    subprocess.run(cmd, cwd=cwd, check=True, capture_output=True, text=True)


class OfferedFunctionsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = cls.tmp.name
        for name, text in FILES.items():
            path = os.path.join(cls.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        objects = os.path.join(cls.root, "build", "CMakeFiles", "lib.dir", "src", "lib")
        app = os.path.join(cls.root, "build", "CMakeFiles", "app.dir", "src", "app")
        os.makedirs(objects)
        os.makedirs(app)
        flags = ["-O2", "-fPIE", "-I", os.path.join(cls.root, "src")]
        for name in ("Panes", "Spare"):
            sh("g++", *flags, "-c", f"src/lib/{name}.cpp", "-o", os.path.join(objects, f"{name}.cpp.o"),
               cwd=cls.root)
        sh("g++", *flags, "-c", "src/app/main.cpp", "-o", os.path.join(app, "main.cpp.o"), cwd=cls.root)
        library = os.path.join(cls.root, "build", "libfix.a")
        sh("ar", "rcs", library, os.path.join(objects, "Panes.cpp.o"), os.path.join(objects, "Spare.cpp.o"),
           cwd=cls.root)
        cls.program = os.path.join(cls.root, "build", "prog")
        sh("g++", "-pie", os.path.join(app, "main.cpp.o"), library, "-Wl,--section-start=.far_text=0x800000", "-o",
           cls.program, cwd=cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def tool(self, *args):
        return subprocess.run([sys.executable, TOOL, self.program, "--build", os.path.join(self.root, "build"),
                               "--root", self.root, *args], capture_output=True, text=True)

    def test_lists_the_unmade_pane_at_its_own_line_and_no_thunk(self):
        out = self.tool().stdout.splitlines()
        self.assertIn("src/lib/Panes.cpp:5 UnusedPane::rows()", out)
        self.assertIn("src/lib/Panes.cpp:9 makeUnused()", out)
        # The used pane's rows() is reached; a thunk of the unmade pane's must not be
        # credited to the first "rows(" of the source, which is the used pane's.
        self.assertFalse([line for line in out if line.startswith("src/lib/Panes.cpp:3")], out)
        self.assertFalse([line for line in out if "thunk" in line], out)

    def test_finds_the_overload_by_its_parameters(self):
        out = self.tool().stdout.splitlines()
        self.assertIn("src/lib/Panes.cpp:13 size(char const*, int)", out)
        self.assertFalse([line for line in out if line.startswith("src/lib/Panes.cpp:11")], out)

    def test_a_constant_that_falls_inside_a_function_is_not_a_call(self):
        out = self.tool().stdout.splitlines()
        self.assertIn("src/lib/Panes.cpp:15 farAway(int)", out)

    def test_names_the_source_the_linker_left_out(self):
        out = self.tool().stdout.splitlines()
        self.assertIn("src/lib/Spare.cpp (not linked)", out)
        self.assertFalse([line for line in out if line.startswith("src/lib/Spare.cpp:")], out)

    def test_check_of_another_build_type_says_it_is_not_checked(self):
        cache = os.path.join(self.root, "build", "CMakeCache.txt")
        try:
            for build_type, status in (("Release", 77), ("Debug", 77), ("RelWithDebInfo", None)):
                with open(cache, "w", encoding="utf-8") as f:
                    f.write(f"# This is the CMakeCache file.\nCMAKE_BUILD_TYPE:STRING={build_type}\n")
                run = self.tool("--check")
                if status:
                    self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                    self.assertIn(f"not checked in this {build_type} build", run.stdout)
                else:
                    self.assertNotIn("not checked", run.stdout)
        finally:
            os.remove(cache)

    def test_check_passes_with_the_markers_in_place_and_names_each_wrong_one(self):
        self.assertEqual(self.tool("--check").returncode, 0, self.tool("--check").stdout)
        panes = os.path.join(self.root, "src/lib/Panes.cpp")
        spare = os.path.join(self.root, "src/lib/Spare.cpp")
        with open(panes, encoding="utf-8") as f:
            kept_panes = f.read()
        with open(spare, encoding="utf-8") as f:
            kept_spare = f.read()
        try:
            with open(panes, "w", encoding="utf-8") as f:
                f.write(kept_panes.replace("{ return 1; }", "{ return 1; }  // offered")
                        .replace("{ return 2; }  // offered", "{ return 2; }"))
            with open(spare, "w", encoding="utf-8") as f:
                f.write(kept_spare.replace("// offered file: a spare part nothing calls.\n", ""))
            result = self.tool("--check")
            self.assertEqual(result.returncode, 1)
            self.assertIn("src/lib/Panes.cpp:3: stale", result.stdout)
            self.assertIn("src/lib/Panes.cpp:5: missing", result.stdout)
            self.assertIn("src/lib/Spare.cpp: missing a `// offered file:` line", result.stdout)
            # --mark puts every marker right again.
            self.tool("--mark")
            self.assertEqual(self.tool("--check").returncode, 0)
        finally:
            with open(panes, "w", encoding="utf-8") as f:
                f.write(kept_panes)
            with open(spare, "w", encoding="utf-8") as f:
                f.write(kept_spare)


if __name__ == "__main__":
    unittest.main()
