/*
 * Works out one opening's review step from the stored status and count; it writes nothing.
 */
#include "app/screens/ReviewPrompt.h"

#include "app/shared/SettingFile.h"

namespace screens {

ReviewStep reviewStep(std::int64_t status, std::int64_t count, bool englishInterface, bool remoteSwitch) {
    ReviewStep step;
    if (status == ReviewReqStatusDeclined) return step;
    step.counts = true;
    step.newCount = count + 1;
    // The old count 9 becomes 10: the question is asked for a non-English interface, and the
    // review prompt is never shown on that opening.
    if (step.newCount == 10) {
        step.askQuestion = !englishInterface;
    } else if (count >= 11 && remoteSwitch) {
        step.requestReview = step.newCount == 12 || step.newCount == 60;
    }
    return step;
}

}  // namespace screens
