// SPDX-License-Identifier: MIT
// names.cpp - matching names whatever their case.
#include "core/names.h"

#include <cstddef>

namespace nebulark::detail {

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // ASCII letters only, without the locale: names are ASCII, and key files
    // of millions of names come through here.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace nebulark::detail
