#pragma once

#include "Firmware.h"

namespace stick {

// The vendor GPS switch "AT$GPSC=<session type>,<on>": only session type 1
// (stand-alone) exists; "$GPSC?" reads "$GPSC: 1,<on>".
class GpsFeature : public Feature {
public:
    void install(Firmware& firmware) override;
    void factoryReset() override { on = false; }

    bool on = false;
};

} // namespace stick
