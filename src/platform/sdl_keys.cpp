// sdl_keys.cpp - the window's keys as the classic PC keyboard gave them.
#include "sdl_keys.h"

#include <array>
#include <optional>

#include "keycodes.h"

namespace nebulark::platform {

namespace {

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

// Keys that give codes of their own whatever the modifiers.
std::optional<std::vector<int>> own_codes(const SDL_Keysym& key) {
    const bool numlock = (key.mod & KMOD_NUM) != 0;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return std::vector{keys::kEnter};
        case SDLK_ESCAPE: return std::vector{keys::kEscape};
        case SDLK_BACKSPACE: return std::vector{keys::kBackspace};
        case SDLK_TAB:
            if (key.mod & KMOD_SHIFT) return std::vector{0, keys::kShiftTab};
            return std::vector{keys::kTab};
        case SDLK_UP: return std::vector{0, keys::kUp};
        case SDLK_DOWN: return std::vector{0, keys::kDown};
        case SDLK_LEFT: return std::vector{0, keys::kLeft};
        case SDLK_RIGHT: return std::vector{0, keys::kRight};
        case SDLK_HOME: return std::vector{0, keys::kHome};
        case SDLK_END: return std::vector{0, keys::kEnd};
        case SDLK_PAGEUP: return std::vector{0, keys::kPageUp};
        case SDLK_PAGEDOWN: return std::vector{0, keys::kPageDown};
        case SDLK_INSERT: return std::vector{0, keys::kInsert};
        case SDLK_DELETE: return std::vector{0, keys::kDelete};
        case SDLK_F11: return std::vector{0, keys::kF11};
        case SDLK_F12: return std::vector{0, keys::kF12};
        default: break;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return std::vector{0, keys::kF1 + (key.sym - SDLK_F1)};
    // With Num Lock off the keypad is the cursor block; with it on, its digits
    // arrive as text.
    if (!numlock) {
        switch (key.sym) {
            case SDLK_KP_7: return std::vector{0, keys::kHome};
            case SDLK_KP_8: return std::vector{0, keys::kUp};
            case SDLK_KP_9: return std::vector{0, keys::kPageUp};
            case SDLK_KP_4: return std::vector{0, keys::kLeft};
            case SDLK_KP_6: return std::vector{0, keys::kRight};
            case SDLK_KP_1: return std::vector{0, keys::kEnd};
            case SDLK_KP_2: return std::vector{0, keys::kDown};
            case SDLK_KP_3: return std::vector{0, keys::kPageDown};
            case SDLK_KP_0: return std::vector{0, keys::kInsert};
            case SDLK_KP_PERIOD: return std::vector{0, keys::kDelete};
            default: break;
        }
    }
    return std::nullopt;
}

// Alt with a letter, a digit, minus or equals: 0 and the scan code of the
// physical key, as the classic keyboard reported it whatever the layout.
int alt_scan_code(SDL_Scancode sc) {
    static constexpr std::array<int, 26> kLetters = {
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
    };
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return kLetters[sc - SDL_SCANCODE_A];
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return 120 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_MINUS) return 130;
    if (sc == SDL_SCANCODE_EQUALS) return 131;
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

int code_page_byte(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == ch) return 128 + static_cast<int>(i);
    }
    return -1;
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
    if (auto codes = own_codes(key)) return {*codes, WindowAction::none};

    if (alt_chord(mod)) {
        const int scan = alt_scan_code(key.scancode);
        if (scan < 0) return {};
        return {{0, scan}, WindowAction::none};
    }
    if (ctrl_chord(mod)) {
        if (key.sym >= SDLK_a && key.sym <= SDLK_z) return {{1 + (key.sym - SDLK_a)}, WindowAction::none};
        return {};
    }
    // A character key: its character follows as text.
    text_taken_ = false;
    return {};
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
        if (const int code = code_page_byte(ch); code >= 0) codes.push_back(code);
    }
    return codes;
}

}  // namespace nebulark::platform
