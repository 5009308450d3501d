/*
 * Tests for creating assets through the library's change blocks. They cover file numbering, dates
 * and locations, moving movies in, rollback on failure, injected failures, held or delayed
 * completions, authorization and reopening. The fixture's change() runs one block and returns an
 * ok flag with an Error. performChanges instead takes a completion that runs on the library queue,
 * which the tests drain to see it. failNextRequests, holdNextCompletions and delayNextCompletions
 * each apply to the given number of following requests.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/photos/file_names.h"
#include "platform/photos/library.h"
#include "test_support.h"

namespace photos {
namespace {

namespace fs = std::filesystem;

class LibraryCreate : public ::testing::Test, public test::LibraryFixture {
protected:
    std::string addPhoto(std::vector<std::uint8_t> jpeg, CreationOptions options = {}) {
        std::string id;
        // The identifier is copied out of the block, and a failed change fails the test here with
        // its message.
        auto [ok, error] = change([&](ChangeRequests& r) { id = r.createAssetFromImageData(std::move(jpeg), options).localIdentifier; });
        EXPECT_TRUE(ok) << error.message;
        return id;
    }
    fs::path pictures() const { return config.folder; }
};

TEST_F(LibraryCreate, NamelessPhotosAreNumberedFromTheHighestFile) {
    const auto first = addPhoto(test::encodeJpeg(32, 24));
    const auto second = addPhoto(test::encodeJpeg(32, 24));
    ASSERT_TRUE(library->asset(first));
    EXPECT_EQ(library->asset(first)->fileName, "IMG_0001.JPG");
    EXPECT_EQ(library->asset(second)->fileName, "IMG_0002.JPG");
    EXPECT_EQ(library->asset(second)->pixelWidth, 32);
    EXPECT_EQ(library->asset(second)->pixelHeight, 24);
    EXPECT_EQ(test::readFile(pictures() / "IMG_0002.JPG"), test::encodeJpeg(32, 24));

    // The new file uses another extension but still raises the highest number, so numbers are
    // shared across photos and movies.
    test::writeFile(pictures() / "IMG_0041.MOV", {0});
    const auto third = addPhoto(test::encodeJpeg(8, 8));
    EXPECT_EQ(library->asset(third)->fileName, "IMG_0042.JPG");
    // Choosing the next number leaves the existing file alone.
    EXPECT_TRUE(fs::exists(pictures() / "IMG_0041.MOV"));
}

TEST_F(LibraryCreate, PhotoDateComesFromExifElseFromTheClock) {
    // The fixture's clock is controllable, so wallNow() is a fixed value to compare with.
    clock->setWallStart(std::chrono::system_clock::from_time_t(1'700'000'000));
    const auto plain = addPhoto(test::encodeJpeg(16, 16));
    EXPECT_EQ(library->asset(plain)->creationDate, clock->wallNow());

    const auto dated = addPhoto(test::encodeJpeg(16, 16, "2021:03:04 05:06:07"));
    // std::tm counts years from 1900 and months from zero, so these fields restate the EXIF stamp
    // given to encodeJpeg. tm_isdst = -1 lets mktime decide daylight saving, so the stamp is read
    // as local time.
    std::tm tm{};
    tm.tm_year = 121;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 5;
    tm.tm_min = 6;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    EXPECT_EQ(library->asset(dated)->creationDate, std::chrono::system_clock::from_time_t(std::mktime(&tm)));
}

TEST_F(LibraryCreate, PhotoLocationFromExifGps) {
    const auto file = home.path() / "gps.jpg";
    test::writeFile(file, test::encodeJpeg(16, 16));
    // The tool writes positive magnitudes with S and W references, which the library must turn
    // into negative latitude and longitude.
    const auto r = test::runProgram({"exiftool", "-q", "-overwrite_original", "-GPSLatitude=33.5", "-GPSLatitudeRef=S",
                                     "-GPSLongitude=70.25", "-GPSLongitudeRef=W", file.string()});
    ASSERT_EQ(r.exitCode, 0);
    const auto id = addPhoto(test::readFile(file));
    ASSERT_TRUE(library->asset(id)->location);
    EXPECT_NEAR(library->asset(id)->location->latitude, -33.5, 1e-6);
    EXPECT_NEAR(library->asset(id)->location->longitude, -70.25, 1e-6);
}

TEST_F(LibraryCreate, BytesThatAreNotAPhotoFailAndLeaveNothing) {
    auto [ok, error] = change([](ChangeRequests& r) { r.createAssetFromImageData({1, 2, 3}); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, ErrorCode::InvalidData);
    EXPECT_EQ(library->assetCount(), 0u);
    // No asset is indexed and no numbered file is left on disk.
    EXPECT_EQ(highestAssetNumber(pictures()), 0);
}

TEST_F(LibraryCreate, MovedInMovieKeepsItsNameAndLocation) {
    const auto source = home.path() / "output.mov";
    test::makeMovie(source);
    std::string id;
    auto [ok, error] = change([&](ChangeRequests& r) {
        id = r.createAssetFromFile(source, MediaType::Video, {"IMG_0012.MOV", Location{35.6895, 139.6917}}).localIdentifier;
    });
    ASSERT_TRUE(ok) << error.message;
    const auto asset = library->asset(id);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->fileName, "IMG_0012.MOV");
    EXPECT_EQ(asset->mediaType, MediaType::Video);
    EXPECT_EQ(asset->pixelWidth, 64);
    // The test movie lasts about one second, and 0.15 s of slack allows for how the container
    // reports duration.
    EXPECT_NEAR(asset->duration, 1.0, 0.15);
    EXPECT_EQ(asset->location, (Location{35.6895, 139.6917}));
    // The source is moved rather than copied, so it no longer exists.
    EXPECT_FALSE(fs::exists(source));
    EXPECT_TRUE(fs::exists(pictures() / "IMG_0012.MOV"));
}

TEST_F(LibraryCreate, NameCollisionKeepsBothFiles) {
    fs::create_directories(pictures());
    test::writeFile(pictures() / "IMG_0012.MOV", {7, 7, 7});
    const auto source = home.path() / "output.mov";
    test::makeMovie(source);
    const auto movie = test::readFile(source);
    std::string id;
    auto [ok, error] = change([&](ChangeRequests& r) {
        id = r.createAssetFromFile(source, MediaType::Video, {"IMG_0012.MOV", std::nullopt}).localIdentifier;
    });
    ASSERT_TRUE(ok) << error.message;
    // The requested name is taken, so alternateName adds _2 and the earlier file keeps its bytes.
    EXPECT_EQ(library->asset(id)->fileName, "IMG_0012_2.MOV");
    EXPECT_EQ(test::readFile(pictures() / "IMG_0012.MOV"), (std::vector<std::uint8_t>{7, 7, 7}));
    EXPECT_EQ(test::readFile(pictures() / "IMG_0012_2.MOV"), movie);
}

TEST_F(LibraryCreate, FailedMoveKeepsTheSourceFile) {
    const auto source = home.path() / "output.mov";
    test::makeMovie(source);
    const auto movie = test::readFile(source);
    const struct {
        const char* what;
        std::string name;
        bool inject;
        ErrorCode code;
    } cases[] = {
        {"path in name", "../IMG_0001.MOV", false, ErrorCode::InvalidFileName},
        {"separator", "a/IMG_0001.MOV", false, ErrorCode::InvalidFileName},
        {"injected", "IMG_0001.MOV", true, ErrorCode::InjectedFailure},
    };
    for (const auto& c : cases) {
        // The injected case fails a request whose name would otherwise be accepted, which shows
        // the source is kept on any failure, not only on a bad name.
        if (c.inject) library->failNextRequests(1);
        auto [ok, error] = change([&](ChangeRequests& r) {
            r.createAssetFromFile(source, MediaType::Video, {c.name, Location{1, 2}});
        });
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
        // The source must still hold the original bytes after each failed attempt.
        EXPECT_EQ(test::readFile(source), movie) << c.what;
    }
    EXPECT_EQ(library->assetCount(), 0u);
    EXPECT_FALSE(fs::exists(home.path() / "IMG_0001.MOV"));

    // A later request in the same block fails: the movie already moved in goes back.
    auto [ok, error] = change([&](ChangeRequests& r) {
        r.createAssetFromFile(source, MediaType::Video, {"IMG_0001.MOV", std::nullopt});
        // The second request's bytes are not a photo, so the whole block fails and the movie moved
        // in by the first request must return to its source path.
        r.createAssetFromImageData({0xFF, 0x00});
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::readFile(source), movie);
    EXPECT_FALSE(fs::exists(pictures() / "IMG_0001.MOV"));
    EXPECT_EQ(library->assetCount(), 0u);
}

TEST_F(LibraryCreate, MissingSourceFails) {
    auto [ok, error] = change([&](ChangeRequests& r) {
        r.createAssetFromFile(home.path() / "none.mov", MediaType::Video, {"IMG_0001.MOV", std::nullopt});
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, ErrorCode::FileNotFound);
}

TEST_F(LibraryCreate, CompletionRunsOnceOnTheLibraryThread) {
    // The first task records the queue's thread so completions can be compared with it.
    core::ThreadQueue threadQueue("photos");
    std::thread::id queueThread;
    threadQueue.async([&] { queueThread = std::this_thread::get_id(); });
    auto lib = Library::open(config, threadQueue, clock);
    ASSERT_TRUE(lib);
    std::atomic<int> calls{0};
    std::thread::id completionThread;
    // Only the first of the two requests fails, so both completions run, once each, and one asset
    // is created.
    lib->failNextRequests(1);
    for (int i = 0; i < 2; ++i) {
        lib->performChanges([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); },
                            [&](bool, const Error&) {
                                completionThread = std::this_thread::get_id();
                                ++calls;
                            });
    }
    // waitIdle returns once both blocks and their completions have run.
    threadQueue.waitIdle();
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(completionThread, queueThread);
    EXPECT_EQ(lib->assetCount(), 1u);
}

TEST_F(LibraryCreate, FailNextRequestsThenSucceed) {
    library->failNextRequests(2);
    for (int i = 0; i < 3; ++i) {
        auto [ok, error] = change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); });
        // The first two requests fail with InjectedFailure, and the third succeeds with
        // ErrorCode::None.
        EXPECT_EQ(ok, i == 2);
        EXPECT_EQ(error.code, i == 2 ? ErrorCode::None : ErrorCode::InjectedFailure);
    }
    EXPECT_EQ(library->assetCount(), 1u);
    // The failed requests used no number, so the first photo is still IMG_0001.
    EXPECT_EQ(library->newestAsset()->fileName, "IMG_0001.JPG");
}

TEST_F(LibraryCreate, HeldCompletionWaitsForRelease) {
    library->holdNextCompletions(1);
    int calls = 0;
    library->performChanges([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); },
                            [&](bool ok, const Error&) { calls += ok ? 1 : 100; });
    queue.drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(library->heldCompletionCount(), 1u);
    // Holding delays only the callback; the change has already been applied.
    EXPECT_EQ(library->assetCount(), 1u);  // the change itself is committed
    library->releaseHeldCompletions();
    EXPECT_EQ(calls, 0);  // delivered on the library queue, not the caller's stack
    queue.drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(LibraryCreate, DelayedCompletionComesAfterVirtualTime) {
    // The run loop uses the fixture's clock, so runFor advances virtual time rather than waiting.
    core::RunLoop loop(clock);
    library->delayNextCompletions(loop, 0.5);
    int calls = 0;
    library->performChanges({}, [&](bool ok, const Error&) { calls += ok ? 1 : 100; });
    queue.drain();
    loop.runFor(0.4);
    queue.drain();
    EXPECT_EQ(calls, 0);
    // 0.4 s plus 0.2 s passes the 0.5 s delay, so the completion is released to the queue and runs
    // on the next drain.
    loop.runFor(0.2);
    queue.drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(LibraryCreate, HeldAndDelayedCompletionsStillComeWhenTheLibraryCloses) {
    core::RunLoop loop(clock);
    library->holdNextCompletions(1);
    int calls = 0;
    library->performChanges({}, [&](bool, const Error&) { ++calls; });
    queue.drain();
    library->delayNextCompletions(loop, 10);
    library->performChanges({}, [&](bool, const Error&) { ++calls; });
    queue.drain();
    EXPECT_EQ(calls, 0);
    // Destroying the library must deliver both the held and the delayed completion.
    library.reset();
    queue.drain();
    EXPECT_EQ(calls, 2);
    // Running past the 10-second delay afterwards adds no second call, so each completion runs
    // exactly once.
    loop.runFor(20);
    queue.drain();
    EXPECT_EQ(calls, 2);
}

TEST_F(LibraryCreate, RequestsWithoutAccessFail) {
    config.initialStatus = AuthorizationStatus::NotDetermined;
    config.answer = AuthorizationStatus::Denied;
    // reopen rebuilds the library from the changed config, starting undetermined with Denied as
    // the answer.
    reopen();
    auto [ok, error] = change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, ErrorCode::AccessDenied);

    std::optional<AuthorizationStatus> answered;
    library->requestAuthorization([&](AuthorizationStatus s) { answered = s; });
    // The answer comes only when the queue is drained, never during the call.
    EXPECT_FALSE(answered);
    queue.drain();
    EXPECT_EQ(answered, AuthorizationStatus::Denied);
    EXPECT_EQ(library->authorizationStatus(), AuthorizationStatus::Denied);
    // Once answered, a new answer is not asked for.
    library->setAuthorizationAnswer(AuthorizationStatus::Authorized);
    library->requestAuthorization([&](AuthorizationStatus s) { answered = s; });
    queue.drain();
    EXPECT_EQ(answered, AuthorizationStatus::Denied);
    EXPECT_EQ(library->assetCount(), 0u);
}

TEST_F(LibraryCreate, GrantedAnswerOpensTheLibrary) {
    config.initialStatus = AuthorizationStatus::NotDetermined;
    reopen();
    // The Authorized answer is set before the request, so the first request is granted and later
    // changes succeed.
    library->setAuthorizationAnswer(AuthorizationStatus::Authorized);
    std::optional<AuthorizationStatus> answered;
    library->requestAuthorization([&](AuthorizationStatus s) { answered = s; });
    queue.drain();
    EXPECT_EQ(answered, AuthorizationStatus::Authorized);
    auto [ok, error] = change([](ChangeRequests& r) { r.createAssetFromImageData(test::encodeJpeg(8, 8)); });
    EXPECT_TRUE(ok) << error.message;
}

TEST_F(LibraryCreate, IndexSurvivesReopen) {
    const auto id = addPhoto(test::encodeJpeg(20, 10));
    const auto before = library->asset(id);
    reopen();
    ASSERT_TRUE(library->asset(id));
    // The reopened index gives back an equal asset record.
    EXPECT_EQ(*library->asset(id), *before);
    EXPECT_EQ(library->assetCount(), 1u);
    const auto next = addPhoto(test::encodeJpeg(8, 8));
    // Numbering continues after reopen from the stored file, so the next photo is IMG_0002.
    EXPECT_EQ(library->asset(next)->fileName, "IMG_0002.JPG");
}

}  // namespace
}  // namespace photos
