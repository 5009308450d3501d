#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/capture/camera_system.h"
#include "platform/capture/synthetic/audio_source.h"
#include "platform/capture/synthetic/catalogue.h"
#include "platform/capture/synthetic/device.h"

namespace capture {

// The default camera backend: the devices of a catalogue, each drawing its own scene. The frames
// are drawn on `drawing` (a thread of its own in a window), or on the loop when none is given.
class SyntheticCameraSystem final : public CameraSystem {
public:
    SyntheticCameraSystem(core::RunLoop& loop, const SyntheticCatalogue& catalogue,
                          std::shared_ptr<core::SerialQueue> drawing = nullptr);

    // resources/cameras/<name>.json; null with `error` set when it is missing or malformed.
    static std::unique_ptr<SyntheticCameraSystem> load(core::RunLoop& loop, const std::string& catalogueName,
                                                       Error& error, std::shared_ptr<core::SerialQueue> drawing = nullptr);
    static std::unique_ptr<SyntheticCameraSystem> loadFile(core::RunLoop& loop, const std::filesystem::path& file,
                                                           Error& error,
                                                           std::shared_ptr<core::SerialQueue> drawing = nullptr);
    // Where the catalogues live: $TARVO_RESOURCE_DIR/cameras, else the build's resource folder.
    static std::filesystem::path catalogueDirectory();

    std::vector<std::shared_ptr<Device>> devices() const override;
    std::shared_ptr<AudioSource> defaultAudioDevice() override;
    const std::string& catalogueName() const { return name_; }

    // Fault injection.
    SyntheticFaults& faults() { return *faults_; }
    // Every streaming device fails, as when the camera service dies.
    void injectRuntimeError();

private:
    std::string name_;
    std::shared_ptr<SyntheticFaults> faults_;
    std::vector<std::shared_ptr<SyntheticDevice>> devices_;
    std::shared_ptr<SyntheticAudioSource> microphone_;
};

}  // namespace capture
