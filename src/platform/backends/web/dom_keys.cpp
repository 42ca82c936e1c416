// SPDX-License-Identifier: MIT
// dom_keys.cpp - the browser's keys as the classic PC keyboard gave them.
#include "backends/web/dom_keys.h"

#include <array>
#include <optional>

#include "core/keycodes.h"

namespace nebulark::platform {

namespace {

struct DomName {
    std::string_view name;  // KeyboardEvent.key
    NamedKey key;
};

// Keys that give codes of their own whatever Shift and Alt do. The keypad with
// Num Lock off reports these names too; with it on, its digits are characters.
constexpr std::array<DomName, 26> kDomNames = {{
    {"Enter", NamedKey::enter},       {"Escape", NamedKey::escape},
    {"Backspace", NamedKey::backspace}, {"Tab", NamedKey::tab},
    {"ArrowUp", NamedKey::up},        {"ArrowDown", NamedKey::down},
    {"ArrowLeft", NamedKey::left},    {"ArrowRight", NamedKey::right},
    {"Home", NamedKey::home},         {"End", NamedKey::end},
    {"PageUp", NamedKey::page_up},    {"PageDown", NamedKey::page_down},
    {"Insert", NamedKey::insert},     {"Delete", NamedKey::del},
    {"F1", function_key(1)},          {"F2", function_key(2)},
    {"F3", function_key(3)},          {"F4", function_key(4)},
    {"F5", function_key(5)},          {"F6", function_key(6)},
    {"F7", function_key(7)},          {"F8", function_key(8)},
    {"F9", function_key(9)},          {"F10", function_key(10)},
    {"F11", function_key(11)},        {"F12", function_key(12)},
}};

std::optional<NamedKey> named_key(const DomKey& key) {
    if (key.key == "Tab" && key.shift) return NamedKey::shift_tab;
    for (const DomName& named : kDomNames) {
        if (key.key == named.name) return named.key;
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

bool is_modifier_key(std::string_view key) {
    for (std::string_view name : {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "Fn",
                                  "CapsLock", "NumLock", "ScrollLock"}) {
        if (key == name) return true;
    }
    return false;
}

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
    if (key.key == "Pause") return {{}, key.repeat ? PageAction::none : PageAction::pause, true};
    if (ctrl || key.meta) return {};
    if (auto named = named_key(key)) return {named_key_codes(*named), PageAction::none, true};
    if (alt) {
        const char label = chord_label(key.code);
        const int scan = label ? alt_key_scan_code(label) : -1;
        if (scan < 0) return {};
        return {{0, scan}, PageAction::none, true};
    }
    // A letter or digit key whose layout types a character the program does
    // not read, or that an input method holds while it composes ("Process"),
    // types by its place.
    const char label = chord_label(key.code);
    const bool composing = key.key == "Process" || key.key == "Unidentified";
    if ((composing || (key.character != 0 && !typed_as_is(key.character))) && !key.alt_graph) {
        if (const int code = label ? place_code(label, key.shift) : -1; code >= 0) return {{code}, PageAction::none, true};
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
