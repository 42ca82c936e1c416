# SPDX-License-Identifier: MIT
# Sourced by scripts/windows.sh and tests/windows/wine_test.sh: the cache
# outside the clone where the cross-built libraries and the wine prefix of
# the tests are kept (NEBULARK_WINDOWS_CACHE, or /var/cache/nebulark-windows
# when it can be written, or ~/.cache/nebulark-windows).
if [[ -n ${NEBULARK_WINDOWS_CACHE:-} ]]; then
  windows_cache=$NEBULARK_WINDOWS_CACHE
elif mkdir -p /var/cache/nebulark-windows 2>/dev/null && [[ -w /var/cache/nebulark-windows ]]; then
  windows_cache=/var/cache/nebulark-windows
else
  windows_cache=${XDG_CACHE_HOME:-$HOME/.cache}/nebulark-windows
fi
mkdir -p "$windows_cache"
