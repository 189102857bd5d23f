// Model files as a user may open them: either kind, told apart by content.
// What a TPOINT-style file gives must write out and read back the same.
#include "FuzzContext.h"
#include "model/ModelFile.h"
#include "model/TpointFile.h"

#include <cmath>
#include <cstdlib>

using namespace vantrel;
using namespace vantrel::model;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool increasing(const std::vector<int>& lines, int lineCount) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] < 1 || lines[i] > lineCount || (i > 0 && lines[i] <= lines[i - 1])) return false;
    return true;
}

bool hoursWithin(double a, double b, double arcsec) {
    const double d = std::fmod(std::fabs(a - b), 24.0);
    return std::fmin(d, 24.0 - d) * 15 * 3600 <= arcsec;
}

bool degreesWithin(double a, double b, double arcsec) { return std::fabs(a - b) * 3600 <= arcsec; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    int lineCount = 1;
    for (char c : text) lineCount += c == '\n';

    const ModelFileContents contents = readModelText(text);
    check(contents.records.size() + contents.skippedLines.size() <= static_cast<std::size_t>(lineCount));
    check(increasing(contents.skippedLines, lineCount));
    std::vector<int> recordLines;
    for (const ModelRecord& r : contents.records) recordLines.push_back(r.line);
    check(increasing(recordLines, lineCount));
    if (contents.format != ModelFileFormat::Tpoint) return 0;

    for (const ModelRecord& r : contents.records) {
        const ModelPoint& p = r.point;
        check(p.solvedRaHours >= 0 && p.solvedRaHours < 24 && p.mountRaHours >= 0 && p.mountRaHours < 24);
        check(std::fabs(p.solvedDecDeg) <= 90 && std::fabs(p.mountDecDeg) <= 90 && std::fabs(p.latitudeDeg) <= 90);
        check(p.lstHours >= 0 && p.lstHours < 24);
        check(p.pierSide.empty() || p.pierSide == "east");
        check(r.hasLst && p.longitudeDeg == 0);
    }

    const std::string written = writeTpoint(contents.records, contents.caption);
    const ModelFileContents back = readTpoint(written);
    // A caption that starts like the model file's header is the one thing
    // that hides the written file from the recognition.
    if (back.caption.rfind("utc,mountRaHours,", 0) != 0) check(looksLikeTpoint(written));
    check(back.skippedLines.empty());
    check(back.records.size() == contents.records.size());
    if (contents.caption.find('\r') == std::string::npos) check(back.caption == contents.caption);
    for (std::size_t i = 0; i < back.records.size(); ++i) {
        const ModelPoint& a = contents.records[i].point;
        const ModelPoint& b = back.records[i].point;
        check(hoursWithin(a.solvedRaHours, b.solvedRaHours, 0.05) && hoursWithin(a.mountRaHours, b.mountRaHours, 0.05));
        check(degreesWithin(a.solvedDecDeg, b.solvedDecDeg, 0.05) && degreesWithin(a.mountDecDeg, b.mountDecDeg, 0.05));
        check(hoursWithin(a.lstHours, b.lstHours, 0.05));
        check(a.pierSide == b.pierSide);
        check(back.records[i].hasSite);
        if (contents.records[0].hasSite) {
            check(degreesWithin(b.latitudeDeg, contents.records[0].point.latitudeDeg, 0.5 + 1e-6));
            check(b.utc == contents.records[0].point.utc);
        }
    }
    return 0;
}
