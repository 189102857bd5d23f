#include "model/ModelOffsets.h"

#include "model/ModelFile.h"
#include "platform/FileSystem.h"

#include <erfa.h>
#include <erfam.h>
#include <algorithm>

namespace vantrel::model {

std::optional<double> largestOffsetDeg(std::string_view modelText) {
    std::optional<double> largest;
    for (const ModelRecord& r : readModelText(modelText).records) {
        const ModelPoint& p = r.point;
        const double offset = eraSeps(p.mountRaHours * 15 * ERFA_DD2R, p.mountDecDeg * ERFA_DD2R,
                                      p.solvedRaHours * 15 * ERFA_DD2R, p.solvedDecDeg * ERFA_DD2R) *
                              ERFA_DR2D;
        largest = std::max(largest.value_or(0), offset);
    }
    return largest;
}

double retrySearchRadiusDeg(std::optional<double> largestOffset) {
    if (!largestOffset || *largestOffset > kBlindBeyondDeg) return 0;
    return *largestOffset + kRetryMarginDeg;
}

double retrySearchRadiusForFile(const std::string& path) {
    const std::optional<std::string> text = fs::readFile(path);
    return retrySearchRadiusDeg(text ? largestOffsetDeg(*text) : std::nullopt);
}

}  // namespace vantrel::model
