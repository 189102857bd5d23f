#pragma once
// What an INDI server says, written as text so that seeds can be real
// property sets (indi_getprop's "device.property.element=value" lines):
//   N|S|T STATE device.property.element=value   a number, switch or text; the lines of
//                                               one vector follow each other, and any
//                                               other line (a blank one too) ends it
//   B STATE FORMAT SIZE device.property.element then SIZE bytes of the BLOB (0: a definition)
//   D device[.property]                         a property or a whole device removed
//   L                                           the server connection ends
//   > PROPERTY                                  what follows answers the first command to PROPERTY
// The lines before the first ">" are what the server defines on connection.
#include "indi/IndiUpdates.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::fuzz {

struct ServerScript {
    std::vector<indi::Update> onConnect;
    std::map<std::string, std::vector<indi::Update>> answers;  // by property commanded
};

ServerScript readServerScript(std::string_view text);

}  // namespace vantrel::fuzz
