// SPDX-License-Identifier: MIT
// The command line, run as a process: options, messages and exit statuses.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "kit/chapters.h"
#include "support/harness.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

using test::TempDir;

// Makes one shell word of any text by wrapping it in single quotes. Nothing can be escaped inside
// such quotes, so a quote in the text closes the word, adds an escaped quote and opens it again:
// it's becomes 'it'\''s'. Empty text becomes '', which still reaches the program as an empty
// argument instead of vanishing from the command.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// A file that does not exist or cannot be opened reads as empty text, without an error.
// run_program relies on this when standard output was sent elsewhere, and tests that need the file
// to hold something assert that the text is not empty.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final newline adds no empty line, so "a\nb\n" and "a\nb" both give two lines, and empty text
// gives none. A text cut in the middle of its last line therefore looks the same here as a whole
// one; tests that care look at the last character of the text themselves.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What one run left behind. The status stays -1 when no ordinary exit status could be had, a value
// no row of the tests expects.
struct Result {
    int status = -1;
    std::string out, err;
};

// The test does not search for the program: the environment has to name it. Throwing makes the
// calling test fail with this reason, where a null pointer put into a std::string would be
// undefined behaviour.
const char* program_path() {
    const char* bin = std::getenv("NEBULARK_BIN");
    if (!bin) throw std::runtime_error("NEBULARK_BIN is not set");
    return bin;
}

// Runs the program with these arguments (and, when given, a prefix such as
// "env -u DISPLAY"), standard input closed, standard output into `out` when
// given.
Result run_program(const std::vector<std::string>& args, const std::string& prefix = "",
                   const std::string& out = "") {
    TempDir dir;
    // The prefix goes in unquoted so that the shell splits and interprets it, which lets callers
    // pass a whole "bash -c '...'" with quoting of its own. The program's path and arguments
    // follow it as quoted words, so inside such a script the path is $0 and the arguments are $@.
    std::string command = prefix + " " + quoted(program_path());
    for (const auto& a : args) command += " " + quoted(a);
    // The redirections belong to the outer shell and cover the prefix as well. A wrapper such as
    // timeout, or a loader told to report its work, thus has its own messages caught in the same
    // err file.
    command += " </dev/null >" + quoted(out.empty() ? (dir.path / "out").string() : out) + " 2>" +
               quoted((dir.path / "err").string());
    const int raw = std::system(command.c_str());
    Result r;
    // std::system gives the wait status of the shell, or -1 when it could not start one; both a
    // failed start and a shell ended by a signal become -1 here. When the shell outlives a program
    // that died of a signal, it reports 128 plus the signal number as an ordinary exit status, for
    // example 143 for SIGTERM (15).
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // When the caller named another file for standard output, nothing was written to this path and
    // the field comes back empty.
    r.out = slurp(dir.path / "out");
    r.err = slurp(dir.path / "err");
    return r;
}

}  // namespace

TEST(CommandLine, BadArgumentsGiveOneLineAndTheUsage) {
    TempDir dir;
    const std::string key_file = (dir.path / "keys").string();
    // The valid first line and the comment line have to be passed over: the message is expected to
    // name the bad token on the third line.
    std::ofstream(key_file) << "q Enter\n# fine\nBogus\n";
    const std::string good_keys = (dir.path / "good").string();
    // A key file with nothing wrong in it, so the row that uses it can be refused only for naming
    // the same path as its transcript.
    std::ofstream(good_keys) << "q\n";
    // Each row is one refusal. Where a value is missing or options clash, the second column is the
    // option or a phrase of the message; where a value is bad, it is mostly the value itself,
    // which shows that the message repeats what was typed.
    const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
        // arguments, what the message must name
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"stray"}, "stray"},
        {{"--headless", "--keys"}, "--keys"},
        {{"--headless", "--keys", "q Foo"}, "Foo"},
        {{"--headless", "--keys", "@soon:q"}, "@soon:q"},
        {{"--headless", "--keys-file", key_file}, "Bogus"},
        {{"--headless", "--keys-file", (dir.path / "missing").string()}, "missing"},
        {{"--keys", "q", "--keys-file", key_file}, "--keys-file"},
        {{"--dwell", "soon"}, "soon"},
        {{"--dwell", "-1"}, "-1"},
        {{"--max-time", "10ms"}, "10ms"},
        {{"--draw-rate", "fast"}, "fast"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "2.5"}, "2.5"},
        {{"--scale-mode", "stretch"}, "stretch"},
        {{"--scale-mode"}, "--scale-mode"},
        {{"--flashes", "slow"}, "slow"},
        {{"--headless", "--keys-file", good_keys, "--transcript", good_keys}, "--transcript"},
        {{"--headless", "--trace", (dir.path / "out").string(), "--transcript", (dir.path / "out").string()},
         "--transcript"},
        {{"--transcript", ""}, "--transcript"},
        {{"--headless=yes"}, "--headless"},
        {{"--start"}, "--start"},
        {{"--headless", "--record", "clip.avi"}, "clip.avi"},
        {{"--headless", "--record", "clip"}, ".mp4, .webm, .gif or .png"},
        {{"--record", "clip.gif"}, "--record needs --headless"},
        {{"--headless", "--record-scale", "2"}, "--record-scale needs --record"},
        {{"--headless", "--record", "clip.gif", "--record-scale", "9"}, "9"},
        {{"--headless", "--record", "clip.gif", "--record-scale", "1.5"}, "1.5"},
    };
    for (const auto& [args, named] : table) {
        const Result r = run_program(args);
        std::string shown;
        // Joined again as a command line, so that a failure tells which row it came from.
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        const auto lines = lines_of(r.err);
        // An assertion rather than an expectation, because the two lines are indexed below. A
        // failure here ends the whole test, and the rows after it are not run.
        ASSERT_EQ(lines.size(), 2u) << shown << "\n" << r.err;
        // Comparing rfind(text, 0) with 0 asks whether the line starts with the text: the search
        // may look at position 0 and nowhere else.
        EXPECT_EQ(lines[0].rfind("nebulark: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(named), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind("usage: nebulark", 0), 0u) << lines[1];
        EXPECT_TRUE(r.out.empty()) << shown;
    }
}

// Every number the command line and a timed key take, pushed to its ends and
// written in other forms than decimal digits (refused): a
// message naming the real range, or a run that ends as runs do, with nothing
// on standard error (under the sanitizers: no report either).
TEST(CommandLine, ExtremeNumbersGiveTheRangeOrAWellDefinedRun) {
    // The range as the messages word it. Each of these strings is searched for within the first
    // line of standard error, so a change of wording in the program has to be made here too.
    const std::string ms = "milliseconds from 0 to 1000000000000";
    // The range has a gap: 0 is allowed and so is 1, but nothing between them. That is why 0.5 is
    // refused below although it lies between two accepted values.
    const std::string rate = "pixels per second: 0, or from 1 to 1000000000000";
    const std::string scale = "a whole number from 1 to 16";
    const std::string at = "(milliseconds from 0 to 1000000000000)";
    struct Case {
        std::string option, value;
        int status;           // 2: refused with the message
        std::string message;  // what the refusal names
    };
    // Status 3 is a run whose keys ran out and 4 one that met its time limit. What counts is the
    // form as well as the value: 1e1 means ten, well within range, yet is refused for its
    // exponent, while a tiny number spelled out in plain digits is accepted. At the upper end
    // @999999999999.9999999 passes and @1000000000000.0000005 does not.
    const std::vector<Case> table = {
        {"--dwell", "1000000000000", 3, ""},
        {"--dwell", "1e13", 2, ms},
        {"--dwell", "1e308", 2, ms},
        {"--dwell", "1e309", 2, ms},
        {"--dwell", "99999999999999999999", 2, ms},
        {"--dwell", "1e-400", 2, ms},
        {"--dwell", "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001", 3, ""},
        {"--dwell", "4.9e-324", 2, ms},
        {"--dwell", "2.2250738585072014e-308", 2, ms},
        {"--dwell", "-0", 2, ms},
        {"--dwell", "0x10", 2, ms},
        {"--dwell", " 5", 2, ms},
        {"--dwell", "5 ", 2, ms},
        {"--dwell", "+5", 2, ms},
        {"--dwell", "1e1", 2, ms},
        {"--dwell", "5.", 2, ms},
        {"--dwell", ".5", 2, ms},
        {"--dwell", "5.25", 3, ""},
        {"--dwell", "-1", 2, ms},
        {"--dwell", "-1e-400", 2, ms},
        {"--dwell", "nan", 2, ms},
        {"--dwell", "-nan", 2, ms},
        {"--dwell", "inf", 2, ms},
        {"--dwell", "-infinity", 2, ms},
        {"--max-time", "1e12", 2, ms},
        {"--max-time", "1000000000000", 3, ""},
        {"--max-time", "1e13", 2, ms},
        {"--max-time", "1e-400", 2, ms},
        {"--max-time", "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001", 4, ""},
        {"--max-time", "4.9e-324", 2, ms},
        {"--max-time", "-1", 2, ms},
        {"--max-time", "nan", 2, ms},
        {"--max-time", "inf", 2, ms},
        {"--max-time", "-inf", 2, ms},
        {"--draw-rate", "1e12", 2, rate},
        {"--draw-rate", "1000000000000", 3, ""},
        {"--draw-rate", "1", 3, ""},
        {"--draw-rate", "-0", 2, rate},
        {"--draw-rate", "0", 3, ""},
        {"--draw-rate", "1e13", 2, rate},
        {"--draw-rate", "0.5", 2, rate},
        {"--draw-rate", "1e-12", 2, rate},
        {"--draw-rate", "1e-400", 2, rate},
        {"--draw-rate", "4.9e-324", 2, rate},
        {"--draw-rate", "-1", 2, rate},
        {"--draw-rate", "nan", 2, rate},
        {"--draw-rate", "inf", 2, rate},
        {"--scale", "16", 3, ""},
        {"--scale", "17", 2, scale},
        {"--scale", "-3", 2, scale},
        {"--scale", "1e-400", 2, scale},
        {"--scale", "1e300", 2, scale},
        {"--scale", "nan", 2, scale},
        {"--scale", "-inf", 2, scale},
        {"--keys", "@1000000000000:q", 3, ""},
        {"--keys", "@0.0000000000000000000000000001:q", 3, ""},
        {"--keys", "@999999999999.9999999:q", 3, ""},
        {"--keys", "@1000000000000.0000005:q", 2, at},
        {"--keys", "@99999999999999999999:q", 2, at},
        {"--keys", "@-1:q", 2, at},
        {"--keys", "@nan:q", 2, at},
        {"--keys", "@inf:q", 2, at},
        {"--keys", "@1e3:q", 2, at},
    };
    for (const Case& c : table) {
        // Instant drawing and two keys, unless the case sets them itself.
        std::vector<std::string> args = {"--headless", c.option, c.value};
        // The option is left out when the case brings its own, so the run sees the value under
        // test and not a second one beside it.
        if (c.option != "--draw-rate") args.insert(args.end(), {"--draw-rate", "0"});
        // With two keys an accepted value leads to a run that ends by itself with status 3 once
        // they are used up. The tiny time limit ends its run earlier, with 4.
        if (c.option != "--keys") args.insert(args.end(), {"--keys", "Space Space"});
        const Result r = run_program(args);
        const std::string shown = c.option + " " + c.value;
        EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
        if (c.status == 2) {
            const auto lines = lines_of(r.err);
            ASSERT_FALSE(lines.empty()) << shown;
            EXPECT_NE(lines[0].find(c.message), std::string::npos) << shown << "\n" << lines[0];
            // The value has to appear between quotes exactly as it was given. With ' 5' or '5 '
            // the quotes are what makes the offending space visible to the reader.
            EXPECT_NE(lines[0].find("'" + c.value + "'"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(r.err.empty()) << shown << "\n" << r.err;
        }
    }
}

// A key file that cannot be read is named once; whatever a bad token holds,
// the message is one short printable line.
TEST(CommandLine, KeyFileErrorsNameThePathOnceAndQuoteTheTokenSafely) {
    TempDir dir;
    const fs::path plain = dir.path / "plain-file";
    std::ofstream(plain) << "q";
    // A key file longer than 1 GiB (sparse: it takes no room).
    const fs::path huge = dir.path / "huge";
    std::ofstream(huge) << "q";
    // 2^30 + 1 is 1073741825 bytes, a single byte over 1 GiB, so this tests the limit at its edge.
    // Growing the file this way leaves a hole after the one written byte.
    fs::resize_file(huge, (std::uintmax_t{1} << 30) + 1);
    // Four different reasons for failure: a folder in place of a file, a path that leads through a
    // regular file, a name that does not exist, and a file over the length limit.
    for (const fs::path& path : {dir.path, plain / "keys", dir.path / "missing", huge}) {
        const Result r = run_program({"--headless", "--keys-file", path.string()});
        EXPECT_EQ(r.status, 2) << path;
        const auto lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        const std::string& line = lines[0];
        const std::size_t first = line.find(path.string());
        ASSERT_NE(first, std::string::npos) << line;
        // Searching again from one character after the first hit finds a second mention, as when a
        // path is put into a message that already holds it.
        EXPECT_EQ(line.find(path.string(), first + 1), std::string::npos) << "the path twice: " << line;
    }
    // For these two paths the message must also give the particular reason, not merely name the
    // file.
    EXPECT_NE(lines_of(run_program({"--headless", "--keys-file", dir.path.string()}).err)[0].find("directory"),
              std::string::npos);
    EXPECT_NE(lines_of(run_program({"--headless", "--keys-file", huge.string()}).err)[0].find("longer than 1 GiB"),
              std::string::npos);

    using namespace std::string_literals;
    const fs::path bad = dir.path / "bad-keys";
    // The tokens hold terminal control sequences, a zero byte with other unprintable bytes, and a
    // million letters. The s suffix is needed for the second one: it takes the length from the
    // literal, where a plain C string would end at the zero byte.
    for (const std::string& token : {"\x1b[2J\x07q"s, "q\0\r\x9b"s, std::string(1'000'000, 'z')}) {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the program opens the file. Opening it again in the next round empties it first.
        std::ofstream(bad, std::ios::binary) << "Enter\n" << token << " q\n";
        const Result r = run_program({"--headless", "--keys-file", bad.string()});
        EXPECT_EQ(r.status, 2);
        const auto lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err.substr(0, 300);
        // The token of 1,000,000 letters is far longer than this bound, so the message has to
        // shorten what it quotes. The failure text is cut as well, to keep a long line out of the
        // test log.
        EXPECT_LT(lines[0].size(), 200u) << lines[0].substr(0, 300);
        EXPECT_NE(lines[0].find("line 2"), std::string::npos) << lines[0];
        // Reading the bytes as unsigned matters: with a signed char, a byte such as 0x9B would be
        // negative. The accepted range runs from the space up to 0x7E, plain printable ASCII.
        for (unsigned char c : lines[0]) EXPECT_TRUE(c >= ' ' && c < 0x7F) << "byte " << int(c) << " in " << lines[0];
    }
}

// Keys of a script that find the queue full are traced one by one and counted
// in one line at the end.
TEST(CommandLine, KeysDroppedAtAFullQueueAreTracedAndCounted) {
    TempDir dir;
    const fs::path keys = dir.path / "keys";
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before the
        // program is started on it.
        std::ofstream out(keys);
        // All the keys fall due at the same moment, 5 ms, so they reach the queue together with no
        // chance for it to drain in between. The time limit of 10 ms comes after that moment,
        // which lets the dropping happen before the run stops with status 4.
        for (int i = 0; i < 20'000; ++i) out << "@5:q\n";
    }
    const std::string trace = (dir.path / "trace.jsonl").string();
    // The run stops before the program reads any of them.
    const Result r = run_program(
        {"--headless", "--draw-rate", "0", "--max-time", "10", "--keys-file", keys.string(), "--trace", trace});
    EXPECT_EQ(r.status, 4) << r.err;
    int typed = 0, dropped = 0;
    for (const std::string& line : lines_of(slurp(trace))) {
        const test::Event e = test::parse_event(line);
        if (e.ev() == "type") ++typed;
        if (e.ev() == "drop") {
            ++dropped;
            // A dropped key is traced at the moment it was due, with its own code, and not at the
            // end where the summary line is written.
            EXPECT_EQ(e.t(), 5);
            EXPECT_EQ(e.array("codes"), std::vector<double>{'q'});
        }
    }
    // These two numbers pin the size of the queue: 256 keys fit, and 20,000 - 256 = 19,744 are
    // dropped, the figure in the message below. A change of the queue's size has to change all of
    // them, the message text included.
    EXPECT_EQ(typed, 256);
    EXPECT_EQ(dropped, 20'000 - 256);
    // The whole of standard error is compared, so a line for each dropped key, or any other
    // message, would fail here.
    EXPECT_EQ(lines_of(r.err),
              std::vector<std::string>{"nebulark: 19744 keys of the key script found the key queue full and were dropped"});
}

// The help text is checked for words and not for its exact layout, so it may be rearranged freely
// as long as each option, special key and the warning about flashing lights stays in it.
TEST(CommandLine, HelpDescribesEveryOptionAndVersionNamesTheProgram) {
    const Result help = run_program({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--headless", "--keys", "--keys-file", "--dwell", "--snap", "--trace",
                             "--trace-draw", "--max-time", "--draw-rate", "--scale", "--scale-mode", "--fullscreen",
                             "--screenshot-dir", "--flashes", "flashing lights", "--help", "--version", "Alt+Enter", "Ctrl+Q",
                             "PrintScreen", "@MS:KEY", "PgUp", "F12"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    for (int status = 0; status <= 4; ++status) {
        // The digit must be followed by a space, the way a status stands at the head of its
        // explanation.
        EXPECT_NE(help.out.find(std::to_string(status) + " "), std::string::npos) << "exit status " << status;
    }

    const Result version = run_program({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("nebulark ", 0), 0u) << version.out;
    EXPECT_EQ(lines_of(version.out).size(), 1u);
}

// --start opens a chapter without the opening screens, and the main menu
// follows it; a name that is no chapter gets one line naming them all, and
// --help lists them with what they open.
TEST(CommandLine, StartOpensAChapterAndAnUnknownNameListsThemAll) {
    TempDir dir;
    const std::string trace = (dir.path / "trace.jsonl").string();
    // The option is given here as one word with an equals sign, while the bad names below come as
    // a word of their own; both forms have to be understood. The single key leaves the chapter,
    // and the run then ends at the menu for want of another.
    const Result started = run_program({"--headless", "--draw-rate", "0", "--start=asteroids", "--keys", "Space",
                                        "--trace", trace});
    EXPECT_EQ(started.status, 3) << started.err;
    std::vector<std::string> screens;
    for (const std::string& line : lines_of(slurp(trace))) {
        const test::Event e = test::parse_event(line);
        // The other events are passed over, so what remains is the order in which screens were
        // entered.
        if (e.ev() == "screen") screens.push_back(e.str("name"));
    }
    // The complete list is compared: an opening screen before the chapter, or anything between it
    // and the menu, would show up as an extra name.
    EXPECT_EQ(screens, (std::vector<std::string>{"aste", "menu"}));

    const Result help = run_program({"--help"});
    // A chapter's name has to match exactly: another case or a trailing space makes it unknown.
    for (const std::string bad : {"nope", "Solar", "solar ", ""}) {
        const Result r = run_program({"--headless", "--start", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.out.empty());
        const auto lines = lines_of(r.err);
        // One line, where the other refusals with status 2 add a usage line: the list of chapters
        // takes its place.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find("'" + bad + "'"), std::string::npos) << lines[0];
        // The names come from the program's own table, so a chapter added there is required in the
        // message and in the help without a change to this test.
        for (const auto& chapter : nebulark::chapters()) {
            EXPECT_NE(lines[0].find(std::string(" ") + chapter.name), std::string::npos) << chapter.name;
            // The line break and two spaces before the name, with a space after it, mean that the
            // chapter has to head a line of the list; a mention of the word in running text is not
            // enough.
            EXPECT_NE(help.out.find(std::string("\n  ") + chapter.name + " "), std::string::npos) << chapter.name;
        }
    }
}

TEST(CommandLine, FilesThatCannotBeWrittenStopTheRunWithStatusOne) {
    TempDir dir;
    // A regular file used as the parent folder makes a path that cannot be created whatever rights
    // the user has, so the test gives the same result when run as root.
    const fs::path plain = dir.path / "plain-file";
    std::ofstream(plain) << "x";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--headless", "--trace", (plain / "trace.jsonl").string()},
             {"--headless", "--snap", (plain / "snaps").string()},
         }) {
        const Result r = run_program(args);
        EXPECT_EQ(r.status, 1) << args[1];
        // A failure to write is not a mistake in the arguments, hence status 1 and no usage line
        // after the message.
        const auto lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("nebulark: ", 0), 0u);
        EXPECT_NE(lines[0].find(plain.string()), std::string::npos) << lines[0];
    }
}

TEST(CommandLine, HeadlessRunsEndWhenKeysRunOutOrTimeIsUp) {
    TempDir dir;
    const std::string trace = (dir.path / "trace.jsonl").string();
    const std::string snaps = (dir.path / "snaps").string();

    // No keys are given at all, so the run ends at the first place where it needs one.
    const Result out_of_keys =
        run_program({"--headless", "--draw-rate", "0", "--trace", trace, "--snap", snaps});
    EXPECT_EQ(out_of_keys.status, 3) << out_of_keys.err;
    const auto lines = lines_of(slurp(trace));
    ASSERT_FALSE(lines.empty());
    const test::Event last = test::parse_event(lines.back());
    // The exit event has to be the last line of the trace, and its code has to agree with the
    // status the process returned.
    EXPECT_EQ(last.ev(), "exit");
    EXPECT_EQ(last.num("code"), 3);
    EXPECT_TRUE(fs::exists(fs::path(snaps) / "0001.png")) << "the last snapshot is written";

    // The only key is due at 100,000,000 ms, far beyond the limit of 50 ms, so it is the limit
    // that ends the run. That is an expected end: status 4 and nothing on standard error.
    const Result time_up = run_program(
        {"--headless", "--draw-rate", "0", "--keys", "@100000000:q", "--max-time", "50"});
    EXPECT_EQ(time_up.status, 4) << time_up.err;
    EXPECT_TRUE(time_up.err.empty()) << time_up.err;
}

TEST(CommandLine, WithoutAWindowTheProgramSaysHowToRunHeadless) {
    // No display to open a window on. Should a window open all the same, the
    // time limit ends the run and there is nothing to check here.
    const Result r = run_program({"--max-time", "1000", "--draw-rate", "0"},
                                 "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    if (r.status == 4) GTEST_SKIP() << "a window opened without a display";
    EXPECT_EQ(r.status, 1) << r.err;
    const auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("no window"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
    // The window module was found and loaded, all its calls into the program
    // resolved: it is the display that is missing.
    EXPECT_NE(lines[0].find("display"), std::string::npos) << lines[0];
    // The message must not blame the module. Together with the check before it, this tells a
    // missing display apart from a module that could not be loaded.
    EXPECT_EQ(lines[0].find("module"), std::string::npos) << lines[0];
}

TEST(CommandLine, RunsWithoutAWindowLoadNoWindowLibrary) {
    // The dynamic loader lists every library it starts on standard error.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--headless", "--draw-rate", "0", "--keys", "Space Space E Space Space"},
             {"--version"},
             {"--help"},
         }) {
        // LD_DEBUG is read by the loader of glibc, not by the program. Its report lands in the err
        // file and makes r.err long, which is why the failure text below is cut.
        const Result r = run_program(args, "env LD_DEBUG=libs");
        // In the first row the E makes the program end by itself, with 0, before the keys after it
        // can run out; a script that ended too soon would give 3.
        EXPECT_EQ(r.status, 0) << args[0];
        // This must come before the two searches that expect nothing. With a loader that writes no
        // list, both would succeed without having tested anything.
        ASSERT_NE(r.err.find("libc.so"), std::string::npos) << "no list of libraries: " << r.err.substr(0, 200);
        EXPECT_EQ(r.err.find("SDL"), std::string::npos) << args[0];
        EXPECT_EQ(r.err.find("nebulark-window"), std::string::npos) << args[0];
    }
}

// ---- Outputs that cannot be turned against their user ------------------------------------

namespace {

// A PNG read to its end: a file cut short fails here.
bool whole_png(const fs::path& path, int width = 640, int height = 480) {
    png_image image;
    // libpng's simplified interface wants the structure cleared and its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be chosen before the buffer is sized, since PNG_IMAGE_SIZE is worked out
    // from it: 3 bytes a pixel, so 640 x 480 x 3 = 921,600 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // Beginning the read looks at the header alone; this call decodes the rows, and it is here
    // that a file cut short is found out. A row stride of 0 means rows packed without gaps, which
    // is how the buffer was sized.
    const bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    return ok && static_cast<int>(image.width) == width && static_cast<int>(image.height) == height;
}

// Names starting with a dot are included, so temporary files left behind are seen as well. The
// folder has to exist, because the iterator throws otherwise; callers create it or test for it
// first.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting lets the result be compared with
    // a written list.
    std::sort(names.begin(), names.end());
    return names;
}

// The effective user is what decides whether files can be given to another owner.
bool is_root() { return ::geteuid() == 0; }

}  // namespace

// Each row plants something in a fresh folder, runs the program and says what
// the run must leave: the exit status, what its one line of message holds, and
// that nothing outside the program's own files was touched.
TEST(CommandLine, OutputsNeverFollowALinkNorWriteOverAnInput) {
    // One row of the table: setup prepares the folder and gives the arguments, the program runs,
    // then check looks at what it left. An empty check means that status and message say enough.
    struct Case {
        const char* what;
        // The arguments, after planting what the case needs; nullopt skips the
        // case (it needs root to plant another user's files).
        std::function<std::optional<std::vector<std::string>>(const fs::path& dir)> setup;
        int status;
        std::string message;  // part of the first line on standard error; "" none at all
        std::function<void(const fs::path& dir)> check;
    };
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // when the program starts. Planting over an existing file replaces its contents.
    const auto plant = [](const fs::path& file, const std::string& text) { std::ofstream(file) << text; };
    const auto snaps = [](const fs::path& dir) { return (dir / "snaps").string(); };
    // No keys are among these, so a run that is allowed to go ahead ends with status 3 unless its
    // row adds some.
    const std::vector<std::string> headless = {"--headless", "--draw-rate", "0"};
    // Returns an optional to match the type setup must have. The setups that may skip their case
    // also state that return type explicitly, since a lambda cannot deduce one type from both
    // nullopt and a list of arguments.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = headless;
        args.insert(args.end(), more.begin(), more.end());
        return std::optional(args);
    };
    // Two kinds of refusal appear in the rows. Status 2 is for arguments that clash with one
    // another, such as a trace that is also the key file; status 1 is for an output refused
    // because of what is found on the disk. Status 3 marks the rows in which the run is allowed.
    const std::vector<Case> table = {
        {"a link to a file of the user's in place of the first snapshot",
         [&](const fs::path& d) {
             plant(d / "mine", "precious");
             fs::create_directory(d / "snaps");
             // Writing through this link would replace the text of the user's own file, which the
             // check reads back afterwards. The link itself has to survive too: replacing it is
             // not the wanted outcome.
             fs::create_symlink(d / "mine", d / "snaps/0001.png");
             return with({"--snap", snaps(d)});
         },
         1, "a link has that name",
         [&](const fs::path& d) {
             EXPECT_EQ(slurp(d / "mine"), "precious");
             EXPECT_TRUE(fs::is_symlink(d / "snaps/0001.png"));
         }},
        {"a dangling link in place of the first snapshot",
         [&](const fs::path& d) {
             fs::create_directory(d / "snaps");
             // The target does not exist, so a test for an existing file at that name would find
             // nothing, and an ordinary open for writing would create the target. The check is
             // that it was not created.
             fs::create_symlink(d / "elsewhere", d / "snaps/0001.png");
             return with({"--snap", snaps(d)});
         },
         1, "a link has that name", [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "elsewhere")); }},
        {"a snapshot folder others may write in",
         [&](const fs::path& d) {
             fs::create_directory(d / "snaps");
             // Permission for everyone and no sticky bit: another user could rename or replace
             // files in this folder between two steps of the program.
             fs::permissions(d / "snaps", fs::perms::all);
             return with({"--snap", snaps(d)});
         },
         1, "others may write in it", [](const fs::path& d) { EXPECT_TRUE(names_in(d / "snaps").empty()); }},
        {"a sticky folder of another user that others may write in",
         [&](const fs::path& d) -> std::optional<std::vector<std::string>> {
             // Giving a file to another user takes root, so without it the row is skipped.
             if (!is_root()) return std::nullopt;
             fs::create_directory(d / "snaps");
             // The sticky bit keeps users from removing each other's files, but not the folder's
             // owner, who may remove any. That is why the owner decides between this row and the
             // next.
             fs::permissions(d / "snaps", fs::perms::all | fs::perms::sticky_bit);
             if (::chown((d / "snaps").c_str(), 4242, 4242) != 0) return std::nullopt;
             return with({"--snap", snaps(d)});
         },
         1, "others may write in it", [](const fs::path& d) { EXPECT_TRUE(names_in(d / "snaps").empty()); }},
        {"a sticky folder of the user's own, as /tmp is root's: snapshots go there",
         [&](const fs::path& d) {
             fs::create_directory(d / "snaps");
             // The same permissions as in the row above, but the folder belongs to the user who
             // runs the program. Other users can then add files but not replace those of the run.
             fs::permissions(d / "snaps", fs::perms::all | fs::perms::sticky_bit);
             return with({"--snap", snaps(d)});
         },
         3, "", [](const fs::path& d) { EXPECT_TRUE(whole_png(d / "snaps/0001.png")); }},
        {"an earlier run's snapshot: replaced",
         [&](const fs::path& d) {
             fs::create_directory(d / "snaps");
             // Text that is no PNG, so the check for a whole picture can succeed only if the run
             // replaced it.
             plant(d / "snaps/0001.png", "old picture");
             return with({"--snap", snaps(d)});
         },
         3, "", [](const fs::path& d) { EXPECT_TRUE(whole_png(d / "snaps/0001.png")); }},
        {"another user's file with a snapshot's name: kept",
         [&](const fs::path& d) -> std::optional<std::vector<std::string>> {
             if (!is_root()) return std::nullopt;
             fs::create_directory(d / "snaps");
             plant(d / "snaps/0001.png", "theirs");
             if (::chown((d / "snaps/0001.png").c_str(), 4242, 4242) != 0) return std::nullopt;
             return with({"--snap", snaps(d)});
         },
         1, "a file of another user has that name",
         [](const fs::path& d) { EXPECT_EQ(slurp(d / "snaps/0001.png"), "theirs"); }},
        {"the trace is the key file",
         [&](const fs::path& d) {
             // Opening a trace for writing would empty the file before its keys were read. The
             // text must still be there after the refusal.
             plant(d / "keys", "Space\n");
             return with({"--keys-file", (d / "keys").string(), "--trace", (d / "keys").string()});
         },
         2, "is the key file", [](const fs::path& d) { EXPECT_EQ(slurp(d / "keys"), "Space\n"); }},
        {"the trace is a link to the key file",
         [&](const fs::path& d) {
             plant(d / "keys", "Space\n");
             // The two names differ, so comparing paths as text would miss this; the link has to
             // be followed to see that both are one file.
             fs::create_symlink(d / "keys", d / "trace.jsonl");
             return with({"--trace", (d / "trace.jsonl").string(), "--keys-file", (d / "keys").string()});
         },
         2, "is the key file", [](const fs::path& d) { EXPECT_EQ(slurp(d / "keys"), "Space\n"); }},
        {"the clip is the key file",
         [&](const fs::path& d) {
             // The key file carries an ending that --record accepts, so the refusal is about the
             // shared file and not about the kind of clip.
             plant(d / "keys.gif", "Space\n");
             return with({"--keys-file", (d / "keys.gif").string(), "--record", (d / "keys.gif").string()});
         },
         2, "is the file of --keys-file", [](const fs::path& d) { EXPECT_EQ(slurp(d / "keys.gif"), "Space\n"); }},
        {"the clip is the trace",
         [&](const fs::path& d) { return with({"--trace", (d / "t.png").string(), "--record", (d / "t.png").string()}); },
         2, "is the file of --trace", [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "t.png")); }},
        {"a link in place of the clip",
         [&](const fs::path& d) {
             plant(d / "mine", "precious");
             fs::create_symlink(d / "mine", d / "clip.gif");
             return with({"--record", (d / "clip.gif").string()});
         },
         1, "a link has that name",
         [](const fs::path& d) {
             EXPECT_EQ(slurp(d / "mine"), "precious");
             EXPECT_TRUE(fs::is_symlink(d / "clip.gif"));
         }},
        {"a clip into a folder that is not there",
         [&](const fs::path& d) { return with({"--record", (d / "none/clip.mp4").string()}); },
         1, "cannot open clip folder", [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "none")); }},
        {"a clip folder others may write in",
         [&](const fs::path& d) {
             fs::create_directory(d / "open");
             // The clip is held to the same rule about its folder as the snapshots are to theirs.
             fs::permissions(d / "open", fs::perms::all);
             return with({"--record", (d / "open/clip.webm").string()});
         },
         1, "others may write in it", [](const fs::path& d) { EXPECT_TRUE(names_in(d / "open").empty()); }},
        {"the trace where a snapshot goes",
         [&](const fs::path& d) { return with({"--trace", snaps(d) + "/0002.png", "--snap", snaps(d)}); },
         2, "lies where the snapshots", [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "snaps")); }},
        {"the key file where a snapshot goes",
         [&](const fs::path& d) {
             fs::create_directory(d / "snaps");
             // The key file has the name of the first snapshot, which would be written over it.
             plant(d / "snaps/0001.png", "Space\n");
             return with({"--snap", snaps(d), "--keys-file", snaps(d) + "/0001.png"});
         },
         2, "lies where the snapshots", [](const fs::path& d) { EXPECT_EQ(slurp(d / "snaps/0001.png"), "Space\n"); }},
        {"a trace beside the snapshots, under a name of its own: fine",
         [&](const fs::path& d) { return with({"--snap", snaps(d), "--trace", snaps(d) + "/trace.jsonl"}); },
         3, "", [](const fs::path& d) {
             // The full listing also shows that no temporary file stays behind, and that a run
             // without keys takes a single snapshot.
             EXPECT_EQ(names_in(d / "snaps"), (std::vector<std::string>{"0001.png", "trace.jsonl"}));
         }},
        {"a trace onto a full device stops the run at its first key wait",
         [&](const fs::path& d) { return with({"--keys", "Space Space Space", "--snap", snaps(d), "--trace", "/dev/full"}); },
         1, "cannot write trace file '/dev/full': No space left on device",
         [](const fs::path& d) { EXPECT_TRUE(names_in(d / "snaps").empty()) << "no snapshot after the failure"; }},
        {"the first of two key files as the trace",
         [&](const fs::path& d) {
             plant(d / "k1", "Space\n");
             plant(d / "k2", "Space\n");
             // The trace matches the first of the two files, so the comparison has to cover each
             // --keys-file given and not just the last.
             return with({"--keys-file", (d / "k1").string(), "--keys-file", (d / "k2").string(), "--trace",
                          (d / "k1").string()});
         },
         2, "is the key file", [](const fs::path& d) { EXPECT_EQ(slurp(d / "k1"), "Space\n"); }},
        {"a trace through a link to where a snapshot goes",
         [&](const fs::path& d) {
             // The link dangles when the program starts, for the snapshot folder has not been made
             // yet. The clash has to be worked out from where the link points, without the target
             // being there, and the check shows that the refusal came before the folder was
             // created.
             fs::create_symlink(d / "snaps/0001.png", d / "tl");
             return with({"--trace", (d / "tl").string(), "--snap", snaps(d)});
         },
         2, "lies where the snapshots", [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "snaps")); }},
        {"a key file through a link to a snapshot",
         [&](const fs::path& d) {
             fs::create_directory(d / "snaps");
             plant(d / "snaps/0001.png", "Space\n");
             // A relative target counts from the folder that holds the link, not from the folder
             // the program runs in.
             fs::create_symlink("snaps/0001.png", d / "kl");
             return with({"--keys-file", (d / "kl").string(), "--snap", snaps(d)});
         },
         2, "lies where the snapshots", [](const fs::path& d) { EXPECT_EQ(slurp(d / "snaps/0001.png"), "Space\n"); }},
        {"another user's link at the snapshot folder's name, in a sticky folder others may write in",
         [&](const fs::path& d) -> std::optional<std::vector<std::string>> {
             if (!is_root()) return std::nullopt;
             fs::create_directory(d / "pub");
             // In a shared sticky folder such as this one, anyone may put down a link under a name
             // that another user is about to use.
             fs::permissions(d / "pub", fs::perms::all | fs::perms::sticky_bit);
             fs::create_directory(d / "secret");
             fs::create_symlink(d / "secret", d / "pub/snaps");
             // lchown changes the owner of the link itself, where chown would follow it and change
             // the folder it points to. Whose link it is matters here: the user's own link to a
             // folder is followed in a later row.
             if (::lchown((d / "pub/snaps").c_str(), 4242, 4242) != 0) return std::nullopt;
             return with({"--snap", (d / "pub/snaps").string()});
         },
         1, "a link in a folder that others may write in leads there",
         [](const fs::path& d) { EXPECT_TRUE(names_in(d / "secret").empty()); }},
        {"another user's link at the trace's name, in a sticky folder others may write in",
         [&](const fs::path& d) -> std::optional<std::vector<std::string>> {
             if (!is_root()) return std::nullopt;
             fs::create_directory(d / "pub");
             fs::permissions(d / "pub", fs::perms::all | fs::perms::sticky_bit);
             plant(d / "precious", "root's");
             fs::create_symlink(d / "precious", d / "pub/trace.jsonl");
             // As above, the link changes hands and its target does not, so the planted file is
             // still root's and would be open to being overwritten.
             if (::lchown((d / "pub/trace.jsonl").c_str(), 4242, 4242) != 0) return std::nullopt;
             return with({"--trace", (d / "pub/trace.jsonl").string()});
         },
         1, "a link in a folder that others may write in leads there",
         [](const fs::path& d) { EXPECT_EQ(slurp(d / "precious"), "root's"); }},
        {"a link of the user's own to a snapshot folder elsewhere: followed",
         [&](const fs::path& d) {
             fs::create_directory(d / "real");
             // Here the link lies in a folder of the user's own and belongs to the user, so it is
             // followed: the picture must turn up in the real folder.
             fs::create_symlink("real", d / "snaps");
             return with({"--snap", snaps(d)});
         },
         3, "", [](const fs::path& d) { EXPECT_TRUE(whole_png(d / "real/0001.png")); }},
        {"a snapshot folder another group may write in",
         [&](const fs::path& d) -> std::optional<std::vector<std::string>> {
             if (!is_root()) return std::nullopt;
             fs::create_directory(d / "snaps");
             fs::permissions(d / "snaps", fs::perms::owner_all | fs::perms::group_all);
             // An owner of -1 leaves the owner as it is and changes the group alone. The folder
             // still belongs to the user who runs the program, so the refusal has to come from the
             // group's right to write.
             if (::chown((d / "snaps").c_str(), static_cast<uid_t>(-1), 4242) != 0) return std::nullopt;
             return with({"--snap", snaps(d)});
         },
         1, "others may write in it", [](const fs::path& d) { EXPECT_TRUE(names_in(d / "snaps").empty()); }},
        {"a snapshot folder whose ACL lets another user write in it",
         [&](const fs::path& d) -> std::optional<std::vector<std::string>> {
             fs::create_directory(d / "snaps");
             // Version 2; user::rwx, user:4242:rwx, group::r-x, mask::rwx, other::r-x.
             const std::uint32_t v = 2;
             // The layout the kernel expects for each entry after the version number: 2 + 2 + 4 =
             // 8 bytes with no padding, so the array can be copied as it lies in memory.
             struct Entry {
                 std::uint16_t tag, perm;
                 std::uint32_t id;
             };
             const Entry entries[] = {{0x01, 7, ~0u}, {0x02, 7, 4242}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}};
             std::string acl(reinterpret_cast<const char*>(&v), 4);
             // The five entries add 40 bytes to the 4 of the version, 44 in all.
             acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
             if (::setxattr((d / "snaps").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
                 return std::nullopt;  // a file system without ACLs
             }
             return with({"--snap", snaps(d)});
         },
         1, "others may write in it", [](const fs::path& d) { EXPECT_TRUE(names_in(d / "snaps").empty()); }},
        {"a named pipe that nobody reads as the trace: refused, not waited on",
         [&](const fs::path& d) {
             ::mkfifo((d / "fifo").c_str(), 0600);
             // Opening a pipe for writing normally blocks until something opens it for reading,
             // and here nothing will. A program that waited would be ended by the timeout and show
             // 124 in place of 1.
             return with({"--trace", (d / "fifo").string()});
         },
         1, "no process reads that pipe", nullptr},
        {"control bytes in a snapshot folder's path are quoted",
         [&](const fs::path& d) {
             plant(d / "file", "");
             // The path leads through a regular file, so making the folder fails and the path has
             // to be printed. The escape and the newline in it must come out as \x1b and \x0a; a
             // raw newline would also break the message into two lines.
             return with({"--snap", (d / "file").string() + "/\x1b[31mred\n"});
         },
         1, "/\\x1b[31mred\\x0a'", nullptr},
        {"control bytes in a trace's path are quoted",
         [&](const fs::path& d) { return with({"--trace", (d / "no\tsuch/trace").string()}); },
         1, "no\\x09such/trace': No such file or directory", nullptr},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // Each row gets a folder of its own, so nothing planted for one can affect another.
        TempDir dir;
        const auto args = c.setup(dir.path);
        if (!args) continue;
        // timeout gives 124 when its 20 seconds are up, a status no row expects, so a hang fails
        // the row and the table goes on.
        const Result r = run_program(*args, "timeout 20");
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto lines = lines_of(r.err);
        if (c.message.empty()) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        } else {
            // Refused arguments are followed by the usage line, which makes two; other failures
            // have the message alone.
            EXPECT_EQ(lines.size(), c.status == 2 ? 2u : 1u) << r.err;
            // The line count above is only an expectation, so the test goes on when nothing was
            // written, and lines[0] must not be touched then.
            const std::string first = lines.empty() ? "" : lines[0];
            EXPECT_EQ(first.rfind("nebulark: ", 0), 0u) << first;
            EXPECT_NE(first.find(c.message), std::string::npos) << first;
            // The newline is let through because it ends the lines; any other byte below 0x20
            // means that a path was printed without being escaped.
            for (unsigned char ch : r.err) EXPECT_TRUE(ch >= 0x20 || ch == '\n') << "a raw control byte " << int(ch);
        }
        if (c.check) c.check(dir.path);
    }
}

// A trace that meets the end of its room (here the file size limit, as a full
// disk would) stops the run there and keeps only whole lines.
TEST(CommandLine, ATraceThatCannotBeWrittenEndsOnAWholeLine) {
    TempDir dir;
    const fs::path trace = dir.path / "trace.jsonl";
    // In bash, ulimit -f counts blocks of 1024 bytes, so files may grow to 65,536 bytes. Passing
    // that limit raises SIGXFSZ, which kills by default; the empty trap ignores it, and an ignored
    // signal stays ignored through exec. The program's write therefore fails with an error it can
    // report.
    const Result r = run_program({"--headless", "--trace-draw", "--keys", "Space Space O A Space", "--trace", trace.string()},
                                 "bash -c 'ulimit -f 64; trap \"\" XFSZ; exec \"$0\" \"$@\"'");
    EXPECT_EQ(r.status, 1);
    const auto message = lines_of(r.err);
    ASSERT_EQ(message.size(), 1u) << r.err;
    EXPECT_NE(message[0].find("cannot write trace file '" + trace.string() + "': File too large"), std::string::npos)
        << message[0];
    // Three properties together show that the tail was tidied: the text keeps within the limit,
    // ends with a newline, and each line parses. No exit event is asked for, since there may be no
    // room for one.
    const std::string text = slurp(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), 64u * 1024);
    EXPECT_EQ(text.back(), '\n');
    for (const auto& line : lines_of(text)) EXPECT_NO_THROW(test::parse_event(line)) << line;
}

TEST(CommandLine, HelpAndVersionOntoAFullDeviceFailWithAMessage) {
    for (const char* option : {"--help", "--version"}) {
        // Writes to /dev/full fail with "no space left". The program has to notice that its text
        // did not get out and say so, rather than end with 0 as if the help had been shown.
        const Result r = run_program({option}, "", "/dev/full");
        EXPECT_EQ(r.status, 1) << option;
        const auto lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
    }
}

// Runs killed at moments spread over their snapshots: every file left in the
// folder is a whole picture, and nothing else is left.
TEST(CommandLine, SnapshotsOfAKilledRunAreWholeOrAbsent) {
    std::string keys = "Space Space";
    for (int i = 0; i < 3000; ++i) keys += " Z";  // the main menu draws itself again for each
    int files = 0;
    for (int run = 0; run < 15; ++run) {
        TempDir dir;
        const std::string snaps = (dir.path / "snaps").string();
        const std::vector<std::string> args = {program_path(), "--headless", "--draw-rate", "0", "--dwell", "1",
                                               "--keys", keys, "--snap", snaps};
        std::vector<char*> argv;
        // posix_spawn takes pointers to char that are not const, though it does not change the
        // strings. They point into args, which must stay alive and unchanged until the call is
        // made.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        // Started directly and not through run_program, because the signal has to reach the
        // program itself; with a shell in between, this would be the shell's process number.
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // The delays run from 40 ms to 40 + 23 x 14 = 362 ms, so the kills fall at different
        // points of the work. Waiting for the process afterwards makes sure that it writes nothing
        // more while the folder is being read.
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + 23 * run));
        ::kill(pid, SIGTERM);
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        // The run was stopped before it made its folder; there is nothing to look at. The count
        // after the loop keeps the test from passing when that happens to all of them.
        if (!fs::exists(snaps)) continue;
        for (const auto& name : names_in(snaps)) {
            ++files;
            // A snapshot's name is four characters and ".png", eight in all, as in 0001.png. A
            // temporary file under a longer name is caught here.
            EXPECT_TRUE(name.size() == 8 && name.substr(4) == ".png") << "left behind: " << name;
            EXPECT_TRUE(whole_png(fs::path(snaps) / name)) << name << " after a kill at run " << run;
        }
    }
    EXPECT_GT(files, 0) << "no run got as far as its first snapshot";
}

// ---- At the edges of time ---------------------------------------------------------------

// The virtual clock stops at its end rather than wrap; a run that gets there
// ends with its own status and one line instead of polling for ever, and a
// polled wait reaches even the longest dwell in a moment of real time. (Each
// run is bounded by `timeout`, 124, so that a hang fails the case.)
TEST(CommandLine, TimeNeverSaturatesIntoAHang) {
    std::string pairs;
    for (int i = 0; i < 340; ++i) pairs += " B Space";
    // The rows differ in how the virtual time is used up: by slow drawing, by a wait that polls,
    // and by long dwells.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;  // the one line on standard error; "" none
        double typed_at_ms;   // when the last untimed key is typed; < 0 not checked
    };
    // The end of the clock in the message is 2^63 - 1 nanoseconds, which is 9223372036854.775807
    // ms, cut to three decimals. In the last row each dwell takes 10^12 ms: nine of them come to 9
    // x 10^12 and still fit, the tenth would pass the end, and twelve keys are given. The middle
    // row needs two dwells, so its last key cannot be typed before 2 x 10^12 ms.
    const std::vector<Case> table = {
        {"drawing one pixel a second takes the clock to its end",
         {"--start", "theories", "--draw-rate", "1", "--dwell", "1", "--keys", pairs}, 5,
         "the virtual clock reached its end, 9223372036854.775 ms", -1},
        {"the longest dwell at the Big Bang's polled wait",
         {"--start", "bigbang", "--draw-rate", "0", "--dwell", "1000000000000", "--keys", "Space Space"}, 3, "",
         2e12},
        {"the longest dwells take a run to the clock's end",
         {"--draw-rate", "0", "--dwell", "1000000000000", "--keys", "Space Space Space Space Space Space Space Space "
                                                                    "Space Space Space Space"},
         5, "the virtual clock reached its end", -1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path trace = dir.path / "trace.jsonl";
        std::vector<std::string> args = {"--headless", "--trace", trace.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run_program(args, "timeout 120");
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto lines = lines_of(r.err);
        if (c.message.empty()) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        } else {
            ASSERT_EQ(lines.size(), 1u) << r.err;
            EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        }
        const auto events = lines_of(slurp(trace));
        ASSERT_FALSE(events.empty());
        const test::Event last = test::parse_event(events.back());
        EXPECT_EQ(last.ev(), "exit");
        // Even a run stopped by the end of the clock has to finish its trace, with an exit event
        // that holds the status of the process.
        EXPECT_EQ(last.num("code"), c.status);
        if (c.typed_at_ms >= 0) {
            // Starts below any real time, so a trace without a typed key fails the comparison
            // after the loop. Each type event overwrites the last, which leaves the time of the
            // final one.
            double typed = -1;
            for (const auto& line : events) {
                const test::Event e = test::parse_event(line);
                if (e.ev() == "type") typed = e.t();
            }
            EXPECT_GE(typed, c.typed_at_ms) << "the dwell was cut short";
        }
    }
}

// ---- Closed descriptors, limits and signals ------------------------------------------------

namespace {

// Compilers tell of the address sanitizer in two ways, by a macro or through __has_feature. The
// second is tested in a nested #if because a compiler that lacks __has_feature could not parse its
// use within the same condition.
bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Every line of a trace whole and the last one its exit event with `status`.
void expect_whole_trace_ending(const fs::path& trace, int status) {
    const std::string text = slurp(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "cut mid-line: " << text.substr(text.size() - std::min<std::size_t>(text.size(), 120));
    const auto lines = lines_of(text);
    for (const auto& line : lines) ASSERT_NO_THROW(test::parse_event(line)) << line;
    const test::Event last = test::parse_event(lines.back());
    EXPECT_EQ(last.ev(), "exit");
    EXPECT_EQ(last.num("code"), status);
}

}  // namespace

// Each row wraps the program in a bash that changes its surroundings and then replaces itself with
// it by exec, so the closed descriptor or the limit is inherited directly.
TEST(CommandLine, ClosedDescriptorsAndLimitsEndWithOneLine) {
    struct Case {
        const char* what;
        std::string prefix;  // a shell around the program
        std::vector<std::string> args;  // after --headless --trace FILE
        int status;
        std::string message;  // "" nothing on standard error
        bool whole_trace_with_exit;  // else: whole lines, no exit event needed
    };
    std::string burst;  // more keys at one moment than the queue holds
    // With a queue of 256 keys, 300 at time 0 leave 44 over. That makes the program write its line
    // about dropped keys, which the first row needs.
    for (int i = 0; i < 300; ++i) burst += "@0:q ";
    // In the first row descriptor 2 is free at the start, and a newly opened file gets the lowest
    // free number. The trace could thus become descriptor 2 and receive what is meant for standard
    // error. The second row sets the size limit without ignoring SIGXFSZ, so the program itself
    // has to keep that signal from killing it.
    const std::vector<Case> table = {
        {"standard error closed: the keys-dropped line goes nowhere, not into the trace",
         "bash -c 'exec \"$0\" \"$@\" 2>&-'", {"--draw-rate", "0", "--keys", burst}, 3, "", true},
        {"a trace that outgrows the file size limit", "bash -c 'ulimit -f 64; exec \"$0\" \"$@\"'",
         {"--trace-draw", "--keys", "Space Space O A Space"}, 1, "': File too large", false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path trace = dir.path / "trace.jsonl";
        std::vector<std::string> args = {"--headless", "--trace", trace.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run_program(args, c.prefix);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message.empty()) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        } else {
            const auto lines = lines_of(r.err);
            ASSERT_EQ(lines.size(), 1u) << r.err;
            EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        }
        if (c.whole_trace_with_exit) {
            expect_whole_trace_ending(trace, c.status);
        } else {
            const std::string text = slurp(trace);
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text.back(), '\n');
            for (const auto& line : lines_of(text)) EXPECT_NO_THROW(test::parse_event(line)) << line;
        }
        // Trace events for such keys are named drop, so the word "dropped" can come only from the
        // message.
        EXPECT_EQ(slurp(trace).find("dropped"), std::string::npos) << "a message went into the trace";
    }

    // Memory that runs out (here a key file that cannot be held in the room
    // left): one line and status 1. The sanitizers need more address space
    // than any such limit leaves.
    if (sanitized()) return;
    TempDir dir;
    const fs::path keys = dir.path / "keys";
    std::ofstream(keys).close();
    // 400 MiB is below the 1 GiB at which a key file is refused for its length, so the program
    // goes on to read it. The limit of 200,000 KiB of address space, about 195 MiB, cannot hold
    // it.
    fs::resize_file(keys, std::uintmax_t{400} << 20);  // sparse: no room taken on the disk
    const Result r = run_program({"--headless", "--keys-file", keys.string()},
                                 "bash -c 'ulimit -v 200000; exec \"$0\" \"$@\"'");
    EXPECT_EQ(r.status, 1) << r.err;
    // The whole text is compared: running out of memory has to give this line and nothing after
    // it.
    EXPECT_EQ(r.err, "nebulark: out of memory\n");
}

// Headless runs ended by a quit signal at moments spread over a long run,
// every drawing call traced: each ends with status 0, its trace whole up to
// its exit event, as a window closed by the signal does.
TEST(CommandLine, QuitSignalsEndAHeadlessRunWithAWholeTrace) {
    std::string keys = "Space Space";
    // The script is long so that the signal arrives while it is still running. A run that used up
    // its keys first would end with 3, not 0.
    for (int i = 0; i < 200; ++i) keys += " O A Space";
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    int ended_by_signal = 0;
    for (int run = 0; run < 12; ++run) {
        // Takes the signals in turn, so each of the three is sent in four of the twelve runs, at
        // different delays.
        const int signal = signals[run % 3];
        SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(signal));
        TempDir dir;
        const fs::path trace = dir.path / "trace.jsonl";
        const std::vector<std::string> args = {program_path(), "--headless", "--trace-draw", "--trace", trace.string(),
                                               "--keys", keys};
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // From 30 ms to 30 + 37 x 11 = 437 ms after the start.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 37 * run));
        ::kill(pid, signal);
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        if (!fs::exists(trace)) continue;  // killed before the run began
        // An ordinary exit shows that the program caught the signal and closed down; one that kept
        // the default action would be reported as killed.
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        ++ended_by_signal;
        expect_whole_trace_ending(trace, 0);
    }
    // At least seven of the twelve runs must have got as far as opening their trace, or the test
    // would say little.
    EXPECT_GT(ended_by_signal, 6);

    // Under nohup (a hangup ignored from the start) the hangup stays ignored.
    TempDir dir;
    const fs::path trace = dir.path / "trace.jsonl";
    const std::vector<std::string> args = {program_path(), "--headless", "--trace-draw", "--trace", trace.string(),
                                           "--keys", keys};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A signal ignored by the parent is ignored in the child as well, and stays so through exec;
    // this is how nohup works. The test process takes that state on for the spawn alone and puts
    // its old handling back right after.
    auto* const before = std::signal(SIGHUP, SIG_IGN);
    ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    std::signal(SIGHUP, before);
    // Waits up to 500 x 10 ms = 5 seconds for the trace to appear, the sign that the program has
    // got through its start and any signal handling set up before that point.
    for (int i = 0; i < 500 && !fs::exists(trace); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int raw = 0;
    // With WNOHANG a result of 0 means that the child exists and has not ended. The pause before
    // gives a wrongly handled hangup time to take effect.
    EXPECT_EQ(::waitpid(pid, &raw, WNOHANG), 0) << "a hangup under nohup ended the run";
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &raw, 0);
    // The other quit signals still work under nohup: the SIGTERM just sent ends the run with 0 and
    // a complete trace.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    expect_whole_trace_ending(trace, 0);
}

// ---- Runs sharing a folder, what killed runs leave, and messages in our words -----------

// Twelve runs at once into one snapshot folder: each replaces the pictures of
// the others without failing for it, and every file left is a whole picture.
TEST(CommandLine, RunsSharingASnapshotFolderNeverFailForIt) {
    TempDir dir;
    const fs::path shared = dir.path / "shared";
    std::string script;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        // Each run is a background group with files of its own for its messages and its status,
        // because the status of a background job is not passed on by the script.
        script += "( " + quoted(program_path()) + " --headless --draw-rate 0 --keys 'Space Space O A Space Space O C Space Space O M Space Space O T Space Space' --snap " +
                  quoted(shared.string()) + " </dev/null 2>" + quoted((dir.path / ("err" + n)).string()) +
                  "; echo $? >" + quoted((dir.path / ("status" + n)).string()) + " ) & ";
    }
    // The script already holds quoted paths and is quoted once more as a whole for the outer
    // shell. The final wait holds bash until all twelve runs are done, and gives 0 whatever their
    // statuses were.
    ASSERT_EQ(std::system(("bash -c " + quoted(script + "wait")).c_str()), 0);
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        // The newline comes from echo. A status of 3 means that the run used up its keys in the
        // ordinary way, undisturbed by the others.
        EXPECT_EQ(slurp(dir.path / ("status" + n)), "3\n") << "run " << i << ": " << slurp(dir.path / ("err" + n));
        EXPECT_EQ(slurp(dir.path / ("err" + n)), "") << "run " << i;
    }
    // The runs are over, so any temporary file still here was left behind by one of them.
    for (const auto& name : names_in(shared)) {
        EXPECT_TRUE(name.size() == 8 && name.substr(4) == ".png") << "left behind: " << name;
        EXPECT_TRUE(whole_png(shared / name)) << name;
    }
}

// A temporary picture of a run killed while writing (where the file system
// has no files without a name) is removed by the next run into the folder,
// when its writer is a process of this machine that is gone; others stay.
TEST(CommandLine, TemporaryPicturesOfKilledRunsAreRemovedByTheNext) {
    TempDir dir;
    const fs::path snaps = dir.path / "snaps";
    fs::create_directory(snaps);
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte ends the string even if
    // the name is cut.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    std::string tag = host;
    // The host name becomes part of a file name with dots and slashes turned into underscores, so
    // a.b gives a_b. It has to be done just as the program does it, or the planted files would not
    // be taken for this machine's.
    for (char& c : tag) c = c == '.' || c == '/' ? '_' : c;
    const std::string gone = ".0001.png." + tag + "-999999999-0.tmp";  // above any process number
    // The number of this test process, which is alive during the run, so its file may still be in
    // use and must stay.
    const std::string alive = ".0002.png." + tag + "-" + std::to_string(::getpid()) + "-3.tmp";
    // The same process number as the first, under another machine's name. Whether that process
    // still runs cannot be told from here, so the file must stay.
    const std::string elsewhere = ".0003.png.another_machine-999999999-0.tmp";
    for (const auto& name : {gone, alive, elsewhere}) std::ofstream(snaps / name) << "half a picture";
    const Result r = run_program({"--headless", "--draw-rate", "0", "--keys", "Space", "--snap", snaps.string()});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_FALSE(fs::exists(snaps / gone));
    EXPECT_TRUE(fs::exists(snaps / alive));
    EXPECT_TRUE(fs::exists(snaps / elsewhere));
}

// Messages say what failed in our words, every path quoted: a picture that
// outgrows the file size limit, a window module missing from a folder whose
// name holds control bytes.
TEST(CommandLine, PictureAndModuleMessagesSayWhatFailedWithThePathQuoted) {
    TempDir dir;
    // A limit of one block, 1024 bytes, is too small for the first picture. SIGXFSZ is not ignored
    // by the shell this time, so the program has to turn it into the message below.
    const Result big = run_program({"--headless", "--draw-rate", "0", "--keys", "Space", "--snap", (dir.path / "s").string()},
                                   "bash -c 'ulimit -f 1; exec \"$0\" \"$@\"'");
    EXPECT_EQ(big.status, 1);
    EXPECT_EQ(big.err, "nebulark: cannot write '" + (dir.path / "s/0001.png").string() + "': File too large\n");

    // A disk that fills up while the picture is encoded (a small file system
    // of its own, where one can be mounted): the device's reason, not the
    // encoder's "Write Error".
    const fs::path small = dir.path / "small";
    fs::create_directory(small);
    // Mounting needs rights that an ordinary user lacks; without them this part is left out and
    // the rest of the test still runs.
    if (::system(("mount -t tmpfs -o size=12k tmpfs " + quoted(small.string()) + " 2>/dev/null").c_str()) == 0) {
        // 8 of the 12 KiB are taken, leaving 4 for the pictures, so the run can start but does not
        // have the room it needs.
        std::ofstream(small / "fill") << std::string(8 * 1024, 'x');
        const Result full = run_program({"--headless", "--draw-rate", "0", "--keys", "Space Space Space", "--snap",
                                         (small / "s").string()});
        (void)!::system(("umount " + quoted(small.string())).c_str());
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("': No space left on device\n"), std::string::npos) << full.err;
    }

    const fs::path odd = dir.path / "a\x1b[31mb";
    fs::create_directory(odd);
    // The program is copied alone, without its window module, so the module cannot be found in the
    // folder that the copy runs from.
    fs::copy_file(program_path(), odd / "nebulark");
    fs::permissions(odd / "nebulark", fs::perms::owner_all);
    const std::string odd_program = (odd / "nebulark").string();
    // The copy runs in place of the program (the shell drops the program's path).
    const Result r = run_program({"--max-time", "10"}, "env DISPLAY=:0 bash -c 'shift; exec \"$0\" \"$@\"' " + quoted(odd_program));
    EXPECT_EQ(r.status, 1) << r.err;
    // The escape byte in the folder's name has to be printed as the four characters \x1b, while
    // the rest of the path stays readable.
    EXPECT_NE(r.err.find("the window module '" + dir.path.string() + "/a\\x1b[31mb/"), std::string::npos) << r.err;
    for (unsigned char c : r.err) EXPECT_TRUE(c >= 0x20 || c == '\n') << "a raw control byte " << int(c);
}

// --transcript: the words of each screen as a screen reader hears them, a
// block each time they change, headed by the screen's title, in the order the
// screens came; the same on standard output with "-". A file that cannot be
// written ends the run with one line.
TEST(CommandLine, TranscriptHasEachScreensWordsInOrder) {
    TempDir dir;
    const std::string file = (dir.path / "words.txt").string();
    // The keys go through the opening screens and the menu to one page, back to its list and with
    // Q to the main menu, where the script runs out; hence status 3.
    const std::vector<std::string> tour = {"--headless", "--keys", "Space Space O A Space Q"};
    std::vector<std::string> args = tour;
    args.insert(args.end(), {"--transcript", file});
    const Result r = run_program(args);
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string text = slurp(file);
    std::vector<std::string> titles;
    for (const std::string& line : lines_of(text)) {
        // A screen whose words change writes several blocks under the same title, so a title that
        // repeats the one before is skipped. Coming back to a screen after another one counts
        // again, which is why two titles occur twice below.
        if (line.size() > 2 && line.front() == '[' && (titles.empty() || titles.back() != line)) titles.push_back(line);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"[Title]", "[Introduction]", "[Loading]", "[Main menu]",
                                                "[Other residents of the solar system]", "[Asteroids]",
                                                "[Other residents of the solar system]", "[Main menu]"}));
    // In order: the title's words as words, a menu's items with their keys and
    // what the keys do, a page's rows and the key that ends it.
    std::size_t at = 0;
    for (const char* want : {"THE", "NEBULARK", "press any key to start up", "Press any key to go on", "MAIN MENU",
                             "C: COSMO THEORY", "H: DIV IVEZEVIV", "Press C, G, S, T, P, O, H, Q or E",
                             "A: ASTEROIDS", "Press Q, C, T, M or A", "ASTEROIDS", "Jupiter.",
                             "Press any key to go on", "[Main menu]"}) {
        const std::size_t found = text.find(std::string("\n") + want + "\n", at);
        // On failure the text up to the last match is shown, which tells how far the order held.
        ASSERT_NE(found, std::string::npos) << want << " after " << text.substr(0, at);
        // Steps one character past the line break before the match, to the first letter of the
        // found line. The break that ends this line can then serve as the one before the next:
        // with "\nTHE\nNEBULARK\n", jumping past the whole match would miss NEBULARK. A phrase
        // listed twice has to be found a second time further on.
        at = found + 1;
    }
    args = tour;
    args.insert(args.end(), {"--transcript", "-"});
    // Byte for byte the same as the file, which also shows that nothing else is printed on
    // standard output during a run.
    EXPECT_EQ(run_program(args).out, text);

    args = tour;
    // The parent folders do not exist, and the program is not expected to make them for a
    // transcript.
    args.insert(args.end(), {"--transcript", (dir.path / "no" / "such" / "words.txt").string()});
    const Result failed = run_program(args);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(lines_of(failed.err).size(), 1u) << failed.err;
    EXPECT_NE(failed.err.find("cannot write transcript"), std::string::npos) << failed.err;
}
