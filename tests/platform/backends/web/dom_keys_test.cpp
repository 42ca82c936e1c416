// SPDX-License-Identifier: MIT
// The browser's keys as key codes: keydown events in, the codes the program
// reads out, and whether the page keeps the browser from acting on the key.
// No browser is needed; the browser test presses real keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/keyscript.h"
#include "backends/sdl/keys.h"
#include "backends/web/dom_keys.h"

namespace {

using nebulark::platform::DomKey;
using nebulark::platform::DomKeyTranslator;
using nebulark::platform::PageAction;

enum Mod { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kMeta = 16 };

DomKey dom_key(std::string_view key, std::string_view code, int mods = kNone, bool repeat = false) {
    DomKey k;
    k.key = key;
    k.code = code;
    // As the page does: a value that is one character is that character.
    if (key.size() == 1) k.character = static_cast<unsigned char>(key[0]);
    k.shift = mods & kShift;
    k.ctrl = mods & kCtrl;
    k.alt = mods & kAlt;
    k.alt_graph = mods & kAltGraph;
    k.meta = mods & kMeta;
    k.repeat = repeat;
    return k;
}

struct Press {
    const char* name;
    DomKey key;
    std::vector<int> codes;
    bool taken;
};

TEST(DomKeys, KeysGiveTheWindowsCodes) {
    DomKey e_acute = dom_key("\xC3\xA9", "Digit2");
    e_acute.character = 0xE9;
    DomKey euro = dom_key("\xE2\x82\xAC", "KeyE", kCtrl | kAlt | kAltGraph);
    euro.character = 0x20AC;
    const auto other_script = [](std::string_view key, std::string_view code, char32_t ch, int mods = kNone) {
        DomKey k = dom_key(key, code, mods);
        k.character = ch;
        return k;
    };
    const std::vector<Press> table = {
        // Characters: the value after the layout and Shift.
        {"a", dom_key("a", "KeyA"), {97}, true},
        {"Shift+a", dom_key("A", "KeyA", kShift), {65}, true},
        {"AZERTY a (on the Q key)", dom_key("a", "KeyQ"), {97}, true},
        {"space (the page would scroll)", dom_key(" ", "Space"), {32}, true},
        {"slash (quick find in some browsers)", dom_key("/", "Slash"), {47}, true},
        {"e acute (French layout)", e_acute, {130}, true},
        {"AltGr+Q (German @)", dom_key("@", "KeyQ", kAltGraph), {64}, true},
        {"a character outside the code page", euro, {}, false},
        // Letters and digits of other scripts, and keys an input method
        // holds: the key's place.
        {"Russian layout, the O key", other_script("\xD1\x89", "KeyO", 0x449), {'o'}, true},
        {"Russian layout, Shift+O", other_script("\xD0\xA9", "KeyO", 0x429, kShift), {'O'}, true},
        {"Greek layout, the A key", other_script("\xCE\xB1", "KeyA", 0x3B1), {'a'}, true},
        {"Arabic layout, the 5 key", other_script("\xD9\xA5", "Digit5", 0x665), {'5'}, true},
        {"Russian layout, zhe (no letter key)", other_script("\xD0\xB6", "Semicolon", 0x436), {}, false},
        {"an input method composing", dom_key("Process", "KeyO"), {'o'}, true},
        {"a key the system cannot name", dom_key("Unidentified", "KeyQ"), {'q'}, true},
        {"Shift alone", dom_key("Shift", "ShiftLeft", kShift), {}, false},
        {"a dead key", dom_key("Dead", "BracketLeft"), {}, false},
        // Keys with codes of their own.
        {"Enter", dom_key("Enter", "Enter"), {13}, true},
        {"keypad Enter", dom_key("Enter", "NumpadEnter"), {13}, true},
        {"Escape", dom_key("Escape", "Escape"), {27}, true},
        {"Backspace (history back in old browsers)", dom_key("Backspace", "Backspace"), {8}, true},
        {"Tab", dom_key("Tab", "Tab"), {9}, true},
        {"Shift+Tab", dom_key("Tab", "Tab", kShift), {0, 15}, true},
        {"Up", dom_key("ArrowUp", "ArrowUp"), {0, 72}, true},
        {"keypad 8 with Num Lock off", dom_key("ArrowUp", "Numpad8"), {0, 72}, true},
        {"keypad 8 with Num Lock on", dom_key("8", "Numpad8"), {56}, true},
        {"keypad point with Num Lock off", dom_key("Delete", "NumpadDecimal"), {0, 83}, true},
        {"PgDn", dom_key("PageDown", "PageDown"), {0, 81}, true},
        {"F1", dom_key("F1", "F1"), {0, 59}, true},
        {"F5 (reload)", dom_key("F5", "F5"), {0, 63}, true},
        {"F10", dom_key("F10", "F10"), {0, 68}, true},
        {"F11", dom_key("F11", "F11"), {0, 133}, true},
        {"F12", dom_key("F12", "F12"), {0, 134}, true},
        {"F13 (no classic code)", dom_key("F13", "F13"), {}, false},
        // Alt chords: the physical key, whatever the layout.
        {"Alt+Left (history back)", dom_key("ArrowLeft", "ArrowLeft", kAlt), {0, 75}, true},
        {"Alt+X", dom_key("x", "KeyX", kAlt), {0, 45}, true},
        {"Alt+X on AZERTY's X key", dom_key("x", "KeyX", kAlt | kShift), {0, 45}, true},
        {"Alt+1", dom_key("1", "Digit1", kAlt), {0, 120}, true},
        {"Alt+0", dom_key("0", "Digit0", kAlt), {0, 129}, true},
        {"Alt+=", dom_key("=", "Equal", kAlt), {0, 131}, true},
        {"Alt+comma (no chord)", dom_key(",", "Comma", kAlt), {}, false},
        // The browser's and the system's own chords stay theirs.
        {"Ctrl+R (reload)", dom_key("r", "KeyR", kCtrl), {}, false},
        {"Ctrl+Tab (next tab)", dom_key("Tab", "Tab", kCtrl), {}, false},
        {"Meta+a", dom_key("a", "KeyA", kMeta), {}, false},
    };
    for (const Press& p : table) {
        DomKeyTranslator keys;
        const auto out = keys.key_down(p.key);
        EXPECT_EQ(out.codes, p.codes) << p.name;
        EXPECT_EQ(out.taken, p.taken) << p.name;
        EXPECT_EQ(out.action, PageAction::none) << p.name;
    }
}

// Pause holds the run (the page keeps the key); held down, it does not let
// the run go on again. Modifiers alone never end a pause.
TEST(DomKeys, PauseIsThePagesAndModifiersAreNotKeys) {
    DomKeyTranslator keys;
    auto out = keys.key_down(dom_key("Pause", "Pause"));
    EXPECT_EQ(out.action, PageAction::pause);
    EXPECT_TRUE(out.taken);
    EXPECT_TRUE(out.codes.empty());
    out = keys.key_down(dom_key("Pause", "Pause", kNone, true));
    EXPECT_EQ(out.action, PageAction::none);
    EXPECT_TRUE(out.codes.empty());
    for (const char* name : {"Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock"}) {
        EXPECT_TRUE(nebulark::platform::is_modifier_key(name)) << name;
    }
    for (const char* name : {"a", "Escape", "Enter", " ", "Pause"}) EXPECT_FALSE(nebulark::platform::is_modifier_key(name)) << name;
}

// The same key, named by the browser, the window and the key script, types the
// same codes in all three.
TEST(DomKeys, NamedKeysTypeAsInTheWindowAndTheKeyScript) {
    struct Named {
        const char* script;
        const char* dom;
        SDL_Keycode sym;
        SDL_Scancode scancode;
    };
    const std::vector<Named> table = {
        {"Enter", "Enter", SDLK_RETURN, SDL_SCANCODE_RETURN},
        {"Esc", "Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
        {"Backspace", "Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
        {"Tab", "Tab", SDLK_TAB, SDL_SCANCODE_TAB},
        {"Up", "ArrowUp", SDLK_UP, SDL_SCANCODE_UP},
        {"Down", "ArrowDown", SDLK_DOWN, SDL_SCANCODE_DOWN},
        {"Left", "ArrowLeft", SDLK_LEFT, SDL_SCANCODE_LEFT},
        {"Right", "ArrowRight", SDLK_RIGHT, SDL_SCANCODE_RIGHT},
        {"Home", "Home", SDLK_HOME, SDL_SCANCODE_HOME},
        {"End", "End", SDLK_END, SDL_SCANCODE_END},
        {"PgUp", "PageUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP},
        {"PgDn", "PageDown", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
        {"Ins", "Insert", SDLK_INSERT, SDL_SCANCODE_INSERT},
        {"Del", "Delete", SDLK_DELETE, SDL_SCANCODE_DELETE},
        {"F1", "F1", SDLK_F1, SDL_SCANCODE_F1},
        {"F7", "F7", SDLK_F7, SDL_SCANCODE_F7},
        {"F10", "F10", SDLK_F10, SDL_SCANCODE_F10},
        {"F11", "F11", SDLK_F11, SDL_SCANCODE_F11},
        {"F12", "F12", SDLK_F12, SDL_SCANCODE_F12},
    };
    for (const Named& n : table) {
        const auto script = nebulark::platform::key_codes(n.script);
        ASSERT_TRUE(script.has_value()) << n.script;
        DomKeyTranslator browser;
        EXPECT_EQ(browser.key_down(dom_key(n.dom, n.dom)).codes, *script) << n.script;
        nebulark::platform::KeyTranslator window;
        SDL_Keysym key{};
        key.sym = n.sym;
        key.scancode = n.scancode;
        EXPECT_EQ(window.key_down(key, false).codes, *script) << n.script;
    }
}

TEST(DomKeys, AltEnterSwitchesFullScreenAndItsEnterNeverTypes) {
    DomKeyTranslator keys;
    auto out = keys.key_down(dom_key("Enter", "Enter", kAlt));
    EXPECT_EQ(out.action, PageAction::toggle_fullscreen);
    EXPECT_TRUE(out.codes.empty());
    EXPECT_TRUE(out.taken);
    // Held on: the repeats switch nothing, even once Alt is let go.
    out = keys.key_down(dom_key("Enter", "Enter", kAlt, true));
    EXPECT_EQ(out.action, PageAction::none);
    EXPECT_TRUE(out.codes.empty());
    out = keys.key_down(dom_key("Enter", "Enter", kNone, true));
    EXPECT_TRUE(out.codes.empty());
    EXPECT_TRUE(out.taken);
    // Released and pressed again alone, Enter is Enter.
    keys.key_up("Enter");
    EXPECT_EQ(keys.key_down(dom_key("Enter", "Enter")).codes, std::vector<int>{13});
    // AltGr+Enter is no chord of the page.
    DomKeyTranslator other;
    EXPECT_EQ(other.key_down(dom_key("Enter", "Enter", kAlt | kAltGraph)).codes, std::vector<int>{13});
}

TEST(DomKeys, AFreshPressOfTheSwallowedEnterTypesWhenItsReleaseWentMissing) {
    DomKeyTranslator keys;
    keys.key_down(dom_key("Enter", "Enter", kAlt));
    // The page lost the release (focus left the window): a new press is typed.
    EXPECT_EQ(keys.key_down(dom_key("Enter", "Enter")).codes, std::vector<int>{13});
}

TEST(DomKeys, RepeatsTypeAgain) {
    DomKeyTranslator keys;
    EXPECT_EQ(keys.key_down(dom_key("ArrowDown", "ArrowDown", kNone, true)).codes, (std::vector<int>{0, 80}));
    EXPECT_EQ(keys.key_down(dom_key("q", "KeyQ", kNone, true)).codes, std::vector<int>{113});
}

}  // namespace
