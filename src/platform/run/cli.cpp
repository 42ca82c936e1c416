// SPDX-License-Identifier: MIT
// cli.cpp - the command line and the help text.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "core/clip.h"
#include "core/quoted.h"
#include "run/options.h"
#include "core/os.h"

namespace nebulark::platform {

namespace {

constexpr const char* kHelpIntro = R"(
THE NEBULARK, an interactive astronomy presentation, driven from the keyboard.

Warning: the presentation contains flashing lights (the Big Bang, the neutron
star). The window slows them to at most three flashes a second unless
--flashes as-drawn is given.

)";

// What --help says after the list of options.
constexpr const char* kHelpAfterOptions = R"(
Key script: a printable character stands for itself (q Q 5 .); names stand for
keys: Enter Esc Space Tab Backspace Up Down Left Right Home End PgUp PgDn Ins
Del F1 ... F12 (names in any case). @MS:KEY types KEY when the virtual clock
reaches MS, whatever the program is doing. An untimed key is typed, one per
wait, once the program has waited for input for the dwell time. In a window,
the script is typed the same way and the keyboard works beside it.

Keys in the window: Alt+Enter switches full screen on and off, PrintScreen
saves a screenshot (nebulark-0001.png and up). Every other key, Escape and
Enter included, goes to the presentation. Closing the window, Ctrl+Q, or an
interrupt, termination or hangup signal ends the program at once with status 0
(a headless run too), the trace written to its exit event.

Exit status: 0 the presentation ended by itself; 1 it could not start or go
on (no window, the display lost, a trace or snapshot file that cannot be
written); 2 a bad command line or key script; 3 a headless run's keys ran out
while the program waited for input; 4 --max-time was reached; 5 the virtual
clock reached its end (some 292 years), where no wait can end.
)";

constexpr const char* kChaptersHeading = R"(
Chapters (--start NAME; in the browser, the page's address ending in #NAME),
each exactly as its menu opens it:
)";

// The longest drawing rate: far beyond any screen, and a picture's pixels
// still take a measurable time.
constexpr double kMaxDrawRate = 1e12;

// Decimal digits, with a fraction after a point or without: no sign, no
// blanks, no exponent, no hexadecimal, no names of infinities.
bool decimal(const char* text) {
    const char* c = text;
    while (*c >= '0' && *c <= '9') ++c;
    if (c == text) return false;
    if (*c == '.') {
        const char* fraction = ++c;
        while (*c >= '0' && *c <= '9') ++c;
        if (c == fraction) return false;
    }
    return *c == '\0';
}

// A number from `low` to `high` (or 0, when `or_zero`), written in decimal
// digits, the whole argument and nothing else. A value too small to be told
// from 0 counts as 0 when the range reaches down to 0. `what` names the range
// for the message.
double number_arg(const std::string& option, const char* text, double low, double high, bool or_zero,
                  const char* what) {
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    bool ok = decimal(text) && end != text && *end == '\0';
    if (ok && errno == ERANGE) {
        // Overflow gives an infinity, rejected below; underflow a value next to 0.
        const bool tiny = std::fabs(value) < 1;
        const bool tiny_in_range = std::signbit(value) ? low < 0 : low <= 0 && high >= 0;
        if (tiny && tiny_in_range) value = 0;
        ok = tiny && tiny_in_range;
    }
    ok = ok && ((value >= low && value <= high) || (or_zero && value == 0));
    if (!ok) throw UsageError(option + " needs " + what + ", not " + platform::quoted(text));
    return value;
}

// The longest key file read: hundreds of millions of keys. A file without an
// end (/dev/zero, a device) stops here instead of taking all memory.
constexpr std::size_t kMaxKeyFileBytes = std::size_t{1} << 30;

// The whole file as text. A directory, a file that cannot be read and one
// longer than kMaxKeyFileBytes are usage errors that name the path once.
std::string read_key_file(const std::string& path) {
    auto fail = [&](const char* reason) -> std::string {
        throw UsageError("cannot read key file " + platform::quoted(path, 256) + ": " + reason);
    };
    const int fd = os::open_input(path);
    if (fd < 0) return fail(errno == EISDIR ? "it is a directory" : std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("it is a directory");
    constexpr const char* kTooLong = "it is longer than 1 GiB";
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxKeyFileBytes) return fail(kTooLong);
    std::string text;
    if (S_ISREG(st.st_mode) && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (text.size() + static_cast<std::size_t>(n) > kMaxKeyFileBytes) return fail(kTooLong);
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

// The names a path leads to: itself, then each link at its end followed in
// turn, a dangling one included (opening it for writing would create its
// target), as many as the kernel follows.
std::vector<std::filesystem::path> names_reached(const std::string& path) {
    namespace fs = std::filesystem;
    std::vector<fs::path> names{os::fs_path(path)};
    for (int links = 0; links < 40; ++links) {
        const fs::path& p = names.back();
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        names.push_back(target.is_absolute() ? target : p.parent_path() / target);
    }
    return names;
}

// A file that a snapshot may replace: one named as snapshots are (digits and
// .png) in the snapshot folder, by its own name or through links.
bool where_a_snapshot_goes(const std::string& file, const std::string& snap_dir) {
    for (const std::filesystem::path& p : names_reached(file)) {
        const std::string name = os::utf8_path(p.filename());
        const std::size_t digits = name.size() > 4 ? name.size() - 4 : 0;
        if (digits == 0 || name.substr(digits) != ".png") continue;
        bool all_digits = true;
        for (std::size_t i = 0; i < digits; ++i) all_digits = all_digits && name[i] >= '0' && name[i] <= '9';
        if (all_digits && os::same_place(p.has_parent_path() ? os::utf8_path(p.parent_path()) : ".", snap_dir)) {
            return true;
        }
    }
    return false;
}

// An output that would write over an input: the trace over a key file, or a
// snapshot over the trace or a key file. Checked before anything is opened
// for writing.
void refuse_outputs_over_inputs(const RunOptions& o, const std::vector<std::string>& key_files) {
    // The files the run writes: the trace and the transcript ("-" is standard output).
    std::vector<std::pair<const char*, std::string>> outputs;
    if (!o.trace_file.empty()) outputs.emplace_back("--trace", o.trace_file);
    if (!o.transcript_file.empty() && o.transcript_file != "-") outputs.emplace_back("--transcript", o.transcript_file);
    for (const auto& [option, output] : outputs) {
        for (const std::string& key_file : key_files) {
            if (os::same_place(output, key_file)) {
                throw UsageError(std::string(option) + " " + platform::quoted(output, 256) + " is the key file " +
                                 platform::quoted(key_file, 256));
            }
        }
    }
    if (outputs.size() == 2 && os::same_place(outputs[0].second, outputs[1].second)) {
        throw UsageError("--trace and --transcript are the same file " + platform::quoted(o.trace_file, 256));
    }
    std::vector<std::pair<const char*, std::string>> files = outputs;
    for (const std::string& key_file : key_files) files.emplace_back("--keys-file", key_file);
    // A clip over the trace or a key file.
    for (const auto& [option, file] : files) {
        if (!o.record_file.empty() && !file.empty() && os::same_place(o.record_file, file)) {
            throw UsageError("--record " + platform::quoted(o.record_file, 256) + " is the file of " + option);
        }
    }
    if (o.snap_dir.empty()) return;
    files.emplace_back("--record", o.record_file);
    for (const auto& [option, file] : files) {
        if (!file.empty() && where_a_snapshot_goes(file, o.snap_dir)) {
            throw UsageError(std::string(option) + " " + platform::quoted(file, 256) + " lies where the snapshots of --snap " +
                             platform::quoted(o.snap_dir, 256) + " go");
        }
    }
}

// What the options set, and what they must know of one another.
struct Parsing {
    Parsing(CommandLine& cl, std::span<const Chapter> chapters) : cl(cl), chapters(chapters) {}

    CommandLine& cl;
    std::span<const Chapter> chapters;
    std::string option;  // the option as given, for messages
    bool have_keys = false, have_key_file = false, have_record_scale = false;
    std::vector<std::string> key_files;  // every --keys-file, though only the last one's keys count

    RunOptions& o() { return cl.options; }
};

// One option of the command line: its name, the argument it takes (none: a
// flag, which takes no value), its lines in --help and what it sets. The
// usage line shows the argument by its name, or by `choices` where given;
// `or_next` offers the option and the next one as alternatives in one pair of
// brackets; `brief` ones make the short usage that follows an error.
struct Option {
    std::string_view name;
    std::string_view arg = {};
    std::string_view choices = {};
    std::string_view alias = {};  // another name, which --help does not show
    bool or_next = false;
    bool brief = false;
    std::string_view help;  // lines separated by '\n'
    void (*set)(Parsing&, const char* value);
};

// The command line: the parser, the usage lines and --help all read this list.
constexpr Option kOptions[] = {
    {.name = "--headless",
     .brief = true,
     .help = "run without a window; virtual time runs as fast as the\n"
             "machine draws and keys come only from the key script",
     .set = [](Parsing& p, const char*) { p.o().headless = true; }},
    {.name = "--keys",
     .arg = "TOKENS",
     .or_next = true,
     .brief = true,
     .help = "key script: keys separated by blanks (see below)",
     .set =
         [](Parsing& p, const char* text) {
             if (p.have_key_file) throw UsageError("--keys and --keys-file cannot be used together");
             p.have_keys = true;
             p.o().keys = parse_key_script(text, false);
         }},
    {.name = "--keys-file",
     .arg = "FILE",
     .brief = true,
     .help = "read the key script from FILE; '#' starts a comment\n"
             "to the end of the line (not together with --keys)",
     .set =
         [](Parsing& p, const char* path) {
             if (p.have_keys) throw UsageError("--keys and --keys-file cannot be used together");
             p.have_key_file = true;
             p.key_files.push_back(path);
             const std::string text = read_key_file(path);
             try {
                 p.o().keys = parse_key_script(text, true);
             } catch (const UsageError& e) {
                 throw UsageError("key file " + platform::quoted(path, 256) + ": " + e.what());
             }
         }},
    {.name = "--dwell",
     .arg = "MS",
     .help = "how long the program waits for input before the next\n"
             "untimed key of the script is typed (default 500)",
     .set =
         [](Parsing& p, const char* text) {
             p.o().dwell_ms = number_arg(p.option, text, 0, kMaxScriptMs, false, kScriptMsRange);
         }},
    {.name = "--snap",
     .arg = "DIR",
     .help = "write the screen to DIR/0001.png, DIR/0002.png, ...\n"
             "before each untimed key and once when the run ends\n"
             "(DIR is created when missing)",
     .set =
         [](Parsing& p, const char* dir) {
             p.o().snap_dir = dir;
             if (p.o().snap_dir.empty()) throw UsageError("--snap needs a directory");
         }},
    {.name = "--trace",
     .arg = "FILE",
     .help = "write one JSON object per line for what the run does",
     .set =
         [](Parsing& p, const char* file) {
             p.o().trace_file = file;
             if (p.o().trace_file.empty()) throw UsageError("--trace needs a file name");
         }},
    {.name = "--trace-draw",
     .help = "also record every drawing call in the trace, and in a\n"
             "window each frame shown",
     .set = [](Parsing& p, const char*) { p.o().trace_draw = true; }},
    {.name = "--max-time",
     .arg = "MS",
     .help = "stop when the virtual clock passes MS milliseconds",
     .set =
         [](Parsing& p, const char* text) {
             p.o().max_time_ms = number_arg(p.option, text, 0, kMaxScriptMs, false, kScriptMsRange);
         }},
    {.name = "--draw-rate",
     .arg = "PIXELS_PER_SECOND",
     .help = "pace of drawing in virtual time (default 2000000;\n"
             "0 draws instantly)",
     .set =
         [](Parsing& p, const char* text) {
             p.o().draw_rate = number_arg(p.option, text, 1, kMaxDrawRate, true,
                                          "pixels per second: 0, or from 1 to 1000000000000");
         }},
    {.name = "--scale",
     .arg = "N",
     .help = "window: open it N times the picture's size (1 to 16;\n"
             "by default as large as fits the desktop)",
     .set =
         [](Parsing& p, const char* text) {
             const char* range = "a whole number from 1 to 16";
             const double n = number_arg(p.option, text, 1, 16, false, range);
             if (n != std::floor(n)) throw UsageError(p.option + " needs " + range + ", not " + platform::quoted(text));
             p.o().scale = static_cast<int>(n);
         }},
    {.name = "--scale-mode",
     .arg = "MODE",
     .choices = "fit|integer",
     .help = "window: fit (default) fills the window with the 4:3\n"
             "picture, sharply; integer keeps whole factors only",
     .set =
         [](Parsing& p, const char* text) {
             const std::string mode = text;
             if (mode == "fit") {
                 p.o().scale_mode = ScaleMode::fit;
             } else if (mode == "integer") {
                 p.o().scale_mode = ScaleMode::integer;
             } else {
                 throw UsageError(p.option + " needs fit or integer, not " + platform::quoted(mode));
             }
         }},
    {.name = "--fullscreen",
     .help = "window: start full screen",
     .set = [](Parsing& p, const char*) { p.o().fullscreen = true; }},
    {.name = "--screenshot-dir",
     .arg = "DIR",
     .help = "window: where PrintScreen saves its pictures\n"
             "(default: the working directory)",
     .set = [](Parsing& p, const char* dir) { p.o().screenshot_dir = dir; }},
    {.name = "--transcript",
     .arg = "FILE",
     .help = "write each screen's words, as a screen reader would\n"
             "hear them, to FILE as plain text, one block each time\n"
             "they change (- for standard output)",
     .set =
         [](Parsing& p, const char* file) {
             p.o().transcript_file = file;
             if (p.o().transcript_file.empty()) throw UsageError("--transcript needs a file name");
         }},
    {.name = "--flashes",
     .arg = "MODE",
     .choices = "safe|as-drawn",
     .help = "window and --record: safe (default) shows the\n"
             "background's blinks at no more than three flashes a\n"
             "second, as-drawn at the program's own pace (some\n"
             "twenty a second)",
     .set =
         [](Parsing& p, const char* text) {
             const std::string mode = text;
             if (mode == "safe") {
                 p.o().flashes = FlashMode::safe;
             } else if (mode == "as-drawn") {
                 p.o().flashes = FlashMode::as_drawn;
             } else {
                 throw UsageError(p.option + " needs safe or as-drawn, not " + platform::quoted(mode));
             }
         }},
    {.name = "--start",
     .arg = "NAME",
     .help = "open the chapter NAME straight after graphics start,\n"
             "without the title, the introduction and the loading;\n"
             "then the presentation goes on at the main menu (the\n"
             "chapters are listed below)",
     .set =
         [](Parsing& p, const char* name) {
             p.cl.start = find_chapter(p.chapters, name);
             if (!p.cl.start) {
                 throw UnknownChapter("--start: no chapter " + quoted(name) + "; the chapters are " +
                                      chapter_names(p.chapters));
             }
         }},
    {.name = "--record",
     .arg = "FILE",
     .help = "with --headless: record what the window would show\n"
             "as a clip, by FILE's extension: .mp4 (H.264), .webm\n"
             "(VP9), .gif or .png (animated PNG); 60 frames per\n"
             "second of virtual time (a GIF 50), flashes as\n"
             "--flashes says; needs ffmpeg",
     .set =
         [](Parsing& p, const char* file) {
             p.o().record_file = file;
             if (!clip_format(p.o().record_file)) {
                 throw UsageError("--record needs a file ending in .mp4, .webm, .gif or .png, not " +
                                  platform::quoted(file, 256));
             }
         }},
    {.name = "--record-scale",
     .arg = "N",
     .help = "enlarge the clip N times, pixel by pixel (1 to 8; an\n"
             "MP4 or WebM by an even factor, at least 2, so that\n"
             "its colours stay sharp)",
     .set =
         [](Parsing& p, const char* text) {
             const char* range = "a whole number from 1 to 8";
             const double n = number_arg(p.option, text, 1, 8, false, range);
             if (n != std::floor(n)) throw UsageError(p.option + " needs " + range + ", not " + platform::quoted(text));
             p.o().record_scale = static_cast<int>(n);
             p.have_record_scale = true;
         }},
    {.name = "--help",
     .alias = "-h",
     .help = "show this text",
     .set = [](Parsing& p, const char*) { p.cl.help = true; }},
    {.name = "--version",
     .help = "show the version",
     .set = [](Parsing& p, const char*) { p.cl.version = true; }},
};

const Option* find_option(std::string_view given) {
    for (const Option& option : kOptions) {
        if (given == option.name || (!option.alias.empty() && given == option.alias)) return &option;
    }
    return nullptr;
}

// The options of the usage line, a pair of brackets each ("[--snap DIR]",
// "[--keys TOKENS | --keys-file FILE]"); only the brief ones when `brief`.
std::vector<std::string> usage_items(bool brief) {
    std::vector<std::string> items;
    std::string item;
    for (const Option& option : kOptions) {
        item += item.empty() ? "[" : " | ";
        item += option.name;
        const std::string_view arg = option.choices.empty() ? option.arg : option.choices;
        if (!arg.empty()) (item += ' ') += arg;
        if (option.or_next) continue;
        if (option.brief || !brief) items.push_back(item + "]");
        item.clear();
    }
    return items;
}

constexpr std::string_view kUsageLead = "usage: nebulark";
// The usage line breaks before an item that would pass this column.
constexpr std::size_t kUsageWidth = 100;
// Where the help of an option starts in --help's list.
constexpr std::size_t kHelpColumn = 26;

std::string usage_lines() {
    std::string text, line(kUsageLead);
    for (const std::string& item : usage_items(false)) {
        if (line.size() + 1 + item.size() > kUsageWidth) {
            text += line + "\n";
            line.assign(kUsageLead.size(), ' ');
        }
        line += " " + item;
    }
    return text + line + "\n";
}

// "  --snap DIR              write the screen to ...": an option and its
// help, the help's lines in one column.
std::string option_lines() {
    std::string text = "Options:\n";
    for (const Option& option : kOptions) {
        std::string left = "  " + std::string(option.name);
        if (!option.arg.empty()) (left += ' ') += option.arg;
        if (left.size() + 2 > kHelpColumn) {
            text += left + "\n";  // too long to share a line with its help
            left.clear();
        }
        left.resize(kHelpColumn, ' ');
        text += left;
        for (std::size_t from = 0;;) {
            const std::size_t to = option.help.find('\n', from);
            text += option.help.substr(from, to == std::string_view::npos ? to : to - from + 1);
            if (to == std::string_view::npos) break;
            text.append(kHelpColumn, ' ');
            from = to + 1;
        }
        text += "\n";
    }
    return text;
}

}  // namespace

std::string usage_text(std::span<const Chapter> chapters) {
    std::string text = usage_lines() + kHelpIntro + option_lines() + kHelpAfterOptions;
    if (chapters.empty()) return text;
    text += kChaptersHeading;
    for (const Chapter& c : chapters) {
        std::string line = "  " + std::string(c.name);
        line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
        text += line + c.what + "\n";
    }
    return text;
}

std::string short_usage() {
    std::string text(kUsageLead);
    for (const std::string& item : usage_items(true)) text += " " + item;
    return text + " [OPTIONS] (--help lists them)\n";
}

CommandLine parse_command_line(int argc, char** argv, std::span<const Chapter> chapters) {
    CommandLine cl;
    Parsing parsing{cl, chapters};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "--option=value" is the same as "--option value".
        const char* inline_value = nullptr;
        std::string inline_store;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inline_store = arg.substr(eq + 1);
                arg.resize(eq);
                inline_value = inline_store.c_str();
            }
        }
        const Option* option = find_option(arg);
        if (!option) {
            if (arg.rfind("-", 0) == 0) throw UsageError("unknown option " + platform::quoted(arg));
            throw UsageError("unexpected argument " + platform::quoted(arg));
        }
        const char* value = inline_value;
        if (option->arg.empty()) {
            if (inline_value) throw UsageError(arg + " takes no value");
        } else if (!value) {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            value = argv[++i];
        }
        parsing.option = arg;
        option->set(parsing, value);
    }
    const RunOptions& o = cl.options;
    if (!o.record_file.empty() && !o.headless) throw UsageError("--record needs --headless");
    if (parsing.have_record_scale && o.record_file.empty()) throw UsageError("--record-scale needs --record");
    refuse_outputs_over_inputs(o, parsing.key_files);
    return cl;
}

}  // namespace nebulark::platform
