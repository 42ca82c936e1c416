// keyscript.cpp - key names and the key-script parser.
//
// A key script is a list of tokens separated by white space: a printable
// character stands for itself, a name stands for a key ("Enter", "F5"), and
// "@MS:KEY" types KEY at virtual time MS.
#include <array>
#include <cctype>
#include <string>

#include "internal.h"
#include "keycodes.h"
#include "run.h"

namespace nebulark::platform {

namespace {

// Turns script text into a list of ScriptKey entries in the order written, and single key names
// into their codes. parse_key_script cuts the text into tokens, parse_time reads the time of a
// timed one, and key_codes looks up the key that is left, going to the kKeyNames table for names
// longer than one character. Nothing is kept between calls, and the first bad token throws
// UsageError, so a caller gets the whole list or none of it.
struct KeyName {
    std::string_view name;
    NamedKey key;
};

// The size is spelled out, so adding a name means raising it too; a size larger than the list
// would leave entries with an empty name.
constexpr std::array<KeyName, 26> kKeyNames = {{
    {"Enter", NamedKey::enter},  {"Esc", NamedKey::escape},   {"Tab", NamedKey::tab},
    {"Backspace", NamedKey::backspace},
    {"Up", NamedKey::up},        {"Down", NamedKey::down},    {"Left", NamedKey::left},
    {"Right", NamedKey::right},  {"Home", NamedKey::home},    {"End", NamedKey::end},
    {"PgUp", NamedKey::page_up}, {"PgDn", NamedKey::page_down}, {"Ins", NamedKey::insert},
    {"Del", NamedKey::del},
    {"F1", function_key(1)},     {"F2", function_key(2)},     {"F3", function_key(3)},
    {"F4", function_key(4)},     {"F5", function_key(5)},     {"F6", function_key(6)},
    {"F7", function_key(7)},     {"F8", function_key(8)},     {"F9", function_key(9)},
    {"F10", function_key(10)},   {"F11", function_key(11)},   {"F12", function_key(12)},
}};

// The largest time a timed key may name: about 30 years of virtual time, far
// beyond any run and still well inside the nanosecond clock.
constexpr double kMaxKeyTimeMs = 1e12;

// "@MS:KEY" with MS a non-negative decimal number of milliseconds.
std::optional<double> parse_time(std::string_view digits) {
    // Nothing between "@" and the colon, as in "@:a", is an error and not time 0.
    if (digits.empty()) return std::nullopt;
    double value = 0;
    double scale = 0;  // 0 before the decimal point, then 0.1, 0.01, ...
    bool any_digit = false;
    for (char c : digits) {
        if (c == '.') {
            // A scale other than 0 means a point was already read, so "1.2.3" is refused.
            if (scale != 0) return std::nullopt;
            scale = 0.1;
        } else if (c >= '0' && c <= '9') {
            any_digit = true;
            if (scale == 0) {
                value = value * 10 + (c - '0');
                // Tested after each whole-number digit, so a long run of digits stops here;
                // exactly 1e12 still passes.
                if (value > kMaxKeyTimeMs) return std::nullopt;
            } else {
                // "12.5" arrives here with value 12 and scale 0.1, giving 12 + 5 * 0.1 = 12.5.
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else {
            return std::nullopt;
        }
    }
    // A lone "." gets this far without a digit; "5." and ".5" pass as 5 and 0.5.
    if (!any_digit) return std::nullopt;
    return value;
}

std::string where(int line, bool comments) {
    return comments ? " on line " + std::to_string(line) : std::string();
}

}  // namespace

std::optional<std::vector<int>> key_codes(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        // Codes 0x21 to 0x7E stand for themselves. A single character never reaches the name
        // table, so a name there needs at least two.
        if (c > ' ' && c < 0x7F) return std::vector<int>{c};
        return std::nullopt;
    }
    // A blank separates tokens and cannot be written as itself, so it has a name.
    if (detail::same_letters(name, "Space")) return std::vector<int>{keys::kSpace};
    for (const KeyName& k : kKeyNames) {
        if (detail::same_letters(name, k.name)) return named_key_codes(k.key);
    }
    return std::nullopt;
}

std::vector<ScriptKey> parse_key_script(std::string_view text, bool comments) {
    std::vector<ScriptKey> keys;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Must come before the isspace test, which would also accept a line break and skip it
        // uncounted.
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (comments && c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        std::size_t end = i;
        // The token gets at least one character, since white space and a comment's '#' were
        // handled above. With comments on, a '#' also ends a token midway: "a#b" gives "a".
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
               !(comments && text[end] == '#')) {
            ++end;
        }
        const std::string_view token = text.substr(i, end - i);
        i = end;

        ScriptKey key;
        key.token = std::string(token);
        std::string_view name = token;
        // The size test leaves a lone "@" as the key of that character.
        if (token.size() > 1 && token[0] == '@') {
            // The first colon splits the token: "@5::" types a colon at 5 ms, while "@5:" names no
            // key and is refused.
            const std::size_t colon = token.find(':');
            if (colon == std::string_view::npos || colon + 1 == token.size()) {
                throw UsageError("bad timed key '" + key.token + "'" + where(line, comments) +
                                 " (write @MS:KEY)");
            }
            const auto at = parse_time(token.substr(1, colon - 1));
            if (!at) {
                throw UsageError("bad time in timed key '" + key.token + "'" + where(line, comments) +
                                 " (milliseconds, 0 or more)");
            }
            key.at_ms = *at;
            name = token.substr(colon + 1);
        }
        auto codes = key_codes(name);
        if (!codes) {
            throw UsageError("unknown key '" + std::string(name) + "'" +
                             (name != token ? " in '" + key.token + "'" : std::string()) +
                             where(line, comments));
        }
        key.codes = std::move(*codes);
        keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace nebulark::platform
