#pragma once

#include <string>
#include <vector>

#include "platform/capture/device.h"

namespace capture {

// A camera catalogue: the devices one phone model offers, as read from resources/cameras/<name>.json.
struct SyntheticCatalogue {
    std::string name;
    float sceneKelvin = 5000;  // colour temperature of the light in the synthetic scene
    bool hasMicrophone = true;
    std::vector<DeviceDescription> devices;
};

// Parses a catalogue; on failure returns false with a message naming what is wrong.
bool parseSyntheticCatalogue(const std::string& json, SyntheticCatalogue& out, std::string& error);

}  // namespace capture
