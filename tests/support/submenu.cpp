// SPDX-License-Identifier: MIT
// submenu.cpp - sub-menu runs and their key stories.
#include "submenu.h"

#include "screens.h"

namespace test {

// Runs a sub-menu headless on a freshly started graphics screen, then condenses the recorded
// events into short values that a test can compare. Both summaries walk the events once, in order,
// and neither changes the run.
Run from_submenu(void (*menu)(), const std::string& keys, const Options& options) {
    return run_headless(keys, options, [menu] {
        test::start_graphics();
        menu();
    });
}

std::vector<std::string> dispatch_steps(const Run& run) {
    std::vector<std::string> out;
    bool read = false;
    for (const auto& e : run.events) {
        if (read && e.ev() == "screen") break;
        if (read && (e.ev() == "music" || e.ev() == "clearviewport")) out.push_back(e.ev());
        // Set after the checks above, so a screen entered before the first key does not end the
        // loop; without a key the result is empty.
        read = read || e.ev() == "key";
    }
    return out;
}

std::string key_story(const Run& run) {
    std::string out;
    const auto add = [&out](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    for (const auto& e : run.events) {
        if (e.ev() == "screen") add(e.str("name"));
        // Each card draws its heading twice; the cyan copy stands at x 180.
        if (e.ev() == "text" && e.str("s") == "SUB  MENU" && e.num("x") == 180) add("card");
        if (e.ev() == "key") {
            const int code = static_cast<int>(e.num("code"));
            // Space counts as unprintable, which keeps the separators unambiguous: code 97 gives
            // "a", code 32 gives "32".
            add(code > ' ' && code < 127 ? std::string(1, static_cast<char>(code)) : std::to_string(code));
        }
    }
    return out;
}

}  // namespace test
