// The command line, run as a process: options, messages and exit statuses.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/harness.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

using test::TempDir;

// Wraps a string in single quotes, between which the shell leaves every character alone. A single
// quote cannot be escaped there, so it closes the quotes, adds an escaped one and opens them
// again: it's becomes 'it'\''s'. An empty string becomes '' and still counts as an argument.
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

// A file that cannot be opened gives an empty string rather than an error, so here a missing file
// looks the same as an empty one.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A newline at the end adds no empty line: "a\nb\n" and "a\nb" both give two lines, and empty text
// gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The status -1 lies outside the 0 to 255 a process can exit with, so it cannot be mistaken for a
// real one.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the program with these arguments (and, when given, a prefix such as
// "env -u DISPLAY"), standard input closed.
Result run_program(const std::vector<std::string>& args, const std::string& prefix = "") {
    const char* bin = std::getenv("NEBULARK_BIN");
    if (!bin) throw std::runtime_error("NEBULARK_BIN is not set");
    TempDir dir;
    // The prefix goes in unquoted so that the shell splits it into words. The program and its
    // arguments are quoted one by one, so "q Foo" arrives as a single argument.
    std::string command = prefix + " " + quoted(bin);
    for (const auto& a : args) command += " " + quoted(a);
    command += " </dev/null >" + quoted((dir.path / "out").string()) + " 2>" + quoted((dir.path / "err").string());
    const int raw = std::system(command.c_str());
    Result r;
    // std::system returns a wait status, not the exit code, so the code has to be unpacked. It may
    // only be read if the process exited normally.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir.path / "out");
    r.err = slurp(dir.path / "err");
    return r;
}

}  // namespace

TEST(CommandLine, BadArgumentsGiveOneLineAndTheUsage) {
    TempDir dir;
    const std::string key_file = (dir.path / "keys").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the program reads it. The first two lines are valid, which leaves Bogus as the word
    // to be named.
    std::ofstream(key_file) << "q Enter\n# fine\nBogus\n";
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
        {{"--headless=yes"}, "--headless"},
    };
    for (const auto& [args, named] : table) {
        const Result r = run_program(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        const auto lines = lines_of(r.err);
        // This has to be an ASSERT: the checks below index both lines, and a fatal failure leaves
        // the test before they run.
        ASSERT_EQ(lines.size(), 2u) << shown << "\n" << r.err;
        // With start position 0, rfind can match only at the very beginning, which makes it a
        // prefix test.
        EXPECT_EQ(lines[0].rfind("nebulark: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(named), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind("usage: nebulark", 0), 0u) << lines[1];
        EXPECT_TRUE(r.out.empty()) << shown;
    }
}

TEST(CommandLine, HelpDescribesEveryOptionAndVersionNamesTheProgram) {
    const Result help = run_program({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--headless", "--keys", "--keys-file", "--dwell", "--snap", "--trace",
                             "--trace-draw", "--max-time", "--draw-rate", "--scale", "--fullscreen",
                             "--screenshot-dir", "--help", "--version", "Alt+Enter", "Ctrl+Q",
                             "PrintScreen", "@MS:KEY", "PgUp", "F12"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    // The tests here meet all five: 0 for help and version, 1 for an output file or window that
    // cannot be opened, 2 for bad arguments, 3 for keys running out and 4 for the time limit.
    for (int status = 0; status <= 4; ++status) {
        EXPECT_NE(help.out.find(std::to_string(status) + " "), std::string::npos) << "exit status " << status;
    }

    const Result version = run_program({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("nebulark ", 0), 0u) << version.out;
    EXPECT_EQ(lines_of(version.out).size(), 1u);
}

TEST(CommandLine, FilesThatCannotBeWrittenStopTheRunWithStatusOne) {
    TempDir dir;
    const fs::path plain = dir.path / "plain-file";
    // A path below a regular file cannot be created whatever the user's permissions, so the
    // failure also occurs when the tests run as root.
    std::ofstream(plain) << "x";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--headless", "--trace", (plain / "trace.jsonl").string()},
             {"--headless", "--snap", (plain / "snaps").string()},
         }) {
        const Result r = run_program(args);
        EXPECT_EQ(r.status, 1) << args[1];
        const auto lines = lines_of(r.err);
        // Only the message is expected, without the usage line that follows bad arguments, since
        // these options are well formed.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("nebulark: ", 0), 0u);
        EXPECT_NE(lines[0].find(plain.string()), std::string::npos) << lines[0];
    }
}

TEST(CommandLine, HeadlessRunsEndWhenKeysRunOutOrTimeIsUp) {
    TempDir dir;
    const std::string trace = (dir.path / "trace.jsonl").string();
    const std::string snaps = (dir.path / "snaps").string();

    // No keys are given, so a headless run has none to wait for. It must end with status 3, and
    // the trace must close with an exit event carrying the same code.
    const Result out_of_keys =
        run_program({"--headless", "--draw-rate", "0", "--trace", trace, "--snap", snaps});
    EXPECT_EQ(out_of_keys.status, 3) << out_of_keys.err;
    const auto lines = lines_of(slurp(trace));
    ASSERT_FALSE(lines.empty());
    const test::Event last = test::parse_event(lines.back());
    EXPECT_EQ(last.ev(), "exit");
    EXPECT_EQ(last.num("code"), 3);
    EXPECT_TRUE(fs::exists(fs::path(snaps) / "0001.png")) << "the last snapshot is written";

    // The key is due after 100000000 ms, nearly 28 hours. While it is pending the keys have not
    // run out, so the time limit must end the run, with 4 and not 3.
    const Result time_up = run_program(
        {"--headless", "--draw-rate", "0", "--keys", "@100000000:q", "--max-time", "50"});
    EXPECT_EQ(time_up.status, 4) << time_up.err;
    EXPECT_TRUE(time_up.err.empty()) << time_up.err;
}

// The prefix changes the environment of the child process only. Naming the x11 driver keeps SDL
// from turning to another one that needs no display.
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
}
