#pragma once

#include "session.h"

namespace cli {

// lin-chart --pdf FILE: the sensor's linearization table as the window's linearity report, in PDF.
void RunLinChart(Session& session, Arguments arguments);

}  // namespace cli
