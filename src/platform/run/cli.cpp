// SPDX-License-Identifier: MIT
// cli.cpp - the command line and the help text.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "run/options.h"

namespace nebulark::platform {

namespace {

// Turns argv into RunOptions and builds the help text. parse_command_line walks the arguments once
// from left to right, passing numbers through number_arg and key files through read_key_file and
// parse_key_script, and a repeated option replaces its earlier value. Once the loop has seen every
// option, refuse_outputs_over_inputs compares the collected paths, since options may come in any
// order. Bad input leaves as an exception, and nothing here prints or creates a file.
constexpr const char* kUsageLine =
    "usage: nebulark [--headless] [--keys TOKENS | --keys-file FILE] [--dwell MS] [--snap DIR]\n"
    "                [--trace FILE] [--trace-draw] [--max-time MS] [--draw-rate PIXELS_PER_SECOND]\n"
    "                [--scale N] [--scale-mode fit|integer] [--fullscreen] [--screenshot-dir DIR]\n"
    "                [--start NAME] [--help] [--version]\n";

// The raw string opens with a newline, which puts a blank line after the usage lines. Defaults and
// limits such as 500, 2000000 and 1 to 16 are typed in by hand, so a change to the option defaults
// or to the ranges in parse_command_line has to be repeated here.
constexpr const char* kHelp = R"(
THE NEBULARK, an interactive astronomy presentation, driven from the keyboard.

Options:
  --headless              run without a window; virtual time runs as fast as the
                          machine draws and keys come only from the key script
  --keys TOKENS           key script: keys separated by blanks (see below)
  --keys-file FILE        read the key script from FILE; '#' starts a comment
                          to the end of the line (not together with --keys)
  --dwell MS              how long the program waits for input before the next
                          untimed key of the script is typed (default 500)
  --snap DIR              write the screen to DIR/0001.png, DIR/0002.png, ...
                          before each untimed key and once when the run ends
                          (DIR is created when missing)
  --trace FILE            write one JSON object per line for what the run does
  --trace-draw            also record every drawing call in the trace, and in a
                          window each frame shown
  --max-time MS           stop when the virtual clock passes MS milliseconds
  --draw-rate PIXELS_PER_SECOND
                          pace of drawing in virtual time (default 2000000;
                          0 draws instantly)
  --scale N               window: open it N times the picture's size (1 to 16;
                          by default as large as fits the desktop)
  --scale-mode MODE       window: fit (default) fills the window with the 4:3
                          picture, sharply; integer keeps whole factors only
  --fullscreen            window: start full screen
  --screenshot-dir DIR    window: where PrintScreen saves its pictures
                          (default: the working directory)
  --start NAME            open the chapter NAME straight after graphics start,
                          without the title, the introduction and the loading;
                          then the presentation goes on at the main menu (the
                          chapters are listed below)
  --help                  show this text
  --version               show the version

Key script: a printable character stands for itself (q Q 5 .); names stand for
keys: Enter Esc Space Tab Backspace Up Down Left Right Home End PgUp PgDn Ins
Del F1 ... F12 (names in any case). @MS:KEY types KEY when the virtual clock
reaches MS, whatever the program is doing. An untimed key is typed, one per
wait, once the program has waited for input for the dwell time. In a window,
the script is typed the same way and the keyboard works beside it.

Keys in the window: Alt+Enter switches full screen on and off, PrintScreen
saves a screenshot (nebulark-0001.png and up). Every other key, Escape and
Enter included, goes to the presentation. Closing the window, Ctrl+Q, or an
interrupt or termination signal ends the program at once with status 0.

Exit status: 0 the presentation ended by itself; 1 it could not start or go
on (no window, the display lost, a trace or snapshot file that cannot be
written); 2 a bad command line or key script; 3 a headless run's keys ran out
while the program waited for input; 4 --max-time was reached.
)";

constexpr const char* kChaptersHeading = R"(
Chapters (--start NAME; in the browser, the page's address ending in #NAME),
each exactly as its menu opens it:
)";

// The longest drawing rate: far beyond any screen, and a picture's pixels
// still take a measurable time.
constexpr double kMaxDrawRate = 1e12;

// A number from `low` to `high` (or 0, when `or_zero`), the whole argument and
// nothing else. A value too small to be told from 0 counts as 0 when the range
// reaches down to 0. `what` names the range for the message.
double number_arg(const std::string& option, const char* text, double low, double high, bool or_zero,
                  const char* what) {
    // strtod sets errno on a range error but doesn't clear it on success, so a stale ERANGE would
    // send a good number into the branch below.
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // When nothing was converted, `end` stays at `text`, which rejects an empty argument; a
    // leftover character rejects "5ms". What strtod itself reads is accepted, so "1e3" is 1000.
    bool ok = end != text && *end == '\0';
    if (ok && errno == ERANGE) {
        // Overflow gives an infinity, rejected below; underflow a value next to 0.
        const bool tiny = std::fabs(value) < 1;
        // The sign still counts after underflow: with a range from 0, "1e-400" becomes 0 but
        // "-1e-400" is refused. With a range from 1 both are refused, even where `or_zero` allows
        // a written 0.
        const bool tiny_in_range = std::signbit(value) ? low < 0 : low <= 0 && high >= 0;
        if (tiny && tiny_in_range) value = 0;
        ok = tiny && tiny_in_range;
    }
    // NaN fails every comparison here and infinity exceeds the finite `high`, so "nan" and "inf"
    // are refused. For --draw-rate, 0 passes through `or_zero` while 0.5 lies below 1 and fails.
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
    // Always throws; the std::string return type only lets callers write `return fail(...)` in a
    // function that returns text.
    auto fail = [&](const char* reason) -> std::string {
        throw UsageError("cannot read key file " + platform::quoted(path, 256) + ": " + reason);
    };
    // A directory opens for reading without an error, so it has to be caught by its mode further
    // down. O_CLOEXEC keeps the descriptor out of any program executed later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    // Closes the descriptor on every way out, including the throws from fail(). The strerror text
    // is put into the message before the unwinding runs close(), which could change errno.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer belongs to the file being read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("it is a directory");
    constexpr const char* kTooLong = "it is longer than 1 GiB";
    // Refuses an oversized regular file before reading any of it. For pipes and devices st_size is
    // no guide to the length, so they depend on the check inside the loop.
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxKeyFileBytes) return fail(kTooLong);
    std::string text;
    // Only saves reallocations; the loop still reads to the real end, whatever size was reported.
    if (S_ISREG(st.st_mode) && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is tried again and not
            // reported as a failure.
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        // Checked before appending, so `text` never grows past the limit; a file of exactly
        // 1073741824 bytes is still accepted.
        if (text.size() + static_cast<std::size_t>(n) > kMaxKeyFileBytes) return fail(kTooLong);
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

// Where two paths name the same file, or the same folder: by the file itself
// when both exist, otherwise by their absolute forms.
bool same_place(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        // Device and inode together identify a file, so symbolic links, hard links and different
        // spellings of a path all compare equal.
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    std::error_code ea, eb;
    // weakly_canonical resolves the part of a path that exists and tidies the rest, so an output
    // not yet created can be compared. With the error codes it reports failure without throwing,
    // and a failure counts as different places.
    const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

// A file that a snapshot may replace: one named as snapshots are (digits and
// .png) in the snapshot folder.
bool where_a_snapshot_goes(const std::string& file, const std::string& snap_dir) {
    const std::filesystem::path p(file);
    const std::string name = p.filename().string();
    // The size is unsigned, so the guard prevents a wrap for names shorter than ".png". "0001.png"
    // has 8 characters and gives 4 digits to check; ".png" alone gives 0 and is no snapshot name.
    const std::size_t digits = name.size() > 4 ? name.size() - 4 : 0;
    if (digits == 0 || name.substr(digits) != ".png") return false;
    for (std::size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    // A bare file name has no parent path, so "." stands for the working directory.
    return same_place(p.has_parent_path() ? p.parent_path().string() : ".", snap_dir);
}

// An output that would write over an input: the trace over the key file, or
// a snapshot over the trace or the key file.
void refuse_outputs_over_inputs(const RunOptions& o, const std::string& key_file) {
    if (!o.trace_file.empty() && !key_file.empty() && same_place(o.trace_file, key_file)) {
        throw UsageError("--trace " + platform::quoted(o.trace_file, 256) + " is the key file");
    }
    if (o.snap_dir.empty()) return;
    // An empty name means the option was not given and is skipped. Every name made of digits is
    // refused, whether or not the run would get that far: with --snap out, a trace at out/9999.png
    // is an error.
    for (const auto& [option, file] : {std::pair{"--trace", o.trace_file}, std::pair{"--keys-file", key_file}}) {
        if (!file.empty() && where_a_snapshot_goes(file, o.snap_dir)) {
            throw UsageError(std::string(option) + " " + platform::quoted(file, 256) + " lies where the snapshots of --snap " +
                             platform::quoted(o.snap_dir, 256) + " go");
        }
    }
}

}  // namespace

// The chapter section appears only when there are chapters to list.
std::string usage_text(std::span<const Chapter> chapters) {
    std::string text = std::string(kUsageLine) + kHelp;
    if (chapters.empty()) return text;
    text += kChaptersHeading;
    for (const Chapter& c : chapters) {
        std::string line = "  " + std::string(c.name);
        // Pads the name column to 18 characters but keeps at least one blank. A 5-letter name
        // makes a line of 7, filled to 18; a 16-letter name makes 18 and grows to 19.
        line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
        text += line + c.what + "\n";
    }
    return text;
}

// Starts at argv[1], past the program name. --help and --version only set a flag and parsing goes
// on, so a bad option after them still throws.
CommandLine parse_command_line(int argc, char** argv, std::span<const Chapter> chapters) {
    CommandLine cl;
    RunOptions& o = cl.options;
    // Record that an option was given, so the conflict is found in either order. Repeating the
    // same option is allowed, and the last script wins.
    bool have_keys = false, have_key_file = false;
    std::string key_file;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "--option=value" is the same as "--option value".
        const char* inline_value = nullptr;
        // Owns the text that inline_value points to. It lives for one pass of the loop, so values
        // kept longer must be copied, as the std::string options do.
        std::string inline_store;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first '=' only, so "--trace=a=b" has the value "a=b". "--snap=" yields
            // an empty value, not a missing one, and doesn't take the next argument.
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inline_store = arg.substr(eq + 1);
                arg.resize(eq);
                inline_value = inline_store.c_str();
            }
        }
        // Moves `i` past a separate value, so it must be called just once per option. The next
        // argument is taken as it stands, even if it looks like an option: "--snap --trace" names
        // a directory "--trace".
        auto value = [&]() -> const char* {
            if (inline_value) return inline_value;
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        auto flag = [&] {
            if (inline_value) throw UsageError(arg + " takes no value");
        };

        if (arg == "--headless") {
            flag();
            o.headless = true;
        } else if (arg == "--keys") {
            const char* text = value();
            if (have_key_file) throw UsageError("--keys and --keys-file cannot be used together");
            have_keys = true;
            o.keys = parse_key_script(text, false);
        } else if (arg == "--keys-file") {
            const char* path = value();
            if (have_keys) throw UsageError("--keys and --keys-file cannot be used together");
            have_key_file = true;
            key_file = path;
            const std::string text = read_key_file(path);
            // The parser's message names only the bad token, so the file's path is put in front.
            try {
                o.keys = parse_key_script(text, true);
            } catch (const UsageError& e) {
                throw UsageError("key file " + platform::quoted(path, 256) + ": " + e.what());
            }
        } else if (arg == "--dwell") {
            o.dwell_ms = number_arg(arg, value(), 0, kMaxScriptMs, false, kScriptMsRange);
        } else if (arg == "--snap") {
            o.snap_dir = value();
            // An empty snap_dir means no snapshots, so an empty value would silently switch the
            // option off.
            if (o.snap_dir.empty()) throw UsageError("--snap needs a directory");
        } else if (arg == "--trace") {
            o.trace_file = value();
            if (o.trace_file.empty()) throw UsageError("--trace needs a file name");
        } else if (arg == "--trace-draw") {
            flag();
            o.trace_draw = true;
        } else if (arg == "--max-time") {
            // A negative limit means none, so the range starts at 0 and a given value always sets
            // a limit.
            o.max_time_ms = number_arg(arg, value(), 0, kMaxScriptMs, false, kScriptMsRange);
        } else if (arg == "--draw-rate") {
            o.draw_rate = number_arg(arg, value(), 1, kMaxDrawRate, true,
                                     "pixels per second: 0, or from 1 to 1000000000000");
        } else if (arg == "--scale") {
            const char* text = value();
            const char* range = "a whole number from 1 to 16";
            const double n = number_arg(arg, text, 1, 16, false, range);
            // The range check lets fractions through: 2.5 differs from its floor 2 and is refused,
            // while "2.0" is accepted as 2.
            if (n != std::floor(n)) throw UsageError(arg + " needs " + range + ", not " + platform::quoted(text));
            o.scale = static_cast<int>(n);
        } else if (arg == "--scale-mode") {
            const std::string mode = value();
            if (mode == "fit") {
                o.scale_mode = ScaleMode::fit;
            } else if (mode == "integer") {
                o.scale_mode = ScaleMode::integer;
            } else {
                throw UsageError(arg + " needs fit or integer, not " + platform::quoted(mode));
            }
        } else if (arg == "--fullscreen") {
            flag();
            o.fullscreen = true;
        } else if (arg == "--screenshot-dir") {
            o.screenshot_dir = value();
        } else if (arg == "--start") {
            const char* name = value();
            cl.start = find_chapter(chapters, name);
            if (!cl.start) {
                // A type of its own lets a caller tell an unknown chapter from other errors; the
                // message lists the valid names.
                throw UnknownChapter("--start: no chapter " + quoted(name) + "; the chapters are " +
                                     chapter_names(chapters));
            }
        } else if (arg == "--help" || arg == "-h") {
            flag();
            cl.help = true;
        } else if (arg == "--version") {
            flag();
            cl.version = true;
        } else if (arg.rfind("-", 0) == 0) {
            // Any '=' part was cut off above, so "--foo=1" is reported as '--foo'. Single-dash
            // arguments are not split, so "-h=1" ends up here whole.
            throw UsageError("unknown option " + platform::quoted(arg));
        } else {
            throw UsageError("unexpected argument " + platform::quoted(arg));
        }
    }
    refuse_outputs_over_inputs(o, key_file);
    return cl;
}

}  // namespace nebulark::platform
