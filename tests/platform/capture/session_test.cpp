/*
 * Tests for the capture session: each one builds a session on the fixture's run loop, adds device
 * inputs and outputs, starts it through a manually drained serial queue, then advances the loop's
 * clock and checks what the outputs and notifications received. A device hands frames to the
 * session through a stream handler, and the session lets only one frame wait for the loop at a
 * time, dropping the rest. Other tests cover device input errors, permission requests, microphone
 * audio, switching devices while running, the preview layer and frame placement, and
 * stabilisation.
 */
#include <any>

#include "platform/capture/synthetic/frame_code.h"
#include "platform/capture/preview_layer.h"
#include "platform/capture/session.h"
#include "platform/capture/video_data_output.h"
#include "platform/core/serial_queue.h"
#include "tests/platform/capture/capture_test_support.h"

namespace capture {
namespace {

using testing::CaptureFixture;

// Records what a session hands over.
struct RecordingOutput final : Output {
    // Kept in arrival order, so tests can compare each frame's index and timestamp with its
    // position here.
    std::vector<VideoFrame> frames;
    std::vector<AudioBuffer> audio;
    // The restart test expects two starts and one stop after a runtime error and a second start.
    int starts = 0, stops = 0;
    void sessionDidDeliverVideo(const VideoFrame& f) override { frames.push_back(f); }
    void sessionDidDeliverAudio(const AudioBuffer& b) override { audio.push_back(b); }
    void sessionDidStart() override { ++starts; }
    void sessionDidStop() override { ++stops; }
};

// A device whose frames the test pushes by hand.
struct HandDevice final : Device {
    // A single 64 x 48 BGRA format with a 1/30 s frame duration is enough for the session to
    // accept the device; frames only come when a test calls the stored handler.
    explicit HandDevice(core::RunLoop& l)
        : Device(l, DeviceDescription{"hand", "Hand", DeviceType::External, Position::Unspecified,
                                      {Format{pixel::kBGRA, 64, 48, {{1, 30}}}}, {}, {}, {}}) {}
    // Keeps the handler instead of producing frames, so tests can play the camera thread by
    // calling handler.onFrame and asking handler.wantsFrame; returning a default Error is what the
    // tests treat as no error.
    Error startStreaming(StreamHandler h) override {
        handler = std::move(h);
        return {};
    }
    // Dropping the handler on stop means no stored callback outlives the stream.
    void stopStreaming() override { handler = {}; }
    StreamHandler handler;
};

struct SessionTest : CaptureFixture {
    core::NotificationCenter center;
    // Work posted here runs only when the test drains the queue, so the start happens on the
    // test's own thread at a known moment.
    core::ManualQueue sessionQueue{"session queue"};
    // Built on the fixture's loop and this notification centre, so watchEvents sees the session's
    // notifications.
    std::shared_ptr<Session> session = std::make_shared<Session>(loop, center);
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    // Each entry keeps the notification name and its payload, in the order they were posted.
    std::vector<std::pair<std::string, SessionEvent>> events;
    std::vector<core::ObserverToken> tokens;

    // Observes the start, stop and runtime error notifications; each callback checks that it runs
    // on the loop thread.
    void watchEvents() {
        for (const char* name : {kSessionDidStartRunning, kSessionDidStopRunning, kSessionRuntimeError})
            tokens.push_back(center.addObserver(name, [this](const core::Notification& n) {
                EXPECT_TRUE(loop.isLoopThread());
                // std::any_cast throws if a payload is not a SessionEvent, which fails the test.
                events.push_back({n.name, std::any_cast<SessionEvent>(n.payload)});
            }));
    }
    void startOnQueue() {
        // The lambda holds its own copy of the shared pointer, and drain runs it before returning,
        // so startRunning has finished when this function returns.
        sessionQueue.async([s = session] { s->startRunning(); });
        sessionQueue.drain();
    }
    // Reports a creation error as a non-fatal failure with its message and returns the input,
    // which is null in that case.
    std::shared_ptr<DeviceInput> input(CameraSystem& system, std::shared_ptr<Device> device) {
        auto r = DeviceInput::create(system, std::move(device));
        EXPECT_FALSE(r.error) << r.error.message;
        return r.input;
    }
};

// InputPriority keeps the format chosen on the device by hand; here that is 1280 x 720 bi-planar
// 4:2:0 with a 1/60 s minimum frame duration.
TEST_F(SessionTest, FramesArriveAtTheFrameRateWithTheirIndexesDrawnIn) {
    auto system = load("triple");
    auto device = system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back);
    session->setSessionPreset(SessionPreset::InputPriority);
    session->beginConfiguration();
    ASSERT_TRUE(session->addInput(input(*system, device)));
    ASSERT_TRUE(session->addOutput(output));
    session->commitConfiguration();
    ASSERT_TRUE(device->lockForConfiguration());
    // If several formats match, each is set in turn and the last one stays active.
    for (const auto& f : device->formats())
        if (f.width == 1280 && f.height == 720 && f.isBiPlanar420()) {
            ASSERT_TRUE(device->setActiveFormat(f));
        }
    ASSERT_TRUE(device->setActiveVideoMinFrameDuration({1, 60}));
    device->unlockForConfiguration();

    startOnQueue();
    loop.runFor(1.0);
    // One second at 60 fps gives 59 or 60 frames; the range allows for where the second ends
    // relative to the frame ticks.
    ASSERT_GE(output->frames.size(), 59u);
    ASSERT_LE(output->frames.size(), 60u);
    for (std::size_t i = 0; i < output->frames.size(); ++i) {
        const auto& f = output->frames[i];
        EXPECT_EQ(f.image.width(), 1280);
        EXPECT_EQ(f.image.height(), 720);
        // At least four bytes a pixel, even though the active format is bi-planar.
        EXPECT_GE(f.image.stride(), 1280 * 4);
        EXPECT_EQ(f.index, i);
        // Each frame carries its index drawn into the picture; readFrameCode must read back the
        // same number.
        const auto drawn = readFrameCode(f.image);
        ASSERT_TRUE(drawn) << i;
        EXPECT_EQ(*drawn, f.index);
        if (i > 0) {
            EXPECT_NEAR(core::nanosToSeconds(f.timestamp - output->frames[i - 1].timestamp), 1.0 / 60, 1e-6);
        }
    }
    EXPECT_EQ(output->starts, 1);
    // The loop kept up with every frame, so none was dropped.
    EXPECT_EQ(session->droppedFrameCount(), 0u);
}

// A preview should not stay black for a frame time after the start.
TEST_F(SessionTest, TheFirstFrameComesAsTheStreamStarts) {
    // The first frame carries index 0 and the start time as its timestamp, and arrives with the
    // first runPending rather than after one frame duration.
    auto system = load("triple");
    auto device = system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back);
    ASSERT_TRUE(session->addInput(input(*system, device)));
    ASSERT_TRUE(session->addOutput(output));
    const core::Nanos start = loop.clock().now();
    startOnQueue();
    loop.runPending();
    ASSERT_EQ(output->frames.size(), 1u);
    EXPECT_EQ(output->frames[0].index, 0u);
    EXPECT_EQ(output->frames[0].timestamp, start);
    EXPECT_EQ(readFrameCode(output->frames[0].image), 0u);
    EXPECT_EQ(output->starts, 1);
    // The next comes a frame time later, not at once again.
    loop.runFor(0.5 * device->activeVideoMinFrameDuration().seconds());
    EXPECT_EQ(output->frames.size(), 1u);
    loop.runFor(device->activeVideoMinFrameDuration().seconds());
    ASSERT_EQ(output->frames.size(), 2u);
    EXPECT_EQ(output->frames[1].index, 1u);
}

TEST_F(SessionTest, ALateFrameIsDroppedNotQueued) {
    // The device is built on the fixture's loop and given to an input from the single-camera
    // system, so the test decides when each frame arrives.
    auto device = std::make_shared<HandDevice>(loop);
    auto system = load("single");
    ASSERT_TRUE(session->addInput(input(*system, device)));
    ASSERT_TRUE(session->addOutput(output));
    startOnQueue();
    ASSERT_TRUE(device->handler.onFrame);
    auto frame = [](std::uint64_t i) {
        VideoFrame f;
        f.image = media::Image::create(64, 48);
        f.index = i;
        return f;
    };
    device->handler.onFrame(frame(0));
    // While frame 0 waits for the loop, the handler asks for no more frames.
    EXPECT_FALSE(device->handler.wantsFrame());
    // Frames 1 and 2 arrive while 0 is still pending; both are counted as dropped and not queued
    // behind it.
    device->handler.onFrame(frame(1));  // the loop has not delivered 0 yet
    device->handler.onFrame(frame(2));
    loop.runPending();
    ASSERT_EQ(output->frames.size(), 1u);
    EXPECT_EQ(output->frames[0].index, 0u);
    EXPECT_EQ(session->droppedFrameCount(), 2u);
    // Once frame 0 is delivered the handler wants frames again, and frame 3 goes straight through.
    EXPECT_TRUE(device->handler.wantsFrame());
    device->handler.onFrame(frame(3));
    loop.runPending();
    ASSERT_EQ(output->frames.size(), 2u);
    EXPECT_EQ(output->frames[1].index, 3u);
}

TEST_F(SessionTest, AnEmptyFrameNeverLeavesTheSession) {
    auto device = std::make_shared<HandDevice>(loop);
    auto system = load("single");
    ASSERT_TRUE(session->addInput(input(*system, device)));
    ASSERT_TRUE(session->addOutput(output));
    startOnQueue();
    // Both a default frame and a 0 x 0 image count as dropped, and neither leaves the handler
    // refusing frames.
    device->handler.onFrame(VideoFrame{});
    VideoFrame zero;
    zero.image = media::Image::create(0, 0);
    device->handler.onFrame(zero);
    loop.runPending();
    EXPECT_TRUE(output->frames.empty());
    EXPECT_EQ(session->droppedFrameCount(), 2u);
    EXPECT_TRUE(device->handler.wantsFrame());
}

TEST_F(SessionTest, RuntimeErrorIsReportedOnTheMainLoopAndTheSessionCanRestart) {
    watchEvents();
    auto system = load("triple");
    auto device = system->defaultDevice(DeviceType::BuiltInTripleCamera, Position::Back);
    ASSERT_TRUE(session->addInput(input(*system, device)));
    ASSERT_TRUE(session->addOutput(output));
    startOnQueue();
    // By 0.2 s only the start notification has arrived, and its payload names this session.
    loop.runFor(0.2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, kSessionDidStartRunning);
    EXPECT_EQ(events[0].second.session, session.get());

    system->injectRuntimeError();
    // Injecting the error posts nothing at once; the error and stop notifications arrive, in that
    // order, only when the loop runs.
    EXPECT_EQ(events.size(), 1u);  // nothing on the failing thread's stack
    loop.runPending();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].first, kSessionRuntimeError);
    EXPECT_EQ(events[1].second.error.code, ErrorCode::MediaServicesFailed);
    EXPECT_EQ(events[2].first, kSessionDidStopRunning);
    EXPECT_FALSE(session->isRunning());
    const auto delivered = output->frames.size();
    // After the error, no further frames reach the output.
    loop.runFor(0.5);
    EXPECT_EQ(output->frames.size(), delivered);

    // What the camera screen does: start again on the session queue.
    startOnQueue();
    // After the restart, frames flow again, and the output has seen two starts and one stop.
    loop.runFor(0.5);
    EXPECT_TRUE(session->isRunning());
    EXPECT_GT(output->frames.size(), delivered);
    EXPECT_EQ(events.back().first, kSessionDidStartRunning);
    EXPECT_EQ(output->starts, 2);
    EXPECT_EQ(output->stops, 1);
}

TEST_F(SessionTest, DeviceInputsFailWithAnErrorNotACrash) {
    auto system = load("triple");
    auto device = system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back);

    // A null device gives DeviceNotFound and a null input, which the session refuses to add.
    auto none = DeviceInput::create(*system, std::shared_ptr<Device>());
    EXPECT_EQ(none.error.code, ErrorCode::DeviceNotFound);
    EXPECT_FALSE(none.input);
    EXPECT_FALSE(session->canAddInput(none.input));
    EXPECT_FALSE(session->addInput(none.input));

    // Each fault is set, checked and then cleared, so the next create sees a working device.
    system->faults().deviceBusy = true;
    EXPECT_EQ(DeviceInput::create(*system, device).error.code, ErrorCode::DeviceBusy);
    system->faults().deviceBusy = false;

    system->setAuthorizationStatus(MediaType::Video, Authorization::Denied);
    EXPECT_EQ(DeviceInput::create(*system, device).error.code, ErrorCode::PermissionDenied);
    system->setAuthorizationStatus(MediaType::Video, Authorization::Authorized);
    EXPECT_FALSE(DeviceInput::create(*system, device).error);

    // With the microphone fault set, the default audio device yields DeviceNotFound.
    system->faults().microphoneMissing = true;
    EXPECT_EQ(DeviceInput::create(*system, system->defaultAudioDevice()).error.code, ErrorCode::DeviceNotFound);

    // A session without any input starts and stops without frames or trouble.
    ASSERT_TRUE(session->addOutput(output));
    // With no input at all, starting and stopping gives no frames.
    startOnQueue();
    loop.runFor(0.5);
    EXPECT_TRUE(output->frames.empty());
    session->stopRunning();
}

TEST_F(SessionTest, PermissionIsAskedOnceAndAnsweredOnTheMainLoop) {
    auto system = load("single");
    // Access is answered on a later loop turn, in the order asked; a refused audio request leaves
    // the audio status Denied.
    system->setAnswerWhenAsked(MediaType::Audio, false);
    std::vector<bool> answers;
    system->requestAccess(MediaType::Audio, [&](bool g) { answers.push_back(g); });
    system->requestAccess(MediaType::Video, [&](bool g) { answers.push_back(g); });
    EXPECT_TRUE(answers.empty());
    loop.runPending();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(system->authorizationStatus(MediaType::Audio), Authorization::Denied);
}

TEST_F(SessionTest, MicrophoneFeedsAudioToTheOutputs) {
    auto system = load("triple");
    // At 48 000 samples a second, one second gives about 48 000 samples within 1 % and at least 99
    // buffers; adding the same microphone twice is refused.
    auto mic = DeviceInput::create(*system, system->defaultAudioDevice());
    ASSERT_FALSE(mic.error);
    ASSERT_TRUE(session->addInput(input(*system, system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back))));
    ASSERT_TRUE(session->addInput(mic.input));
    EXPECT_FALSE(session->canAddInput(mic.input));
    ASSERT_TRUE(session->addOutput(output));
    startOnQueue();
    loop.runFor(1.0);
    EXPECT_GE(output->audio.size(), 99u);
    std::size_t samples = 0;
    for (const auto& b : output->audio) samples += b.samples.size();
    EXPECT_NEAR(static_cast<double>(samples), 48000.0, 480.0);
    session->stopRunning();
    // After stopRunning and one loop turn, no more audio arrives.
    loop.runPending();
    const auto count = output->audio.size();
    loop.runFor(0.5);
    EXPECT_EQ(output->audio.size(), count);
}

TEST_F(SessionTest, SwitchingDevicesWhileRunningFollowsTheNewInput) {
    auto system = load("triple");
    auto back = input(*system, system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back));
    auto front = input(*system, system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Front));
    auto data = std::make_shared<VideoDataOutput>();
    std::vector<int> widths;
    data->setSampleBufferDelegate([&](const VideoFrame& f) { widths.push_back(f.image.width()); });
    // The VGA preset sets the back camera's active format to 640 wide.
    session->setSessionPreset(SessionPreset::Vga640x480);
    ASSERT_TRUE(session->addInput(back));
    ASSERT_TRUE(session->addOutput(data));
    startOnQueue();
    loop.runFor(0.5);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.back(), 640);
    EXPECT_EQ(back->device()->activeFormat().width, 640);

    // Inputs and preset change in one configuration block; the first frame after the commit is
    // already 1920 wide.
    session->beginConfiguration();
    session->removeInput(back);
    ASSERT_TRUE(session->addInput(front));
    ASSERT_TRUE(session->setSessionPreset(SessionPreset::Hd1920x1080));
    session->commitConfiguration();
    widths.clear();
    loop.runFor(0.5);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.front(), 1920);
    EXPECT_EQ(session->videoDevice(), front->device());
}

TEST_F(SessionTest, PreviewLayerKeepsTheLatestFrameAndPlacesIt) {
    auto system = load("single");
    // The layer follows the session; ResizeAspectFill in a 360 x 360 square takes the centred 720
    // x 720 of a 1280 x 720 frame, starting at (1280 − 720) / 2 = 280.
    auto layer = std::make_unique<PreviewLayer>(session);
    session->setSessionPreset(SessionPreset::Hd1280x720);
    ASSERT_TRUE(session->addInput(input(*system, system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back))));
    startOnQueue();
    loop.runFor(0.2);
    ASSERT_TRUE(layer->latestFrame().has_value());
    EXPECT_EQ(layer->latestFrame()->image.width(), 1280);
    layer->setVideoGravity(VideoGravity::ResizeAspectFill);
    const auto p = layer->placement(core::Rect(0, 0, 360, 360));
    EXPECT_TRUE(core::nearlyEqual(p.source, core::Rect(280, 0, 720, 720)));
    EXPECT_TRUE(core::nearlyEqual(p.destination, core::Rect(0, 0, 360, 360)));
    // The loop keeps running after the layer is destroyed, so frames go on being delivered with no
    // layer attached.
    layer.reset();  // frames after the layer went have nowhere to go
    loop.runFor(0.2);
}

TEST(PreviewGeometry, GravityPlacesTheFrame) {
    struct Case {
        VideoGravity g;
        core::Size frame;
        core::Rect target, source, destination;
    };
    // ResizeAspect fits 1920 x 1080 into 390 x 844 at scale 390/1920: 219.375 high, centred at y =
    // (844 − 219.375) / 2 = 312.3125. ResizeAspectFill crops a source 1080 × 390/844 wide around x
    // = 960. A zero frame or a zero-width target gives empty rects.
    const std::vector<Case> cases{
        {VideoGravity::ResizeAspect, {1920, 1080}, {0, 0, 390, 844}, {0, 0, 1920, 1080}, {0, 312.3125, 390, 219.375}},
        {VideoGravity::ResizeAspect, {1080, 1920}, {10, 20, 390, 844}, {0, 0, 1080, 1920}, {10, 20 + (844 - 693.333333) / 2, 390, 693.333333}},
        {VideoGravity::ResizeAspectFill, {1920, 1080}, {0, 0, 390, 844}, {960 - 1080.0 * 390 / 844 / 2, 0, 1080.0 * 390 / 844, 1080}, {0, 0, 390, 844}},
        {VideoGravity::ResizeAspectFill, {4032, 3024}, {0, 0, 400, 300}, {0, 0, 4032, 3024}, {0, 0, 400, 300}},
        {VideoGravity::Resize, {640, 480}, {5, 5, 100, 50}, {0, 0, 640, 480}, {5, 5, 100, 50}},
        {VideoGravity::ResizeAspect, {0, 0}, {0, 0, 100, 100}, {}, {}},
        {VideoGravity::ResizeAspectFill, {640, 480}, {0, 0, 0, 100}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto p = placeFrame(c.frame, c.target, c.g);
        EXPECT_TRUE(core::nearlyEqual(p.source, c.source, 1e-4))
            << p.source.minX() << "," << p.source.minY() << " " << p.source.width() << "x" << p.source.height();
        EXPECT_TRUE(core::nearlyEqual(p.destination, c.destination, 1e-4))
            << p.destination.minX() << "," << p.destination.minY() << " " << p.destination.width() << "x"
            << p.destination.height();
    }
}

// Standard stabilisation is active with the 720p preset but off with VGA, so the active mode
// depends on the format and not only on the preferred mode.
TEST_F(SessionTest, StabilisationIsActiveOnlyWhereTheFormatSupportsIt) {
    auto system = load("triple");
    auto in = input(*system, system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back));
    ASSERT_TRUE(session->addInput(in));
    session->setPreferredVideoStabilizationMode(StabilizationMode::Standard);
    ASSERT_TRUE(session->setSessionPreset(SessionPreset::Hd1280x720));
    EXPECT_EQ(session->activeVideoStabilizationMode(), StabilizationMode::Standard);
    ASSERT_TRUE(session->setSessionPreset(SessionPreset::Vga640x480));
    EXPECT_EQ(session->activeVideoStabilizationMode(), StabilizationMode::Off);
}

}  // namespace
}  // namespace capture
