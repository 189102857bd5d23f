// The simulator's fault script as a user may type it: parsing never fails,
// and the parsed script only ever raises automation errors.
#include "platform/AutomationError.h"
#include "sim/FaultScript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    sim::FaultScript script =
        sim::FaultScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), problems);
    for (int round = 0; round < 3; ++round) {
        for (const char* object : {"Telescope", "Camera", "Dome", "TheSky", "Image"}) {
            for (const char* member : {"Connect", "SlewToAzAlt", "takeImage", "AutoMap", "InsertWCS"}) {
                try {
                    script.call(object, member);
                } catch (const AutomationError&) {}
            }
            script.nextMotion(object);
        }
    }
    return 0;
}
