// SPDX-License-Identifier: MIT
// keyscript.h - key scripts: the keys a run types, and their parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "run/usage.h"

namespace nebulark::platform {

// One key of a key script: a character's own code, or for a key without one
// (`code` 0) the scan code that follows the 0.
struct ScriptKey {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;

    std::vector<int> codes() const {
        return code != 0 ? std::vector<int>{code} : std::vector<int>{0, scan};
    }
    bool operator==(const ScriptKey&) const = default;
};

// The largest time a timed key may name, and the longest dwell: about 30
// years of virtual time, far beyond any run and well inside the clock.
inline constexpr double kMaxScriptMs = 1e12;
// That range as the messages about a bad time name it.
inline constexpr const char* kScriptMsRange = "milliseconds from 0 to 1000000000000";

// A parsed key script, held compactly: 2 bytes for each untimed key, 16 for
// each timed one. Copies share the keys, so options can be copied freely.
class KeyScript {
public:
    struct Timed {
        std::int64_t at_ns;  // the clock counts whole nanoseconds
        ScriptKey key;
    };

    bool empty() const { return !keys_ || (keys_->untimed.empty() && keys_->timed.empty()); }
    std::size_t size() const { return keys_ ? keys_->untimed.size() + keys_->timed.size() : 0; }
    // Untimed keys in script order; timed keys by time, those of equal time in script order.
    std::span<const ScriptKey> untimed() const;
    std::span<const Timed> timed() const;
    // The memory the keys take.
    std::size_t bytes() const;

private:
    friend class KeyScriptBuilder;
    struct Keys {
        std::vector<ScriptKey> untimed;
        std::vector<Timed> timed;
    };
    std::shared_ptr<const Keys> keys_;
};

// Parses key-script text: tokens separated by white space; `#` starts a comment
// to the end of the line when `comments` is set (key files).
KeyScript parse_key_script(std::string_view text, bool comments);
// The codes of one key name or printable character ("Enter", "Up", "q").
std::optional<std::vector<int>> key_codes(std::string_view name);

}  // namespace nebulark::platform
