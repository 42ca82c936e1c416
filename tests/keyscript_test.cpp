// Key names and the key-script parser.
#include <gtest/gtest.h>

#include "run.h"

using nebulark::platform::key_codes;
using nebulark::platform::parse_key_script;
using nebulark::platform::ScriptKey;
using nebulark::platform::UsageError;

namespace {

// Keeps one inner list per key, so a comparison also checks the grouping: Up must be one key {0,
// 72}, not two keys. Times and tokens are left out.
std::vector<std::vector<int>> codes(const std::vector<ScriptKey>& keys) {
    std::vector<std::vector<int>> out;
    for (const auto& k : keys) out.push_back(k.codes);
    return out;
}

// The message of the UsageError that parsing throws; fails the test when none is thrown.
std::string error_of(const std::string& text, bool comments) {
    try {
        parse_key_script(text, comments);
    } catch (const UsageError& e) {
        return e.what();
    }
    // ADD_FAILURE records the failure without returning, so it can be used in a function that
    // returns a value. The empty string then fails the callers' searches too.
    ADD_FAILURE() << "no error for: " << text;
    return {};
}

}  // namespace

TEST(KeyCodes, EveryNameAndCharacter) {
    // The leading 0 tells a key without a character from a character with the same number: Up is
    // {0, 72}, while 72 alone is 'H'. F1 to F10 run from 59 to 68, but F11 and F12 jump to 133 and
    // 134.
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
        // Reading an empty optional is undefined, so an unknown name must stop the test here.
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(*got, want) << name;
    }
    // F0 and F13 lie just outside the range, Enterr shows that a name must match in full, and the
    // last three are bytes outside printable ASCII.
    for (const char* bad : {"", "F0", "F13", "Ctrl", "Enterr", "qq", "\x7F", "\xE9", "\x01"}) {
        EXPECT_FALSE(key_codes(bad).has_value()) << bad;
    }
}

TEST(KeyScript, TokensTimedKeysAndWhiteSpace) {
    // Runs of blanks, tabs and line ends make no empty tokens. In "@7:@" the first @ starts a time
    // and the second is the key.
    const auto keys = parse_key_script("  q\tEnter\n\r\n Up  @1500:Esc @0:Q @2.5:Left @7:@ F1 ", false);
    EXPECT_EQ(codes(keys), (std::vector<std::vector<int>>{
                               {'q'}, {13}, {0, 72}, {27}, {'Q'}, {0, 75}, {'@'}, {0, 59}}));
    std::vector<double> times;
    // A key without a time becomes -1, which keeps it apart from @0. No script can produce -1
    // itself, as negative times are rejected.
    for (const auto& k : keys) times.push_back(k.at_ms.value_or(-1));
    // The keys stay in script order: 1500 comes before 0 and is not sorted behind it.
    EXPECT_EQ(times, (std::vector<double>{-1, -1, -1, 1500, 0, 2.5, 7, -1}));
    EXPECT_EQ(keys[3].token, "@1500:Esc");
    EXPECT_TRUE(parse_key_script("", false).empty());
    EXPECT_TRUE(parse_key_script(" \n\t ", false).empty());
}

TEST(KeyScript, CommentsOnlyInKeyFiles) {
    // A # ends the token it touches, so "Up#no" still gives Up, and the rest of that line is
    // dropped.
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
        {"Enter \xE9", "'\xE9'"},
        {"@100", "'@100'"},
        {"@100:", "'@100:'"},
        {"@:q", "'@:q'"},
        {"@x:q", "'@x:q'"},
        {"@-5:q", "'@-5:q'"},
        {"@1.2.3:q", "'@1.2.3:q'"},
        {"@.:q", "'@.:q'"},
        {"@99999999999999999999:q", "'@99999999999999999999:q'"},
        {"@100:Foo", "'Foo' in '@100:Foo'"},
        {"@100:qq", "'qq'"},
    };
    for (const auto& [script, named] : table) {
        const std::string message = error_of(script, false);
        EXPECT_NE(message.find(named), std::string::npos) << script << " -> " << message;
        // The command line prints a message and then the usage as exactly two lines, so a line
        // break in the message would upset that.
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
}

TEST(KeyScript, ErrorsInKeyFilesGiveTheLine) {
    const std::string message = error_of("q\n# fine\n\nEnter Bogus\n", true);
    EXPECT_NE(message.find("'Bogus'"), std::string::npos) << message;
    EXPECT_NE(message.find("line 4"), std::string::npos) << message;
}
