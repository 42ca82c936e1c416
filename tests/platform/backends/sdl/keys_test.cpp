// SPDX-License-Identifier: MIT
// The window's keys as key codes: SDL key events (and the text events that
// follow them) in, the codes the program reads out. No window is needed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/keys.h"

namespace {

using nebulark::platform::KeyTranslator;
using nebulark::platform::WindowAction;

SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.sym = sym;
    k.scancode = scancode;
    k.mod = mod;
    return k;
}

struct Press {
    const char* name;
    SDL_Keysym key;
    std::optional<std::string> text;  // the text event the system sends after the key-down
    std::vector<int> codes;           // everything typed, in order
    WindowAction action = WindowAction::none;
};

// One key pressed on a fresh translator: its key-down, then its text if any.
std::vector<int> press(KeyTranslator& keys, const Press& p, WindowAction* action) {
    auto out = keys.key_down(p.key, false);
    std::vector<int> codes = out.codes;
    if (p.text) {
        for (int c : keys.text(*p.text)) codes.push_back(c);
    }
    keys.key_up(p.key);
    *action = out.action;
    return codes;
}

TEST(KeyMap, KeysGiveTheirClassicCodes) {
    const Uint16 numlock = KMOD_NUM;
    const std::vector<Press> table = {
        // Characters come from the text: Shift and the layout are already applied.
        {"a", keysym(SDLK_a, SDL_SCANCODE_A), "a", {97}},
        {"Shift+a", keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), "A", {65}},
        {"AZERTY a (on the Q key)", keysym(SDLK_a, SDL_SCANCODE_Q), "a", {97}},
        {"space", keysym(SDLK_SPACE, SDL_SCANCODE_SPACE), " ", {32}},
        {"digit", keysym(SDLK_5, SDL_SCANCODE_5), "5", {53}},
        {"e acute (French layout)", keysym(0xE9, SDL_SCANCODE_2), "\xC3\xA9", {130}},
        // Letters and digits of other scripts: the key's place.
        {"Russian layout, the O key", keysym(0x449, SDL_SCANCODE_O), "\xD1\x89", {'o'}},
        {"Russian layout, Shift+O", keysym(0x449, SDL_SCANCODE_O, KMOD_LSHIFT), "\xD0\xA9", {'O'}},
        {"Greek layout, the A key (alpha is in the code page, but Greek)", keysym(0x3B1, SDL_SCANCODE_A),
         "\xCE\xB1", {'a'}},
        {"Arabic layout, the 5 key", keysym(0x665, SDL_SCANCODE_5), "\xD9\xA5", {'5'}},
        {"Russian layout, a key that is no letter key (zhe)", keysym(0x436, SDL_SCANCODE_SEMICOLON), "\xD0\xB6", {}},
        {"AltGr+Q (German @)", keysym(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT), "@", {64}},
        {"AltGr reported as Ctrl+Right Alt", keysym(SDLK_e, SDL_SCANCODE_E, KMOD_LCTRL | KMOD_RALT), "\xE2\x82\xAC", {}},
        {"Shift alone", keysym(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), std::nullopt, {}},
        // Keys with a code of their own.
        {"Enter", keysym(SDLK_RETURN, SDL_SCANCODE_RETURN), std::nullopt, {13}},
        {"keypad Enter", keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), std::nullopt, {13}},
        {"Escape", keysym(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), std::nullopt, {27}},
        {"Backspace", keysym(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), std::nullopt, {8}},
        {"Tab", keysym(SDLK_TAB, SDL_SCANCODE_TAB), std::nullopt, {9}},
        {"Shift+Tab", keysym(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT), std::nullopt, {0, 15}},
        // Keys without a character: 0 and the scan code.
        {"Up", keysym(SDLK_UP, SDL_SCANCODE_UP), std::nullopt, {0, 72}},
        {"Left", keysym(SDLK_LEFT, SDL_SCANCODE_LEFT), std::nullopt, {0, 75}},
        {"Right", keysym(SDLK_RIGHT, SDL_SCANCODE_RIGHT), std::nullopt, {0, 77}},
        {"Down", keysym(SDLK_DOWN, SDL_SCANCODE_DOWN), std::nullopt, {0, 80}},
        {"Home", keysym(SDLK_HOME, SDL_SCANCODE_HOME), std::nullopt, {0, 71}},
        {"End", keysym(SDLK_END, SDL_SCANCODE_END), std::nullopt, {0, 79}},
        {"Page Up", keysym(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP), std::nullopt, {0, 73}},
        {"Page Down", keysym(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN), std::nullopt, {0, 81}},
        {"Insert", keysym(SDLK_INSERT, SDL_SCANCODE_INSERT), std::nullopt, {0, 82}},
        {"Delete", keysym(SDLK_DELETE, SDL_SCANCODE_DELETE), std::nullopt, {0, 83}},
        {"F1", keysym(SDLK_F1, SDL_SCANCODE_F1), std::nullopt, {0, 59}},
        {"F10", keysym(SDLK_F10, SDL_SCANCODE_F10), std::nullopt, {0, 68}},
        {"F11", keysym(SDLK_F11, SDL_SCANCODE_F11), std::nullopt, {0, 133}},
        {"F12", keysym(SDLK_F12, SDL_SCANCODE_F12), std::nullopt, {0, 134}},
        {"keypad 8, Num Lock off", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8), std::nullopt, {0, 72}},
        {"keypad . , Num Lock off", keysym(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), std::nullopt, {0, 83}},
        {"keypad 8, Num Lock on", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8, numlock), "8", {56}},
        // Ctrl with a letter: its control code, by the letter of the layout.
        {"Ctrl+A", keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), std::nullopt, {1}},
        {"Ctrl+Z", keysym(SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL), std::nullopt, {26}},
        {"Ctrl+C with a stray text event", keysym(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), "c", {3}},
        {"Ctrl+digit", keysym(SDLK_2, SDL_SCANCODE_2, KMOD_LCTRL), "2", {}},
        // Alt with a letter or digit: 0 and the scan code of the physical key.
        {"Alt+Q", keysym(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT), "q", {0, 16}},
        {"Alt+P", keysym(SDLK_p, SDL_SCANCODE_P, KMOD_LALT), "p", {0, 25}},
        {"Alt+A", keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LALT), "a", {0, 30}},
        {"Alt+L", keysym(SDLK_l, SDL_SCANCODE_L, KMOD_LALT), "l", {0, 38}},
        {"Alt+Z", keysym(SDLK_z, SDL_SCANCODE_Z, KMOD_LALT), "z", {0, 44}},
        {"Alt+M", keysym(SDLK_m, SDL_SCANCODE_M, KMOD_LALT), "m", {0, 50}},
        {"Alt+A on AZERTY (the Q key)", keysym(SDLK_a, SDL_SCANCODE_Q, KMOD_LALT), "a", {0, 16}},
        {"Alt+1", keysym(SDLK_1, SDL_SCANCODE_1, KMOD_LALT), "1", {0, 120}},
        {"Alt+9", keysym(SDLK_9, SDL_SCANCODE_9, KMOD_LALT), "9", {0, 128}},
        {"Alt+0", keysym(SDLK_0, SDL_SCANCODE_0, KMOD_LALT), "0", {0, 129}},
        {"Alt+comma has no code", keysym(SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LALT), ",", {}},
        {"Alt+Up is Up", keysym(SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT), std::nullopt, {0, 72}},
        // The window's own keys type nothing; Escape is the program's.
        {"Ctrl+Q", keysym(SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL), std::nullopt, {}, WindowAction::quit},
        {"Alt+Enter", keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), std::nullopt, {},
         WindowAction::toggle_fullscreen},
        {"Right Alt+keypad Enter", keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT), std::nullopt, {},
         WindowAction::toggle_fullscreen},
        {"PrintScreen", keysym(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN), std::nullopt, {},
         WindowAction::screenshot},
        {"Pause", keysym(SDLK_PAUSE, SDL_SCANCODE_PAUSE), std::nullopt, {}, WindowAction::pause},
        {"Ctrl+Break", keysym(SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL), std::nullopt, {}, WindowAction::pause},
    };
    for (const Press& p : table) {
        KeyTranslator keys;
        WindowAction action{};
        EXPECT_EQ(press(keys, p, &action), p.codes) << p.name;
        EXPECT_EQ(action, p.action) << p.name;
    }
}

// The key that ends a pause is not typed: neither its text nor, on a layout
// of another script, its place; the next key types as usual. Modifiers never
// end a pause.
TEST(KeyMap, TheKeyThatEndsAPauseTypesNothing) {
    KeyTranslator keys;
    EXPECT_TRUE(keys.key_down(keysym(SDLK_x, SDL_SCANCODE_X), false).codes.empty());
    keys.drop_text();
    EXPECT_EQ(keys.text("x"), std::vector<int>{});
    keys.key_down(keysym(0x447, SDL_SCANCODE_X), false);  // Cyrillic che on the X key
    keys.drop_text();
    EXPECT_EQ(keys.composing(), std::vector<int>{});
    EXPECT_EQ(keys.text("\xD1\x87"), std::vector<int>{});
    keys.key_down(keysym(SDLK_g, SDL_SCANCODE_G), false);
    EXPECT_EQ(keys.text("g"), std::vector<int>{'g'});
    EXPECT_TRUE(nebulark::platform::is_modifier(keysym(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)));
    EXPECT_TRUE(nebulark::platform::is_modifier(keysym(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK)));
    EXPECT_FALSE(nebulark::platform::is_modifier(keysym(SDLK_x, SDL_SCANCODE_X)));
    EXPECT_FALSE(nebulark::platform::is_modifier(keysym(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)));
}

// An input method that composes takes the key's text; the key still types,
// by its place, once: the text it commits later is not typed again.
TEST(KeyMap, ComposingInputMethodDoesNotSwallowKeys) {
    KeyTranslator keys;
    EXPECT_TRUE(keys.key_down(keysym(SDLK_o, SDL_SCANCODE_O), false).codes.empty());
    EXPECT_EQ(keys.composing(), std::vector<int>{'o'});
    EXPECT_EQ(keys.composing(), std::vector<int>{});
    EXPECT_EQ(keys.text("\xE3\x81\x8A"), std::vector<int>{});
    // A key whose text comes as usual types once, its text.
    keys.key_down(keysym(SDLK_g, SDL_SCANCODE_G), false);
    EXPECT_EQ(keys.text("g"), std::vector<int>{'g'});
    EXPECT_EQ(keys.composing(), std::vector<int>{});
}

TEST(KeyMap, AltEnterIsSwallowedWholeEvenWhenEnterOutlastsAlt) {
    KeyTranslator keys;
    const auto alt_enter = keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    const auto enter = keysym(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(keys.key_down(alt_enter, false).action, WindowAction::toggle_fullscreen);
    auto held = keys.key_down(alt_enter, true);  // the system repeats the held chord
    EXPECT_TRUE(held.codes.empty());
    EXPECT_EQ(held.action, WindowAction::none);  // no flicker between the modes
    // Alt let go first; Enter still held and repeating.
    EXPECT_TRUE(keys.key_down(enter, true).codes.empty());
    keys.key_up(enter);
    // A new Enter is the program's again.
    EXPECT_EQ(keys.key_down(enter, false).codes, std::vector<int>{13});
}

TEST(KeyMap, HeldKeysRepeatButWindowKeysActOnce) {
    KeyTranslator keys;
    const auto up = keysym(SDLK_UP, SDL_SCANCODE_UP);
    EXPECT_EQ(keys.key_down(up, false).codes, (std::vector<int>{0, 72}));
    EXPECT_EQ(keys.key_down(up, true).codes, (std::vector<int>{0, 72}));
    const auto a = keysym(SDLK_a, SDL_SCANCODE_A);
    keys.key_down(a, true);
    EXPECT_EQ(keys.text("a"), std::vector<int>{97});

    EXPECT_EQ(keys.key_down(keysym(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN), true).action,
              WindowAction::none);
    EXPECT_EQ(keys.key_down(keysym(SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL), true).action, WindowAction::none);
}

TEST(KeyMap, TextAfterAChordIsDroppedButTheNextCharacterComes) {
    KeyTranslator keys;
    EXPECT_EQ(keys.key_down(keysym(SDLK_x, SDL_SCANCODE_X, KMOD_LALT), false).codes,
              (std::vector<int>{0, 45}));
    EXPECT_TRUE(keys.text("x").empty());
    keys.key_down(keysym(SDLK_y, SDL_SCANCODE_Y), false);
    EXPECT_EQ(keys.text("y"), std::vector<int>{121});
    // A composed character: the dead key gives no text, the letter after it does.
    keys.key_down(keysym(0, SDL_SCANCODE_LEFTBRACKET), false);
    keys.key_down(keysym(SDLK_u, SDL_SCANCODE_U), false);
    EXPECT_EQ(keys.text("\xC3\xBC"), std::vector<int>{129});
}

TEST(KeyMap, TextIsDecodedIntoTheClassicCodePage) {
    struct Case {
        const char* utf8;
        std::vector<int> codes;
    };
    const std::vector<Case> table = {
        {"ab", {97, 98}},                        // several characters of one event
        {"~", {126}},
        {"\xC3\x9C\xC3\x9F", {154, 225}},        // U umlaut, sharp s
        {"\xC2\xA3", {156}},                     // pound sign
        {"\xC3\xB1", {164}},                     // n tilde
        {"\xE2\x82\xAC", {}},                    // the euro sign is not in the code page
        {"\x7F", {}},                            // control characters are not typed as text
        {"\xFF" "a", {97}},                      // a stray byte is skipped
        {"\xC3", {}},                            // a sequence cut short
        {"\xC3" "a", {97}},                      // a lead byte without its continuation
        {"\xF0\x9F\x99\x82", {}},                // a character beyond the code page
    };
    for (const Case& c : table) {
        KeyTranslator keys;
        EXPECT_EQ(keys.text(c.utf8), c.codes) << c.utf8;
    }
}

}  // namespace
