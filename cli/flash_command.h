#pragma once

#include "session.h"

namespace cli {

// flash FILE [--yes]: the firmware file through the sensor's bootloader into its flash.
void RunFlash(Session& session, Arguments arguments);

}  // namespace cli
