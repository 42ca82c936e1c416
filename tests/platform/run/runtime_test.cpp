// SPDX-License-Identifier: MIT
// The runtime: key queue, clock, random numbers, the ends of a run, key
// scripts as the headless backend types them, snapshots, the trace, and what
// a backend gets through the Host (frames, the words on the screen).
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "draw/framebuffer.h"
#include "draw/state.h"
#include "run/key_queue.h"
#include "platform.h"
#include "run/launch.h"
#include "run/runner.h"
#include "support/harness.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
namespace nk = nebulark;
namespace detail = nebulark::detail;
namespace platform = nebulark::platform;

namespace {

using test::TempDir;

std::vector<double> times_of(const test::Run& run, const std::string& ev) {
    std::vector<double> out;
    for (const auto& e : run.of(ev)) out.push_back(e.t());
    return out;
}

std::vector<double> codes_of(const test::Run& run, const std::string& ev) {
    std::vector<double> out;
    for (const auto& e : run.of(ev)) out.push_back(e.num("code"));
    return out;
}

double exit_time(const test::Run& run) {
    const auto exits = run.of("exit");
    // Throwing instead of returning a default makes a run with no exit event, or with two, fail
    // the test rather than compare a made-up time.
    if (exits.size() != 1) throw std::runtime_error("expected one exit event");
    return exits[0].t();
}

}  // namespace

// ---- Random numbers --------------------------------------------------------------------

TEST(Random, SequencesFromTheStartOfARun) {
    // Both runs begin from the same state, so the second list is the first scaled down: random(n)
    // is rand() * n / 32768, rounded down. 346 * 500 / 32768 gives 5, and 10982 * 500 / 32768
    // gives 167.
    std::vector<int> rands, randoms;
    test::run_headless("", {}, [&] {
        for (int i = 0; i < 5; ++i) rands.push_back(nk::rand());
    });
    test::run_headless("", {}, [&] {
        for (int i = 0; i < 5; ++i) randoms.push_back(nk::random(500));
    });
    EXPECT_EQ(rands, (std::vector<int>{346, 130, 10982, 1090, 11656}));
    EXPECT_EQ(randoms, (std::vector<int>{5, 1, 167, 16, 177}));
}

TEST(Random, EmptyRangesGiveZeroAndLargeRangesDoNotOverflow) {
    std::vector<int> got;
    test::run_headless("", {}, [&] {
        got.push_back(nk::random(0));         // takes 346
        got.push_back(nk::random(-7));        // takes 130
        got.push_back(nk::rand());            // the third value: the state moved on
        got.push_back(nk::random(INT_MAX));   // 1090 * INT_MAX / 32768, needs 64 bits
        got.push_back(nk::random(1));
    });
    // The product is about 2.3 * 10^12, far past 32 bits, while the quotient, 71434239, fits an
    // int again.
    const int big = static_cast<int>(std::int64_t{1090} * INT_MAX / 32768);
    EXPECT_EQ(got, (std::vector<int>{0, 0, 10982, big, 0}));
}

// ---- Key queue ------------------------------------------------------------------------

TEST(Keys, TwoCodeKeysArriveAsZeroThenScanCode) {
    std::vector<int> got;
    auto run = test::run_headless("Up q F12 Enter Del", {}, [&] {
        // getch hands over one code per call, so these five keys need eight calls: Up, F12 and Del
        // take two each.
        for (int i = 0; i < 8; ++i) got.push_back(nk::getch());
    });
    const std::vector<int> want{0, 72, 'q', 0, 134, 13, 0, 83};
    EXPECT_EQ(got, want);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(codes_of(run, "type"), std::vector<double>(want.begin(), want.end()));
    EXPECT_EQ(codes_of(run, "key"), std::vector<double>(want.begin(), want.end()));
}

TEST(Keys, KbhitReportsAWaitingKeyWithoutTakingIt) {
    std::vector<int> got;
    auto run = test::run_headless("@0:a", {}, [&] {
        got.push_back(nk::kbhit() != 0);
        got.push_back(nk::kbhit() != 0);
        got.push_back(nk::getch());
        got.push_back(nk::kbhit() != 0);
    });
    EXPECT_EQ(got, (std::vector<int>{1, 1, 'a', 0}));
    EXPECT_EQ(run.of("kbhit").size(), 2u) << "only the calls that answered yes are traced";
}

TEST(Keys, QueueIsFirstInFirstOutAndDropsWholeKeysWhenFull) {
    test::run_headless("", {}, [] {
        // Fill past the wrap-around point of the ring: 200 in, 100 out, 156 in.
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(detail::type_key_codes(&i, 1));
        // Taking 100 out leaves 100 waiting; with the next 156 there are 256, which must be
        // exactly the capacity for the checks on a full queue to mean anything.
        for (int i = 0; i < 100; ++i) ASSERT_EQ(nk::getch(), i);
        for (int i = 200; i < 356; ++i) ASSERT_TRUE(detail::type_key_codes(&i, 1));
        ASSERT_EQ(detail::keys_waiting(), detail::kKeyQueueCapacity);
        const int extra = 999;
        EXPECT_FALSE(detail::type_key_codes(&extra, 1)) << "the newest key is dropped";

        // One free slot: a two-code key does not fit and leaves nothing behind.
        ASSERT_EQ(nk::getch(), 100);
        // A 0 queued without its 72 would make the program take the next key's code for the scan
        // code, so a key goes in whole or not at all.
        const int up[] = {0, 72};
        EXPECT_FALSE(detail::type_key_codes(up, 2));
        EXPECT_EQ(detail::keys_waiting(), detail::kKeyQueueCapacity - 1);
        for (int i = 101; i < 356; ++i) ASSERT_EQ(nk::getch(), i);
        EXPECT_EQ(detail::keys_waiting(), 0u);
    });
}

// ---- The ends of a run ------------------------------------------------------------------

TEST(RunEnd, StatusOfEachWayARunEnds) {
    // A max_time_ms of -1 sets no limit. status is what the run returns, and exit_at_ms is the
    // simulated time of its exit event.
    struct Case {
        const char* name;
        std::string keys;
        double max_time_ms;
        std::function<void()> program;
        int status;
        double exit_at_ms;
    };
    // Status 0, or the code given to exit, comes from the program; 3 means it waited for a key
    // with none left to type, and 4 that the clock passed the limit. The case with a key at 100000
    // ends there and not at 50, as the wait moves the clock to the key's time in one go.
    const std::vector<Case> cases = {
        {"returns", "", -1, [] { nk::delay(20); }, 0, 20},
        {"exit with a code", "", -1, [] { nk::delay(5); nk::exit(7); }, 7, 5},
        {"exit from deep inside", "", -1,
         [] {
             // exit must not return here: the n == 0 branch has no return of its own, so down
             // would go on to -1 and below without end. By then 51 calls are nested, and the run
             // has to end through all of them.
             std::function<void(int)> down = [&](int n) {
                 if (n == 0) nk::exit(0);
                 down(n - 1);
             };
             down(50);
             nk::delay(1000);
         },
         0, 0},
        {"exit is not an ordinary exception", "", -1,
         [] {
             // If exit could be caught as a std::exception, the program would go on to the delay
             // and return normally, with status 0 at 1000 instead of 5 at 0.
             try {
                 nk::exit(5);
             } catch (const std::exception&) {
             }
             nk::delay(1000);
         },
         5, 0},
        {"getch with no keys left", "", -1, [] { nk::delay(30); nk::getch(); }, 3, 30},
        // The first kbhit finds nothing at 1 ms (one step); the wait has lasted the
        // dwell at 501 ms, and with nothing left to type the run ends there.
        {"kbhit polling with no keys left", "", -1, [] { while (!nk::kbhit()) {} }, 3, 501},
        // 1000 is reached, not passed, by the tenth delay; the eleventh passes it.
        {"time limit", "", 1000, [] { for (;;) nk::delay(100); }, 4, 1100},
        {"time limit while waiting for a timed key", "@100000:q", 50, [] { nk::getch(); }, 4, 100000},
        {"keys run out before the time limit", "", 1000, [] { nk::getch(); }, 3, 0},
    };
    for (const Case& c : cases) {
        test::Options options;
        options.max_time_ms = c.max_time_ms;
        auto run = test::run_headless(c.keys, options, c.program);
        EXPECT_EQ(run.status, c.status) << c.name;
        ASSERT_EQ(run.of("exit").size(), 1u) << c.name;
        EXPECT_EQ(run.of("exit")[0].num("code"), c.status) << c.name;
        EXPECT_EQ(exit_time(run), c.exit_at_ms) << c.name;
        EXPECT_EQ(run.events.back().ev(), "exit") << c.name << ": the exit event comes last";
    }
}

TEST(RunEnd, TheTimeLimitPassedWhileDrawingEndsTheRunAtTheNextWait) {
    // Drawing charges its time as it finishes each operation, from places that
    // cannot end the run; the circle that passes the limit completes and the
    // next delay ends the run.
    test::Options options;
    // A rate above 0 is needed here: at rate 0 drawing takes no time and delay(0) adds none, so
    // the clock would stand still and the loop would not come to an end.
    options.draw_rate = platform::kDefaultDrawRate;
    options.max_time_ms = 100;
    int circles = 0;
    auto run = test::run_headless("", options, [&] {
        for (;;) {
            for (int i = 0; i < 10; ++i) {
                nk::circle(320, 240, 200);
                ++circles;
            }
            nk::delay(0);
        }
    });
    EXPECT_EQ(run.status, 4);
    EXPECT_GT(exit_time(run), 100);
    // If circle itself could end the run, it would leave before its own ++circles, and the count
    // could stop at, say, 43 instead of a multiple of ten.
    EXPECT_EQ(circles % 10, 0) << "the ten circles of a pass are all drawn";
}

TEST(RunEnd, AnErrorInTheProgramLeavesNoRunBehind) {
    EXPECT_THROW(test::run_headless("", {}, [] { throw std::runtime_error("broken screen"); }),
                 std::runtime_error);
    // The next run starts normally: no run still in progress, no stale hook.
    auto run = test::run_headless("a", {}, [] { EXPECT_EQ(nk::getch(), 'a'); });
    EXPECT_EQ(run.status, 0);
}

// ---- Key scripts in time ------------------------------------------------------------------

TEST(Dwell, UntimedKeysAreTypedAfterTheProgramHasWaitedTheDwell) {
    test::Options options;
    options.dwell_ms = 300;
    auto run = test::run_headless("a b", options, [] {
        nk::delay(100);
        nk::getch();  // waits from 100: typed at 400
        nk::delay(50);
        nk::getch();  // waits from 450: typed at 750
        nk::getch();  // nothing left
    });
    EXPECT_EQ(run.status, 3);
    // The two lists agree because a getch that is already blocked takes the key at the moment it
    // is typed. The dwell is counted from the start of each wait, not from the previous key: 450 +
    // 300 = 750, whereas from the key at 400 it would be 700.
    EXPECT_EQ(times_of(run, "type"), (std::vector<double>{400, 750}));
    EXPECT_EQ(times_of(run, "key"), (std::vector<double>{400, 750}));
    EXPECT_EQ(exit_time(run), 750) << "a blocked getch with nothing left ends at once";
}

TEST(Dwell, PollingWaitsTheDwellFromItsFirstEmptyKbhit) {
    test::Options options;
    options.dwell_ms = 300;
    int polls = 0;
    auto run = test::run_headless("x", options, [&] {
        nk::delay(10);
        // Each pass takes 8 ms, 1 for kbhit and 7 for the delay. Empty answers come at 11, 19, ...
        // 307, which makes (307 - 11) / 8 + 1 = 38 polls. The dwell is over at 311, but a polled
        // key is typed at a kbhit call, so it arrives at 315.
        while (!nk::kbhit()) {
            ++polls;
            nk::delay(7);
        }
        EXPECT_EQ(nk::getch(), 'x');
    });
    // kbhit calls land at 11, 19, 27, ... (a 1 ms step and a 7 ms delay per
    // pass); the first at least 300 after 11 is 315.
    EXPECT_EQ(times_of(run, "type"), (std::vector<double>{315}));
    EXPECT_EQ(times_of(run, "kbhit"), (std::vector<double>{315}));
    EXPECT_EQ(polls, 38);
    EXPECT_EQ(run.status, 0);
}

TEST(TimedKeys, AreTypedAtTheirTimeWhateverTheProgramDoes) {
    // typed_at holds the times of the "type" events, when codes enter the queue, and read_at those
    // of the "key" events, when getch takes them out. They differ when a key has to wait. A
    // two-code key gives two entries in each list.
    struct Case {
        const char* name;
        std::string keys;
        std::function<void(std::vector<int>&)> program;
        std::vector<int> keys_read;
        std::vector<double> typed_at;
        std::vector<double> read_at;
    };
    const std::vector<Case> cases = {
        {"during a delay the key waits", "@250:a",
         [](auto& got) {
             nk::delay(1000);
             got.push_back(nk::getch());
         },
         {'a'}, {250}, {1000}},
        {"a blocked getch moves the clock on to it", "@250:a",
         [](auto& got) { got.push_back(nk::getch()); }, {'a'}, {250}, {250}},
        {"before an untimed key whose dwell it falls in", "b @100:a",
         [](auto& got) {
             // The first getch waits from 0 and gets 'a' at 100. That ends its wait, so the second
             // starts a new dwell of 500 ms at 100, and 'b' comes at 600, not at 500.
             got.push_back(nk::getch());
             got.push_back(nk::getch());
         },
         {'a', 'b'}, {100, 600}, {100, 600}},
        {"in the order of their times", "@300:b @100:a",
         [](auto& got) {
             got.push_back(nk::getch());
             got.push_back(nk::getch());
         },
         {'a', 'b'}, {100, 300}, {100, 300}},
        {"at 0 before the program starts", "@0:z",
         [](auto& got) {
             // The 1 that leads keys_read is the answer of kbhit, not a key. That call takes 1 ms,
             // so getch reads at 1 a key that was typed at 0.
             got.push_back(nk::kbhit() != 0);
             got.push_back(nk::getch());
         },
         {1, 'z'}, {0}, {1}},
        {"both codes of a two-code key", "@40:Left",
         [](auto& got) {
             got.push_back(nk::getch());
             got.push_back(nk::getch());
         },
         {0, 75}, {40, 40}, {40, 40}},
        {"a time between two nanoseconds is typed at the nearer one", "@1000.0000000000336:a",
         [](auto& got) { got.push_back(nk::getch()); }, {'a'}, {1000}, {1000}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        auto run = test::run_headless(c.keys, {}, [&] { c.program(got); });
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(got, c.keys_read) << c.name;
        EXPECT_EQ(times_of(run, "type"), c.typed_at) << c.name;
        EXPECT_EQ(times_of(run, "key"), c.read_at) << c.name;
    }
}

// ---- Snapshots ---------------------------------------------------------------------------

namespace {

// Rows lie one after another without padding, three bytes a pixel, and at() returns 0xRRGGBB.
// Pixel (639, 479) of a 640 by 480 picture starts at byte (479 * 640 + 639) * 3 = 921597, the last
// three of 921600. x and y must lie inside the picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    }
};

Picture read_png(const fs::path& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error(image.message);
    // This must come after the header is read, which sets the format to that of the file, and
    // before PNG_IMAGE_SIZE, which uses it. Asking for RGB makes libpng convert the pixels and
    // makes the buffer three bytes a pixel, as Picture::at expects.
    image.format = PNG_FORMAT_RGB;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) throw std::runtime_error(image.message);
    return p;
}

}  // namespace

TEST(Snapshots, OneBeforeEachUntimedKeyAndOneAtTheEnd) {
    TempDir dir;
    test::Options options;
    options.snap_dir = (dir.path / "snaps").string();  // made by the run
    auto run = test::run_headless("a @10:t b", options, [] {
        auto& px = detail::fb().px;
        px[0] = 4;  // red
        // This getch takes 't' at 10, before the dwell of 'a' is over, so no picture is taken yet.
        // The next getch waits for 'a', and the picture before that key is the first, with pixel 1
        // still black.
        nk::getch();
        nk::getch();
        px[1] = 14;                 // yellow, only in the last picture
        // No pixel value changes here: a picture maps index 0 to the background colour of the
        // moment it is taken, so the untouched corner turns blue while pixel 0, index 4, stays
        // red.
        detail::gs().bkcolour = 1;  // colour 0 shows blue from now on
        nk::getch();
    });
    EXPECT_EQ(run.status, 0);

    const auto snaps = run.of("snap");
    ASSERT_EQ(snaps.size(), 3u) << "the timed key takes none";
    for (int i = 0; i < 3; ++i) {
        const std::string name = "000" + std::to_string(i + 1) + ".png";
        EXPECT_EQ(snaps[i].str("file"), (fs::path(options.snap_dir) / name).string());
        EXPECT_TRUE(fs::exists(snaps[i].str("file")));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(options.snap_dir), fs::directory_iterator()), 3);

    // Each snapshot comes just before the key it belongs to.
    std::vector<std::string> order;
    for (const auto& e : run.events) {
        if (e.ev() == "snap") order.push_back("snap");
        if (e.ev() == "type") order.push_back(std::string(1, static_cast<char>(e.num("code"))));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"t", "snap", "a", "snap", "b", "snap"}));

    const Picture first = read_png(snaps[0].str("file"));
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 480);
    EXPECT_EQ(first.at(0, 0), 0xAA0000u);
    EXPECT_EQ(first.at(1, 0), 0x000000u);
    const Picture last = read_png(snaps[2].str("file"));
    EXPECT_EQ(last.at(0, 0), 0xAA0000u);
    EXPECT_EQ(last.at(1, 0), 0xFFFF55u);
    EXPECT_EQ(last.at(639, 479), 0x0000AAu) << "colour 0 is shown as the background colour";
}

TEST(Snapshots, PathsThatCannotBeWrittenFailBeforeTheRun) {
    TempDir dir;
    const fs::path file = dir.path / "plain-file";
    std::ofstream(file) << "x";
    bool ran = false;
    auto program = [&] { ran = true; };

    platform::RunOptions snap;
    // A path below a plain file cannot be created whatever rights the user has, so the failure
    // does not depend on who runs the test.
    snap.snap_dir = (file / "snaps").string();
    auto backend = platform::make_headless_backend(snap);
    EXPECT_THROW(platform::run(snap, *backend, program), std::runtime_error);

    platform::RunOptions trace;
    trace.trace_file = (file / "trace.jsonl").string();
    EXPECT_THROW(platform::run(trace, *backend, program), std::runtime_error);
    EXPECT_FALSE(ran);
}

// A run takes at most one snapshot more than its untimed keys: names of four
// digits up to 9999 snapshots, and one digit more for each power of ten past
// that, every name of a run as long as the others so that they sort.
TEST(Snapshots, NamesHaveAsManyDigitsAsTheLongestRunNeeds) {
    // 9998 untimed keys allow 9998 + 1 = 9999 pictures, which four digits hold; one key more
    // allows 10000 and needs five. Both runs read just two keys and so take three pictures, which
    // shows that the script's length sets the width, not the number of pictures taken.
    const std::vector<std::pair<int, std::vector<std::string>>> table = {
        {9998, {"0001.png", "0002.png", "0003.png"}},
        {9999, {"00001.png", "00002.png", "00003.png"}},
    };
    for (const auto& [untimed, names] : table) {
        TempDir dir;
        std::string keys;
        for (int i = 0; i < untimed; ++i) keys += "a ";
        test::Options options;
        options.snap_dir = dir.path.string();
        const auto run = test::run_headless(keys, options, [] {
            nk::getch();
            nk::getch();
        });
        std::vector<std::string> taken;
        for (const auto& e : run.of("snap")) taken.push_back(fs::path(e.str("file")).filename().string());
        EXPECT_EQ(taken, names) << untimed << " untimed keys";
    }
}

// File names in the trace: UTF-8 as it is, any other byte as \udcHH, from
// which the name's bytes come back.
TEST(Snapshots, PathsOutsideAsciiAreTracedSoThatTheirBytesComeBack) {
    const std::vector<std::pair<std::string, std::string>> table = {
        // folder, as the trace line writes it
        {"\xc3\xbctf", "/\xc3\xbctf/0001.png\""},
        {"bad\xff\xc3", "/bad\\udcff\\udcc3/0001.png\""},
        {"tab\there", "/tab\\there/0001.png\""},
    };
    for (const auto& [folder, written] : table) {
        TempDir dir;
        test::Options options;
        options.snap_dir = (dir.path / folder).string();
        const auto run = test::run_headless("", options, [] {});
        const auto snaps = run.of("snap");
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].str("file"), options.snap_dir + "/0001.png");
        // The parsed event above has its escapes turned back into bytes and no longer shows how
        // the name was written, so the raw line is searched as well.
        std::string line;
        for (const auto& l : run.lines) {
            if (l.find("\"snap\"") != std::string::npos) line = l;
        }
        EXPECT_NE(line.find(written), std::string::npos) << line;
        EXPECT_TRUE(fs::exists(snaps[0].str("file")));
    }
}

// ---- The trace -----------------------------------------------------------------------------

TEST(Trace, FileAndCallbackGetTheSameLines) {
    TempDir dir;
    platform::RunOptions options;
    options.headless = true;
    options.keys = platform::parse_key_script("Up", false);
    options.trace_file = (dir.path / "trace.jsonl").string();
    std::vector<std::string> lines;
    options.trace_lines = [&](std::string_view line) { lines.emplace_back(line); };
    auto backend = platform::make_headless_backend(options);
    const int status = platform::run(options, *backend, [] {
        nk::trace_screen("menu");
        nk::delay(250);
        nk::getch();
        nk::getch();
        nk::trace_music(4);
        nk::exit(2);
    });
    EXPECT_EQ(status, 2);

    std::ifstream in(options.trace_file);
    std::vector<std::string> from_file;
    for (std::string line; std::getline(in, line);) from_file.push_back(line);
    EXPECT_EQ(from_file, lines);

    std::vector<std::string> summary;
    // Each event is cut down to its name, its whole milliseconds and those of the four fields it
    // has, in this fixed order. The delay is stamped with its start, 0. The getch at 250 then
    // waits the dwell of 500, so both codes of Up are typed at 750 before either is read.
    for (const auto& line : lines) {
        const test::Event e = test::parse_event(line);
        std::string s = e.ev() + "@" + std::to_string(static_cast<int>(e.t()));
        if (e.has("name")) s += " " + e.str("name");
        if (e.has("ms")) s += " " + std::to_string(static_cast<int>(e.num("ms")));
        if (e.has("code")) s += " " + std::to_string(static_cast<int>(e.num("code")));
        if (e.has("cue")) s += " " + std::to_string(static_cast<int>(e.num("cue")));
        summary.push_back(s);
    }
    EXPECT_EQ(summary, (std::vector<std::string>{
                           "screen@0 menu", "delay@0 250", "type@750 0", "type@750 72", "key@750 0",
                           "key@750 72", "music@750 4", "exit@750 2"}));
}

TEST(Trace, StringsAndTimesSurviveTheRoundTrip) {
    const std::string awkward = "quote \" backslash \\ tab \t newline \n bell \a high \xE9";
    auto run = test::run_headless("", {}, [&] {
        nk::trace_screen(awkward.c_str());
        nk::delay(123456789);
        detail::set_draw_rate(2000);  // one pixel: half a millisecond
        detail::charge_pixels(1);
        nk::trace_screen("after");
    });
    ASSERT_EQ(run.screens().size(), 2u);
    EXPECT_EQ(run.screens()[0], awkward);
    // 123456789.5 has ten significant digits; a stream's default of six would write 1.23457e+08
    // and lose the end.
    EXPECT_EQ(run.of("screen")[1].t(), 123456789.5) << "fractions of a millisecond are kept at any size";
}

// ---- The pace of drawing --------------------------------------------------------------------

TEST(Clock, DrawingTakesTimeAtTheDrawingRate) {
    // ns is the clock after all calls of a case: calls * pixels / rate seconds, and a quarter of
    // that when fast. 640 * 480 = 307200 pixels at 2'000'000 a second are 0.1536 s. At 4e9 a pixel
    // is 0.25 ns; if each call dropped its fraction, 4000 calls would add up to 0 instead of 1000.
    struct Case {
        double rate;
        std::uint64_t pixels;
        int calls;
        bool fast;
        std::int64_t ns;
    };
    const Case cases[] = {
        {1000, 100, 1, false, 100'000'000},    // 100 pixels at 1000 per second
        {1000, 100, 1, true, 25'000'000},      // solid clears run four times faster
        {0, 1'000'000, 1, false, 0},           // rate 0: instant
        {4e9, 1, 4000, false, 1000},           // a quarter of a nanosecond each, carried over
        {2'000'000, 640 * 480, 1, false, 153'600'000},
    };
    for (const Case& c : cases) {
        test::run_headless("", {}, [&] {
            detail::set_draw_rate(c.rate);
            // Cleared first so that the mark checked below comes from charge_pixels. At rate 0 the
            // clock stands still, yet the frame must be marked all the same.
            detail::fb().dirty = false;
            for (int i = 0; i < c.calls; ++i) detail::charge_pixels(c.pixels, c.fast);
            EXPECT_EQ(detail::now_ns(), c.ns) << c.rate << " " << c.pixels;
            EXPECT_TRUE(detail::fb().dirty) << "drawing marks the frame changed";
        });
    }
}

TEST(Clock, TheRunStartsAtTheDrawingRateItWasGiven) {
    double rate = -1;
    test::Options options;
    options.draw_rate = 12345;
    test::run_headless("", options, [&] { rate = detail::draw_rate(); });
    EXPECT_EQ(rate, 12345);
}

// ---- One run after another -------------------------------------------------------------------

TEST(Runs, NothingLeaksFromOneRunToTheNext) {
    test::run_headless("@0:a @0:b", {}, [] {
        nk::setcolor(4);
        nk::setbkcolor(2);
        // With its corner at (10, 10) the viewport puts putpixel(5, 5) at (15, 15) of the screen.
        // The second run reads (15, 15) through a full-screen view, so a picture that was not
        // cleared would show 12.
        nk::setviewport(10, 10, 100, 100, 1);
        nk::putpixel(5, 5, 12);
        nk::settextstyle(3, 1, 4);
        nk::gotoxy(10, 5);
        // This moves the random state on three steps: if it carried over, the next run's first
        // value would be the fourth, 1090, and not 346.
        for (int i = 0; i < 3; ++i) nk::rand();
        nk::delay(5000);
        nk::getch();  // leaves 'b' waiting
    });
    // The numbers start at values the checks below do not accept, so one that the second run
    // failed to fill in shows up as a failure.
    struct Seen {
        double now_ms = -1;
        std::size_t keys = 99;
        int rand = -1, colour = -1, bk = -1, pixel = -1, x = -1, y = -1, font = -1;
        detail::Viewport view;
    } seen;
    test::run_headless("", {}, [&] {
        seen.now_ms = detail::now_ms();
        seen.keys = detail::keys_waiting();
        seen.rand = nk::rand();
        seen.colour = nk::getcolor();
        seen.bk = nk::getbkcolor();
        seen.pixel = nk::getpixel(15, 15);
        seen.x = nk::wherex();
        seen.y = nk::wherey();
        seen.font = detail::gs().font;
        seen.view = detail::gs().view;
    });
    EXPECT_EQ(seen.now_ms, 0);
    EXPECT_EQ(seen.keys, 0u);
    EXPECT_EQ(seen.rand, 346);
    EXPECT_EQ(seen.colour, 15);
    EXPECT_EQ(seen.bk, 0);
    EXPECT_EQ(seen.pixel, 0);
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.y, 1);
    EXPECT_EQ(seen.font, 0);
    EXPECT_EQ(seen.view.left, 0);
    EXPECT_EQ(seen.view.right, 639);
    EXPECT_EQ(seen.view.bottom, 479);
}

// ---- What a backend sees -------------------------------------------------------------------

namespace {

// Records what the runner asks of it; types 'k' whenever the program waits.
class RecordingBackend final : public platform::Backend {
public:
    int advances = 0;
    int waits = 0;
    std::vector<int> ended;
    // This flag starts false and dirty_after_frame starts true, the opposite of what the test
    // wants, so a wait that does not happen cannot pass.
    bool dirty_at_wait = false;
    std::uint32_t corner = 0;
    bool dirty_after_frame = true;

    void advance(platform::Host&) override { ++advances; }
    void wait_input(platform::Host& host, bool blocking) override {
        ++waits;
        EXPECT_TRUE(blocking);
        // The mark has to be read before frame() is called, since taking the frame clears it. The
        // second reading, after the call, checks just that.
        dirty_at_wait = host.frame_dirty();
        const platform::Host::Frame frame = host.frame();
        corner = frame.palette[frame.colours[0]];
        dirty_after_frame = host.frame_dirty();
        // The clock is moved before the key is typed, so the blocked getch returns at 10 + 40 = 50
        // and not at 10.
        host.advance_clock_to(host.now_ms() + 40);
        host.type_keys({'k'});
    }
    void end(platform::Host&, int status) override { ended.push_back(status); }
};

}  // namespace

TEST(Backend, RunnerDrivesTheBackendThroughTheHost) {
    RecordingBackend backend;
    platform::RunOptions options;
    int key = 0;
    double woke_at = 0;
    const int status = platform::run(options, backend, [&] {
        nk::delay(10);
        // The mark is cleared so that the one the backend sees at the wait is the one mark_dirty
        // sets. Pixel value 9 is an index, which the backend looks up in the frame's palette as
        // 0xFF5555FF.
        detail::fb().dirty = false;
        detail::fb().px[0] = 9;
        detail::mark_dirty();
        key = nk::getch();
        woke_at = detail::now_ms();
        nk::exit(6);
    });
    EXPECT_EQ(status, 6);
    EXPECT_EQ(key, 'k');
    EXPECT_EQ(woke_at, 50);
    EXPECT_EQ(backend.waits, 1);
    EXPECT_GE(backend.advances, 3) << "at the start, after the delay and after the wait";
    EXPECT_TRUE(backend.dirty_at_wait);
    EXPECT_EQ(backend.corner, 0xFF5555FFu);
    EXPECT_FALSE(backend.dirty_after_frame) << "taking the frame clears the mark";
    EXPECT_EQ(backend.ended, std::vector<int>{6});
}

// ---- Background colours between frames ----------------------------------------------------

namespace {

// Takes a frame whenever the picture changed, as the window does at its frame
// boundaries, and keeps the background of each frame it would show: those
// that came and went since the last frame, then the frame's own, each as
// "colour@moment".
class FrameTakingBackend final : public platform::Backend {
public:
    std::vector<std::string> shown;

    void advance(platform::Host& host) override {
        if (!host.frame_dirty()) return;
        const platform::Host::Frame frame = host.frame();
        EXPECT_EQ(frame.palette, detail::palette_argb(frame.background.colour));
        for (const auto& b : frame.passed) keep(b);
        keep(frame.background);
    }
    void wait_input(platform::Host&, bool) override {}
    void end(platform::Host&, int) override {}

private:
    void keep(const platform::Host::Background& b) {
        std::ostringstream s;
        s << b.colour << "@" << b.t_ms;
        shown.push_back(s.str());
    }
};

}  // namespace

// The Big Bang's flash: white from the end of each delay to the start of the
// next pass, no time at all. Every white comes to the backend as a background
// of its own, at the moment it began, before the black that followed it.
TEST(Backend, BlinksShorterThanAFrameAreFramesOfTheirOwn) {
    FrameTakingBackend backend;
    const int status = platform::run({}, backend, [] {
        for (int pass = 0; pass < 3; ++pass) {
            nk::setbkcolor(0);
            nk::delay(25);
            nk::setbkcolor(15);
        }
        nk::delay(25);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(backend.shown,
              (std::vector<std::string>{"0@0", "0@25", "15@25", "0@50", "15@50", "0@75", "15@100"}));
}

// Only colours that were never shown are kept, the last eight of them, and
// graphdefaults' black counts as a change of its own.
TEST(Backend, PassedBackgroundsAreTheUnseenOnesAndTheLastEight) {
    FrameTakingBackend backend;
    const int status = platform::run({}, backend, [] {
        for (int c = 1; c <= 12; ++c) nk::setbkcolor(c);  // 0 was seen at the start
        nk::setbkcolor(12);                                // no change
        nk::graphdefaults();
        nk::delay(25);
        nk::setbkcolor(4);
        nk::setbkcolor(4);
        nk::delay(25);
    });
    EXPECT_EQ(status, 0);
    std::vector<std::string> expected = {"0@0"};
    for (int c = 5; c <= 12; ++c) expected.push_back(std::to_string(c) + "@0");
    expected.push_back("0@25");
    expected.push_back("4@50");
    EXPECT_EQ(backend.shown, expected);
}

// ---- The words on the screen, for a backend that tells them ---------------------------------

namespace {

// Takes the words on the screen after every move of the clock and at every
// key wait, as the page does at its frames and waits, and types Space at
// each wait.
class WordsTakingBackend final : public platform::Backend {
public:
    std::vector<std::vector<std::string>> blocks;
    std::vector<std::string> titles;  // the title, each time it changed
    std::vector<std::string> descriptions;  // at each wait

    void advance(platform::Host& host) override { take(host); }
    void wait_input(platform::Host& host, bool) override {
        take(host);
        descriptions.push_back(host.description());
        host.type_keys({' '});
    }
    void end(platform::Host&, int) override {}

private:
    void take(platform::Host& host) {
        platform::Host::Words words = host.take_words();
        if (titles.empty() || words.title != titles.back()) titles.push_back(words.title);
        for (auto& block : words.blocks) blocks.push_back(std::move(block));
    }
};

}  // namespace

// With live_words the backend gets every block of words the transcript
// gets, in the same order, with the title of the screen they belong to, and
// the picture's description when it asks.
TEST(Backend, TheWordsOnTheScreenReachTheBackendAsTheTranscriptHasThem) {
    TempDir dir;
    const std::string transcript = (dir.path / "words.txt").string();
    const nk::ScreenTitle titles[] = {{"redg", "Red giant"}, {"gal", "The galaxy"}};
    const nk::ScreenDescription descriptions[] = {{"redg", "", "A red star swells."}};
    platform::RunOptions options;
    options.live_words = true;
    options.transcript_file = transcript;
    options.titles = titles;
    options.descriptions = descriptions;
    WordsTakingBackend backend;
    const int status = platform::run(options, backend, [] {
        nk::trace_screen("redg");
        nk::settextstyle(8, 0, 1);
        nk::setcolor(14);
        nk::outtextxy(10, 10, "RED GIANT STAR");
        nk::delay(1000);
        nk::outtextxy(10, 30, "It swells.");
        nk::getch();
        nk::clearviewport();
        nk::delay(1000);
        nk::trace_screen("gal");
        nk::outtextxy(10, 10, "THE GALAXY");
        nk::getch();
    });
    EXPECT_EQ(status, 0);

    // The transcript's blocks: "[title]", the lines, a blank line.
    std::vector<std::vector<std::string>> written;
    std::ifstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[")) {
            written.emplace_back();
        } else if (!line.empty()) {
            written.back().push_back(line);
        }
    }
    std::vector<std::vector<std::string>> told;
    for (const auto& block : backend.blocks) {
        if (!block.empty()) told.push_back(block);
    }
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(told, written);
    EXPECT_EQ(told.size(), 4u) << "the words standing, each wait's, and the cleared screen's picture";
    EXPECT_EQ(backend.titles, (std::vector<std::string>{"", "Red giant", "The galaxy"}));
    ASSERT_EQ(backend.descriptions.size(), 2u);
    EXPECT_EQ(backend.descriptions[0], "A red star swells.");
}
