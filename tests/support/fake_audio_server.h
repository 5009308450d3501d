#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/media/output_volume.h"

namespace test_support {

// An audio server inside the test, for the output volume to connect to: the desktop's doings (a
// drag of the volume, another default output) and the server going away and coming back. Its
// events reach the output volume at once, on the test's thread. Outlives the volumes it serves.
class FakeAudioServer {
public:
    explicit FakeAudioServer(float level = 0.5f, std::string output = "speakers")
        : level_(level), output_(std::move(output)) {}

    media::ServerVolumeConnector connector() {
        return [this](media::ServerVolumeEvents events, double, std::string* error) -> std::unique_ptr<media::OutputVolumeBackend> {
            if (!running_) {
                if (error) *error = "no answer from an audio server";
                return nullptr;
            }
            ++connections_;
            events_ = std::move(events);
            events_.output(output_, level_);
            return std::make_unique<Connection>(*this);
        };
    }

    // The desktop sets the default output's level.
    void setLevel(float level) {
        level_ = level;
        if (connected()) events_.level(level_);
    }
    // The desktop chooses another default output, which has a level of its own.
    void chooseOutput(std::string output, float level) {
        output_ = std::move(output);
        level_ = level;
        if (connected()) events_.output(output_, level_);
    }
    void goAway() {
        running_ = false;
        if (connected()) {
            connection_ = nullptr;
            events_.lost();
        }
    }
    void comeBack() { running_ = true; }

    float level() const { return level_; }
    int connections() const { return connections_; }

private:
    class Connection final : public media::OutputVolumeBackend {
    public:
        explicit Connection(FakeAudioServer& server) : server_(server) { server_.connection_ = this; }
        ~Connection() override {
            if (server_.connection_ == this) server_.connection_ = nullptr;
        }
        void setVolume(float volume) override {
            if (server_.connection_ == this) server_.setLevel(volume);
        }
        std::string name() const override { return "audio server (fake)"; }

    private:
        FakeAudioServer& server_;
    };

    bool connected() const { return connection_ != nullptr; }

    float level_;
    std::string output_;
    bool running_ = true;
    int connections_ = 0;
    media::ServerVolumeEvents events_;
    const Connection* connection_ = nullptr;
};

}  // namespace test_support
