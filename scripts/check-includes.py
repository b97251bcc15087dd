#!/usr/bin/env python3
"""Fails when the program's parts depend on each other against their direction.

The parts, each a folder with its subfolders, depend one way:

    shell -> capture, dialogs -> support -> platform -> Win32

and inside the platform forms -> images -> win32 -> base. A file may include files of
its own part and of the parts below it, never of a part above it or beside it
(capture and dialogs know nothing of each other). Every include is read, however
it is spelt: "platform/forms/form.h", "../forms/form.h" (from the including
file's folder) or <platform/forms/form.h>; an include that names no file of the
repository is the system's or the build's and is left alone.

A unit is a header and its source (form.h and form.cpp) in one folder. Unit A
depends on unit B when A's header or source includes B's header; a dependency
cycle is printed with the include lines that make it.

The application knows its forms and nothing below it knows the application: only
the application's own unit and the shell, which sets the program up, include
application.h. Everything else works with what it is given (its host, the
message loop): only the file that sets the program up calls Application(), also
spelt ::Application().

Each fault is printed with its file, and the exit status is 1.
Usage: check-includes.py [ROOT]  (the repository's root by default)
"""
import os
import re
import sys

# What each part may include besides itself.
PLATFORM = ("platform/base", "platform/win32", "platform/images", "platform/forms")
MAY_USE = {
    "platform/base": (),
    "platform/win32": ("platform/base",),
    "platform/images": ("platform/win32", "platform/base"),
    "platform/forms": ("platform/images", "platform/win32", "platform/base"),
    "support": PLATFORM,
    "capture": ("support",) + PLATFORM,
    "dialogs": ("support",) + PLATFORM,
    "shell": ("capture", "dialogs", "support") + PLATFORM,
}

APPLICATION_UNIT = "platform/forms/application"
APPLICATION_USERS = ("shell",)
SETS_UP = "shell/fotoscatto.cpp"

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.MULTILINE)
# A call of the global function: not a member (a.Application(), p->Application(),
# X::Application()), but ::Application() is.
APPLICATION_CALL = re.compile(r"(?<![\w.>:])(?:::\s*)?Application\s*\(\s*\)")
# Comments and literals, blanked before calls are looked for (lines kept).
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)


def part_of(path):
    """The part a repository path belongs to, or None."""
    for part in sorted(MAY_USE, key=len, reverse=True):
        if path == part or path.startswith(part + "/"):
            return part
    return None


def sources(root):
    """Repository paths of every header and source of the parts."""
    found = []
    for part in MAY_USE:
        for folder, _, names in os.walk(os.path.join(root, part)):
            for name in names:
                if os.path.splitext(name)[1] in (".h", ".cpp"):
                    found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(set(found))


def resolve(root, path, delimiter, name):
    """The repository path an include names, or None: a quoted name is looked
    for beside the including file first, then from the root (the include path)."""
    places = [os.path.dirname(path), ""] if delimiter == '"' else [""]
    for place in places:
        candidate = os.path.normpath(os.path.join(place, name)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def unit_of(path):
    return os.path.splitext(path)[0]


def cycles(graph):
    """Strongly connected components of more than one unit (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    files = sources(root)
    faults = []
    graph, where = {}, {}
    for path in files:
        text = read(root, path)
        part, unit = part_of(path), unit_of(path)
        graph.setdefault(unit, set())
        for match in INCLUDE.finditer(text):
            spelt = f"{match.group(1)}{match.group(2)}{'>' if match.group(1) == '<' else chr(34)}"
            target = resolve(root, path, match.group(1), match.group(2))
            if target is None:
                continue
            target_part, target_unit = part_of(target), unit_of(target)
            if target_part != part and target_part not in MAY_USE[part]:
                faults.append(f"wrong way: {path} includes {spelt} ({target_part or 'outside the parts'}; "
                              f"{part} may use {', '.join(MAY_USE[part]) or 'nothing else'})")
            if target_unit == APPLICATION_UNIT and unit != APPLICATION_UNIT and part not in APPLICATION_USERS:
                faults.append(f"call up: {path} includes {spelt}; only the application and "
                              f"{', '.join(APPLICATION_USERS)} may")
            if target_unit != unit:
                graph[unit].add(target_unit)
                where.setdefault((unit, target_unit), f"{path} includes {spelt}")
        if unit != APPLICATION_UNIT and path != SETS_UP:
            code = NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
            for number, line in enumerate(code.split("\n"), 1):
                if APPLICATION_CALL.search(line):
                    faults.append(f"application reached for: {path}:{number} calls Application(); "
                                  f"only {SETS_UP} may")
    for members in cycles(graph):
        faults.append("include loop: " + ", ".join(members) + "".join(
            f"\n  {where[(a, b)]}" for a in members for b in sorted(graph[a]) if b in members))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(files)} files of {', '.join(sorted(MAY_USE))}: no include loop, none against "
          "shell -> capture, dialogs -> support -> platform (forms -> images -> win32 -> base), "
          f"application.h only in the application and {', '.join(APPLICATION_USERS)}, "
          f"no Application() but in {SETS_UP}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
