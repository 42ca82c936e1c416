// SPDX-License-Identifier: MIT
// keytable.cpp - the named keys, characters and Alt chords of the classic PC
// keyboard, shared by the key script and every backend with a real keyboard.
#include <array>
#include <cstddef>

#include "core/keycodes.h"

namespace nebulark::platform {

namespace {

struct KeyCodes {
    int first;   // the control code, or 0 for a key that has no character
    int second;  // the scan code after that 0; -1 when there is only one code
};

// In the order of NamedKey.
constexpr std::array<KeyCodes, 27> kNamedKeyCodes = {{
    {keys::kEnter, -1}, {keys::kEscape, -1}, {keys::kBackspace, -1}, {keys::kTab, -1}, {0, keys::kShiftTab},
    {0, keys::kUp}, {0, keys::kDown}, {0, keys::kLeft}, {0, keys::kRight},
    {0, keys::kHome}, {0, keys::kEnd}, {0, keys::kPageUp}, {0, keys::kPageDown},
    {0, keys::kInsert}, {0, keys::kDelete},
    {0, keys::kF1}, {0, keys::kF1 + 1}, {0, keys::kF1 + 2}, {0, keys::kF1 + 3}, {0, keys::kF1 + 4},
    {0, keys::kF1 + 5}, {0, keys::kF1 + 6}, {0, keys::kF1 + 7}, {0, keys::kF1 + 8}, {0, keys::kF1 + 9},
    {0, keys::kF11}, {0, keys::kF12},
}};
static_assert(kNamedKeyCodes.size() == static_cast<std::size_t>(NamedKey::f12) + 1);

// The upper half of the classic code page, 128 to 255, as Unicode.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

std::vector<int> named_key_codes(NamedKey key) {
    const KeyCodes& k = kNamedKeyCodes[static_cast<std::size_t>(key)];
    if (k.second < 0) return {k.first};
    return {k.first, k.second};
}

int code_page_byte(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == ch) return 128 + static_cast<int>(i);
    }
    return -1;
}

bool typed_as_is(char32_t ch) {
    constexpr char32_t kGreekAndBeyond = 0x0370;
    return ch < kGreekAndBeyond && code_page_byte(ch) >= 0;
}

int place_code(char label, bool shift) {
    if (label >= 'A' && label <= 'Z') return shift ? label : label - 'A' + 'a';
    if (label >= '0' && label <= '9') return label;
    return -1;
}

int alt_key_scan_code(char label) {
    static constexpr std::array<int, 26> kLetters = {
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
    };
    if (label >= 'A' && label <= 'Z') return kLetters[label - 'A'];
    if (label >= '1' && label <= '9') return 120 + (label - '1');
    if (label == '0') return 129;
    if (label == '-') return 130;
    if (label == '=') return 131;
    return -1;
}

}  // namespace nebulark::platform
