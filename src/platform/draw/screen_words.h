// SPDX-License-Identifier: MIT
// screen_words.h - the words on the screen, for someone who cannot see it.
//
// A backend that wants them (the browser's, for its live region and its title)
// installs a ScreenWords as the drawing listener; the text, console and
// clearing operations then tell it what they draw and wipe, as the trace
// records it. At a key wait, words()
// gives what stands on the screen in reading order: stroked and bitmap texts
// still visible, and the console's rows, each once. Nothing here draws or
// changes what a run shows, and without a receiver nothing is collected.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/taps.h"
#include "platform.h"

namespace nebulark::detail {

struct Box {
    int left, top, right, bottom;  // screen coordinates, inclusive
};

// What the drawing operations report, to one listener at a time.
class DrawingListener {
public:
    virtual ~DrawingListener() = default;
    // A text drawn in colour number `colour`; `box` is what its strokes cover,
    // off the screen included.
    virtual void text(Box box, int colour, std::string_view s) = 0;
    // A console cell (1-based column and row) painted with character c.
    virtual void cell(int column, int row, char c) = 0;
    virtual void scroll() = 0;  // the console grid moved up a row
    // A rectangle of the screen became colour 0: what was drawn inside it is gone.
    virtual void clear(Box box) = 0;
    virtual void screen(std::string_view name) = 0;  // a screen routine started
    virtual void pause() = 0;  // a delay of kReadingPauseMs or more: time to read
    virtual void reset() = 0;  // graphics start: nothing on the screen
    virtual void said(std::string_view) {}  // say(): words with the screen's, till it is cleared whole
};

// A delay at least this long is a pause for reading (the film's captions and
// dialogue stand still this long; its animation steps are far shorter).
inline constexpr int kReadingPauseMs = 1000;

// The listener; nullptr (the default) for none.
void set_drawing_listener(DrawingListener* listener);
DrawingListener* drawing_listener();

class ScreenWords final : public DrawingListener {
public:
    void text(Box box, int colour, std::string_view s) override;
    void cell(int column, int row, char c) override;
    void scroll() override;
    void clear(Box box) override;
    void screen(std::string_view name) override;
    void pause() override;
    void reset() override;
    void said(std::string_view words) override;

    // ---- Read by the backend ---------------------------------------------------------------
    // The texts on the screen now, in reading order (top to bottom, a line of
    // texts left to right). A text counts while most of the pixels it drew
    // still show its colour and its box shows another colour beside them; a
    // drop shadow, a copy of a text or a highlighted letter drawn over a text
    // that holds it is left out. Console rows come
    // from the cells that still show their character.
    // Letters drawn one by one along a line are read as the words they make.
    // Texts within a place marked for taps (a menu's item, a quiz answer) are
    // read together as that place's line, "G: GALAXY", in the order the
    // places were marked, where the first of them stands. What was said
    // (say()) comes last.
    std::vector<std::string> words(const std::vector<TapPlace>& places = {}) const;
    const std::string& screen_name() const { return screen_; }
    // Goes up at each pause for reading and each time the whole screen is
    // cleared: a backend that compares it knows when to read the words again.
    std::uint64_t changes() const { return changes_; }
    // Goes up whenever a text or a console cell is drawn or wiped, or words
    // are said; edited_ms() is the virtual moment it last went up.
    std::uint64_t edits() const { return edits_; }
    double edited_ms() const { return edited_ms_; }

private:
    struct Text {
        Box box;
        int colour;
        std::string s;
        std::vector<std::uint32_t> pixels;  // where the box showed the text's colour once it was drawn
    };
    static constexpr int kColumns = 80;
    static constexpr int kRows = 30;

    std::vector<Text> texts_;
    std::array<std::array<char, kColumns>, kRows> cells_{};  // 0: never written or cleared
    std::string screen_;
    std::uint64_t changes_ = 0;
    std::uint64_t edits_ = 0;
    double edited_ms_ = 0;
    std::vector<std::string> said_;

    void edited(std::uint64_t count = 1);
};

// When the words on the screen reach someone who cannot see it (the page's
// live region, a transcript): once they have changed and then stood still
// for kStillMs of virtual time, so that a page that animates while it polls
// for a key is read once its text stands, and a cleared screen leaves nothing
// stale; and at every key wait, then ending with what the keys do there.
class LiveWords {
public:
    static constexpr double kStillMs = 600;

    // `descriptions`: what the screens' pictures show, read after their words.
    explicit LiveWords(const ScreenWords& words, std::span<const ScreenDescription> descriptions = {})
        : words_(words), descriptions_(descriptions) {}

    struct Block {
        std::string screen;              // the screen's name, as it traced it
        std::vector<std::string> lines;  // empty: nothing readable is on the screen
    };
    // The clock moved on to `now_ms`: the block to tell, if one is due.
    std::optional<Block> on_clock(double now_ms);
    // The program waits for a key: the words as they stand, with what the keys do.
    std::optional<Block> at_key_wait(double now_ms);
    // The screen the words belong to: the one that traced its name last, or,
    // at a menu or the quiz, the one whose keys these are (a menu drawn again
    // after a chapter it opened traces nothing).
    const std::string& screen() const { return screen_; }
    // The description of the picture on the screen, for a reader who asks
    // for it again: the last one told, or the first of the screen running;
    // empty when it has none.
    std::string description() const;

private:
    std::optional<Block> tell(std::vector<std::string> lines);
    void follow_screen();
    void describe(std::vector<std::string>& lines);

    const ScreenWords& words_;
    std::span<const ScreenDescription> descriptions_;
    std::vector<std::size_t> described_;  // the descriptions told since the screen began
    std::string description_;        // the last one told
    std::uint64_t seen_ = 0;   // words_.edits() when last looked at
    double still_since_ = 0;   // when they last changed
    bool pending_ = false;     // changed since the last block
    bool told_once_ = false;
    std::vector<std::string> told_;
    std::string told_screen_;
    std::string screen_;
    std::string traced_;       // the screen name last traced
    std::map<std::string, std::string> screen_of_keys_;  // the places' keys at a wait -> the screen
};

}  // namespace nebulark::detail
