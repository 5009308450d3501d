/*
 * Checks ISO 6709 location text and the location that importing a movie writes into its container
 * metadata, read back with ffprobe. Assets are made with createAssetFromFile inside the fixture's
 * change(). Its options give the stored file name, an optional location and a third flag that,
 * when false, leaves the source file in place.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/photos/library.h"
#include "platform/photos/movie_metadata.h"
#include "test_support.h"

namespace photos {
namespace {

namespace fs = std::filesystem;

// Returns the format-level tags, or an empty value when ffprobe's output is not JSON or has no
// format section; parsing with exceptions off yields a discarded value instead of throwing.
nlohmann::json probeTags(const fs::path& file) {
    const auto r = test::runProgram({"ffprobe", "-v", "quiet", "-print_format", "json", "-show_format", file.string()});
    EXPECT_EQ(r.exitCode, 0);
    const auto json = nlohmann::json::parse(r.output, nullptr, false);
    if (json.is_discarded() || !json.contains("format")) return {};
    // A format section without tags gives an empty object.
    return json["format"].value("tags", nlohmann::json::object());
}

TEST(Iso6709, FormatAndParse) {
    // Each case is formatted and parsed back. Latitude is padded to two integer digits and
    // longitude to three, each with a sign and four decimals, and the text ends in a slash; e.g.
    // -70.25 becomes -070.2500.
    const struct {
        Location location;
        const char* text;
    } cases[] = {
        {{35.6895, 139.6917}, "+35.6895+139.6917/"},
        {{-33.8688, -70.25}, "-33.8688-070.2500/"},
        {{5.5, 9.1}, "+05.5000+009.1000/"},
        {{0, 0}, "+00.0000+000.0000/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatIso6709(c.location), c.text);
        const auto back = parseIso6709(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_NEAR(back->latitude, c.location.latitude, 1e-9);
        EXPECT_NEAR(back->longitude, c.location.longitude, 1e-9);
    }
    // A trailing altitude is accepted, and the parsed location equals the two-coordinate one.
    EXPECT_EQ(parseIso6709("+35.6895+139.6917+040.000/"), (Location{35.6895, 139.6917}));
    // Rejected: empty text, a missing leading sign, a lone coordinate without the slash, a
    // latitude beyond 90, and non-numeric text.
    for (const char* bad : {"", "35.1+139.2/", "+35.1", "+95.0+10.0/", "junk"}) EXPECT_FALSE(parseIso6709(bad)) << bad;
}

class MovieLocation : public ::testing::Test, public test::LibraryFixture {};

TEST_F(MovieLocation, MovedInMovieCarriesItsLocation) {
    const auto source = home.path() / "output.mov";
    test::makeMovie(source);
    // The generated movie starts without a location tag, so any tag found later was written on
    // import.
    EXPECT_FALSE(probeTags(source).contains("location"));
    std::string id;
    ASSERT_TRUE(change([&](ChangeRequests& r) {
                    id = r.createAssetFromFile(source, MediaType::Video, {"IMG_0042.MOV", Location{35.6895, 139.6917}})
                             .localIdentifier;
                }).first);
    // The stored file takes the name given in the options, inside the library folder.
    const auto stored = config.folder / "IMG_0042.MOV";
    const auto tags = probeTags(stored);
    EXPECT_EQ(tags.value("location", ""), "+35.6895+139.6917/");
    EXPECT_EQ(tags.value("com.apple.quicktime.location.ISO6709", ""), "+35.6895+139.6917/");
    // Without the flag set to false, the source is moved rather than copied.
    EXPECT_FALSE(fs::exists(source));
    // The streams came across intact.
    const auto info = readMovieInfo(stored);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 64);
    EXPECT_NEAR(info->duration, 1.0, 0.15);
}

TEST_F(MovieLocation, ALocationAlreadyWrittenIsLeftAsItIs) {
    const auto plain = home.path() / "plain.mov";
    const auto tagged = home.path() / "tagged.mov";
    test::makeMovie(plain);
    const auto r = test::runProgram({"ffmpeg", "-v", "error", "-y", "-i", plain.string(), "-c", "copy", "-metadata",
                                     "location=+10.0000+020.0000/", tagged.string()});
    ASSERT_EQ(r.exitCode, 0);
    const auto bytes = test::readFile(tagged);
    std::string id;
    ASSERT_TRUE(change([&](ChangeRequests& c) {
                    id = c.createAssetFromFile(tagged, MediaType::Video, {"IMG_0001.MOV", Location{35, 139}}).localIdentifier;
                }).first);
    // The stored file is byte-identical to the tagged source, so a movie that already has a
    // location is not rewritten; the index still records the location given in the options.
    EXPECT_EQ(test::readFile(config.folder / "IMG_0001.MOV"), bytes);
    EXPECT_EQ(library->asset(id)->location, (Location{35, 139}));

    // Without a location given, the movie's own is recorded in the index.
    test::makeMovie(plain);
    // The same paths are reused: makeMovie overwrites plain, and ffmpeg's -y overwrites tagged.
    const auto r2 = test::runProgram({"ffmpeg", "-v", "error", "-y", "-i", plain.string(), "-c", "copy", "-metadata",
                                      "location=-12.5000+045.2500/", tagged.string()});
    ASSERT_EQ(r2.exitCode, 0);
    ASSERT_TRUE(change([&](ChangeRequests& c) {
                    id = c.createAssetFromFile(tagged, MediaType::Video, {"IMG_0002.MOV", std::nullopt}).localIdentifier;
                }).first);
    // The movie's own -12.5000+045.2500/ parses to {-12.5, 45.25}.
    EXPECT_EQ(library->asset(id)->location, (Location{-12.5, 45.25}));
}

TEST_F(MovieLocation, CopyInKeepsTheSource) {
    const auto source = home.path() / "output.mov";
    test::makeMovie(source);
    CreationOptions options{"IMG_0003.MOV", Location{1.5, 2.5}, false};
    ASSERT_TRUE(change([&](ChangeRequests& c) { c.createAssetFromFile(source, MediaType::Video, options); }).first);
    EXPECT_TRUE(fs::exists(source));
    // 1.5 is padded as +01.5000 and 2.5 as +002.5000.
    EXPECT_EQ(probeTags(config.folder / "IMG_0003.MOV").value("location", ""), "+01.5000+002.5000/");
}

TEST_F(MovieLocation, AFileThatIsNotAMovieStaysWhereItWas) {
    const auto source = home.path() / "broken.mov";
    test::writeFile(source, {1, 2, 3});
    auto [ok, error] = change([&](ChangeRequests& c) {
        c.createAssetFromFile(source, MediaType::Video, {"IMG_0001.MOV", Location{1, 2}});
    });
    // Three bytes are not a movie, so the whole change fails with InvalidData. The source is left
    // untouched and no file appears in the library folder.
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, ErrorCode::InvalidData);
    EXPECT_EQ(test::readFile(source), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(fs::exists(config.folder / "IMG_0001.MOV"));
}

}  // namespace
}  // namespace photos
