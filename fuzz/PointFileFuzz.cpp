// Point files as a user may feed them: every line cut into its columns, and
// the whole file read into the point table and the chooser.
#include "FuzzContext.h"
#include "platform/AutomationError.h"
#include "platform/NumberText.h"
#include "points/PointFile.h"
#include "points/PointLine.h"

#include <cstdlib>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzContext* harness = new fuzz::FuzzContext;
    const std::string_view text = fuzz::textOf(data, size);

    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        PointLineFields fields = parsePointLine(line);
        if (fields.azimuth.size() > 13 || fields.altitude.size() > 11) std::abort();
        toNumber(fields.azimuth);
        toNumber(fields.altitude);
        try {
            pointNumberOfLine(line);
        } catch (const AutomationError&) {}
        start = end + 1;
    }

    const std::string path = harness->file("list.dat");
    test::writeAll(path, std::string(text));
    harness->modal.fileChoices.push_back(path);
    std::optional<int> lines = readPointFile(harness->ctx);
    if (lines && (*lines < 0 || *lines > PointTable::kRows)) std::abort();
    if (lines && static_cast<int>(harness->ctx.main.pointChooser.items.get().size()) != *lines) std::abort();
    return 0;
}
