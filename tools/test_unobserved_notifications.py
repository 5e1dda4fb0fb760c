#!/usr/bin/env python3
"""Tests tools/unobserved_notifications.py on small source trees: the core vocabulary header, a feed's
header that declares the names the feed posts, the feed table, and the files that post and observe.
Each case changes the tree and names the words its faults must hold (none when the check passes)."""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import unobserved_notifications  # noqa: E402

CORE = """namespace OVNotificationName {
inline constexpr char timeChanged[] = "timeChanged";
inline constexpr char quitApp[] = "quitApp";
inline constexpr std::array<std::string_view, 2> all = {
    timeChanged,
    quitApp,
};
}  // namespace OVNotificationName
namespace OVNotificationKey {
inline constexpr char ra[] = "ra";
}  // namespace OVNotificationKey
"""
FEED = """namespace OVNotificationName {
inline constexpr char thingDataReady[] = "thingDataReady";
}  // namespace OVNotificationName
class OVThing final : public OVUrlServices {};
"""
TABLE = """constexpr std::array kFeeds = {
    OVOnlineFeed{"thing", nullptr, parse, {OVNotificationName::thingDataReady}},
};
"""
POSTS = """void post() {
  center.post(OVNotificationName::timeChanged);
  center.post(N::quitApp);
  center.post(OVNotificationName::thingDataReady);
}
"""
HEARS = """void listen() {
  m_Observer.observe({N::timeChanged, N::quitApp, N::thingDataReady}, handler);
}
"""

# (title, {file: its text in place of the tree's}, HEARD_BY_NONE, the words of each fault, one list a fault)
# clang-format off
CASES = [
    ("every name posted is heard", {}, {}, []),
    ("a general name nothing hears", {"ui/Hears.cpp": HEARS.replace("N::quitApp, ", "")}, {},
     [["quitApp", "heard by nothing"]]),
    ("a feed's name nothing hears is found in the feed's header",
     {"ui/Hears.cpp": HEARS.replace(", N::thingDataReady", "")}, {},
     [["thingDataReady", "heard by nothing"]]),
    ("a feed's name no row lists",
     {"online/OVOnlineFeeds.cpp": TABLE.replace("OVNotificationName::thingDataReady", "")}, {},
     [["thingDataReady", "online/OVThing.h", "no row"]]),
    ("a general name outside the all list", {"core/OVNotificationName.h": CORE.replace("    quitApp,\n", "")}, {},
     [["quitApp", "all"]]),
    ("a feed declares a general name again", {"online/OVThing.h": FEED.replace(
        "}  // namespace", 'inline constexpr char timeChanged[] = "timeChanged";\n}  // namespace')}, {},
     [["timeChanged", "declared twice"]]),
    ("a name said to be heard by none that is heard", {}, {"quitApp": "a reason"}, [["quitApp", "HEARD_BY_NONE"]]),
    ("a feed's name heard by none, with its reason", {"ui/Hears.cpp": HEARS.replace(", N::thingDataReady", "")},
     {"thingDataReady": "a reason"}, []),
]
# clang-format on


def tree(root, changes):
    files = {"core/OVNotificationName.h": CORE, "online/OVThing.h": FEED, "online/OVOnlineFeeds.cpp": TABLE,
             "online/OVThing.cpp": POSTS, "ui/Hears.cpp": HEARS}
    files.update(changes)
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)


def main():
    failures = 0
    for title, changes, heard_by_none, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            tree(root, changes)
            faults = unobserved_notifications.check(root, heard_by_none)
            matched = len(faults) == len(expected) and all(
                any(all(word in fault for word in words) for fault in faults) for words in expected)
            if not matched:
                failures += 1
                print(f"FAIL {title}: faults {faults}, expected one a list of {expected}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
