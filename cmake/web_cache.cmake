# SPDX-License-Identifier: MIT
# Writes the page's service worker from its template: the cache's name is made
# from the contents of the page's files, which it lists.
#   cmake -DTEMPLATE=sw.js -DDIR=build-dir -DFILES="index.html;..." -P web_cache.cmake
set(digests "")
set(listed "'./'")
foreach(name IN LISTS FILES)
  file(SHA256 "${DIR}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND listed ", '${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 NEBULARK_WEB_VERSION)
set(NEBULARK_WEB_FILES "${listed}")
configure_file("${TEMPLATE}" "${DIR}/sw.js" @ONLY)
