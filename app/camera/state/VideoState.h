#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/capture/movie_file_output.h"
#include "platform/core/run_loop.h"
#include "platform/photos/types.h"
#include "platform/system/application.h"
#include "platform/ui/view.h"

namespace camera {

// Outcome of the current movie (i_VideoSaveError).
enum VideoSaveError : long {
    VideoSaveOK = 0,
    // The output ended with an error but the file is complete; the save goes on and replaces it.
    VideoSaveErrorCompleteFile = 1,
    // The first library request and all four retries failed.
    VideoSaveErrorLibrary = 2,
    // Photo-library access not granted.
    VideoSaveErrorAccess = 3,
    // The output ended with an error and the file is not complete; nothing is saved.
    VideoSaveErrorLostMovie = 4,
    // Set at every start; never reaches the end of the finish handling.
    VideoSaveStarted = 99,
};

// Library requests per movie: the first and four retries, 0.5 s apart.
inline constexpr int kVideoSaveAttempts = 5;
inline constexpr double kVideoSaveRetrySleep = 0.5;
// A stop after a longer recording puts the saving cover up.
inline constexpr float kVideoSaveCoverSeconds = 20.0f;
// Free space a recording leaves on the disk: below it a recording stops (and none starts), so the
// movie's end and its way into the library still have room.
inline constexpr double kRecordingReserveGiB = 0.05;

struct VideoState {
    // A recording runs as far as the user interface is concerned.
    bool b_RecFlg = false;
    // A recording or the saving of its movie is in progress (start press to the end step).
    bool b_RecNowProc = false;
    // Held as long as b_RecNowProc: a quit lets the movie reach the library first.
    sys::QuitHold quitHold;
    // Set only around the stop made when the application resigns: the stop runs at once.
    bool b_SleepStart = false;
    long i_VideoSaveError = VideoSaveOK;
    sys::BackgroundTaskId backgroundRecordingID = sys::kInvalidBackgroundTask;
    // Loop clock time (ns) of the current recording's start.
    std::optional<std::int64_t> cRecStartDateTime;
    // Seconds recorded, as the time label last read them.
    float f_VideoRecSecond = 0.0f;
    std::string s_NextVideoFileName;
    // The current start press came from a volume key.
    bool b_VolumeVideoShutterFlg = false;
    // The saving cover (the library's wait cover uses the same slot).
    std::shared_ptr<ui::View> uiBlackViewSaving;

    // Receives the movie output's start and finish messages for the screen.
    std::shared_ptr<capture::RecordingDelegate> recordingDelegate;
    // The stop that runs after the stop press has returned.
    core::DelayedTask recStopTask;
    // The pause before the next library request for the finished movie.
    core::DelayedTask saveRetryTask;
    // Library requests made for the current movie.
    int saveAttempts = 0;
    // The current movie's finish reported an error (the end step stops and tells).
    bool finishHadError = false;
    // The output confirmed the current recording's start.
    bool startConfirmed = false;
    // The current recording stopped for the disk: free space ran low or a write failed.
    bool storageStop = false;
    // Why the library refused the last request for the current movie.
    photos::ErrorCode lastSaveCause = photos::ErrorCode::None;
    // The background task the finish took over; the end step ends it.
    sys::BackgroundTaskId finishBackgroundTask = sys::kInvalidBackgroundTask;
};

}  // namespace camera
