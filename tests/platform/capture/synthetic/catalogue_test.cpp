/*
 * Checks the synthetic camera catalogues: each named catalogue loaded through the fixture's load()
 * must list its video devices in a fixed order by type and side, keep its formats in one sorted
 * order, and between them offer every resolution row the camera screen asks for. DiscoverySession
 * filters a loaded system's devices by a list of types, a media type and a position, and
 * defaultDevice picks one device, so the tests compare the two against each other. offers() is
 * shared by the resolution and fallback tests. Malformed catalogue text and catalogue names that
 * reach outside the catalogue folder must both be refused.
 */
#include <algorithm>
#include <random>

#include "platform/capture/synthetic/catalogue.h"
#include "tests/platform/capture/capture_test_support.h"

namespace capture {
namespace {

using testing::CaptureFixture;
using CatalogueTest = CaptureFixture;

// One row of the table: a catalogue name and the type and side of each of its video devices, in
// the order discovery must list them.
struct Expected {
    const char* catalogue;
    std::vector<std::pair<DeviceType, Position>> devices;
};

TEST_F(CatalogueTest, DiscoveryFindsEachCataloguesDevicesByTypeAndPosition) {
    // In every catalogue the virtual back cameras come first, then the single back lenses, and the
    // front wide-angle camera comes last.
    const std::vector<Expected> table{
        {"triple",
         {{DeviceType::BuiltInTripleCamera, Position::Back},
          {DeviceType::BuiltInDualWideCamera, Position::Back},
          {DeviceType::BuiltInDualCamera, Position::Back},
          {DeviceType::BuiltInWideAngleCamera, Position::Back},
          {DeviceType::BuiltInUltraWideCamera, Position::Back},
          {DeviceType::BuiltInTelephotoCamera, Position::Back},
          {DeviceType::BuiltInWideAngleCamera, Position::Front}}},
        {"single", {{DeviceType::BuiltInWideAngleCamera, Position::Back}, {DeviceType::BuiltInWideAngleCamera, Position::Front}}},
        {"dual",
         {{DeviceType::BuiltInDualCamera, Position::Back},
          {DeviceType::BuiltInWideAngleCamera, Position::Back},
          {DeviceType::BuiltInTelephotoCamera, Position::Back},
          {DeviceType::BuiltInWideAngleCamera, Position::Front}}},
        {"dual-wide",
         {{DeviceType::BuiltInDualWideCamera, Position::Back},
          {DeviceType::BuiltInWideAngleCamera, Position::Back},
          {DeviceType::BuiltInUltraWideCamera, Position::Back},
          {DeviceType::BuiltInWideAngleCamera, Position::Front}}},
    };
    // Every type the catalogues use, so that a session given this list and Position::Unspecified
    // sees every video device.
    const std::vector<DeviceType> allTypes{
        DeviceType::BuiltInWideAngleCamera, DeviceType::BuiltInUltraWideCamera, DeviceType::BuiltInTelephotoCamera,
        DeviceType::BuiltInDualCamera,      DeviceType::BuiltInDualWideCamera,  DeviceType::BuiltInTripleCamera};
    for (const auto& row : table) {
        SCOPED_TRACE(row.catalogue);
        auto system = load(row.catalogue);
        ASSERT_TRUE(system);
        // Unspecified matches both sides. The size check comes first so that the indexed loop
        // below cannot run past the session's list.
        DiscoverySession all(*system, allTypes, MediaType::Video, Position::Unspecified);
        ASSERT_EQ(all.devices().size(), row.devices.size());
        for (std::size_t i = 0; i < row.devices.size(); ++i) {
            EXPECT_EQ(all.devices()[i]->deviceType(), row.devices[i].first) << i;
            EXPECT_EQ(all.devices()[i]->position(), row.devices[i].second) << i;
            EXPECT_FALSE(all.devices()[i]->formats().empty());
        }
        // For each listed device, defaultDevice and a discovery narrowed to that one type and side
        // must agree; the comparison is on the shared pointers, so both must hand out the same
        // device object.
        for (const auto& [type, position] : row.devices) {
            auto d = system->defaultDevice(type, position);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->deviceType(), type);
            EXPECT_EQ(d->position(), position);
            DiscoverySession one(*system, {type}, MediaType::Video, position);
            EXPECT_EQ(one.devices().front(), d);
        }
        // Each catalogue has exactly one front camera, and that camera has no torch.
        DiscoverySession front(*system, allTypes, MediaType::Video, Position::Front);
        ASSERT_EQ(front.devices().size(), 1u);
        EXPECT_FALSE(front.devices().front()->hasTorch());
        // No catalogue has an audio device, so asking for audio finds nothing.
        EXPECT_TRUE(DiscoverySession(*system, allTypes, MediaType::Audio, Position::Unspecified).devices().empty());
    }
}

// The triple camera reports itself as virtual, with three constituent lenses and two switch-over
// zoom factors, 2 and 6; a plain wide-angle camera is not virtual.
TEST_F(CatalogueTest, VirtualDevicesNameTheirLenses) {
    auto system = load("triple");
    auto triple = system->defaultDevice(DeviceType::BuiltInTripleCamera, Position::Back);
    ASSERT_TRUE(triple);
    EXPECT_TRUE(triple->isVirtualDevice());
    EXPECT_EQ(triple->constituentDevices().size(), 3u);
    EXPECT_EQ(triple->virtualDeviceSwitchOverVideoZoomFactors(), (std::vector<double>{2.0, 6.0}));
    EXPECT_FALSE(system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back)->isVirtualDevice());
}

// Formats are sorted ascending by width, then height, then top frame rate, which is checked pair
// by pair. The same formats, shuffled, must come out of a newly built device in exactly the same
// order.
TEST_F(CatalogueTest, FormatOrderIsTheSameWhateverTheOrderFound) {
    auto system = load("triple");
    const auto device = system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back);
    const auto listed = device->formats();
    for (std::size_t i = 1; i < listed.size(); ++i) {
        const auto& a = listed[i - 1];
        const auto& b = listed[i];
        EXPECT_LE(std::make_tuple(a.width, a.height, a.maxFrameRate()), std::make_tuple(b.width, b.height, b.maxFrameRate()));
    }
    // A fixed seed makes the five shuffles the same on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        DeviceDescription desc;
        desc.uniqueID = "shuffled";
        desc.formats = listed;
        std::shuffle(desc.formats.begin(), desc.formats.end(), rng);
        // The device is built directly from a description, with fresh faults and a drawing queue
        // on the fixture's loop, so only its own sorting decides the order.
        SyntheticDevice again(loop, desc, std::make_shared<SyntheticFaults>(), 5000,
                              std::make_shared<core::LoopQueue>(loop, "drawing"));
        EXPECT_EQ(again.formats(), listed);
    }
    // Within one size and rate, 420v comes before 420f before the rest.
    const auto it = std::find_if(listed.begin(), listed.end(), [](const Format& f) {
        return f.width == 4032 && f.height == 3024;
    });
    ASSERT_NE(it, listed.end());
    EXPECT_EQ(it[0].mediaSubType, pixel::k420VideoRange);
    EXPECT_EQ(it[1].mediaSubType, pixel::k420FullRange);
    EXPECT_EQ(it[2].mediaSubType, pixel::k420TenBit);
}

// The resolution rows the camera screen looks for (width, height, lowest and highest accepted top
// frame rate, side); every one must be offered by some catalogue's device on that side.
struct Row {
    // fpsS and fpsE bound a format's top frame rate, both inclusive, as offers() tests them.
    int w, h, fpsS, fpsE;
    Position side;
};

// True when d has a bi-planar 4:2:0 format of exactly r's size whose top rate lies within [fpsS,
// fpsE]. r.side is not checked here, so callers must test the device's position themselves.
bool offers(const Device& d, const Row& r) {
    return std::any_of(d.formats().begin(), d.formats().end(), [&](const Format& f) {
        const double m = f.maxFrameRate();
        return f.isBiPlanar420() && f.width == r.w && f.height == r.h && m >= r.fpsS && m <= r.fpsE;
    });
}

// Each row must be met by at least one device on its side in any of the four catalogues; a row
// with no match is reported with its size and lowest rate.
TEST_F(CatalogueTest, EveryResolutionRowCanMatchSomeCatalogue) {
    const std::vector<Row> rows{
        {3840, 2160, 30, 240, Position::Back}, {1920, 1080, 60, 240, Position::Back}, {1920, 1080, 30, 240, Position::Back},
        {1280, 720, 30, 240, Position::Back},  {1920, 1080, 30, 240, Position::Front}, {1280, 720, 30, 240, Position::Front},
        {640, 480, 30, 240, Position::Front},  {4032, 3024, 20, 240, Position::Back}, {3840, 2160, 20, 240, Position::Back},
        {3264, 2448, 20, 240, Position::Back}, {2592, 1936, 20, 240, Position::Back}, {1920, 1080, 20, 240, Position::Back},
        {1280, 720, 20, 240, Position::Back},  {3088, 2320, 30, 240, Position::Front}, {3088, 2316, 30, 240, Position::Front},
        {1280, 960, 30, 240, Position::Front},
    };
    // All four catalogues are loaded once, then searched for every row.
    std::vector<std::unique_ptr<SyntheticCameraSystem>> systems;
    for (const char* name : {"triple", "single", "dual", "dual-wide"}) systems.push_back(load(name));
    for (const auto& r : rows) {
        bool found = false;
        for (const auto& s : systems)
            for (const auto& d : s->devices())
                if (d->position() == r.side && offers(*d, r)) found = true;
        EXPECT_TRUE(found) << r.w << "x" << r.h << " from " << r.fpsS;
    }
}

TEST_F(CatalogueTest, SomeBackCameraNeedsTheFourThreeFallback) {
    // No exact 4032 x 3024, but a 4:3 4:2:0 format at least 3500 wide topping out within 20..240,
    // and a 4:2:0 format last in the list.
    std::vector<std::string> found;
    // Gathers "catalogue/device id" for each back camera that lacks the exact 4032 x 3024 row but
    // qualifies for the fallback; at least one must turn up.
    for (const char* name : {"triple", "single", "dual", "dual-wide"}) {
        auto s = load(name);
        for (const auto& d : s->devices()) {
            if (d->position() != Position::Back) continue;
            const auto& fs = d->formats();
            const bool exact = offers(*d, Row{4032, 3024, 20, 240, Position::Back});
            const bool candidate = std::any_of(fs.begin(), fs.end(), [](const Format& f) {
                // The window 1.32 to 1.34 brackets 4:3, which is 1.333: 4000 x 3000 gives 1.333
                // and passes, while 3840 x 2160 gives 1.778 and fails.
                const float ratio = static_cast<float>(f.width) / static_cast<float>(f.height);
                const double m = f.maxFrameRate();
                return f.isBiPlanar420() && f.width >= 3500 && ratio > 1.32f && ratio < 1.34f && m >= 20 && m <= 240;
            });
            // Formats are sorted by width first, so fs.back() is the widest format, and it too
            // must be bi-planar 4:2:0.
            if (!exact && candidate && fs.back().isBiPlanar420()) found.push_back(std::string(name) + "/" + d->uniqueID());
        }
    }
    EXPECT_FALSE(found.empty());
}

// Each text must fail to parse and leave a message: a top-level array, an unknown type, a zero
// size, a frame-rate range given high to low, an empty format list, a triple naming only one
// constituent, and custom exposures with missing, reversed or zero-based limits.
TEST(CatalogueParse, RejectsMalformedCatalogues) {
    const std::vector<std::string> bad{
        "[]",
        R"({"devices": [{"id": "a", "type": "fisheye", "position": "back", "formats": [{"width": 1, "height": 1, "fps": [[1, 30]]}]}]})",
        R"({"devices": [{"id": "a", "type": "wide", "position": "back", "formats": [{"width": 0, "height": 0, "fps": [[1, 30]]}]}]})",
        R"({"devices": [{"id": "a", "type": "wide", "position": "back", "formats": [{"width": 8, "height": 8, "fps": [[30, 1]]}]}]})",
        R"({"devices": [{"id": "a", "type": "wide", "position": "back", "formats": []}]})",
        R"({"devices": [{"id": "a", "type": "triple", "position": "back", "constituents": ["wide"], "switchOver": [2],
            "formats": [{"width": 8, "height": 8, "fps": [[1, 30]]}]}]})",
        // A custom exposure without its limits, or with limits the wrong way round or empty.
        R"({"devices": [{"id": "a", "type": "wide", "position": "back", "exposure": ["custom"],
            "formats": [{"width": 8, "height": 8, "fps": [[1, 30]]}]}]})",
        R"({"devices": [{"id": "a", "type": "wide", "position": "back", "exposure": ["custom"], "iso": [800, 100],
            "exposureDuration": [0.001, 0.1], "formats": [{"width": 8, "height": 8, "fps": [[1, 30]]}]}]})",
        R"({"devices": [{"id": "a", "type": "wide", "position": "back", "exposure": ["custom"], "iso": [100, 800],
            "exposureDuration": [0, 0.1], "formats": [{"width": 8, "height": 8, "fps": [[1, 30]]}]}]})",
    };
    for (const auto& text : bad) {
        // A fresh catalogue and error for each text, so a message left by one case cannot satisfy
        // the check for the next.
        SyntheticCatalogue cat;
        std::string error;
        EXPECT_FALSE(parseSyntheticCatalogue(text, cat, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(CatalogueTest, CatalogueNamesCannotLeaveTheFolder) {
    // A parent step, an empty name, a bare "..", and an absolute path must all fail, and with
    // DeviceNotFound rather than any other code.
    for (const char* name : {"../devices/pad", "", "..", "/etc/passwd"}) {
        Error error;
        EXPECT_FALSE(SyntheticCameraSystem::load(loop, name, error)) << name;
        EXPECT_EQ(error.code, ErrorCode::DeviceNotFound);
    }
}

}  // namespace
}  // namespace capture
