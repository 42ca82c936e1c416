// SPDX-License-Identifier: MIT
// screen_words.cpp - what the texts and the console grid leave readable on
// the screen, in reading order.
#include "draw/screen_words.h"

#include <algorithm>
#include <array>

#include "draw/fonts.h"
#include "draw/state.h"
#include "core/keycodes.h"

namespace nebulark::detail {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr std::uint8_t kConsoleColour = 15;
// Texts kept before the ones no longer visible are let go: an animation that
// draws texts and never clears the screen must not grow the list without end.
constexpr std::size_t kMaxTexts = 2048;

bool on_screen(const Box& b) { return b.left <= b.right && b.top <= b.bottom; }

Box clipped(Box b) {
    return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, SCREEN_WIDTH - 1),
            std::min(b.bottom, SCREEN_HEIGHT - 1)};
}

bool inside(const Box& b, const Box& outer) {
    return b.left >= outer.left && b.right <= outer.right && b.top >= outer.top && b.bottom <= outer.bottom;
}

bool overlap(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The words of a text: blanks at its ends dropped, runs of blanks made one.
std::string plain(std::string_view s) {
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    // Three letters or more set apart by single blanks ("T H E") make one word.
    std::string joined;
    for (std::size_t i = 0; i < out.size();) {
        std::size_t j = i;
        while (j < out.size() && out[j] != ' ' && (j + 1 == out.size() || out[j + 1] == ' ') &&
               (j == 0 || out[j - 1] == ' ')) {
            j += 2;
        }
        if (j - i >= 6) {
            for (std::size_t k = i; k < j && k < out.size(); k += 2) joined += out[k];
            if (j < out.size()) joined += ' ';
            i = j;
        } else {
            joined += out[i++];
        }
    }
    return joined;
}

// The pixels of the box in the text's colour, just after it was drawn: its
// strokes (and what stood there in that colour already).
std::vector<std::uint32_t> pixels_of(const Box& box, int colour) {
    std::vector<std::uint32_t> out;
    const auto& px = framebuffer().px;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const auto at = static_cast<std::uint32_t>(y * SCREEN_WIDTH + x);
            if (px[at] == colour) out.push_back(at);
        }
    }
    return out;
}

bool same_shade(int a, int b) {
    const Rgb x = displayed(a), y = displayed(b);
    return x.r == y.r && x.g == y.g && x.b == y.b;
}

// A text is still there while most of its pixels keep its colour and its box
// shows another colour beside them: erased, painted over or filled, it is not.
bool visible(const Box& box, int colour, const std::vector<std::uint32_t>& pixels) {
    const auto& px = framebuffer().px;
    std::size_t kept = 0;
    for (std::uint32_t at : pixels) kept += px[at] == colour;
    if (pixels.empty() || kept * 2 <= pixels.size()) return false;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            if (!same_shade(px[static_cast<std::size_t>(y * SCREEN_WIDTH + x)], colour)) return true;
        }
    }
    return false;
}

// The cell still shows character c, as the console paints it.
bool cell_shows(int column, int row, char c) {
    const fonts::BitmapFont& font = fonts::kFont8x16;
    const std::uint8_t* glyph = font.glyph(static_cast<unsigned char>(c));
    const auto& px = framebuffer().px;
    for (int r = 0; r < kCellHeight; ++r) {
        const unsigned bits = glyph && r < font.height ? glyph[r] : 0;
        const std::uint8_t* line =
            &px[static_cast<std::size_t>((row * kCellHeight + r) * SCREEN_WIDTH + column * kCellWidth)];
        for (int i = 0; i < kCellWidth; ++i) {
            if (line[i] != (((bits >> (7 - i)) & 1) ? kConsoleColour : 0)) return false;
        }
    }
    return true;
}

struct Item {
    Box box;
    std::string s;
    std::array<int, 3> key = {};  // what the reading order sorts by
};

// One sort for both passes of the reading order, by each item's key.
void sort_by_key(std::vector<Item>& items) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
}

// Letters drawn one at a time along a line (the title's) make words: a
// letter that follows another within a letter's height joins its word, and
// within three letters' heights starts the next word of the same text.
void join_letters(std::vector<Item>& items) {
    std::vector<Item> out;
    bool joining = false;
    for (Item& item : items) {
        const bool letter = item.s.size() == 1;
        if (letter && joining && !out.empty() && out.back().key[0] == item.key[0]) {
            Item& last = out.back();
            const int height = item.box.bottom - item.box.top + 1;
            const int gap = item.box.left - last.box.right;
            if (gap >= -height / 2 && gap <= 3 * height) {
                last.s += (gap > height ? " " : "") + item.s;
                last.box.right = item.box.right;
                last.box.bottom = std::max(last.box.bottom, item.box.bottom);
                continue;
            }
        }
        joining = letter;
        out.push_back(std::move(item));
    }
    items = std::move(out);
}

// "G" for the key code of G; a key without a character by its name.
std::string key_name(int key) {
    if (key == keys::kSpace) return "Space";
    if (key == keys::kEnter) return "Enter";
    if (key == keys::kEscape) return "Esc";
    if (key > 32 && key < 127) return std::string(1, static_cast<char>(key >= 'a' && key <= 'z' ? key - 32 : key));
    return "key " + std::to_string(key);
}

// The texts whose middles lie in a marked place are read as that place's
// line, the key first, in the order the places were marked; the lines of
// the places stand where the first of them does in the reading order.
std::vector<std::string> read_places(const std::vector<Item>& items, const std::vector<TapPlace>& places) {
    std::vector<std::string> place_lines(places.size());
    std::vector<std::string> out;
    std::size_t at = std::string::npos;
    for (const Item& item : items) {
        const int x = (item.box.left + item.box.right) / 2, y = (item.box.top + item.box.bottom) / 2;
        std::size_t place = places.size();
        for (std::size_t p = places.size(); p-- > 0;) {
            const TapPlace& t = places[p];
            if (x >= t.left && x <= t.right && y >= t.top && y <= t.bottom) {
                place = p;
                break;
            }
        }
        if (place == places.size()) {
            out.push_back(item.s);
            continue;
        }
        if (at == std::string::npos) at = out.size();
        // The key's own letter, highlighted on its label, is said once, first.
        if (item.s == key_name(places[place].key)) continue;
        std::string& line = place_lines[place];
        line += (line.empty() ? "" : " ") + item.s;
    }
    std::vector<std::string> read;
    for (std::size_t p = 0; p < places.size(); ++p) {
        if (!place_lines[p].empty()) read.push_back(key_name(places[p].key) + ": " + place_lines[p]);
    }
    if (at == std::string::npos) return out;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), read.begin(), read.end());
    return out;
}

}  // namespace

void ScreenWords::edited(std::uint64_t count) {
    if (count == 0) return;
    edits_ += count;
    edited_ms_ = now_ms();
}

void ScreenWords::text(Box box, int colour, std::string_view s) {
    box = clipped(box);
    if (!on_screen(box) || plain(s).empty()) return;
    // The same text in the same place again: drawn in 0 over a coloured copy,
    // it is the erasing of a moving figure; otherwise it takes the new colour.
    for (auto it = texts_.begin(); it != texts_.end(); ++it) {
        if (it->s != s || it->box.left != box.left || it->box.top != box.top || it->box.right != box.right ||
            it->box.bottom != box.bottom) {
            continue;
        }
        if (colour == 0 && it->colour != 0) {
            texts_.erase(it);
            edited();
        } else {
            edited(it->colour != colour);
            it->colour = colour;
            it->pixels = pixels_of(box, colour);
        }
        return;
    }
    if (texts_.size() >= kMaxTexts) {
        std::erase_if(texts_, [](const Text& t) { return !visible(t.box, t.colour, t.pixels); });
        if (texts_.size() >= kMaxTexts) texts_.erase(texts_.begin(), texts_.begin() + kMaxTexts / 2);
    }
    texts_.push_back({box, colour, std::string(s), pixels_of(box, colour)});
    edited();
}

void ScreenWords::cell(int column, int row, char c) {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
    char& cell = cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    edited(cell != c);
    cell = c;
}

void ScreenWords::scroll() {
    edited();
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_.back().fill(0);
    // The texts move up with the picture; those pushed off the top are gone.
    constexpr std::uint32_t band = kCellHeight * SCREEN_WIDTH;
    std::erase_if(texts_, [](Text& t) {
        t.box.top -= kCellHeight;
        t.box.bottom -= kCellHeight;
        std::erase_if(t.pixels, [](std::uint32_t at) { return at < band; });
        for (std::uint32_t& at : t.pixels) at -= band;
        return t.box.top < 0;
    });
}

void ScreenWords::clear(Box box) {
    box = clipped(box);
    if (!on_screen(box)) return;
    edited(std::erase_if(texts_, [&](const Text& t) { return inside(t.box, box); }));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Box cell{column * kCellWidth, row * kCellHeight, column * kCellWidth + kCellWidth - 1,
                           row * kCellHeight + kCellHeight - 1};
            char& c = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (!inside(cell, box) || c == 0) continue;
            c = 0;
            edited();
        }
    }
    if (box.left == 0 && box.top == 0 && box.right == SCREEN_WIDTH - 1 && box.bottom == SCREEN_HEIGHT - 1) {
        ++changes_;
        edited(!said_.empty());
        said_.clear();
    }
}

void ScreenWords::screen(std::string_view name) { screen_ = name; }

void ScreenWords::pause() { ++changes_; }

void ScreenWords::said(std::string_view words) {
    said_.emplace_back(plain(words));
    edited();
}

void ScreenWords::reset() {
    said_.clear();
    texts_.clear();
    for (auto& row : cells_) row.fill(0);
    screen_.clear();
    ++changes_;
    edited();
}

std::vector<std::string> ScreenWords::words(const std::vector<TapPlace>& places) const {
    std::vector<Item> items;
    for (const Text& t : texts_) {
        if (visible(t.box, t.colour, t.pixels)) items.push_back({t.box, plain(t.s)});
    }
    // A copy of a text, its shadow, or a key letter over its label: a text
    // whose words lie within another one that overlaps it adds nothing.
    std::vector<bool> dropped(items.size(), false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = 0; j < items.size() && !dropped[i]; ++j) {
            if (i == j || dropped[j] || !overlap(items[i].box, items[j].box)) continue;
            const bool within = items[j].s.find(items[i].s) != std::string::npos;
            const bool shorter = items[i].s.size() < items[j].s.size() || j < i;
            dropped[i] = within && shorter;
        }
    }
    std::vector<Item> kept;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!dropped[i]) kept.push_back(std::move(items[i]));
    }

    // The console: each row's cells that still show their character.
    for (int row = 0; row < kRows; ++row) {
        std::string line(kColumns, ' ');
        int first = kColumns, last = -1;
        for (int column = 0; column < kColumns; ++column) {
            const char c = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (c == 0 || c == ' ' || !cell_shows(column, row, c)) continue;
            line[static_cast<std::size_t>(column)] = c;
            first = std::min(first, column);
            last = column;
        }
        if (last < 0) continue;
        kept.push_back({{first * kCellWidth, row * kCellHeight, last * kCellWidth + kCellWidth - 1,
                         row * kCellHeight + kCellHeight - 1},
                        plain(line)});
    }

    // Reading order: by the top edge; texts whose tops lie within half the
    // height of a line's first text make one line, read left to right. Ties
    // keep the order the texts were drawn in.
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i].key = {kept[i].box.top, static_cast<int>(i), 0};
    sort_by_key(kept);
    int line = 0;
    for (std::size_t from = 0; from < kept.size(); ++line) {
        const Box head = kept[from].box;
        std::size_t to = from;
        for (; to < kept.size() && kept[to].box.top <= head.top + (head.bottom - head.top) / 2; ++to) {
            kept[to].key = {line, kept[to].box.left, kept[to].key[1]};
        }
        from = to;
    }
    sort_by_key(kept);
    join_letters(kept);
    std::vector<std::string> out = read_places(kept, places);
    out.insert(out.end(), said_.begin(), said_.end());
    return out;
}
}  // namespace nebulark::detail

namespace nebulark::detail {

std::optional<LiveWords::Block> LiveWords::tell(std::vector<std::string> lines) {
    pending_ = false;
    if (told_once_ && lines == told_ && screen_ == told_screen_) return std::nullopt;
    told_once_ = true;
    told_ = lines;
    told_screen_ = screen_;
    return Block{screen_, std::move(lines)};
}

// A screen that traces its name begins: its waits and descriptions count anew.
void LiveWords::follow_screen() {
    if (words_.screen_name() == traced_) return;
    screen_ = traced_ = words_.screen_name();
    described_.clear();
}

// The screen's description for this point of it, once, after its words.
void LiveWords::describe(std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < descriptions_.size(); ++i) {
        const ScreenDescription& d = descriptions_[i];
        if (!d.screen || !d.shown_with || !d.text || traced_ != d.screen) continue;
        if (std::find(described_.begin(), described_.end(), i) != described_.end()) continue;
        const std::string_view with = d.shown_with;
        const bool shown = with.empty() ? lines.empty() : std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.compare(0, with.size(), with) == 0;
        });
        if (!shown) continue;
        described_.push_back(i);
        description_ = d.text;
        lines.push_back(std::string("Picture: ") + d.text);
        return;
    }
}

std::string LiveWords::description() const {
    if (!description_.empty()) return description_;
    for (const ScreenDescription& d : descriptions_) {
        if (traced_ == d.screen && d.text) return d.text;
    }
    return {};
}

std::optional<LiveWords::Block> LiveWords::on_clock(double now_ms) {
    if (words_.edits() != seen_) {
        seen_ = words_.edits();
        still_since_ = words_.edited_ms();
        pending_ = true;
        follow_screen();
    }
    // A hair under the mark still counts: the clock adds its steps in floating point.
    if (!pending_ || now_ms - still_since_ < kStillMs - 1e-6) return std::nullopt;
    std::vector<std::string> lines = words_.words(tap_places());
    describe(lines);
    return tell(std::move(lines));
}

std::optional<LiveWords::Block> LiveWords::at_key_wait(double) {
    seen_ = words_.edits();
    follow_screen();
    const std::vector<TapPlace> places = tap_places();
    std::vector<std::string> lines = words_.words(places);
    describe(lines);
    if (places.empty()) {
        lines.push_back("Press any key to go on");
    } else {
        std::string keys, signature;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const std::string name = key_name(places[i].key);
            keys += (i == 0 ? "" : i + 1 == places.size() ? " or " : ", ") + name;
            signature += name + " ";
        }
        lines.push_back("Press " + keys);
        // The same keys at a later wait are the same menu, come back to.
        const auto [known, added] = screen_of_keys_.try_emplace(signature, screen_);
        if (!added) screen_ = known->second;
    }
    return tell(std::move(lines));
}

}  // namespace nebulark::detail
