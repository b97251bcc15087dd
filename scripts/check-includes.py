#!/usr/bin/env python3
"""Fails when units of platform/ include each other, directly or through others,
or when a unit includes the application's header.

A unit is a header and its source (form.h and form.cpp). Unit A depends on unit B
when A's header or source includes B's header. Every dependency cycle is printed
with the include lines that make it, and the exit status is 1. The application
knows its forms and nothing below it knows the application: only the
application's own unit includes application.h.
"""
import os
import re
import sys

# Units that no other unit of the folder may include.
TOP_UNITS = ("application",)

INCLUDE = re.compile(r'^\s*#\s*include\s+"platform/([^"]+)\.h"', re.MULTILINE)


def dependencies(folder):
    graph = {}
    where = {}
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        graph.setdefault(stem, set())
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if target != stem:
                graph[stem].add(target)
                where.setdefault((stem, target), name)
    return graph, where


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
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "platform")
    graph, where = dependencies(folder)
    loops = cycles(graph)
    upward = sorted((a, b) for a in graph for b in graph[a] if b in TOP_UNITS)
    for a, b in upward:
        print(f"call up: {where[(a, b)]} includes platform/{b}.h")
    for members in loops:
        print("include loop: " + ", ".join(members))
        for a in members:
            for b in sorted(graph[a]):
                if b in members:
                    print(f"  {where[(a, b)]} includes platform/{b}.h")
    if loops or upward:
        return 1
    print(f"{len(graph)} units of {os.path.basename(folder)}/, no include loop, "
          f"none includes {', '.join(u + '.h' for u in TOP_UNITS)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
