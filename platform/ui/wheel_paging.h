#pragma once

#include <limits>

namespace ui {

// Wheel movements over pages made into whole-page turns, as a drag's end makes them: a notch, or
// its worth of a touchpad's scroll, toward one side turns one page. Less turns nothing and counts
// toward the next movement the same way (a fine wheel turned slowly); a movement the other way
// starts afresh. One scroll turns one page at most, as one drag does: after a turn, the movements
// that follow until the wheel has been still for a moment are spent.
class WheelPaging {
public:
    // A movement of `points`, positive toward the next page: the turn it makes, +1, -1 or 0.
    int move(double points);
    // A movement came within the last moment: a scroll is under way.
    bool isScrolling() const;
    // Forgets the movements so far (a finger has taken the pages).
    void reset();

private:
    double pending_ = 0;
    bool spent_ = false;
    double last_ = -std::numeric_limits<double>::infinity();
};

}  // namespace ui
