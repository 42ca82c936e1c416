// SPDX-License-Identifier: MIT
// keys.h - how the window's keyboard becomes the program's key codes.
//
// SDL reports a key in two events: a key-down with the physical key, its
// layout symbol and the modifiers, and, for keys that make a character, a text
// event with that character after the keyboard layout, Shift and dead keys.
// Characters are taken from the text events; keys without a character, the
// Ctrl and Alt chords and the window's own keys from the key-down. A letter or
// digit key whose text the program does not read (a Russian or Greek layout)
// or that an input method keeps to compose types by its place. The
// translator is pure state, with no window behind it, so it can be tested.
#pragma once

#include <SDL.h>

#include <string_view>
#include <vector>

#include "core/keycodes.h"

namespace nebulark::platform {

// What a key asks of the window instead of (or besides) typing codes.
enum class WindowAction {
    none,
    toggle_fullscreen,  // Alt+Enter
    quit,               // Ctrl+Q
    screenshot,         // PrintScreen
    pause,              // Pause (Break): holds the run, or lets it go on
};

struct KeyOutcome {
    std::vector<int> codes;  // one whole key: one code, or 0 and a scan code
    WindowAction action = WindowAction::none;
};

// A key that only changes others (Shift, Ctrl, Alt, the locks): it does not
// end a pause.
bool is_modifier(const SDL_Keysym& key);

class KeyTranslator {
public:
    // A key went down (or repeats). Window keys act on the first press only.
    KeyOutcome key_down(const SDL_Keysym& key, bool repeat);
    void key_up(const SDL_Keysym& key);
    // The characters of a text event; nothing when the key that produced it
    // was already taken as a chord or a key of its own.
    std::vector<int> text(std::string_view utf8);
    // An input method began composing with the latest key instead of typing
    // it: the key by its place, once (its later text is then not typed).
    std::vector<int> composing();
    // The latest key is not typed after all (it ended a pause): its text,
    // when it comes, is dropped.
    void drop_text() {
        text_taken_ = true;
        place_ = -1;
    }

private:
    bool text_taken_ = false;  // the latest key-down produced its own codes
    int place_ = -1;           // what the latest character key types by its place; -1 none
    SDL_Scancode swallowed_ = SDL_SCANCODE_UNKNOWN;  // Enter of an Alt+Enter, until released
};

}  // namespace nebulark::platform
