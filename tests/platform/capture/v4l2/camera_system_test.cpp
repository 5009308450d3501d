/*
 * Checks the V4L2 camera back end and the camera factory. loadFixture reads a driver's recorded
 * answers from JSON into V4l2Capabilities. mapV4l2Formats turns them into an ordered list of
 * format choices, and V4l2ControlMap turns their controls into capability lists and the control
 * settings for each request. Further tests check that makeCameraSystem refuses bad camera names,
 * that a device node is opened only by open() (watched with inotify), and that convertToBGRA
 * decodes YUYV, NV12 and JPEG into BGRA while refusing short or mismatched input.
 */
#include <linux/videodev2.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <turbojpeg.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/capture/camera_factory.h"
#include "platform/capture/v4l2/frame_converter.h"
#include "platform/capture/v4l2/camera_system.h"
#include "tests/platform/capture/capture_test_support.h"
#include "tests/support/temp_dir.h"

namespace capture {
namespace {

// A driver's answers, recorded as data.
V4l2Capabilities loadFixture(const std::string& name) {
    // A missing file gives empty text, which nlohmann::json::parse rejects by throwing; at() also
    // throws on any missing key, so a broken fixture fails the test instead of giving empty
    // capabilities.
    std::ifstream in(std::string(TARVO_TEST_DATA_DIR) + "/capture/v4l2/" + name);
    std::stringstream text;
    text << in.rdbuf();
    const auto j = nlohmann::json::parse(text.str());
    V4l2Capabilities caps;
    caps.card = j.at("card");
    caps.busInfo = j.at("busInfo");
    for (const auto& f : j.at("formats")) {
        V4l2PixelFormat pf;
        pf.pixelFormat = fourCCFromString(f.at("fourcc").get<std::string>());
        pf.description = f.at("description");
        for (const auto& s : f.at("sizes")) {
            V4l2FrameSize size;
            size.width = s.at("width");
            size.height = s.at("height");
            // Without an "intervals" key a size has no discrete intervals; each entry's two
            // elements are stored in the order given.
            for (const auto& i : s.value("intervals", nlohmann::json::array())) size.discrete.push_back({i[0], i[1]});
            // A stepwise size fills fastest and slowest as well; a size may have discrete
            // intervals, a stepwise span, both, or neither.
            if (s.contains("stepwise")) {
                const auto& sw = s.at("stepwise");
                size.fastest = V4l2Interval{sw.at("fastest")[0], sw.at("fastest")[1]};
                size.slowest = V4l2Interval{sw.at("slowest")[0], sw.at("slowest")[1]};
            }
            pf.sizes.push_back(size);
        }
        caps.formats.push_back(pf);
    }
    for (const auto& c : j.at("controls"))
        caps.controls.push_back({c.at("id"), c.at("min"), c.at("max"), c.at("step"), c.at("default")});
    return caps;
}

// One expected choice: its subtype, size, top frame rate, and the V4L2 pixel format it is read
// from.
struct Mapped {
    FourCC subtype;
    int w, h;
    double topRate;
    std::uint32_t v4l2;
};

// Choices ascend by size and then by top rate. At 640 x 480 both reach 30, and the MJPEG choice,
// offered as full-range 4:2:0, comes before YUYV.
TEST(V4l2Mapping, WebcamFormatsInStableOrder) {
    const auto choices = mapV4l2Formats(loadFixture("uvc-webcam.json"));
    const std::vector<Mapped> expected{
        {pixel::k420FullRange, 640, 480, 30, V4L2_PIX_FMT_MJPEG}, {pixel::kYUYV, 640, 480, 30, V4L2_PIX_FMT_YUYV},
        {pixel::kYUYV, 1280, 720, 10, V4L2_PIX_FMT_YUYV},       {pixel::k420FullRange, 1280, 720, 60, V4L2_PIX_FMT_MJPEG},
        {pixel::kYUYV, 1920, 1080, 5, V4L2_PIX_FMT_YUYV},       {pixel::k420FullRange, 1920, 1080, 30, V4L2_PIX_FMT_MJPEG},
    };
    ASSERT_EQ(choices.size(), expected.size());  // H.264 is left out: we cannot convert it
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(choices[i].format.mediaSubType, expected[i].subtype);
        EXPECT_EQ(choices[i].format.width, expected[i].w);
        EXPECT_EQ(choices[i].format.height, expected[i].h);
        EXPECT_EQ(choices[i].format.maxFrameRate(), expected[i].topRate);
        EXPECT_EQ(choices[i].pixelFormat, expected[i].v4l2);
    }
    // Listed rates stay discrete: 25 is offered, 20 is not.
    const Format& fhd = choices[5].format;
    EXPECT_EQ(fhd.videoSupportedFrameRateRanges.size(), 3u);
    EXPECT_TRUE(fhd.supportsFrameDuration({1, 25}));
    EXPECT_FALSE(fhd.supportsFrameDuration({1, 20}));
}

// The 4032 x 3024 stepwise span becomes the single range 1 to 30, so any rate inside it, such as
// 20, is accepted, and 31 is refused.
TEST(V4l2Mapping, SensorSpansBecomeRanges) {
    const auto choices = mapV4l2Formats(loadFixture("mipi-sensor.json"));
    ASSERT_EQ(choices.size(), 2u);  // planar YU12 is not taken
    EXPECT_EQ(choices[0].format.width, 1920);
    EXPECT_EQ(choices[0].format.maxFrameRate(), 60);
    EXPECT_TRUE(choices[0].format.isBiPlanar420());
    const Format& full = choices[1].format;
    EXPECT_EQ(full.width, 4032);
    ASSERT_EQ(full.videoSupportedFrameRateRanges.size(), 1u);
    EXPECT_EQ(full.videoSupportedFrameRateRanges[0], (FrameRateRange{1, 30}));
    EXPECT_TRUE(full.supportsFrameDuration({1, 20}));
    EXPECT_FALSE(full.supportsFrameDuration({1, 31}));
}

TEST(V4l2Mapping, WebcamControls) {
    const V4l2ControlMap map(loadFixture("uvc-webcam.json").controls);
    const auto caps = map.capabilities();
    // A single shot is continuous focus switched on, then off again.
    EXPECT_EQ(caps.focusModes,
              (std::vector<FocusMode>{FocusMode::Locked, FocusMode::AutoFocus, FocusMode::ContinuousAutoFocus}));
    EXPECT_TRUE(caps.customLensPosition);
    EXPECT_FALSE(caps.focusPointOfInterest);
    EXPECT_EQ(caps.exposureModes, (std::vector<ExposureMode>{ExposureMode::Locked, ExposureMode::ContinuousAutoExposure,
                                                             ExposureMode::Custom}));
    // The exposure time control's span, in its 100-microsecond units; no ISO control to set.
    EXPECT_EQ(caps.minExposureDuration, (FrameDuration{3, 10000}));
    EXPECT_EQ(caps.maxExposureDuration, (FrameDuration{2047, 10000}));
    // Equal ISO limits mean ISO cannot be set.
    EXPECT_EQ(caps.minISO, caps.maxISO);
    // No bias control: two stops either way on the exposure time a lock holds.
    EXPECT_EQ(caps.minExposureTargetBias, -2.0f);
    EXPECT_EQ(caps.maxExposureTargetBias, 2.0f);
    EXPECT_TRUE(caps.customWhiteBalanceGains);
    EXPECT_TRUE(caps.torchModes.empty());
    EXPECT_EQ(map.maxZoomFactor(), 5.0);

    struct ZoomCase {
        double factor;
        std::int32_t value;
    };
    // Factor times 100 gives the control value, clamped to the span: 9.0 gives 500 (the 5.0
    // maximum) and 0.5 gives 100.
    for (const auto& c : {ZoomCase{1.0, 100}, {3.0, 300}, {5.0, 500}, {9.0, 500}, {0.5, 100}}) {
        const auto s = map.zoom(c.factor);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->id, static_cast<std::uint32_t>(V4L2_CID_ZOOM_ABSOLUTE));
        EXPECT_EQ(s->value, c.value) << c.factor;
    }
    // Locked focus at lens position 0.5: continuous off, then the lens, on the control's steps.
    const auto focus = map.focus(FocusMode::Locked, 0.5f);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].id, static_cast<std::uint32_t>(V4L2_CID_FOCUS_AUTO));
    EXPECT_EQ(focus[0].value, 0);
    EXPECT_EQ(focus[1].id, static_cast<std::uint32_t>(V4L2_CID_FOCUS_ABSOLUTE));
    EXPECT_EQ(focus[1].value % 5, 0);
    EXPECT_NEAR(focus[1].value, 125, 5);
    const auto cont = map.focus(FocusMode::ContinuousAutoFocus, 0.5f);
    ASSERT_EQ(cont.size(), 1u);
    EXPECT_EQ(cont[0].value, 1);
    const auto single = map.focus(FocusMode::AutoFocus, 0.5f);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].value, 1);
    // Ends a single shot on this webcam by switching continuous focus off again.
    const auto held = map.focusHeld();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].id, static_cast<std::uint32_t>(V4L2_CID_FOCUS_AUTO));
    EXPECT_EQ(held[0].value, 0);
    // Where the driver's lens stands, back in our terms (larger is nearer on the control).
    struct LensCase {
        std::optional<std::int32_t> value;
        std::optional<float> position;
    };
    // 0 is the nearest (1.0) and 250 the farthest (0.0); 900 lies beyond the span and clamps to
    // 0.0; no value gives no position.
    for (const auto& c : {LensCase{0, 1.0f}, {250, 0.0f}, {125, 0.5f}, {900, 0.0f}, {std::nullopt, std::nullopt}}) {
        EXPECT_EQ(map.lensPositionOf(c.value), c.position) << c.value.value_or(-1);
    }

    // A custom exposure: manual mode and the time on the control's steps, clamped to its span; the
    // bias plays no part.
    struct CustomCase {
        FrameDuration duration;
        std::int32_t value;
    };
    // 1/100 s is 100 units; 1/30 s is 333.3, giving 333; 1 s would be 10000 and clamps to 2047;
    // 1/100000 s is 0.1 unit and clamps up to the minimum of 3. The bias of 2 and the held value
    // of 250 are ignored.
    for (const auto& c : {CustomCase{{1, 100}, 100}, {{1, 30}, 333}, {{1, 1}, 2047}, {{1, 100000}, 3}}) {
        const auto settings = map.exposure(ExposureMode::Custom, 2.0f, 250, c.duration);
        ASSERT_EQ(settings.size(), 2u);
        EXPECT_EQ(settings[0].value, V4L2_EXPOSURE_MANUAL);
        EXPECT_EQ(settings[1].id, static_cast<std::uint32_t>(V4L2_CID_EXPOSURE_ABSOLUTE));
        EXPECT_EQ(settings[1].value, c.value) << c.duration.timescale;
    }
    // 250 units of 100 microseconds is 25 ms.
    EXPECT_EQ(V4l2ControlMap::exposureDurationOf(250), (FrameDuration{250, 10000}));

    // Locked with no held time gives only the switch to manual.
    const auto exp = map.exposure(ExposureMode::Locked, 0);
    ASSERT_EQ(exp.size(), 1u);
    EXPECT_EQ(exp[0].value, V4L2_EXPOSURE_MANUAL);
    struct BiasCase {
        ExposureMode mode;
        float bias;
        std::optional<std::int32_t> held;
        std::optional<std::int32_t> exposureTime;  // none: the time is left to the driver
    };
    // Locked scales the held time by 2 to the power of the bias: 250 at -2 is 62.5, giving 63; 250
    // at +1 is 500; 1000 at +2 is 4000, clamped to 2047; 4 at -2 is 1, raised to 3. Continuous
    // exposure uses aperture priority and sends no time.
    const BiasCase biasCases[] = {
        {ExposureMode::Locked, 0, 250, 250},
        {ExposureMode::Locked, -2, 250, 63},   // a quarter, to the nearest step
        {ExposureMode::Locked, 1, 250, 500},
        {ExposureMode::Locked, 2, 1000, 2047},  // the driver's longest
        {ExposureMode::Locked, -2, 4, 3},       // its shortest
        {ExposureMode::Locked, 1, std::nullopt, std::nullopt},
        {ExposureMode::ContinuousAutoExposure, 1, 250, std::nullopt},
    };
    for (const BiasCase& c : biasCases) {
        const auto settings = map.exposure(c.mode, c.bias, c.held);
        ASSERT_FALSE(settings.empty());
        EXPECT_EQ(settings[0].id, static_cast<std::uint32_t>(V4L2_CID_EXPOSURE_AUTO));
        EXPECT_EQ(settings[0].value, c.mode == ExposureMode::Locked ? V4L2_EXPOSURE_MANUAL : V4L2_EXPOSURE_APERTURE_PRIORITY);
        if (c.exposureTime) {
            ASSERT_EQ(settings.size(), 2u) << c.bias;
            EXPECT_EQ(settings[1].id, static_cast<std::uint32_t>(V4L2_CID_EXPOSURE_ABSOLUTE));
            EXPECT_EQ(settings[1].value, *c.exposureTime) << c.bias;
        } else {
            EXPECT_EQ(settings.size(), 1u) << c.bias;
        }
    }
    // A locked white balance at 9000 K gives two settings; the second, the temperature, is clamped
    // to 6500.
    const auto wb = map.whiteBalance(WhiteBalanceMode::Locked, 9000);
    ASSERT_EQ(wb.size(), 2u);
    EXPECT_EQ(wb[0].value, 0);
    EXPECT_EQ(wb[1].value, 6500);  // clamped to the driver's range
    // The webcam has no torch, so no settings come back.
    EXPECT_TRUE(map.torch(TorchMode::On).empty());
}

TEST(V4l2Mapping, SensorControls) {
    // Recorded answers from a sensor with a bias control, a torch, and a focus start command, but
    // no lens-position or exposure-time control.
    const V4l2ControlMap map(loadFixture("mipi-sensor.json").controls);
    const auto caps = map.capabilities();
    EXPECT_EQ(caps.focusModes, (std::vector<FocusMode>{FocusMode::Locked, FocusMode::AutoFocus}));
    EXPECT_FALSE(caps.customLensPosition);
    EXPECT_FLOAT_EQ(caps.minExposureTargetBias, -4.0f);
    EXPECT_FLOAT_EQ(caps.maxExposureTargetBias, 4.0f);
    EXPECT_EQ(caps.torchModes, (std::vector<TorchMode>{TorchMode::Off, TorchMode::On}));
    EXPECT_EQ(map.maxZoomFactor(), 1.0);
    EXPECT_FALSE(map.zoom(2.0));
    const auto bias = map.exposure(ExposureMode::ContinuousAutoExposure, 1.0f);
    ASSERT_EQ(bias.size(), 1u);
    // The bias range is -4 to +4 EV, and the control steps by 333 from -4000: 15 steps reach 995,
    // which is nearest to 1000, while 16 steps would give 1328.
    EXPECT_EQ(bias[0].value, -4000 + 15 * 333);  // the step nearest +1 EV
    const auto single = map.focus(FocusMode::AutoFocus, 0);
    ASSERT_EQ(single.size(), 1u);
    // This driver starts a single shot with its own command, which needs no follow-up, so
    // focusHeld is empty.
    EXPECT_EQ(single[0].id, static_cast<std::uint32_t>(V4L2_CID_AUTO_FOCUS_START));
    EXPECT_TRUE(map.focusHeld().empty());  // the driver's own single shot stops by itself
    EXPECT_FALSE(map.lensPositionOf(100));  // no lens control to read
    // No exposure time control: no custom exposure, and the bias stays with the driver.
    EXPECT_EQ(caps.exposureModes, (std::vector<ExposureMode>{ExposureMode::ContinuousAutoExposure}));
    EXPECT_EQ(caps.whiteBalanceModes, (std::vector<WhiteBalanceMode>{WhiteBalanceMode::ContinuousAutoWhiteBalance}));
    EXPECT_FALSE(caps.customWhiteBalanceGains);
    EXPECT_EQ(map.torch(TorchMode::On)[0].value, V4L2_FLASH_LED_MODE_TORCH);
    EXPECT_EQ(map.torch(TorchMode::Off)[0].value, V4L2_FLASH_LED_MODE_NONE);
}

TEST(V4l2Camera, MissingOrWrongNodeIsAnErrorNotACrash) {
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    // A path to something other than a video node, a path with "..", an empty path, and an unknown
    // back-end name must each give null and an error with a message.
    for (const char* cameraName : {"v4l2:/etc/passwd", "v4l2:/dev/video0/../null", "v4l2:", "webcam"}) {
        Error error;
        EXPECT_FALSE(makeCameraSystem(loop, cameraName, "triple", nullptr, error)) << cameraName;
        EXPECT_TRUE(error) << cameraName;
        EXPECT_FALSE(error.message.empty());
    }
    // A webcam node that is not there is a camera system without cameras: the application then
    // reports the missing camera instead of refusing to start.
    {
        Error error;
        // A missing node still gives a system, one with no devices, and an error that says why.
        auto missing = makeCameraSystem(loop, "v4l2:/dev/video987", "triple", nullptr, error);
        ASSERT_TRUE(missing);
        EXPECT_TRUE(missing->devices().empty());
        EXPECT_TRUE(error);
        EXPECT_FALSE(error.message.empty());
    }
    Error error;
    // A synthetic system with an unknown catalogue gives null and DeviceNotFound.
    auto synthetic = makeCameraSystem(loop, "synthetic", "no-such-catalogue", nullptr, error);
    EXPECT_FALSE(synthetic);
    EXPECT_EQ(error.code, ErrorCode::DeviceNotFound);
}

// The node is not touched when the camera system is made: only a session that takes the camera
// (after the user allowed it) opens it, and an unusable node is then an error, not a crash.
TEST(V4l2Camera, TheNodeIsOpenedOnlyWhenTheCameraIsTaken) {
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    // The node is a plain text file. The inotify watch counts how often it is opened, and is
    // non-blocking so that opens() returns once no events remain.
    const TempDir dir("tarvo-v4l2-node");
    const std::filesystem::path node = dir.path() / "video0";
    std::ofstream(node) << "not a camera";
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, node.c_str(), IN_OPEN), 0);
    auto opens = [watch] {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        // With IN_NONBLOCK, read returns -1 when no events are waiting, which ends the loop. Each
        // event is a header followed by len bytes of name, and every event is counted.
        for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++n;
        }
        return n;
    };

    // Made from a path without opening it: the side is Back, no formats are known, and no open has
    // happened yet.
    const auto device = V4l2Device::atPath(loop, node.string());
    EXPECT_EQ(device->position(), Position::Back);
    EXPECT_TRUE(device->formats().empty()) << "nothing is read before the camera is opened";
    EXPECT_EQ(opens(), 0);
    // Opening a file that is not a camera fails, after exactly one open, and still yields no
    // formats.
    const Error error = device->open();
    EXPECT_TRUE(error);
    EXPECT_EQ(opens(), 1);
    EXPECT_TRUE(device->formats().empty());
    ::close(watch);
}

// Frames from the driver become BGRA; checked against libjpeg-turbo's own decode.
TEST(FrameConverter, YuyvNv12AndJpegBecomeBgra) {
    const int w = 64, h = 32;
    media::Image out;
    std::vector<std::uint8_t> yuyv(static_cast<std::size_t>(w) * h * 2);
    // YUYV is 2 bytes per pixel, each 4-byte group holding two pixels as Y, U, Y, V. Luma 235 with
    // neutral chroma is white, so green must come out at 250 or more.
    for (std::size_t i = 0; i < yuyv.size(); i += 4) {
        yuyv[i] = 235;  // white: Y high, chroma neutral
        yuyv[i + 1] = 128;
        yuyv[i + 2] = 235;
        yuyv[i + 3] = 128;
    }
    ASSERT_TRUE(convertToBGRA(V4L2_PIX_FMT_YUYV, yuyv.data(), yuyv.size(), w, h, 0, out));
    EXPECT_GE(out.row(5)[4 * 7 + 1], 250);
    // A buffer shorter than its size says is refused, not read past.
    EXPECT_FALSE(convertToBGRA(V4L2_PIX_FMT_YUYV, yuyv.data(), yuyv.size() - 1, w, h, 0, out));
    EXPECT_TRUE(out.empty());

    // NV12 is w*h luma bytes followed by w*h/2 bytes of interleaved chroma, 3072 bytes in all
    // here. Luma 16 with chroma 128 is black, so red must stay at or below 5; a buffer holding
    // only the luma plane is refused.
    std::vector<std::uint8_t> nv12(static_cast<std::size_t>(w) * h * 3 / 2, 128);
    std::fill(nv12.begin(), nv12.begin() + w * h, 16);  // black
    ASSERT_TRUE(convertToBGRA(V4L2_PIX_FMT_NV12, nv12.data(), nv12.size(), w, h, w, out));
    EXPECT_LE(out.row(3)[4 * 3 + 2], 5);
    EXPECT_FALSE(convertToBGRA(V4L2_PIX_FMT_NV12, nv12.data(), static_cast<std::size_t>(w) * h, w, h, w, out));

    // A red JPEG from libjpeg-turbo's encoder.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    // Every pixel is red 220 with green and blue 0, encoded with 4:2:0 subsampling at quality 90.
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 220;
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    ASSERT_EQ(tjCompress2(tj.get(), rgb.data(), w, w * 3, h, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_420, 90, 0), 0);
    // All results are taken before tjFree, and the asserts come after it, so a failing assert
    // cannot return before the encoded buffer is freed.
    const bool ok = convertToBGRA(V4L2_PIX_FMT_MJPEG, jpeg, jpegSize, w, h, 0, out);
    const int red = ok ? out.row(4)[4 * 4 + 2] : 0, blue = ok ? out.row(4)[4 * 4] : 255;
    // Declaring twice the width the JPEG holds, or passing only its first 20 bytes, must be
    // refused; H.264 input is refused outright.
    const bool wrongSize = convertToBGRA(V4L2_PIX_FMT_MJPEG, jpeg, jpegSize, w * 2, h, 0, out);
    const bool truncated = convertToBGRA(V4L2_PIX_FMT_MJPEG, jpeg, 20, w, h, 0, out);
    tjFree(jpeg);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(red, 220, 8);
    EXPECT_LE(blue, 8);
    EXPECT_FALSE(wrongSize);
    EXPECT_FALSE(truncated);
    EXPECT_FALSE(convertToBGRA(V4L2_PIX_FMT_H264, rgb.data(), rgb.size(), w, h, 0, out));
}

}  // namespace
}  // namespace capture
