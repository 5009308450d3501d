/*
 * Builds screens for the browser and the movie player. cameraRollFactory returns a closure that
 * owns the services and makes a fresh CameraRollController on each call. makeVideoPlayer opens the
 * movie, wraps its reader in a player on the given loop and decode queue, and hands that player to
 * a new player screen.
 */
#include "app/screens/CameraRollFactory.h"

#include "app/screens/CameraRollController.h"
#include "app/screens/videoPlayerController.h"
#include "platform/media/movie_audio_sink.h"
#include "platform/media/movie_player.h"

namespace screens {

std::function<std::shared_ptr<camera::CameraRollScreen>()> cameraRollFactory(CameraRollServices services) {
    // The services are moved into the closure once. Every browser it creates is handed that same
    // set, so the shared pointers inside it are common to all of them.
    return [services = std::move(services)]() -> std::shared_ptr<camera::CameraRollScreen> {
        return std::make_shared<CameraRollController>(services);
    };
}

std::shared_ptr<videoPlayerController> makeVideoPlayer(const std::filesystem::path& movie, core::RunLoop& loop,
                                                       std::shared_ptr<core::SerialQueue> decodeQueue,
                                                       bool withSound) {
    auto reader = media::MovieReader::open(movie, withSound);
    // A file the reader cannot open yields null, and no player is built.
    if (!reader) return nullptr;
    auto player = std::make_unique<media::MoviePlayer>(std::move(reader), loop, std::move(decodeQueue),
                                                       withSound ? media::makeSdlMovieAudioSink() : nullptr);
    return std::make_shared<videoPlayerController>(std::move(player));
}

}  // namespace screens
