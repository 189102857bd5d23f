#pragma once
// Which kind of model file a text is, decided once from its content: the
// backends' model file or a TPOINT-style input file.
#include "model/ModelText.h"

#include <string_view>

namespace vantrel::model {

// Tpoint when the text has the option lines, or the latitude line and
// observation lines (or END) of such a file; ModelCsv for anything else.
ModelFileFormat modelFileFormat(std::string_view text);

inline bool looksLikeTpoint(std::string_view text) { return modelFileFormat(text) == ModelFileFormat::Tpoint; }

}  // namespace vantrel::model
