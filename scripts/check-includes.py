#!/usr/bin/env python3
"""Fails when units of platform/ include each other, directly or through others,
when a unit includes the application's header, when an include goes the wrong way
between the platform's folders, or when the shell or the dialogs reach for the
application object.

A unit is a header and its source (form.h and form.cpp) in one folder of
platform/. Unit A depends on unit B
when A's header or source includes B's header. Every dependency cycle is printed
with the include lines that make it, and the exit status is 1. The application
knows its forms and nothing below it knows the application: only the
application's own unit includes application.h. The forms of shell/ and dialogs/
work with what they are given (their host, the message loop): only the file that
sets the program up calls Application().

The platform's folders depend one way: win32 on nothing else of the platform,
images on win32, forms on images and win32. An include the other way is printed
with its file.
"""
import os
import re
import sys

# Units that no other unit of the platform may include.
TOP_UNITS = ("forms/application",)

# What each folder of the platform may include besides itself.
MAY_USE = {
    "win32": (),
    "images": ("win32",),
    "forms": ("images", "win32"),
}

# Folders whose files are given what they need, and the one file that sets it up.
GIVEN_FOLDERS = ("shell", "dialogs")
SETS_UP = os.path.join("shell", "fotoscatto.cpp")

APPLICATION_CALL = re.compile(r"(?<![\w:.>])Application\s*\(\s*\)")
LINE_COMMENT = re.compile(r"//.*$")

INCLUDE = re.compile(r'^\s*#\s*include\s+"platform/([^"]+)\.h"', re.MULTILINE)


def dependencies(folder):
    """The include graph of the units of every sub-folder, named "folder/stem"."""
    graph = {}
    where = {}
    for sub in sorted(os.listdir(folder)):
        path = os.path.join(folder, sub)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            unit = f"{sub}/{stem}"
            graph.setdefault(unit, set())
            with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if target != unit:
                    graph[unit].add(target)
                    where.setdefault((unit, target), f"{sub}/{name}")
    return graph, where


def wrong_way(graph):
    """Includes from a folder into one it may not use, or into no folder at all."""
    found = []
    for unit in sorted(graph):
        source = unit.split("/")[0]
        for target in sorted(graph[unit]):
            folder = target.split("/")[0] if "/" in target else None
            if folder != source and folder not in MAY_USE.get(source, ()):
                found.append((unit, target))
    return found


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


def application_calls(root):
    """(file, line number) of every call of Application() in the given folders
    but the set-up file; comments are not calls."""
    calls = []
    for folder in GIVEN_FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            path = os.path.join(folder, name)
            if os.path.splitext(name)[1] not in (".h", ".cpp") or path == SETS_UP:
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if APPLICATION_CALL.search(LINE_COMMENT.sub("", line)):
                        calls.append((path, number))
    return calls


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "platform")
    graph, where = dependencies(folder)
    loops = cycles(graph)
    upward = sorted((a, b) for a in graph for b in graph[a] if b in TOP_UNITS)
    for a, b in upward:
        print(f"call up: platform/{where[(a, b)]} includes platform/{b}.h")
    for members in loops:
        print("include loop: " + ", ".join(members))
        for a in members:
            for b in sorted(graph[a]):
                if b in members:
                    print(f"  platform/{where[(a, b)]} includes platform/{b}.h")
    against = wrong_way(graph)
    for a, b in against:
        print(f"wrong way: platform/{where[(a, b)]} includes platform/{b}.h")
    calls = application_calls(root)
    for path, number in calls:
        print(f"application reached for: {path}:{number} calls Application(); only {SETS_UP} may")
    if loops or upward or against or calls:
        return 1
    print(f"{len(graph)} units of {os.path.basename(folder)}/, no include loop, "
          f"none includes {', '.join(u + '.h' for u in TOP_UNITS)}, "
          f"none against {' -> '.join(reversed(list(MAY_USE)))}; "
          f"no Application() in {' or '.join(f + '/' for f in GIVEN_FOLDERS)} but {SETS_UP}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
