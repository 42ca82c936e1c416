// SPDX-License-Identifier: MIT
// keycodes.h - the codes the key queue carries, as the classic PC keyboard gave
// them: a character's own code, or for a key without one, 0 followed by the
// key's scan code. The key script and the keyboards of the window and the
// browser name keys here.
#pragma once

#include <vector>

namespace nebulark::keys {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;

// Scan codes, each delivered after a 0.
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;

}  // namespace nebulark::keys

namespace nebulark::platform {

// The keys that type no character of their own, or a control code. Each
// keyboard (the window's, the browser's) and the key script map their own
// names for them onto these and take the codes from named_key_codes(), so
// that a key types the same wherever it comes from.
enum class NamedKey {
    enter, escape, backspace, tab, shift_tab,
    up, down, left, right, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

// The codes one press of the key types: its control code, or 0 and its scan code.
std::vector<int> named_key_codes(NamedKey key);

// Function key n, 1 to 12.
constexpr NamedKey function_key(int n) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1);
}

// The code of a character in the classic PC code page (ASCII, then the accented
// letters, symbols and box drawing of its upper half); -1 for one it lacks.
int code_page_byte(char32_t ch);

// Whether a character that a keyboard layout typed is taken as it stands: a
// character of the code page in the Latin script, accented letters included.
// The program's keys are Latin letters and digits, so a letter or digit key
// whose layout types anything else (Cyrillic, Greek, Arabic, a character the
// code page lacks) is taken by its place on the keyboard instead, through
// place_code(): the O key opens OTHER RESIDENTS on any layout.
bool typed_as_is(char32_t ch);

// What a letter or digit key types by its place, named with its US label
// ('A' to 'Z', '0' to '9'): the letter in lower case (upper case with Shift),
// the digit. -1 for any other label.
int place_code(char label, bool shift);

// The scan code that Alt with a key gives (after a 0), by the key's place on
// the keyboard named with its US label: 'A' to 'Z', '0' to '9', '-' and '='.
// -1 for any other key.
int alt_key_scan_code(char label);

}  // namespace nebulark::platform
