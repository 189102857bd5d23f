#pragma once
// The point list dialog's fields. They live from start-up to exit; the
// generator reads the order options and the cluster radius from them live
// and writes each point it makes into the list view.
#include "platform/Observable.h"

namespace vantrel {

struct PointListFields {
    // The form's own initial values; opening the dialog replaces them.
    TextField txtDensity{"25"};
    TextField txtLowALT{"15"};
    TextField txtHighALT{"89"};
    TextField txtInitRadius{"5"};
    TextField txtLowAZ{"1"};
    TextField txtHighAZ{"359"};
    CheckField chkInit{false};
    CheckField chkEastFirst{true};
    CheckField chkALTFirst{false};
    ButtonState cmdMakeList{"Make List"};
    TextPane txtPoints;  // the list view
    ButtonState Command2{"Save to file"};
    ButtonState Command1{"Done"};
    // The predicted largest sigma of the list made, or why there is none.
    TextField lblPrediction{""};
    // True while Make List is making a list.
    bool generating = false;

    PointListFields() = default;
    PointListFields(const PointListFields&) = delete;
    PointListFields& operator=(const PointListFields&) = delete;
};

}  // namespace vantrel
