// SPDX-License-Identifier: MIT
// dom_keys.h - how the browser's keyboard becomes the program's key codes.
//
// A browser reports each key press as one keydown event: the key's value after
// the layout and Shift (a character, or a name such as "ArrowUp"), the physical
// key ("KeyQ", "Digit1") and the modifiers. Keys without a character and the
// Alt chords come from the name and the physical key, characters from the value;
// a letter or digit key whose value the program does not read (a Russian or
// Greek layout, an input method composing) comes from the physical key.
// Ctrl and Meta chords are the browser's and the system's shortcuts (reload,
// new tab, zoom) and stay theirs. The translator is pure state, with no page
// behind it, so it can be tested.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nebulark::platform {

struct DomKey {
    std::string_view key;   // KeyboardEvent.key
    std::string_view code;  // KeyboardEvent.code
    char32_t character = 0;  // the value when it is a single character, else 0
    bool shift = false, ctrl = false, alt = false, alt_graph = false, meta = false;
    bool repeat = false;
};

enum class PageAction {
    none,
    toggle_fullscreen,  // Alt+Enter
    pause,              // Pause: holds the run, or lets it go on
};

struct DomOutcome {
    std::vector<int> codes;  // one whole key: one code, or 0 and a scan code
    PageAction action = PageAction::none;
    bool taken = false;      // the page keeps the browser from acting on the key too
};

// A key that only changes others (Shift, Control, Alt, the locks): it does
// not end a pause.
bool is_modifier_key(std::string_view key);

class DomKeyTranslator {
public:
    DomOutcome key_down(const DomKey& key);
    void key_up(std::string_view code);

private:
    std::string swallowed_;  // the physical Enter of an Alt+Enter, until released
};

}  // namespace nebulark::platform
