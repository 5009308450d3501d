#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/capture/frame.h"
#include "platform/core/run_loop.h"
#include "platform/media/movie_location.h"

namespace capture {

// How the phone was held when a recording started; numbered as the camera screen counts them.
enum class RecordingOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// The clockwise turn a player applies to frames as the camera delivers them (landscape, the
// phone turned with its top to the left) so the movie stands upright.
int recordingRotationDegrees(RecordingOrientation orientation);

struct RecordingError {
    std::string message;
    // The file is a playable movie all the same (the recording ended early, or a failed write cut
    // it short after its last whole fragment).
    bool recordingSuccessfullyFinished = false;
    // The movie could not be written (a full disk, say), as opposed to a recording ended from outside.
    bool writeFailed = false;
};

// Told about each recording exactly once at its start (only when it did start) and exactly once
// at its end, on the output's run loop.
class RecordingDelegate {
public:
    virtual ~RecordingDelegate() = default;
    virtual void movieFileOutputDidStartRecording(const std::string& path) = 0;
    virtual void movieFileOutputDidFinishRecording(const std::string& path,
                                                   const std::optional<RecordingError>& error) = 0;
};

// Records the session's frames and sound into an H.264/AAC QuickTime movie. Called on the run
// loop's thread (the session delivers there); encoding runs on a thread per recording.
class MovieFileOutput final : public Output {
public:
    // Delegate messages go to `loop`, or to RunLoop::main() when none is given; one of them must exist.
    explicit MovieFileOutput(core::RunLoop* loop = nullptr);
    // A recording still running is finished; its delegate still hears of the end on the loop.
    ~MovieFileOutput() override;
    MovieFileOutput(const MovieFileOutput&) = delete;
    MovieFileOutput& operator=(const MovieFileOutput&) = delete;

    // Settings for the next recording.
    void setFrameRate(int framesPerSecond);
    int frameRate() const;
    void setRecordsAudio(bool recordsAudio);
    bool recordsAudio() const;
    void setRecordingOrientation(RecordingOrientation orientation);
    RecordingOrientation recordingOrientation() const;
    void setRecordingLocation(std::optional<media::MovieLocation> location);
    const std::optional<media::MovieLocation>& recordingLocation() const;
    // Frames that may wait for the encoder before new ones are dropped.
    void setQueueCapacity(std::size_t frames);

    // Starts recording into `path` (replaced if it exists). Failures that come at once (an
    // unwritable path, a session delivering no frames, a recording already running) reach the
    // delegate as a finish with an error and no start.
    void startRecording(const std::string& path, std::weak_ptr<RecordingDelegate> delegate);
    // Ends the current recording; nothing when none is running.
    void stopRecording();
    bool isRecording() const;
    // Of the current recording, or of the last one after it ended.
    double recordedDuration() const;
    std::uint64_t droppedFrameCount() const;

    void sessionDidDeliverVideo(const VideoFrame& frame) override;
    void sessionDidDeliverAudio(const AudioBuffer& buffer) override;
    void sessionDidStop() override;

    struct Recording;
    struct Shared;

private:
    void endCurrent(std::optional<std::string> reason);

    std::shared_ptr<Shared> shared_;
};

}  // namespace capture
