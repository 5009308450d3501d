#pragma once

namespace camera {

// When the leftovers of interrupted saves are looked for.
enum class RecoveryTrigger { FirstAppearance, BecameActive, PhotoPress, RecordStart };

// Which prompt a check raises.
enum class RecoveryOffer { None, Movie, KeptMovie, Photo };

// What the files and the running work say at the moment of a check.
struct RecoveryFacts {
    bool photoFile = false;       // "temp_Photo2.jpg" exists
    bool photoSaving = false;     // a save (the photo's own requests or a recovery) works on it
    bool movieFile = false;       // "output_TarvoCam.mov" exists
    bool videoCreateEnd = false;  // KEY_VideoCreateEnd: the movie file is a finished recording
    bool movieReadable = false;   // the movie file plays (an unfinished recording up to its last whole fragment)
    bool movieSaving = false;     // a recording, its save or a recovery works on the movie file
    bool keptMovie = false;       // a movie put beside the current one by the settings migration
    bool keptMovieSaving = false; // a recovery works on that kept movie
    bool moviePromptOpen = false; // a movie prompt is shown or queued and not answered yet
    bool photoPromptOpen = false; // the same for the photo prompt
};

// The movie check at the first appearance, at activation and at a recording start; the photo
// check at the first appearance and at activation (only after the movie check found nothing) and
// at a photo press. Files a save is still working on are never offered, and a prompt that is
// still waiting for its answer is not raised a second time (the check still blocks the action).
RecoveryOffer recoveryOffer(const RecoveryFacts& facts, RecoveryTrigger trigger);

// Whether the check lets the action go on: no leftover of its kind is waiting for an answer.
bool movieCheckPasses(const RecoveryFacts& facts);
bool photoCheckPasses(const RecoveryFacts& facts);

}  // namespace camera
