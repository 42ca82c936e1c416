// SPDX-License-Identifier: MIT
// The manual page and --help describe the same command line.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "kit/chapters.h"
#include "run/options.h"

namespace {

// Every "--option" named in a text.
std::set<std::string> options_in(const std::string& text) {
    std::set<std::string> found;
    const std::regex option("--[a-z][a-z-]*[a-z]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

// The manual page's source with roff's escaped hyphens ("\-") made plain.
std::string manual_page() {
    std::ifstream in(NEBULARK_MANUAL_PAGE);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(ManualPage, NamesEveryOptionOfTheHelpAndNoOther) {
    const std::string page = manual_page();
    ASSERT_FALSE(page.empty()) << NEBULARK_MANUAL_PAGE << " not found";
    EXPECT_EQ(options_in(page), options_in(nebulark::platform::usage_text(nebulark::chapters())));
}

// The chapters --start takes, each as an item of the page's CHAPTERS section.
TEST(ManualPage, ListsEveryChapter) {
    const std::string page = manual_page();
    const std::size_t from = page.find(".SH CHAPTERS"), to = page.find(".SH", from + 1);
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, to - from);
    for (const auto& chapter : nebulark::chapters()) {
        EXPECT_NE(section.find(std::string(".TP\n.B ") + chapter.name + "\n"), std::string::npos) << chapter.name;
    }
}

TEST(ManualPage, HasTheSectionsAUserLooksFor) {
    const std::string page = manual_page();
    for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH KEYS IN THE WINDOW", ".SH KEY SCRIPTS",
                                ".SH CHAPTERS", ".SH EXIT STATUS", ".SH FILES"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
}

}  // namespace
