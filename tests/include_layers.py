#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every #include "..." under src/ runs downward: a folder includes only its
own files and the folders below it, and no other folder the headers a folder
keeps to itself. Prints each include that breaks this, with
what its folder may include, and exits 1; exits 0 when there is none.

usage: include_layers.py SRC_DIR
"""
import pathlib
import re
import sys

# What each folder may include besides its own files. The platform's public
# headers (platform.h, screen.h) are below everything; screens.h, the list of
# the screen routines, is open to every screen folder.
PLATFORM = "platform/include"
BELOW = {
    PLATFORM: [],
    "platform/core": [PLATFORM],
    "platform/draw": ["platform/core", PLATFORM],
    "platform/run": ["platform/draw", "platform/core", PLATFORM],
    "platform/native": ["platform/run", "platform/draw", "platform/core", PLATFORM],
    "platform/web": ["platform/run", "platform/draw", "platform/core", PLATFORM],
    "platform/backends/common": ["platform/core", PLATFORM],
    "platform/backends/headless": ["platform/backends/common", "platform/core", PLATFORM],
    "platform/backends/sdl": ["platform/backends/common", "platform/core", PLATFORM],
    "platform/backends/web": ["platform/backends/common", "platform/core", PLATFORM],
    # The Windows helpers (wide.h); the Windows forms keep to FORMS.
    "platform/windows": ["platform/core", PLATFORM],
    "kit": [PLATFORM, "screens"],
    "menus": ["kit", PLATFORM, "screens"],
    "topics": ["kit", PLATFORM, "screens"],
    "story": ["kit", PLATFORM, "screens"],
    "quiz": ["kit", PLATFORM, "screens"],
    "farewell": ["menus", "kit", PLATFORM, "screens"],
    "screens": [PLATFORM],
    # The program: the screens' chapters and the platform's start.
    "main": ["kit", "platform/run", PLATFORM, "screens"],
}

# The backends see the runtime through its side of the seam alone: the backend
# interface, with the options a backend is made from, the backends'
# factories and the window's identity.
SEAM = {"run/backend.h"}
ALSO = {
    "platform/backends/common": SEAM,
    "platform/backends/headless": SEAM,
    "platform/backends/sdl": SEAM,
    "platform/backends/web": SEAM,
}

# Headers a folder keeps to itself: the drawing core's writers of pixels and
# the framebuffer they write, which the layers above only read (draw/state.h).
OWN = {"draw/painter.h": "platform/draw", "draw/framebuffer.h": "platform/draw"}

# The Windows forms, each in place of a file of another folder in the Windows
# build (cmake/windows.cmake), keep to that folder's rule; the Windows
# helpers are open to them.
FORMS = {
    "platform/windows/os.cpp": "platform/core",
    "platform/windows/safe_open.cpp": "platform/run",
    "platform/windows/picture_folder.cpp": "platform/native",
    "platform/windows/clip.cpp": "platform/native",
    "platform/windows/window.cpp": "platform/native",
    "platform/windows/sdl_system.cpp": "platform/backends/sdl",
}


def folder_of(path: pathlib.Path, src: pathlib.Path) -> str:
    """The layer a file of src/ belongs to."""
    rel = path.relative_to(src)
    if rel.parts[0] == "platform":
        depth = 3 if len(rel.parts) > 3 and rel.parts[1] == "backends" else 2
        return "/".join(rel.parts[:depth])
    if len(rel.parts) == 1:
        return "screens" if rel.name == "screens.h" else "main"
    return rel.parts[0]


def folder_included(name: str, src: pathlib.Path) -> str:
    """The layer an include names, by where the file lies."""
    if (src / "platform/include" / name).exists():
        return PLATFORM
    if (src / "platform" / name).exists():
        return folder_of(src / "platform" / name, src)
    if (src / name).exists():
        return folder_of(src / name, src)
    return ""  # no file of ours: the compiler reports it


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1]).resolve()
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    faults = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    if not files:
        print(f"no sources under {src}", file=sys.stderr)
        return 2
    for path in files:
        form_of = FORMS.get(path.relative_to(src).as_posix())
        here = form_of or folder_of(path, src)
        if here not in BELOW:
            faults.append(f"{path.relative_to(src)}: folder {here} has no place in the layers")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = include.match(line)
            if not m:
                continue
            name = m.group(1)
            if name in OWN and here != OWN[name]:
                faults.append(f"{path.relative_to(src)}:{number}: includes {name}, which only {OWN[name]} includes")
                continue
            there = folder_included(name, src)
            if not there or there == here or there in BELOW[here] or name in ALSO.get(here, ()):
                continue
            if form_of and there == "platform/windows":
                continue
            allowed = ", ".join(BELOW[here] + sorted(ALSO.get(here, ()))) or "nothing"
            rule = f"{here}, whose file it stands in for on Windows," if form_of else here
            faults.append(f"{path.relative_to(src)}:{number}: includes {name} ({there});"
                          f" {rule} may include only {allowed}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
