// SPDX-License-Identifier: MIT
// Chapters: a run that starts at a chapter shows what the same screen shows
// when its menu opens it, and then goes on at the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/chapters.h"
#include "run/options.h"
#include "support/harness.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// How to reach each chapter from the title, and keys that see it through:
// more than any of its pages waits for. What is left over goes to the menu
// the chapter returns to.
struct Route {
    const char* chapter;
    const char* menu_keys;     // from the title to the chapter's own key
    const char* chapter_keys;  // the chapter's keys
};

void PrintTo(const Route& route, std::ostream* os) { *os << route.chapter; }

constexpr const char* kPages = "Space Space Space Space Space Space Space Space";

const Route kRoutes[] = {
    {"theories", "Space Space C", "Q"},
    {"galaxy", "Space Space G", kPages},
    {"stars", "Space Space S", "Q"},
    {"solar", "Space Space T", kPages},
    {"earth", "Space Space P", kPages},
    {"residents", "Space Space O", "Q"},
    {"film", "Space Space H", "Space"},
    {"quiz", "Space Space Q", "A B A B A B A B A B Space Space"},
    {"farewell", "Space Space E", "G Space"},
    {"bigbang", "Space Space C B", kPages},
    {"pulsating", "Space Space C P", kPages},
    {"steady", "Space Space C S", kPages},
    {"stars-general", "Space Space S G", kPages},
    {"birth", "Space Space S S", kPages},
    {"death", "Space Space S D", kPages},
    {"redgiant", "Space Space S R", kPages},
    {"whitedwarf", "Space Space S W", kPages},
    {"neutron", "Space Space S N", kPages},
    {"blackhole", "Space Space S B", kPages},
    {"constellations", "Space Space O C", kPages},
    {"comets", "Space Space O T", kPages},
    {"meteors", "Space Space O M", kPages},
    {"asteroids", "Space Space O A", kPages},
};

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A trace event as a line to compare: the time counted from `origin`, a
// snapshot by its picture rather than by its file's name.
std::string comparable(const test::Event& e, double origin) {
    std::ostringstream line;
    for (const auto& [key, value] : e.fields) {
        line << key << '=';
        if (key == "t") {
            line << e.t() - origin;
        } else if (key == "file") {
            line << std::hash<std::string>{}(bytes_of(e.str("file")));
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            line << '"' << *s << '"';
        } else if (const auto* d = std::get_if<double>(&value)) {
            line << *d;
        } else if (const auto* a = std::get_if<std::vector<double>>(&value)) {
            for (double v : *a) line << v << ',';
        } else if (const auto* b = std::get_if<bool>(&value)) {
            line << *b;
        } else {
            line << "null";
        }
        line << ' ';
    }
    return line.str();
}

// The events from the first "screen" event named `screen` on, `count` of them
// at most, made comparable.
std::vector<std::string> from_screen(const test::Run& run, const std::string& screen, std::size_t count) {
    std::vector<std::string> out;
    double origin = -1;
    for (const test::Event& e : run.events) {
        if (origin < 0 && e.ev() == "screen" && e.str("name") == screen) origin = e.t();
        if (origin < 0) continue;
        if (out.size() == count) break;
        out.push_back(comparable(e, origin));
    }
    return out;
}

// The name the chapter's first screen traces.
std::string first_screen(const test::Run& run) {
    for (const test::Event& e : run.events) {
        if (e.ev() == "screen") return e.str("name");
    }
    return "";
}

class Chapter : public testing::TestWithParam<Route> {};

// Everything the chapter does, up to the main menu that follows it, is what
// the same screen does when opened from its menu: the same texts, delays, key
// reads and console text at the same times from its start, and the same
// pictures at every key wait. Then the main menu stands as it does after the
// opening screens.
TEST_P(Chapter, RunsAsFromItsMenuThenGoesOnAtTheMainMenu) {
    const Route& route = GetParam();
    const nebulark::Chapter* chapter =
        nebulark::platform::find_chapter(nebulark::chapters(), route.chapter);
    ASSERT_NE(chapter, nullptr) << route.chapter;

    test::TempDir dir;
    const test::Run started = test::run_headless(route.chapter_keys, {.snap_dir = (dir.path / "start").string()},
                                                 chapter->program);
    const test::Run opened =
        test::run_headless(std::string(route.menu_keys) + " " + route.chapter_keys,
                           {.snap_dir = (dir.path / "menu").string()});

    const std::string screen = first_screen(started);
    const std::vector<std::string> all = from_screen(started, screen, started.events.size());
    // The chapter's events end where the main menu begins.
    std::size_t length = 0;
    while (length < all.size() && all[length].find("name=\"menu\"") == std::string::npos) ++length;
    const std::vector<std::string> chapter_part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_GT(chapter_part.size(), 1u);
    EXPECT_EQ(chapter_part, from_screen(opened, screen, chapter_part.size()));

    if (route.chapter == std::string("farewell")) {
        EXPECT_EQ(started.status, 0);
        EXPECT_EQ(length, all.size()) << "nothing after the farewell";
        return;
    }
    ASSERT_LT(length, all.size()) << "no main menu after the chapter";
    // The first picture after the main menu began: the menu at its key wait.
    std::string menu_picture;
    bool in_menu = false;
    for (const test::Event& e : started.events) {
        in_menu = in_menu || (e.ev() == "screen" && e.str("name") == "menu");
        if (in_menu && e.ev() == "snap") {
            menu_picture = bytes_of(e.str("file"));
            break;
        }
    }
    ASSERT_FALSE(menu_picture.empty());
    EXPECT_EQ(menu_picture, bytes_of((dir.path / "menu" / "0003.png").string()))
        << "the main menu differs from the one after the opening screens";
}

INSTANTIATE_TEST_SUITE_P(Every, Chapter, testing::ValuesIn(kRoutes), [](const auto& info) {
    std::string name = info.param.chapter;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

// Every chapter has a route above, every name once, each a short word a
// teacher can type into an address.
TEST(Chapters, EveryChapterIsTestedAndNamedPlainly) {
    std::set<std::string> routed;
    for (const Route& r : kRoutes) routed.insert(r.chapter);
    std::set<std::string> names;
    for (const nebulark::Chapter& c : nebulark::chapters()) {
        EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
        EXPECT_TRUE(routed.count(c.name)) << "no route: " << c.name;
        for (const char* p = c.name; *p; ++p) {
            EXPECT_TRUE((*p >= 'a' && *p <= 'z') || *p == '-') << c.name;
        }
    }
    EXPECT_EQ(names, routed);
}

}  // namespace
