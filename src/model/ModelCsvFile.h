#pragma once
// The reader of the backends' model file (observatory/PointingModelFile
// writes it): six, twelve or thirteen comma-separated columns a line.
#include "model/ModelText.h"

#include <string_view>

namespace vantrel::model {

// The model file's own lines (the six older columns or all twelve). Never
// throws; what cannot be read is counted in skippedLines.
ModelFileContents readModelCsv(std::string_view text);

}  // namespace vantrel::model
