#pragma once

#include "session.h"

namespace cli {

// stream [--count N] [--csv]: the sensor's measurement stream, one record a line, in its
// test mode, which is left again however the stream ends.
void RunStream(Session& session, Arguments arguments);
// teach start|end: the measuring range's point taught at the magnet's position.
void RunTeach(Session& session, Arguments arguments);
// clear start|end: the measuring range's point removed.
void RunClear(Session& session, Arguments arguments);
// origin: the offset that makes the magnet's position the new zero.
void RunOrigin(Session& session, Arguments arguments);
// normal-output: the test bit cleared from the sensor's stored Mode.
void RunNormalOutput(Session& session, Arguments arguments);

}  // namespace cli
