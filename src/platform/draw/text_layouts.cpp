// SPDX-License-Identifier: MIT
// text_layouts.cpp - the kept layouts of stroked texts.
#include <algorithm>
#include <array>
#include <string>

#include "draw/text_layout.h"

namespace nebulark::detail::text_layouts {

namespace {

// Keeps the strokes of repeated texts in a ring of slots, and remembers texts met once only by
// hash in a second ring. The first find() of a text records its hash and the second claims a slot,
// which the caller must fill before passing it to kept(), which trims memory. A returned pointer
// holds its text only until the slot is reused, dropped or reset.
struct Entry {
    Style style{};
    std::string text;
    TextLayout layout;
    bool used = false;
};

struct Layouts {
    std::array<Entry, 32> recent;
    std::size_t next = 0;  // the slot taken next, the oldest
    // The texts met once, by a hash of the text and its style.
    std::array<std::uint64_t, 256> seen{};
    std::size_t next_seen = 0;
} g_layouts;

std::uint64_t hash_of(const Style& st, std::string_view text) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) {
        hash ^= v;
        hash *= 1099511628211ull;
    };
    for (unsigned char c : text) mix(c);
    mix(reinterpret_cast<std::uintptr_t>(st.face));
    mix(static_cast<std::uint64_t>(st.font));
    mix(static_cast<std::uint64_t>(st.size));
    // Scaled up before truncation so that fractions still count: 0.5 mixes in as 500000.
    mix(static_cast<std::uint64_t>(st.sx * 1e6));
    mix(static_cast<std::uint64_t>(st.sy * 1e6));
    mix(static_cast<std::uint64_t>(st.slant * 1e6));
    return hash;
}

}  // namespace

TextLayout* find(const Style& style, std::string_view text, bool& fresh) {
    fresh = false;
    if (text.size() > kMaxText) return nullptr;
    Layouts& l = g_layouts;
    for (Entry& e : l.recent) {
        if (e.used && e.style == style && e.text == text) return &e.layout;
    }
    const std::uint64_t hash = hash_of(style, text);
    // A chance hash match only keeps a text one meeting early, since kept entries are compared in
    // full.
    if (std::find(l.seen.begin(), l.seen.end(), hash) == l.seen.end()) {
        l.seen[l.next_seen] = hash;
        l.next_seen = (l.next_seen + 1) % l.seen.size();
        return nullptr;
    }
    Entry& e = l.recent[l.next];
    l.next = (l.next + 1) % l.recent.size();
    e = Entry{style, std::string(text), {}, true};
    fresh = true;
    return &e.layout;
}

void kept(const TextLayout& layout) {
    Layouts& l = g_layouts;
    // Oldest first, never the one just laid out.
    for (std::size_t k = 0; k < l.recent.size() && bytes() > kMaxBytes; ++k) {
        // After find() takes slot 5, next is 6, so the walk runs 6 to 31, then 0 to 5, reaching
        // the new layout last.
        Entry& e = l.recent[(l.next + k) % l.recent.size()];
        if (&e.layout != &layout && e.used) e = Entry{};
    }
}

std::size_t bytes() {
    std::size_t n = 0;
    for (const Entry& e : g_layouts.recent) {
        if (e.used) n += sizeof e + e.layout.bytes() + e.text.capacity();
    }
    return n;
}

void reset() {
    for (Entry& e : g_layouts.recent) e = Entry{};
    g_layouts.next = 0;
    g_layouts.seen.fill(0);
    g_layouts.next_seen = 0;
}

}  // namespace nebulark::detail::text_layouts
