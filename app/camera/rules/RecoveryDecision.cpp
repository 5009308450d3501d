/*
 * Decides which recovery prompt a check raises from a snapshot of file and save facts. The startup
 * and activation checks try the movie first and fall through to the photo only when the movie
 * check passes. Photo presses and recording starts look at their own kind only.
 */
#include "app/camera/rules/RecoveryDecision.h"

namespace camera {

namespace {

bool currentMovieLeft(const RecoveryFacts& f) {
    // A movie file counts only when it is finished or playable and no recording, save or recovery
    // holds it.
    return f.movieFile && (f.videoCreateEnd || f.movieReadable) && !f.movieSaving;
}
bool keptMovieLeft(const RecoveryFacts& f) { return f.keptMovie && !f.keptMovieSaving; }
bool photoLeft(const RecoveryFacts& f) { return f.photoFile && !f.photoSaving; }

RecoveryOffer movieOffer(const RecoveryFacts& f) {
    if (f.moviePromptOpen) return RecoveryOffer::None;
    if (currentMovieLeft(f)) return RecoveryOffer::Movie;
    // The current movie is offered before any kept movie.
    if (keptMovieLeft(f)) return RecoveryOffer::KeptMovie;
    return RecoveryOffer::None;
}

RecoveryOffer photoOffer(const RecoveryFacts& f) {
    if (f.photoPromptOpen || !photoLeft(f)) return RecoveryOffer::None;
    return RecoveryOffer::Photo;
}

}  // namespace

bool movieCheckPasses(const RecoveryFacts& f) { return !f.moviePromptOpen && !currentMovieLeft(f) && !keptMovieLeft(f); }

bool photoCheckPasses(const RecoveryFacts& f) { return !f.photoPromptOpen && !photoLeft(f); }

RecoveryOffer recoveryOffer(const RecoveryFacts& f, RecoveryTrigger trigger) {
    switch (trigger) {
        case RecoveryTrigger::FirstAppearance:
        case RecoveryTrigger::BecameActive:
            if (!movieCheckPasses(f)) return movieOffer(f);
            return photoOffer(f);
        case RecoveryTrigger::PhotoPress: return photoOffer(f);
        case RecoveryTrigger::RecordStart: return movieOffer(f);
    }
    return RecoveryOffer::None;
}

}  // namespace camera
