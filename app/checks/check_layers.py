#!/usr/bin/python3
"""The layers of Lumivue: no cycle among the lumivue_* targets, and includes that point down.

Usage: check_layers.py <link graph> <source tree>
       check_layers.py --self-test

The link graph is the file cmake/LinkGraph.cmake writes ("T <target> <type>" and
"L <target> <dependency>" lines). The rules:
- the lumivue_* targets link one another without a cycle;
- lumivue_core links no other lumivue_* target, and no library but the shell links the shell;
- no file of app/core, app/measure, app/workspace, app/camera or app/analysis (tests
  included) includes a header that only app/shell has;
- no file of app/core includes a header of another app/ module.
An include "X" names the header at <folder>/X for the including file's own folder first, then
for every folder of the app tree that holds headers; a header found in several places belongs
to each of them, so it breaks a rule only when every place it is found breaks it.
Exit status 0 when every rule holds, 1 with the faults listed otherwise.
"""

import os
import re
import sys
import tempfile

LOWER_MODULES = ("core", "controls", "measure", "workspace", "camera", "analysis")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")


def read_graph(path):
    types, edges = {}, {}
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            fields = line.split()
            if len(fields) == 3 and fields[0] == "T":
                types[fields[1]] = fields[2]
                edges.setdefault(fields[1], set())
            elif len(fields) == 3 and fields[0] == "L":
                edges.setdefault(fields[1], set()).add(fields[2])
    return types, edges


def find_cycle(nodes, edges):
    """One cycle among nodes as a list of targets (first == last), or None."""
    state = {}  # absent: not visited, 1: on the path, 2: done
    for start in sorted(nodes):
        if start in state:
            continue
        path, stack = [start], [iter(sorted(edges.get(start, ()) & nodes))]
        state[start] = 1
        while stack:
            step = next(stack[-1], None)
            if step is None:
                state[path.pop()] = 2
                stack.pop()
            elif state.get(step) == 1:
                return path[path.index(step):] + [step]
            elif step not in state:
                state[step] = 1
                path.append(step)
                stack.append(iter(sorted(edges.get(step, ()) & nodes)))
    return None


def graph_faults(types, edges):
    faults = []
    ours = {t for t in edges if t.startswith("lumivue_")}
    cycle = find_cycle(ours, edges)
    if cycle:
        faults.append("link cycle: " + " -> ".join(cycle))
    for target in sorted(ours):
        linked = edges.get(target, set())
        if target == "lumivue_core":
            for dep in sorted(linked & ours):
                faults.append(f"lumivue_core links {dep}")
        library = types.get(target, "").endswith("_LIBRARY")
        if library and target != "lumivue_shell" and "lumivue_shell" in linked:
            faults.append(f"{target} links lumivue_shell")
    if not ours:
        faults.append("the link graph has no lumivue_* target")
    return faults


def module_of(path, app):
    """'shell', 'core', ... for a path under app, else None."""
    rel = os.path.relpath(path, app)
    return None if rel.startswith("..") else rel.split(os.sep)[0]


def header_folders(app):
    folders = []
    for folder, _, files in os.walk(app):
        if any(f.endswith((".h", ".hpp")) for f in files):
            folders.append(folder)
    return folders


def resolve(include, source, folders):
    local = os.path.normpath(os.path.join(os.path.dirname(source), include))
    if os.path.isfile(local):
        return [local]
    found = {os.path.normpath(os.path.join(f, include)) for f in folders}
    return sorted(p for p in found if os.path.isfile(p))


def include_faults(root):
    app = os.path.join(root, "app")
    folders = header_folders(app)
    faults, checked = [], 0
    for module in LOWER_MODULES:
        for folder, _, files in os.walk(os.path.join(app, module)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.join(folder, name)
                with open(source, encoding="utf-8", errors="replace") as text:
                    includes = INCLUDE.findall(text.read())
                for include in includes:
                    owners = {module_of(p, app) for p in resolve(include, source, folders)}
                    if not owners:
                        continue
                    checked += 1
                    where = os.path.relpath(source, root)
                    if owners == {"shell"}:
                        faults.append(f"{where} includes the shell's {include}")
                    elif module == "core" and "core" not in owners:
                        faults.append(f"{where} includes {include} of app/{min(owners)}")
    if checked == 0:
        faults.append("no include of the app tree was found to check")
    return faults


def check(graph, root):
    types, edges = read_graph(graph)
    return graph_faults(types, edges) + include_faults(root)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def self_test():
    """The rules catch a cycle, an upward link and the forbidden includes of a small tree."""
    with tempfile.TemporaryDirectory() as root:
        app = os.path.join(root, "app")
        write(os.path.join(app, "shell/src/CMainFrame.h"), "")
        write(os.path.join(app, "shell/src/Shared.h"), "")
        write(os.path.join(app, "measure/include/Shared.h"), "")
        write(os.path.join(app, "measure/include/CCLObject.h"), "")
        write(os.path.join(app, "core/include/IniSettings.h"), "")
        write(os.path.join(app, "camera/device/src/Device.cpp"),
              '#include "CMainFrame.h"\n#include "Shared.h"\n#include "IniSettings.h"\n')
        write(os.path.join(app, "core/src/Core.cpp"),
              '#include "IniSettings.h"\n#include "CCLObject.h"\n')
        graph = os.path.join(root, "graph.txt")
        write(graph, "T lumivue_core STATIC_LIBRARY\nT lumivue_a STATIC_LIBRARY\n"
                     "T lumivue_b STATIC_LIBRARY\nT lumivue_shell STATIC_LIBRARY\n"
                     "L lumivue_a lumivue_b\nL lumivue_b lumivue_a\nL lumivue_b lumivue_shell\n"
                     "L lumivue_core lumivue_a\nL lumivue_shell lumivue_core\n")
        faults = check(graph, root)
        expected = [
            "link cycle: lumivue_a -> lumivue_b -> lumivue_a",
            "lumivue_b links lumivue_shell",
            "lumivue_core links lumivue_a",
            "app/camera/device/src/Device.cpp includes the shell's CMainFrame.h",
            "app/core/src/Core.cpp includes CCLObject.h of app/measure",
        ]
        if sorted(faults) != sorted(expected):
            print("self-test: the rules found", faults, "instead of", expected)
            return 1
        write(graph, "T lumivue_core STATIC_LIBRARY\nT lumivue_shell STATIC_LIBRARY\n"
                     "L lumivue_shell lumivue_core\n")
        write(os.path.join(app, "camera/device/src/Device.cpp"), '#include "Shared.h"\n')
        write(os.path.join(app, "core/src/Core.cpp"), '#include "IniSettings.h"\n')
        faults = check(graph, root)
        if faults:
            print("self-test: a sound tree was faulted:", faults)
            return 1
    print("self-test: every rule catches its fault")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    faults = check(argv[1], argv[2])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("the lumivue_* targets link without a cycle and every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
