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
#include <string>
#include <string_view>
#include <vector>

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

    // ---- Read by the backend ---------------------------------------------------------------
    // The texts on the screen now, in reading order (top to bottom, a line of
    // texts left to right). A text counts while most of the pixels it drew
    // still show its colour and its box shows another colour beside them; a
    // drop shadow, a copy of a text or a highlighted letter drawn over a text
    // that holds it is left out. Console rows come
    // from the cells that still show their character.
    std::vector<std::string> words() const;
    const std::string& screen_name() const { return screen_; }
    // Goes up at each pause for reading and each time the whole screen is
    // cleared: a backend that compares it knows when to read the words again.
    std::uint64_t changes() const { return changes_; }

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
};

}  // namespace nebulark::detail
