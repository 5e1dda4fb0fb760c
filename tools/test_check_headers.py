#!/usr/bin/env python3
"""Tests tools/check_headers.py on small headers: each case is a header's text and the names the
check must fault (none when the header holds the rule)."""
import pathlib
import re
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_headers  # noqa: E402

# clang-format off
CASES = [
    ("one class, a plain struct, an interface and an enum", "OVThing.h", """
namespace ov {
struct OVThingStyle { float size = 0; int count() const { return 1; } bool wide() const; };
class OVThingDelegate { public: virtual ~OVThingDelegate() = default; virtual void tapped(int) = 0;
  virtual void held() {} };
enum class OVThingMode { A, B };
class OVThing : public View {
 public:
  OVThing();
  void draw() override;
 private:
  class Helper { public: void run(); };
  int m_Count = 0;
};
}  // namespace ov
""", []),
    ("the class's name starts with the file's", "OVThing.h",
     "class OVThingViewController : public ViewController { public: void viewDidLoad() override; };", []),
    ("two classes with behaviour", "OVThing.h", """
class OVThing { public: void run(); };
class OVOther { public: void run(); };
""", ["OVOther"]),
    ("the one class with behaviour named otherwise", "OVThing.h",
     "class OVOther { public: void run(); };", ["OVOther"]),
    ("a subclass that overrides is no interface", "OVThing.h", """
class OVThing { public: virtual void place() const; };
class OVRing : public OVThing { public: void place() const override; };
""", ["OVRing"]),
    ("a subclass that only fixes its base's arguments is plain", "OVThing.h", """
class OVThing { public: explicit OVThing(const char*); void draw(); };
class OVMars : public OVThing { public: OVMars() : OVThing("mars") {} };
template <class Base> class OVWith : public Base { public: OVWith(int a, int b) : Base(a) { m_B = b; } int b() const { return m_B; }
 private: int m_B; };
""", []),
    ("an accessor of more than one statement is behaviour", "OVThing.h", """
class OVThing {};
class OVCounter { public: int next() { m_N++; return m_N; } private: int m_N = 0; };
""", ["OVCounter"]),
    ("a class with private members and a helper is no value type", "OVThing.h", """
struct OVThing { void run(); };
struct OVWorker { void work(); private: int m_N = 0; };
""", ["OVWorker"]),
    ("comments, strings and forward declarations are not classes", "OVThing.h", """
class OVOther;
// class OVOld { public: void run(); };
/* class OVOlder { public: void run(); }; */
inline const char* kText = "class OVText { public: void run(); };";
class OVThing { public: void run(); };
""", []),
    ("attributes before the name", "OVThing.h", """
class OVThing { public: void run(); };
class alignas(16) OVAligned { public: void run(); };
struct [[nodiscard]] alignas(sizeof(double)) OVMarked { void run(); private: int m_N = 0; };
class __attribute__((aligned(8))) OVPacked final : public OVThing { public: void walk(); };
""", ["OVAligned", "OVMarked", "OVPacked"]),
]
# clang-format on


def main():
    failures = 0
    for title, name, text, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "src" / "x").mkdir(parents=True)
            (root / "src" / "x" / name).write_text(text)
            faults = check_headers.check(root, allowed={})
            named = sorted(n for fault in faults for n in re.findall(r"(\w+) \(line", fault))
            if named != sorted(expected):
                failures += 1
                print(f"FAIL {title}: faults {faults}, expected the names {expected}")
            if faults:
                allowed = check_headers.check(root, allowed={f"src/x/{name}": "a reason"})
                if allowed:
                    failures += 1
                    print(f"FAIL {title}: an allowed header still faults: {allowed}")
    # A folder without headers (a wrong root) is a fault, not a silent pass.
    with tempfile.TemporaryDirectory() as tmp:
        for made in ("", "src", "src/x"):
            (pathlib.Path(tmp) / made).mkdir(parents=True, exist_ok=True)
            (pathlib.Path(tmp) / made / "notes.txt").write_text("class OVThing { public: void run(); };")
            if not check_headers.check(pathlib.Path(tmp), allowed={}):
                failures += 1
                print(f"FAIL a root with no headers below src ({made or 'no src'}) passes")
    print(f"{len(CASES) - failures} of {len(CASES)} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
