// SPDX-License-Identifier: MIT
// keys.cpp - the window's keys as the classic PC keyboard gave them.
#include "backends/sdl/keys.h"

#include <optional>

#include "core/keycodes.h"

namespace nebulark::platform {

namespace {

// Keys that give codes of their own whatever the modifiers.
std::optional<NamedKey> named_key(const SDL_Keysym& key) {
    const bool numlock = (key.mod & KMOD_NUM) != 0;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return NamedKey::enter;
        case SDLK_ESCAPE: return NamedKey::escape;
        case SDLK_BACKSPACE: return NamedKey::backspace;
        case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? NamedKey::shift_tab : NamedKey::tab;
        case SDLK_UP: return NamedKey::up;
        case SDLK_DOWN: return NamedKey::down;
        case SDLK_LEFT: return NamedKey::left;
        case SDLK_RIGHT: return NamedKey::right;
        case SDLK_HOME: return NamedKey::home;
        case SDLK_END: return NamedKey::end;
        case SDLK_PAGEUP: return NamedKey::page_up;
        case SDLK_PAGEDOWN: return NamedKey::page_down;
        case SDLK_INSERT: return NamedKey::insert;
        case SDLK_DELETE: return NamedKey::del;
        case SDLK_F11: return NamedKey::f11;
        case SDLK_F12: return NamedKey::f12;
        default: break;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return function_key(1 + (key.sym - SDLK_F1));
    // With Num Lock off the keypad is the cursor block; with it on, its digits
    // arrive as text.
    if (!numlock) {
        switch (key.sym) {
            case SDLK_KP_7: return NamedKey::home;
            case SDLK_KP_8: return NamedKey::up;
            case SDLK_KP_9: return NamedKey::page_up;
            case SDLK_KP_4: return NamedKey::left;
            case SDLK_KP_6: return NamedKey::right;
            case SDLK_KP_1: return NamedKey::end;
            case SDLK_KP_2: return NamedKey::down;
            case SDLK_KP_3: return NamedKey::page_down;
            case SDLK_KP_0: return NamedKey::insert;
            case SDLK_KP_PERIOD: return NamedKey::del;
            default: break;
        }
    }
    return std::nullopt;
}

// Alt with a letter, a digit, minus or equals: 0 and the scan code of the
// physical key, as the classic keyboard reported it whatever the layout.
int alt_scan_code(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return alt_key_scan_code(char('A' + (sc - SDL_SCANCODE_A)));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return alt_key_scan_code(char('1' + (sc - SDL_SCANCODE_1)));
    if (sc == SDL_SCANCODE_0) return alt_key_scan_code('0');
    if (sc == SDL_SCANCODE_MINUS) return alt_key_scan_code('-');
    if (sc == SDL_SCANCODE_EQUALS) return alt_key_scan_code('=');
    return -1;
}

// Right Alt is AltGr on the layouts that have one (and Ctrl+Right Alt is how
// some systems report AltGr), so only Left Alt makes the classic Alt chords:
// what AltGr types comes through as text.
bool alt_chord(Uint16 mod) { return (mod & KMOD_LALT) != 0 && (mod & KMOD_MODE) == 0; }
bool alt_gr(Uint16 mod) { return (mod & (KMOD_MODE | KMOD_RALT)) != 0; }
bool ctrl_chord(Uint16 mod) { return (mod & KMOD_CTRL) != 0 && !alt_gr(mod); }

bool is_enter(SDL_Keycode sym) { return sym == SDLK_RETURN || sym == SDLK_KP_ENTER; }

}  // namespace

bool is_modifier(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_MODE:
        case SDL_SCANCODE_CAPSLOCK:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK: return true;
        default: return false;
    }
}

KeyOutcome KeyTranslator::key_down(const SDL_Keysym& key, bool repeat) {
    text_taken_ = true;
    if (key.scancode == swallowed_) {
        if (repeat) return {};
        swallowed_ = SDL_SCANCODE_UNKNOWN;  // a fresh press: its release went missing
    }
    const Uint16 mod = key.mod;

    if (is_enter(key.sym) && (mod & KMOD_ALT)) {
        // The whole chord belongs to the window: its Enter, held on after Alt
        // is let go, must not reach the program either.
        swallowed_ = key.scancode;
        if (repeat) return {};
        return {{}, WindowAction::toggle_fullscreen};
    }
    if (key.sym == SDLK_q && ctrl_chord(mod) && !alt_chord(mod)) {
        return {{}, repeat ? WindowAction::none : WindowAction::quit};
    }
    if (key.sym == SDLK_PRINTSCREEN) {
        return {{}, repeat ? WindowAction::none : WindowAction::screenshot};
    }
    if (key.sym == SDLK_PAUSE) return {{}, repeat ? WindowAction::none : WindowAction::pause};
    if (auto named = named_key(key)) return {named_key_codes(*named), WindowAction::none};

    if (alt_chord(mod)) {
        const int scan = alt_scan_code(key.scancode);
        if (scan < 0) return {};
        return {{0, scan}, WindowAction::none};
    }
    if (ctrl_chord(mod)) {
        if (key.sym >= SDLK_a && key.sym <= SDLK_z) return {{1 + (key.sym - SDLK_a)}, WindowAction::none};
        return {};
    }
    // A character key: its character follows as text, and the key's place
    // stands in when the text is one the program does not read.
    text_taken_ = false;
    place_ = -1;
    if (!alt_gr(mod)) {
        const SDL_Scancode sc = key.scancode;
        const bool shift = (mod & KMOD_SHIFT) != 0;
        if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) place_ = place_code(char('A' + (sc - SDL_SCANCODE_A)), shift);
        if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) place_ = place_code(char('1' + (sc - SDL_SCANCODE_1)), shift);
        if (sc == SDL_SCANCODE_0) place_ = '0';
    }
    return {};
}

std::vector<int> KeyTranslator::composing() {
    if (text_taken_ || place_ < 0) return {};
    text_taken_ = true;
    return {place_};
}

void KeyTranslator::key_up(const SDL_Keysym& key) {
    if (key.scancode == swallowed_) swallowed_ = SDL_SCANCODE_UNKNOWN;
}

std::vector<int> KeyTranslator::text(std::string_view utf8) {
    std::vector<int> codes;
    if (text_taken_) return codes;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                   : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            ++i;  // a stray byte: skipped
            continue;
        }
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            ch = (ch << 6) | (next & 0x3F);
        }
        i += valid ? length : 1;
        if (!valid) continue;
        if (!typed_as_is(ch) && place_ >= 0) {
            codes.push_back(place_);
            place_ = -1;  // one key, one place
            continue;
        }
        if (const int code = code_page_byte(ch); code >= 0) codes.push_back(code);
    }
    place_ = -1;  // the key's text came: nothing is left to compose
    return codes;
}

}  // namespace nebulark::platform
