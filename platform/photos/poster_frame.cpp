/*
 * Returns the image of the first item from media::MovieReader that carries video, skipping other
 * items. It returns null when the movie does not open or ends without video.
 */
#include "platform/photos/poster_frame.h"

#include "platform/media/movie_reader.h"

namespace photos {

std::optional<media::Image> decodePosterFrame(const std::filesystem::path& movie) {
    auto reader = media::MovieReader::open(movie, false);
    if (!reader) return std::nullopt;
    for (auto item = reader->next(); !item.atEnd(); item = reader->next()) {
        if (item.video) return std::move(item.video->image);
    }
    return std::nullopt;
}

}  // namespace photos
