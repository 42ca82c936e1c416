// dom_keys.cpp - the browser's keys as the classic PC keyboard gave them.
#include "dom_keys.h"

#include <array>
#include <optional>

#include "keycodes.h"

namespace nebulark::platform {

namespace {

struct NamedKey {
    std::string_view name;
    int code;     // the code, or with `scan` the scan code after a 0
    bool scan;
};

// Keys that give codes of their own whatever Shift and Alt do. The keypad with
// Num Lock off reports these names too; with it on, its digits are characters.
constexpr std::array<NamedKey, 24> kNamedKeys = {{
    {"Enter", keys::kEnter, false},     {"Escape", keys::kEscape, false},
    {"Backspace", keys::kBackspace, false}, {"Tab", keys::kTab, false},
    {"ArrowUp", keys::kUp, true},       {"ArrowDown", keys::kDown, true},
    {"ArrowLeft", keys::kLeft, true},   {"ArrowRight", keys::kRight, true},
    {"Home", keys::kHome, true},        {"End", keys::kEnd, true},
    {"PageUp", keys::kPageUp, true},    {"PageDown", keys::kPageDown, true},
    {"Insert", keys::kInsert, true},    {"Delete", keys::kDelete, true},
    {"F1", keys::kF1, true},            {"F2", keys::kF1 + 1, true},
    {"F3", keys::kF1 + 2, true},        {"F4", keys::kF1 + 3, true},
    {"F5", keys::kF1 + 4, true},        {"F6", keys::kF1 + 5, true},
    {"F7", keys::kF1 + 6, true},        {"F8", keys::kF1 + 7, true},
    {"F9", keys::kF1 + 8, true},        {"F10", keys::kF1 + 9, true},
}};

std::optional<std::vector<int>> own_codes(const DomKey& key) {
    if (key.key == "Tab" && key.shift) return std::vector{0, keys::kShiftTab};
    if (key.key == "F11") return std::vector{0, keys::kF11};
    if (key.key == "F12") return std::vector{0, keys::kF12};
    for (const NamedKey& named : kNamedKeys) {
        if (key.key == named.name) {
            return named.scan ? std::vector{0, named.code} : std::vector{named.code};
        }
    }
    return std::nullopt;
}

// The US label of the physical key an Alt chord was made with, 0 for a key
// that makes no chord: "KeyA" is 'A', "Digit1" is '1'.
char chord_label(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') return code[5];
    if (code == "Minus") return '-';
    if (code == "Equal") return '=';
    return 0;
}

}  // namespace

DomOutcome DomKeyTranslator::key_down(const DomKey& key) {
    if (!swallowed_.empty() && key.code == swallowed_) {
        if (key.repeat) return {{}, PageAction::none, true};
        swallowed_.clear();  // a fresh press: its release went missing
    }
    // AltGr types characters; on some systems it also reports Ctrl and Alt.
    const bool alt = key.alt && !key.alt_graph;
    const bool ctrl = key.ctrl && !key.alt_graph;

    if (alt && key.key == "Enter") {
        // The whole chord belongs to the page: its Enter, held on after Alt is
        // let go, must not reach the program either.
        swallowed_ = key.code;
        return {{}, key.repeat ? PageAction::none : PageAction::toggle_fullscreen, true};
    }
    if (ctrl || key.meta) return {};
    if (auto codes = own_codes(key)) return {*codes, PageAction::none, true};
    if (alt) {
        const char label = chord_label(key.code);
        const int scan = label ? alt_key_scan_code(label) : -1;
        if (scan < 0) return {};
        return {{0, scan}, PageAction::none, true};
    }
    if (key.character != 0) {
        if (const int code = code_page_byte(key.character); code >= 0) return {{code}, PageAction::none, true};
    }
    return {};
}

void DomKeyTranslator::key_up(std::string_view code) {
    if (code == swallowed_) swallowed_.clear();
}

}  // namespace nebulark::platform
