// SPDX-License-Identifier: MIT
// keyscript.cpp - key names and the key-script parser.
//
// A key script is a list of tokens separated by white space: a printable
// character stands for itself, a name stands for a key ("Enter", "F5"), and
// "@MS:KEY" types KEY at virtual time MS.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "core/keycodes.h"
#include "core/names.h"
#include "core/quoted.h"
#include "run/keyscript.h"

namespace nebulark::platform {

namespace {

struct KeyName {
    std::string_view name;
    NamedKey key;
};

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

// "@MS:KEY" with MS a decimal number of milliseconds from 0 to kMaxScriptMs,
// taken to the nearest nanosecond. Digits are read exactly: no rounding of a
// binary fraction comes between the script and the clock.
std::optional<std::int64_t> parse_time_ns(std::string_view text) {
    constexpr auto kMaxWhole = static_cast<std::int64_t>(kMaxScriptMs);
    std::size_t i = 0;
    bool any_digit = false;
    std::int64_t whole = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any_digit = true;
        whole = whole * 10 + (text[i] - '0');
        if (whole > kMaxWhole) return std::nullopt;
    }
    std::int64_t fraction_ns = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int places = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places) {
            any_digit = true;
            if (places < 6) fraction_ns = fraction_ns * 10 + (text[i] - '0');
            if (places == 6 && text[i] >= '5') ++fraction_ns;  // to the nearest nanosecond
        }
        for (; places < 6; ++places) fraction_ns *= 10;
    }
    if (i != text.size() || !any_digit) return std::nullopt;
    const std::int64_t ns = whole * 1'000'000 + fraction_ns;
    if (ns > kMaxWhole * 1'000'000) return std::nullopt;
    return ns;
}

bool printable(unsigned char c) { return c > ' ' && c < 0x7F; }

// White space as the C locale has it, without a call per byte: key files of
// tens of megabytes go through here.
bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::optional<ScriptKey> lookup_key(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (printable(c)) return ScriptKey{c, 0};
        return std::nullopt;
    }
    if (detail::same_letters(name, "Space")) return ScriptKey{static_cast<std::uint8_t>(keys::kSpace), 0};
    for (const KeyName& k : kKeyNames) {
        if (detail::same_letters(name, k.name)) {
            const std::vector<int> codes = named_key_codes(k.key);
            if (codes.size() == 1) return ScriptKey{static_cast<std::uint8_t>(codes[0]), 0};
            return ScriptKey{0, static_cast<std::uint8_t>(codes[1])};
        }
    }
    return std::nullopt;
}

std::string where(std::uint64_t line, bool comments) {
    return comments ? " on line " + std::to_string(line) : std::string();
}

}  // namespace

std::span<const ScriptKey> KeyScript::untimed() const {
    if (!keys_) return {};
    return keys_->untimed;
}

std::span<const KeyScript::Timed> KeyScript::timed() const {
    if (!keys_) return {};
    return keys_->timed;
}

std::size_t KeyScript::bytes() const {
    if (!keys_) return 0;
    return sizeof(Keys) + keys_->untimed.capacity() * sizeof(ScriptKey) +
           keys_->timed.capacity() * sizeof(Timed);
}

// Collects the keys as the parser finds them and hands them over, trimmed and
// in time order, as one shared block.
class KeyScriptBuilder {
public:
    void add(ScriptKey key) { keys_.untimed.push_back(key); }
    void add(ScriptKey key, std::int64_t at_ns) {
        if (!keys_.timed.empty() && at_ns < keys_.timed.back().at_ns) sorted_ = false;
        keys_.timed.push_back({at_ns, key});
    }
    KeyScript finish() {
        // Scripts are mostly written in time order; only others need the sort.
        if (!sorted_) {
            std::stable_sort(keys_.timed.begin(), keys_.timed.end(),
                             [](const KeyScript::Timed& a, const KeyScript::Timed& b) { return a.at_ns < b.at_ns; });
        }
        keys_.untimed.shrink_to_fit();
        keys_.timed.shrink_to_fit();
        KeyScript script;
        script.keys_ = std::make_shared<const KeyScript::Keys>(std::move(keys_));
        return script;
    }

private:
    KeyScript::Keys keys_;
    bool sorted_ = true;
};

std::optional<std::vector<int>> key_codes(std::string_view name) {
    const auto key = lookup_key(name);
    if (!key) return std::nullopt;
    return key->codes();
}

KeyScript parse_key_script(std::string_view text, bool comments) {
    KeyScriptBuilder keys;
    std::uint64_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (blank(c)) {
            ++i;
            continue;
        }
        if (comments && c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && !blank(text[end]) && !(comments && text[end] == '#')) ++end;
        // Most keys of a long script are one character: they take the short way.
        if (end == i + 1 && printable(static_cast<unsigned char>(c))) {
            keys.add(ScriptKey{static_cast<std::uint8_t>(c), 0});
            i = end;
            continue;
        }
        const std::string_view token = text.substr(i, end - i);
        i = end;

        std::string_view name = token;
        std::optional<std::int64_t> at_ns;
        if (token.size() > 1 && token[0] == '@') {
            const std::size_t colon = token.find(':');
            if (colon == std::string_view::npos || colon + 1 == token.size()) {
                throw UsageError("bad timed key " + quoted(token) + where(line, comments) + " (write @MS:KEY)");
            }
            at_ns = parse_time_ns(token.substr(1, colon - 1));
            if (!at_ns) {
                throw UsageError("bad time in timed key " + quoted(token) + where(line, comments) +
                                 " (" + kScriptMsRange + ")");
            }
            name = token.substr(colon + 1);
        }
        const auto key = lookup_key(name);
        if (!key) {
            throw UsageError("unknown key " + quoted(name) +
                             (name.size() != token.size() ? " in " + quoted(token) : std::string()) +
                             where(line, comments));
        }
        if (at_ns) {
            keys.add(*key, *at_ns);
        } else {
            keys.add(*key);
        }
    }
    return keys.finish();
}

}  // namespace nebulark::platform
