#!/usr/bin/env python3
"""Checks the rule "one class a header" of docs/architecture.md.

    tools/check_headers.py [SOURCE_DIR] [--list]

A header under src/ holds at most one class with behaviour, named after the
file (src/x/OVThing.h holds OVThing, or OVThingViewController: a name the
file's name starts). Beside it may sit
- plain types: a struct whose members are all public and none virtual (a
  value with its helpers), or a class whose only functions are constructors,
  a destructor, operators, defaulted or deleted functions and one-statement
  accessors written in its body (`int count() const { return m_Count; }`),
  such as a subclass that only fixes its base's constructor arguments;
- interfaces: no data, no base class, every function virtual (a delegate);
- enums, aliases and free functions, which are not counted.
Any other member function (declared here and defined in the source, virtual
in a class with a base or with data, or a body of more than one statement)
makes a class one with behaviour. Classes nested in a class belong to it.

A header of ALLOWED may break the rule for the reason it gives; an entry no
longer needed is named in a note. Exits 1 with one line a fault, 0 when every
header holds. --list prints every header's classes and what each is.
"""
import pathlib
import re
import sys

# Headers that may break the rule, each with why: none today. An entry is a
# debt with its reason, never a way round the rule.
ALLOWED = {}


def strip(text):
    """The text with comments, string and character literals and preprocessor lines blanked."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        elif c == "#" and (i == 0 or text[text.rfind("\n", 0, i) + 1:i].strip() == ""):
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    j = n
                    break
                if text[k - 1] == "\\":
                    j = k + 1
                    continue
                j = k
                break
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching(text, i):
    """The index just past the brace that closes the one at i."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


def no_templates(s):
    """s with template argument lists removed (operator names kept)."""
    s = re.sub(r"operator\s*(<<=?|>>=?|<=>|<=|>=|<|>|->\*?|\(\s*\)|\[\s*\])", "operator@", s)
    prev = None
    while prev != s:
        prev = s
        s = re.sub(r"<[^<>{};]*>", "", s)
    return s


def members(body):
    """The member declarations of a class body: (head, inline body or None)."""
    i, n, start = 0, len(body), 0
    while i < n:
        c = body[i]
        if c == ";":
            yield body[start:i].strip(), None
            i += 1
            start = i
        elif c == "{":
            end = matching(body, i)
            head = body[start:i].strip()
            # A brace initialiser of a data member ends at its ';'.
            if re.search(r"(=|\b[A-Za-z_]\w*)\s*$", head) and not re.search(r"\)\s*(const|noexcept|override|final|\s)*$",
                                                                             head):
                i = end
                continue
            if re.match(r"(enum|union|struct|class)\b", re.sub(r"^(typedef|template\s*<[^{]*>)\s*", "", head)):
                # A nested type: part of the class, its members not counted.
                k = body.find(";", end)
                i = n if k < 0 else k + 1
                start = i
                continue
            yield head, body[i + 1:end - 1]
            i = end
            start = i
        else:
            i += 1


ACCESS = re.compile(r"^(public|protected|private)\s*:\s*")


def kind(keyword, name, body, derived=False):
    """"plain", "interface" or "behaviour", and the member functions that give behaviour."""
    found, functions, data, virtual_only = [], 0, 0, True
    public_only = keyword == "struct" and not re.search(r"\b(private|protected)\s*:", body)
    for head, inline in members(body):
        while ACCESS.match(head):
            head = ACCESS.sub("", head, count=1)
        if not head or head.startswith(("friend ", "using ", "typedef ", "static_assert")):
            continue
        flat = no_templates(head)
        paren = flat.find("(")
        equal = re.search(r"(?<![=!<>])=(?!=)", flat)
        if paren < 0 or (equal and equal.start() < paren):
            if not re.match(r"(static\s+)?(inline\s+)?constexpr\b", flat):
                data += 1
            continue
        m = re.search(r"(~?\s*[A-Za-z_]\w*|operator\s*\S*)\s*$", flat[:paren])
        fname = re.sub(r"\s", "", m.group(1)) if m else ""
        virtual = re.search(r"\b(virtual|override|final)\b", flat) is not None
        if fname in (name, "~" + name) or fname.startswith("operator"):
            continue
        if re.search(r"\)\s*(const\s*)?(noexcept\s*)?=\s*(default|delete)\s*$", flat):
            continue
        functions += 1
        virtual_only = virtual_only and virtual
        if public_only and not virtual:
            continue  # a helper of a value type
        if inline is not None and not virtual:
            statements = [s for s in inline.split(";") if s.strip()]
            if len(statements) <= 1 and not re.search(r"\b(if|for|while|switch|do)\b|[{}]", inline):
                continue  # a one-statement accessor
        found.append(fname)
    if functions and virtual_only and not data and not derived:
        return "interface", []
    return ("behaviour" if found else "plain"), found


# Between the keyword and the name may stand attributes: [[...]], alignas(...), __attribute__((...)).
DEFINITION = re.compile(r"(?:template\s*<[^;{]*?>\s*)?\b(class|struct)\s+"
                        r"(?:(?:\[\[[^\]]*\]\]|alignas\s*\([^()]*(?:\([^()]*\)[^()]*)*\)|"
                        r"__attribute__\s*\(\([^()]*(?:\([^()]*\)[^()]*)*\)\))\s*)*"
                        r"([A-Za-z_]\w*)(?:\s+final)?\s*(:[^;{]*)?\{")


def classes(text):
    """The classes defined at namespace scope: (name, line, "plain", "interface" or "behaviour")."""
    code = strip(text)
    found = []
    i = 0
    while True:
        m = DEFINITION.search(code, i)
        if not m:
            break
        # Only definitions outside every class and function body count.
        open_at = m.end() - 1
        if scope_is_namespace(code, m.start()):
            end = matching(code, open_at)
            line = code.count("\n", 0, m.start()) + 1
            body = code[open_at + 1:end - 1]
            found.append((m.group(2), line, kind(m.group(1), m.group(2), body, m.group(3) is not None)[0]))
            i = end
        else:
            i = m.end()
    return found


def scope_is_namespace(code, pos):
    """Whether pos lies in no braces but those of namespaces and extern "C"."""
    stack = []
    last = 0
    for j in range(pos):
        c = code[j]
        if c == "{":
            head = code[last:j]
            stack.append(bool(re.search(r"(\bnamespace\b[\w:\s]*|\bextern\s*\"\"\s*)$", head)))
            last = j + 1
        elif c in "};":
            if c == "}" and stack:
                stack.pop()
            last = j + 1
    return all(stack)


def check(root, listing=False, allowed=None):
    allowed = ALLOWED if allowed is None else allowed
    faults = []
    src = root / "src"
    seen = set()
    headers = sorted(src.rglob("*.h"))
    if not headers:
        # A wrong folder would otherwise pass unchecked.
        return [f"{src}: no headers to check; name the checkout's root (the folder holding src/)"]
    for path in headers:
        rel = path.relative_to(root).as_posix()
        found = classes(path.read_text(errors="replace"))
        with_behaviour = [(name, line) for name, line, what in found if what == "behaviour"]
        if listing and found:
            print(f"{rel}: " + ", ".join(f"{name} {what}" for name, _, what in found))
        wrong = [(name, line) for name, line in with_behaviour if not name.startswith(path.stem)]
        if len(with_behaviour) > 1 or wrong:
            if rel in allowed:
                seen.add(rel)
                continue
            names = ", ".join(f"{name} (line {line})" for name, line in wrong or with_behaviour)
            faults.append(f"{rel}: classes with behaviour not named {path.stem}: {names}; "
                          "give each its own header named after it")
    # An entry no longer needed costs nothing: named, not failed.
    for rel in sorted(set(allowed) - seen):
        print(f"note: {rel} holds the rule now (or is gone): drop it from ALLOWED in tools/check_headers.py")
    return faults


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root, "--list" in sys.argv)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
