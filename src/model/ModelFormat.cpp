#include "model/ModelFormat.h"

#include "model/TpointLines.h"

namespace vantrel::model {

ModelFileFormat modelFileFormat(std::string_view text) {
    using namespace tpoint;
    bool captionRead = false, latitude = false, dataSeen = false, end = false;
    int options = 0, observations = 0;
    for (std::string_view raw : textLines(text)) {
        const std::string_view line = trimmed(raw);
        if (isComment(line)) continue;
        if (!captionRead) {
            captionRead = true;
            if (line.rfind("utc,mountRaHours,", 0) == 0) return ModelFileFormat::ModelCsv;  // the model file's header
            if (!isOption(line)) continue;
        }
        if (line.empty()) continue;
        // Every line of the model file is cut by commas; none of these is.
        if (line.find(',') != std::string_view::npos) return ModelFileFormat::ModelCsv;
        if (isOption(line)) {
            ++options;
            continue;
        }
        if (isEnd(line)) {
            end = true;
            break;
        }
        const std::vector<Field> fields = fieldsOf(line);
        std::size_t numbers = 0;
        for (const Field& f : fields) numbers += number(f).has_value();
        if (!dataSeen && latitudeOf(fields))
            latitude = true;
        else if (numbers >= 8)
            ++observations;
        dataSeen = true;
    }
    const bool tpoint = options > 0 || (latitude && (observations > 0 || end));
    return tpoint ? ModelFileFormat::Tpoint : ModelFileFormat::ModelCsv;
}

}  // namespace vantrel::model
