// SPDX-License-Identifier: MIT
// Key names and the key-script parser.
#include <gtest/gtest.h>

#include "core/quoted.h"
#include "run/options.h"

using nebulark::platform::key_codes;
using nebulark::platform::parse_key_script;
using nebulark::platform::ScriptKey;
using nebulark::platform::UsageError;

namespace {

using nebulark::platform::KeyScript;

// The codes of the untimed keys, in order.
std::vector<std::vector<int>> codes(const KeyScript& keys) {
    std::vector<std::vector<int>> out;
    // Each key keeps its own inner list, so a two-code key such as Up stays one entry {0, 72} and
    // can't be mistaken for two keys.
    for (const ScriptKey& k : keys.untimed()) out.push_back(k.codes());
    return out;
}

// The timed keys as "NS:CODES", in the order they are typed.
std::vector<std::string> timed(const KeyScript& keys) {
    std::vector<std::string> out;
    for (const KeyScript::Timed& k : keys.timed()) {
        std::string s = std::to_string(k.at_ns) + ":";
        // Every code is followed by a comma, the last one too: Left at 2.5 ms becomes
        // "2500000:0,75,".
        for (int c : k.key.codes()) s += std::to_string(c) + ",";
        out.push_back(s);
    }
    return out;
}

// The message of the UsageError that parsing throws; fails the test when none is thrown.
std::string error_of(const std::string& text, bool comments) {
    try {
        parse_key_script(text, comments);
    } catch (const UsageError& e) {
        return e.what();
    }
    // ADD_FAILURE records the failure without returning, which FAIL() could not do in a function
    // that returns a value. The empty string then lets the caller go on to its next case.
    ADD_FAILURE() << "no error for: " << text;
    return {};
}

}  // namespace

TEST(KeyCodes, EveryNameAndCharacter) {
    const std::vector<std::pair<std::string, std::vector<int>>> table = {
        {"q", {'q'}},         {"Q", {'Q'}},       {"5", {'5'}},       {".", {'.'}},
        {"@", {'@'}},         {"~", {'~'}},       {"#", {'#'}},       {"Enter", {13}},
        {"Esc", {27}},        {"Space", {32}},    {"Tab", {9}},       {"Backspace", {8}},
        {"Up", {0, 72}},      {"Down", {0, 80}},  {"Left", {0, 75}},  {"Right", {0, 77}},
        {"Home", {0, 71}},    {"End", {0, 79}},   {"PgUp", {0, 73}},  {"PgDn", {0, 81}},
        {"Ins", {0, 82}},     {"Del", {0, 83}},   {"F1", {0, 59}},    {"F5", {0, 63}},
        {"F10", {0, 68}},     {"F11", {0, 133}},  {"F12", {0, 134}},
        // Names in any case; single characters keep theirs.
        {"enter", {13}},      {"ESC", {27}},      {"pgdn", {0, 81}},  {"f12", {0, 134}},
    };
    for (const auto& [name, want] : table) {
        const auto got = key_codes(name);
        // Must stop the test here: the next line dereferences the optional.
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(*got, want) << name;
    }
    // F0 and F13 lie just outside F1 to F12, "qq" is neither a name nor a single character, and
    // the last three are single bytes outside printable ASCII.
    for (const char* bad : {"", "F0", "F13", "Ctrl", "Enterr", "qq", "\x7F", "\xE9", "\x01"}) {
        EXPECT_FALSE(key_codes(bad).has_value()) << bad;
    }
}

TEST(KeyScript, TokensTimedKeysAndWhiteSpace) {
    // Timed and untimed tokens are mixed on purpose: each kind goes to its own list. In "@7:@"
    // only the first '@' marks a time, the second is the key itself.
    const auto keys = parse_key_script("  q\tEnter\n\r\n Up  @1500:Esc @0:Q @2.5:Left @7:@ F1 @7:x ", false);
    EXPECT_EQ(codes(keys), (std::vector<std::vector<int>>{{'q'}, {13}, {0, 72}, {0, 59}}));
    // By time, keys of the same time in script order.
    EXPECT_EQ(timed(keys), (std::vector<std::string>{"0:81,", "2500000:0,75,", "7000000:64,", "7000000:120,",
                                                     "1500000000:27,"}));
    // Four untimed and five timed keys; Up, F1 and Left count once each although they have two
    // codes.
    EXPECT_EQ(keys.size(), 9u);
    EXPECT_TRUE(parse_key_script("", false).empty());
    EXPECT_TRUE(parse_key_script(" \n\t ", false).empty());
}

TEST(KeyScript, TimesAreReadExactlyToTheNanosecond) {
    // Times are written in milliseconds and rounded to the nearest nanosecond, halves upwards:
    // 0.0000004 ms is 0.4 ns and gives 0, 0.0000005 ms is 0.5 ns and gives 1. The largest time,
    // 10^12 ms, is 10^18 ns and still fits in 64 bits. A fraction that rounds back to that limit
    // is accepted, while one whole nanosecond more is an error, as the table of bad tokens shows.
    const std::vector<std::pair<std::string, std::int64_t>> table = {
        {"@0:q", 0},
        {"@.5:q", 500'000},
        {"@5.:q", 5'000'000},
        {"@0.0000004:q", 0},
        {"@0.0000005:q", 1},
        {"@0.0000015999999999999999999999:q", 2},
        {"@123.456789:q", 123'456'789},
        {"@000000000000000000000007:q", 7'000'000},
        {"@1000000000000:q", 1'000'000'000'000'000'000},
        {"@1000000000000.0000004:q", 1'000'000'000'000'000'000},
    };
    for (const auto& [token, ns] : table) {
        const KeyScript keys = parse_key_script(token, false);
        ASSERT_EQ(keys.timed().size(), 1u) << token;
        EXPECT_EQ(keys.timed()[0].at_ns, ns) << token;
    }
}

TEST(KeyScript, KeysOutOfOrderAreSortedByTime) {
    std::string text;
    // Times run 9, 8, ... 0 a hundred times over, and each key is the digit of its own time.
    for (int i = 999; i >= 0; --i) text += "@" + std::to_string(i % 10) + ":" + std::to_string(i % 10) + " ";
    const KeyScript keys = parse_key_script(text, false);
    ASSERT_EQ(keys.timed().size(), 1000u);
    for (std::size_t i = 1; i < 1000; ++i) {
        ASSERT_LE(keys.timed()[i - 1].at_ns, keys.timed()[i].at_ns) << i;
        // Shows that a key moved together with its time: 7'000'000 ns is 7 ms, so the code must be
        // '7'.
        ASSERT_EQ(keys.timed()[i].key.code, '0' + keys.timed()[i].at_ns / 1'000'000) << i;
    }
}

// Options are copied on the way to a backend; the keys must not be.
TEST(KeyScript, CopiesOfTheOptionsShareOneScript) {
    const KeyScript keys = parse_key_script("q Enter @5:Up @1:x", false);
    nebulark::platform::RunOptions options;
    options.keys = keys;
    const nebulark::platform::RunOptions copy = options;
    // Compares addresses, since equal contents would also pass for a deep copy. The script has
    // keys of both kinds, so neither list is empty and the pointers mean something.
    EXPECT_EQ(copy.keys.untimed().data(), keys.untimed().data());
    EXPECT_EQ(copy.keys.timed().data(), keys.timed().data());
    EXPECT_EQ(copy.keys.size(), 4u);
}

TEST(KeyScript, CommentsOnlyInKeyFiles) {
    // A comment may start right after a key, as in "Up#no", and ends at the newline, so the Esc of
    // the last line is still read.
    const std::string text = "q # Enter Esc\nUp#no space needed\n# a whole line\n  Esc\n";
    EXPECT_EQ(codes(parse_key_script(text, true)),
              (std::vector<std::vector<int>>{{'q'}, {0, 72}, {27}}));
    // On the command line '#' is the key '#'.
    EXPECT_EQ(codes(parse_key_script("q # Enter", false)),
              (std::vector<std::vector<int>>{{'q'}, {'#'}, {13}}));
}

TEST(KeyScript, BadTokensAreNamedInTheError) {
    const std::vector<std::pair<std::string, std::string>> table = {
        // script, what the message must name
        {"q Foo Enter", "'Foo'"},
        {"F13", "'F13'"},
        {"qq", "'qq'"},
        {"Enter \xE9", "'\\xe9'"},
        {"@100", "'@100'"},
        {"@100:", "'@100:'"},
        {"@:q", "'@:q'"},
        {"@x:q", "'@x:q'"},
        {"@-5:q", "'@-5:q'"},
        {"@1.2.3:q", "'@1.2.3:q'"},
        {"@.:q", "'@.:q'"},
        {"@99999999999999999999:q", "'@99999999999999999999:q' (milliseconds from 0 to 1000000000000)"},
        {"@1000000000000.000001:q", "from 0 to 1000000000000"},
        {"@1e3:q", "'@1e3:q'"},
        {"@100:Foo", "'Foo' in '@100:Foo'"},
        {"@100:qq", "'qq'"},
    };
    // Only the part that names the token is looked for, so the rest of the wording may change. For
    // a bad key after a valid time, the key comes first and then its whole token.
    for (const auto& [script, named] : table) {
        const std::string message = error_of(script, false);
        EXPECT_NE(message.find(named), std::string::npos) << script << " -> " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
}

TEST(KeyScript, BadTokensAreQuotedSafely) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte in "q\0q"; a plain literal would end there and leave the
    // valid key "q". Quotes are cut after 40 characters, and the '@5:' of a timed token counts
    // towards them, which leaves room for 37 of its k's.
    const std::vector<std::pair<std::string, std::string>> table = {
        // script, the whole message
        {"a\x1b[2Jb"s, "unknown key 'a\\x1b[2Jb'"},
        {"q\0q"s, "unknown key 'q\\x00q'"},
        {"\x7f\x80"s, "unknown key '\\x7f\\x80'"},
        {"back\\slash"s, "unknown key 'back\\\\slash'"},
        {std::string(1'000'000, 'z'), "unknown key '" + std::string(40, 'z') + "...'"},
        {"@5:" + std::string(100, 'k'), "unknown key '" + std::string(40, 'k') + "...' in '@5:" +
                                            std::string(37, 'k') + "...'"},
    };
    for (const auto& [script, want] : table) {
        // The script is shortened in the failure output because one of them is a million
        // characters long.
        EXPECT_EQ(error_of(script, false), want) << script.substr(0, 60);
    }
    // Text of exactly the limit is quoted whole; the dots appear from one character more.
    EXPECT_EQ(nebulark::platform::quoted("abc", 3), "'abc'");
    EXPECT_EQ(nebulark::platform::quoted("abcd", 3), "'abc...'");
}

TEST(KeyScript, ErrorsInKeyFilesGiveTheLine) {
    const std::string message = error_of("q\n# fine\n\nEnter Bogus\n", true);
    EXPECT_NE(message.find("'Bogus'"), std::string::npos) << message;
    EXPECT_NE(message.find("line 4"), std::string::npos) << message;
}
