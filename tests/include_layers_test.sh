#!/bin/bash
# SPDX-License-Identifier: MIT
# include_layers.py on a small tree: an include that runs upward (draw/ on
# run/), one that skips the backends' seam (a backend, or the Windows form of
# a backend's file, on the runtime's insides), one on a screen folder above
# (kit/ on menus/) and one of the drawing core's own headers from run/ are
# each named with their line; the same tree without them passes.
set -eu
CHECK="$(dirname "$0")/include_layers.py"
TREE=$(mktemp -d)
trap 'rm -rf "$TREE"' EXIT
src="$TREE/src"
mkdir -p "$src"/platform/{include,core,draw,run,backends/sdl,windows} "$src"/{kit,menus}
touch "$src"/platform/include/platform.h "$src"/platform/core/clock.h "$src"/platform/run/backend.h \
      "$src"/platform/run/key_queue.h "$src"/platform/windows/wide.h "$src"/menus/card.h "$src"/screens.h
printf '#include "core/clock.h"\n#include "run/backend.h"\n' >"$src"/platform/draw/state.cpp
printf '#include "platform.h"\n#include "run/backend.h"\n#include "run/key_queue.h"\n' >"$src"/platform/backends/sdl/backend.cpp
printf '#include "screens.h"\n#include "menus/card.h"\n' >"$src"/kit/chapters.cpp
printf '#include "draw/state.h"\n#include "draw/framebuffer.h"\n' >"$src"/platform/run/runtime.cpp
touch "$src"/platform/draw/state.h "$src"/platform/draw/framebuffer.h
printf '#include "run/backend.h"\n#include "windows/wide.h"\n#include "run/key_queue.h"\n' >"$src"/platform/windows/sdl_system.cpp

status=0
out=$(python3 "$CHECK" "$src") || status=$?
want="kit/chapters.cpp:2: includes menus/card.h (menus); kit may include only platform/include, screens
platform/backends/sdl/backend.cpp:3: includes run/key_queue.h (platform/run); platform/backends/sdl may include only platform/backends/common, platform/core, platform/include, run/backend.h
platform/draw/state.cpp:2: includes run/backend.h (platform/run); platform/draw may include only platform/core, platform/include
platform/run/runtime.cpp:2: includes draw/framebuffer.h, which only platform/draw includes
platform/windows/sdl_system.cpp:3: includes run/key_queue.h (platform/run); platform/backends/sdl, whose file it stands in for on Windows, may include only platform/backends/common, platform/core, platform/include, run/backend.h"
if [ "$status" != 1 ] || [ "$out" != "$want" ]; then
    printf 'expected status 1 and\n%s\ngot status %s and\n%s\n' "$want" "$status" "$out"
    exit 1
fi

sed -i '2d' "$src"/platform/draw/state.cpp "$src"/kit/chapters.cpp
sed -i '3d' "$src"/platform/backends/sdl/backend.cpp "$src"/platform/windows/sdl_system.cpp
sed -i '2d' "$src"/platform/run/runtime.cpp
python3 "$CHECK" "$src" || { echo "the tree without upward includes was refused"; exit 1; }
