/*
 * Builds a synthetic camera backend from a JSON catalogue. load checks the name and turns it into
 * a file in the catalogue folder, loadFile reads and parses that file, and the constructor makes
 * one device per description. One fault object is shared by every device and the system. Flags set
 * through faults() therefore reach all of them, and the microphone lookup obeys them too.
 */
#include "platform/capture/synthetic/camera_system.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace capture {

SyntheticCameraSystem::SyntheticCameraSystem(core::RunLoop& loop, const SyntheticCatalogue& catalogue,
                                             std::shared_ptr<core::SerialQueue> drawing)
    : CameraSystem(loop), name_(catalogue.name), faults_(std::make_shared<SyntheticFaults>()) {
    // With no drawing queue given, frames are drawn on the loop itself through a queue wrapping
    // it.
    if (!drawing) drawing = std::make_shared<core::LoopQueue>(loop, "camera drawing");
    for (const auto& d : catalogue.devices)
        devices_.push_back(std::make_shared<SyntheticDevice>(loop, d, faults_, catalogue.sceneKelvin, drawing));
    // Without a microphone in the catalogue, the pointer stays null and defaultAudioDevice returns
    // nothing.
    if (catalogue.hasMicrophone) microphone_ = std::make_shared<SyntheticAudioSource>(loop);
}

std::filesystem::path SyntheticCameraSystem::catalogueDirectory() {
    // A set, non-empty environment variable takes priority; an empty one falls back to the folder
    // fixed at build time.
    if (const char* env = std::getenv("TARVO_RESOURCE_DIR"); env && *env) return std::filesystem::path(env) / "cameras";
    return std::filesystem::path(TARVO_RESOURCE_DIR) / "cameras";
}

std::unique_ptr<SyntheticCameraSystem> SyntheticCameraSystem::load(core::RunLoop& loop,
                                                                   const std::string& catalogueName, Error& error,
                                                                   std::shared_ptr<core::SerialQueue> drawing) {
    // The name picks a file in the catalogue folder, never a path elsewhere.
    const bool plain = !catalogueName.empty() && catalogueName.find_first_of("/\\") == std::string::npos &&
                       catalogueName != "." && catalogueName != "..";
    // Any name containing a slash or backslash, and the names "." and "..", are refused, so the
    // resulting path cannot leave the catalogue folder.
    if (!plain) {
        error = {ErrorCode::DeviceNotFound, "bad camera catalogue name: " + catalogueName};
        return nullptr;
    }
    return loadFile(loop, catalogueDirectory() / (catalogueName + ".json"), error, std::move(drawing));
}

std::unique_ptr<SyntheticCameraSystem> SyntheticCameraSystem::loadFile(core::RunLoop& loop,
                                                                       const std::filesystem::path& file,
                                                                       Error& error,
                                                                       std::shared_ptr<core::SerialQueue> drawing) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = {ErrorCode::DeviceNotFound, "no camera catalogue " + file.string()};
        return nullptr;
    }
    std::ostringstream text;
    // Reads the whole file at once; the parser needs the complete text.
    text << in.rdbuf();
    SyntheticCatalogue cat;
    std::string why;
    if (!parseSyntheticCatalogue(text.str(), cat, why)) {
        // A malformed catalogue uses the same error code as a missing one. The message carries the
        // path and the parser's reason.
        error = {ErrorCode::DeviceNotFound, file.string() + ": " + why};
        return nullptr;
    }
    return std::make_unique<SyntheticCameraSystem>(loop, cat, std::move(drawing));
}

std::vector<std::shared_ptr<Device>> SyntheticCameraSystem::devices() const {
    return {devices_.begin(), devices_.end()};
}

std::shared_ptr<AudioSource> SyntheticCameraSystem::defaultAudioDevice() {
    // The missing-microphone fault is checked on each call, so toggling it takes effect without
    // rebuilding the system.
    if (faults_->microphoneMissing) return nullptr;
    return microphone_;
}

void SyntheticCameraSystem::injectRuntimeError() {
    // Every device gets the failure. What one that is not streaming does with it is up to the
    // device.
    for (const auto& d : devices_) d->failStream({ErrorCode::MediaServicesFailed, "camera service stopped"});
}

}  // namespace capture
