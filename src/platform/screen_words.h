// screen_words.h - the words on the screen, for someone who cannot see it.
//
// A backend that wants them (the browser's, for its live region and its title)
// installs a ScreenWords; the text, console and clearing operations then tell
// it what they draw and wipe, as the trace records it. At a key wait, words()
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

class ScreenWords {
public:
    // ---- Told by the drawing operations ----------------------------------------------
    // A text drawn in colour number `colour`; `box` is what its strokes cover,
    // off the screen included.
    void text(Box box, int colour, std::string_view s);
    // A console cell (1-based column and row) painted with character c.
    void cell(int column, int row, char c);
    void scroll();  // the console grid moved up a row
    // A rectangle of the screen became colour 0: the texts inside it are gone.
    void clear(Box box);
    void screen(std::string_view name);  // a screen routine started
    void pause();                        // the program holds still long enough to read
    void reset();                        // a fresh run: nothing on the screen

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

// A delay at least this long is a pause for reading (the film's captions and
// dialogue stand still this long; its animation steps are far shorter).
inline constexpr int kReadingPauseMs = 1000;

// The receiver of the drawing operations' reports; nullptr (the default) for none.
void set_screen_words(ScreenWords* words);
ScreenWords* screen_words();

}  // namespace nebulark::detail
