#pragma once

#include <cstdint>

namespace screens {

// What one opening of the browser does for the review flow.
struct ReviewStep {
    bool counts = false;            // the counter advances to `newCount`
    std::int64_t newCount = 0;
    bool askQuestion = false;       // the question before a review (non-English interface, 10th)
    bool requestReview = false;     // the review prompt (12th and 60th, switch on)
};

ReviewStep reviewStep(std::int64_t status, std::int64_t count, bool englishInterface, bool remoteSwitch);

}  // namespace screens
