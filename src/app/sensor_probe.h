#pragma once

#include <string>

#include "sensor_link.h"

// Which sensor answers at the port, asked without leaving a trace in the register set: a
// failed read empties an element's reply, and the set keeps showing and writing back what
// was read from the sensor it belongs to.
struct SensorProbe {
    bool answers = false;
    std::string factoryNumber;
};

// Reads the factory number, after the firmware version when asked to.
SensorProbe ProbeSensor(TSSICom& link, bool withFirmwareVersion);

// The sensor whose factory number the session remembers answers.
bool SameSensorAnswers(TSSICom& link, const std::string& factoryNumber);
