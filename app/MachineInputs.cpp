/*
 * Chooses where location and orientation come from once the bus answers. The constructor starts a
 * probe for both services and a one-shot deadline. answered handles each probe reply, installing a
 * GeoClue provider or creating the orientation reader, which reports later through
 * orientationTold. The two known flags record which sources have been reported, so the deadline
 * only speaks of those still open.
 */
#include "app/MachineInputs.h"

#include "platform/sensors/geoclue_provider.h"
#include "platform/sensors/location_system.h"
#include "platform/system/sandbox.h"

namespace app {

namespace {

constexpr const char* kLocationFallback = "location from fixed or scripted positions only";
constexpr const char* kOrientationFallback = "orientation from the keyboard and scripts only";

}  // namespace

// Members initialise in declaration order, so bus_ copies `bus` before probe_, declared last,
// moves it. say_ and both flags also exist before either callback can run.
MachineInputs::MachineInputs(sensors::LocationSystem& location, sensors::MotionSystem& motion, sensors::BusAddress bus,
                             Say say)
    : location_(location),
      motion_(motion),
      bus_(bus),
      say_(std::move(say)),
      deadline_(location.loop().postAfter(kAnswerDeadlineSeconds,
                                          [this] {
                                              const std::string why = " (the system bus does not answer yet)";
                                              if (!locationKnown_) say_(kLocationFallback + why);
                                              if (!orientationKnown_) say_(kOrientationFallback + why);
                                          })),
      probe_(location.loop(), std::move(bus),
             {sensors::GeoClueProvider::kServiceName, sensors::SensorProxyOrientation::kServiceName},
             [this](const sensors::ServiceProbe::Answer& answer) { answered(answer); }) {}

MachineInputs::~MachineInputs() = default;

// Any answer that is not for GeoClue is taken as the orientation service's, the only other name
// probed.
void MachineInputs::answered(const sensors::ServiceProbe::Answer& answer) {
    if (answer.name == sensors::GeoClueProvider::kServiceName) {
        locationKnown_ = true;
        if (!answer.answers) {
            say_(std::string(kLocationFallback) + " (GeoClue: " + answer.why + ")");
            return;
        }
        // The desktop id is the application's desktop entry name, which GeoClue's agent asks about.
        location_.setProvider(std::make_unique<sensors::GeoClueProvider>(bus_, sys::kApplicationName));
        say_("location from GeoClue");
        return;
    }
    if (!answer.answers) {
        orientationKnown_ = true;
        say_(std::string(kOrientationFallback) + " (sensor proxy: " + answer.why + ")");
        return;
    }
    // orientationKnown_ stays false until the reader reports through orientationTold, so the
    // deadline may still announce the fallback in the meantime.
    orientation_ = std::make_unique<sensors::SensorProxyOrientation>(
        motion_, bus_, [this](bool used, const std::string& why) { orientationTold(used, why); });
}

void MachineInputs::orientationTold(bool used, const std::string& why) {
    orientationKnown_ = true;
    say_(used ? std::string("orientation from the sensor proxy's accelerometer")
              : std::string(kOrientationFallback) + " (" + why + ")");
}

}  // namespace app
