#pragma once

#include "session.h"

namespace cli {

// lin-export FILE: the sensor's linearization table into a text file, as the window exports it.
void RunLinExport(Session& session, Arguments arguments);

}  // namespace cli
