/*
 * Drives recoveryOffer, movieCheckPasses and photoCheckPasses through one state table of leftover
 * photo and movie facts. Each row gives the offer expected at each trigger and whether each check
 * passes; first appearance and becoming active share one expected column. A file still being saved
 * offers nothing and blocks no check, and a movie comes before a photo at appearance. A photo
 * press offers only a photo, a record start only a movie or kept movie, and an open prompt blocks
 * its check without being offered again.
 */
#include "app/camera/rules/RecoveryDecision.h"

#include <gtest/gtest.h>

namespace camera {
namespace {

using T = RecoveryTrigger;
using O = RecoveryOffer;

struct Row {
    const char* name;
    RecoveryFacts facts;
    O atAppearance;  // first appearance and becoming active
    O atPhotoPress;
    O atRecordStart;
    bool moviePasses;
    bool photoPasses;
};

// Sets the five basic facts; every other field keeps its RecoveryFacts default, which the named
// rows below then set one at a time.
RecoveryFacts facts(bool photo, bool photoSaving, bool movie, bool createEnd, bool movieSaving = false) {
    RecoveryFacts f;
    f.photoFile = photo;
    f.photoSaving = photoSaving;
    f.movieFile = movie;
    f.videoCreateEnd = createEnd;
    f.movieSaving = movieSaving;
    return f;
}

TEST(RecoveryDecisionTest, StateTable) {
    RecoveryFacts kept = facts(false, false, false, false);
    // A kept movie with no current files; the copies below add its saving flag, or a current
    // finished movie, on top of it.
    kept.keptMovie = true;
    RecoveryFacts keptSaving = kept;
    keptSaving.keptMovieSaving = true;
    RecoveryFacts keptAndCurrent = facts(false, false, true, true);
    keptAndCurrent.keptMovie = true;
    RecoveryFacts moviePromptWaiting = facts(true, false, true, true);
    moviePromptWaiting.moviePromptOpen = true;
    RecoveryFacts cutOffButPlays = facts(false, false, true, false);
    cutOffButPlays.movieReadable = true;
    RecoveryFacts photoPromptWaiting = facts(true, false, false, false);
    photoPromptWaiting.photoPromptOpen = true;

    // An unfinished movie is offered only when it is also marked readable, a finished-movie flag
    // without a file offers nothing, and a current movie is offered before a kept one.
    const Row rows[] = {
        {"nothing left", facts(false, false, false, false), O::None, O::None, O::None, true, true},
        {"photo left", facts(true, false, false, false), O::Photo, O::Photo, O::None, true, false},
        {"photo still being saved", facts(true, true, false, false), O::None, O::None, O::None, true, true},
        {"finished movie left", facts(false, false, true, true), O::Movie, O::None, O::Movie, false, true},
        {"unfinished movie", facts(false, false, true, false), O::None, O::None, O::None, true, true},
        {"unfinished movie that plays up to its cut", cutOffButPlays, O::Movie, O::None, O::Movie, false, true},
        {"flag without a file", facts(false, false, false, true), O::None, O::None, O::None, true, true},
        {"movie still being saved", facts(false, false, true, true, true), O::None, O::None, O::None, true, true},
        {"both left: the movie first", facts(true, false, true, true), O::Movie, O::Photo, O::Movie, false, false},
        {"both, unfinished movie", facts(true, false, true, false), O::Photo, O::Photo, O::None, true, false},
        {"kept movie of an earlier version", kept, O::KeptMovie, O::None, O::KeptMovie, false, true},
        {"kept movie being saved", keptSaving, O::None, O::None, O::None, true, true},
        {"current movie before the kept one", keptAndCurrent, O::Movie, O::None, O::Movie, false, true},
        {"movie prompt waiting: blocks, not raised again", moviePromptWaiting, O::None, O::Photo, O::None, false, false},
        {"photo prompt waiting: blocks, not raised again", photoPromptWaiting, O::None, O::None, O::None, true, false},
    };
    // Each failing expectation is tagged with the row's name.
    for (const Row& r : rows) {
        EXPECT_EQ(recoveryOffer(r.facts, T::FirstAppearance), r.atAppearance) << r.name;
        EXPECT_EQ(recoveryOffer(r.facts, T::BecameActive), r.atAppearance) << r.name;
        EXPECT_EQ(recoveryOffer(r.facts, T::PhotoPress), r.atPhotoPress) << r.name;
        EXPECT_EQ(recoveryOffer(r.facts, T::RecordStart), r.atRecordStart) << r.name;
        EXPECT_EQ(movieCheckPasses(r.facts), r.moviePasses) << r.name;
        EXPECT_EQ(photoCheckPasses(r.facts), r.photoPasses) << r.name;
    }
}

}  // namespace
}  // namespace camera
