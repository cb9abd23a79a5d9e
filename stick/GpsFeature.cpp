/*
 * Answers the GPS switch command by reading or setting one flag, and does nothing else with it.
 */
#include "GpsFeature.h"

#include "SystemFeature.h"

namespace stick {

void GpsFeature::install(Firmware& fw)
{
    fw.addCommand("$GPSC", [this](const AtCommand& c) {
        switch (c.kind) {
        case AtCommand::Test:
            return Reply::ok({"$GPSC: (1),(0,1)"});
        case AtCommand::Query:
            return Reply::ok({std::string("$GPSC: 1,") + (on ? "1" : "0")});
        case AtCommand::Set: {
            std::vector<std::string> args = SplitArgs(c.args);
            // Both fields are checked before the flag is touched: "1,1" switches it on, while
            // "2,1" or a lone "1" is refused and changes nothing.
            if (args.size() != 2 || args[0] != "1" || (args[1] != "0" && args[1] != "1"))
                return Reply::err();
            on = args[1] == "1";
            return Reply::ok();
        }
        default:
            return Reply::err();
        }
    });
}

} // namespace stick
