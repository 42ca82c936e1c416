// SPDX-License-Identifier: MIT
// liner.cpp - scene 2 of the story film, `thesu3`: the star liner at sea, the
// saucer's bombing pass, three white flashes, the caption of the ship's end and
// the message the space agency receives from the attackers.
#include "screens.h"
#include "story/figures.h"

namespace nebulark {

namespace {

// The hull, stern to bow along the keel and back along the deck; the last
// point closes the outline. The keel lies on the sea line, y = 350.
constexpr int kHull[9][2] = {
    {150, 290}, {145, 300}, {170, 350}, {430, 350}, {460, 310},
    {475, 290}, {440, 300}, {200, 300}, {150, 290},
};

constexpr char kSeparator[] = "=======================================================================";

// The attackers' message, one row of the message screen each, and the wait
// after each row.
struct MessageRow {
    const char* text;
    int wait_ms;
};

constexpr MessageRow kMessage[5] = {
    {" we are people from the andromeda galaxy.....", 500},
    {" we are here to destroy the people of the earth, the scum....", 1009},
    {" they are good for nothing...........", 500},
    {" they disturb the peace and harmony of whole galaxy..", 990},
    {" soon they will be a part of intergalactic history..ha..ha..ha.......", 100},
};

// The portholes: three rows of white circles of radius 2, each row 10 pixels
// apart and set in by 5 more than the one above it, as the hull narrows.
void portholes() {
    for (int x = 170; x <= 430; x += 10) circle(x, 320, 2);
    for (int x = 175; x <= 425; x += 10) circle(x, 330, 2);
    for (int x = 180; x <= 420; x += 10) circle(x, 340, 2);
}

// Four funnels on the deck, left to right; the bomb falls between the second
// (x 290..310) and the third (x 330..350).
void funnels() {
    for (int i = 0; i < 4; ++i) rectangle(250 + 40 * i, 250, 270 + 40 * i, 300);
}

// Held over the ship for a moment, the saucer drops its bomb from just under
// itself to just above the deck (the circle's lowest point at y = 294).
void bomb() {
    delay(350);
    for (int y = 60; y <= 289; ++y) draw_erase_white(2, [y] { circle(320, y, 5); });
}

// A white disc fills from the centre outwards and is blanked from its rim
// inwards, unpaced: as fast as the circles can be drawn. The blanking runs
// down to radius 0, the single pixel in the centre that the disc began with,
// so that the flash leaves the screen wholly black.
void flash() {
    setcolor(15);
    for (int r = 0; r <= 300; ++r) circle(320, 240, r);
    delay(3);
    setcolor(0);
    for (int r = 302; r >= 0; --r) circle(320, 240, r);
}

}  // namespace

void thesu3() {
    trace_screen("thesu3");

    caption(8,
            {
                {5, 0, "THE STAR LINER IS CRUSING THROUGH "},
                {50, 40, "THE INDIAN OCEAN WHEN...."},
            },
            5000);

    // The sea line closes everything below it off from the rest of the screen.
    setfillstyle(1, 9);
    line(0, 350, 640, 350);
    floodfill(320, 450, 15);

    // The seed lies just under the deck, inside the white outline; the sea line
    // bounds the hull along its keel.
    drawpoly(9, &kHull[0][0]);
    setfillstyle(1, 1);
    floodfill(170, 300, 15);

    portholes();
    funnels();

    saucer_pass(2, -35, {.cx = 320, .act = bomb});

    clearviewport();
    for (int i = 0; i < 3; ++i) flash();
    setcolor(15);

    clearviewport();
    delay(9);
    caption(3,
            {
                {50, 10, " ....AND THE PRIDE OF INDIAN NAVAL TECHNOLOGY IS "},
                {50, 50, "                      DESTROYED."},
            },
            5000);

    // The band between the screen's edge and the inner rectangle is the only
    // area round the seed: it turns white and the field inside stays black.
    rectangle(0, 0, 639, 479);
    setfillstyle(1, 15);
    rectangle(20, 20, 620, 460);
    floodfill(15, 10, 15);

    settextstyle(7, 0, 1);
    outtextxy(60, 80, "MESSAGE RECEIVED AT THE ISRO (INDIAN SPACE REASEARCH ORGANISATION)");
    outtextxy(40, 100, kSeparator);
    delay(500);
    for (int i = 0; i < 5; ++i) {
        outtextxy(60, 130 + 30 * i, kMessage[i].text);
        delay(kMessage[i].wait_ms);
    }
    outtextxy(40, 270, kSeparator);
    delay(8000);
    clearviewport();
}

}  // namespace nebulark
