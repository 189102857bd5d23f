#pragma once
// The point list dialog's fields. They live from start-up to exit; the
// generator reads the order options and the cluster radius from them live
// and writes each point it makes into the list view.
#include "platform/Observable.h"

namespace vantrel {

struct PointListFields {
    // The form's own initial values; opening the dialog replaces them.
    TextField density{"25"};
    TextField lowAltitude{"15"};
    TextField highAltitude{"89"};
    TextField clusterRadius{"5"};
    TextField lowAzimuth{"1"};
    TextField highAzimuth{"359"};
    CheckField startWithCluster{false};
    CheckField eastFirst{true};
    CheckField altitudeFirst{false};
    ButtonState makeList{"Make List"};
    TextPane listView;  // the list view
    ButtonState saveToFile{"Save to file"};
    ButtonState done{"Done"};
    // The predicted largest sigma of the list made, or why there is none.
    TextField lblPrediction{""};
    // True while Make List is making a list.
    bool generating = false;

    PointListFields() = default;
    PointListFields(const PointListFields&) = delete;
    PointListFields& operator=(const PointListFields&) = delete;
};

}  // namespace vantrel
