// The files solve-field leaves for the program to read back: the solution's
// header (".wcs") and the matched stars (".corr"); the bytes are read as each
// in turn. A file that cannot be used is an automation error;
// what is read gives a north angle, RA and Dec in range, one star a row, and
// the solution written into an image reads back to the same numbers.
#include "FuzzContext.h"
#include "platform/AutomationError.h"
#include "sim/FitsFile.h"
#include "solve/SolveField.h"

#include <cmath>
#include <cstdlib>
#include <optional>

using namespace vantrel;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool finite(const WcsSolution& w) {
    for (double v : {w.crval1, w.crval2, w.crpix1, w.crpix2, w.cd11, w.cd12, w.cd21, w.cd22})
        if (!std::isfinite(v)) return false;
    return true;
}

void checkSolution(const WcsSolution& w, const std::string& image) {
    check(!(w.scale() < 0));
    if (!finite(w)) return;
    const double angle = w.northAngle();
    check(angle >= 0 && angle < 360);
    const std::vector<double> centre = raDecOfPixel(w, w.crpix1 - 1, w.crpix2 - 1);
    check(centre.size() == 2);
    if (std::isfinite(centre[0]) && std::isfinite(centre[1]))
        check(centre[0] >= 0 && centre[0] < 24 && std::fabs(centre[1]) <= 90);
    // Written into an image, as InsertWCS does, it reads back exactly.
    writeWcs(image, w);
    const WcsSolution back = readWcs(image);
    check(back.crval1 == w.crval1 && back.crval2 == w.crval2 && back.crpix1 == w.crpix1 && back.crpix2 == w.crpix2);
    check(back.cd11 == w.cd11 && back.cd12 == w.cd12 && back.cd21 == w.cd21 && back.cd22 == w.cd22);
}

void checkStars(const std::vector<MatchedStar>& stars) {
    for (int column = 0; column < 3; ++column) check(matchedColumn(stars, column).size() == stars.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::textOf(data, size);
    test::TempDir folder;
    const std::string image = folder / "image.fits";
    sim::fits::writeImage(image, 4, 3, std::vector<std::uint16_t>(12, 1000), {});

    // As the solution, alone in the output folder.
    test::writeAll(folder / "solve.wcs", std::string(bytes));
    try {
        if (const std::optional<SolveFieldResult> result = readSolveFieldResult(folder.path())) {
            check(result->matched.empty());
            checkSolution(result->wcs, image);
        }
    } catch (const AutomationError&) {}
    // As the matched stars.
    test::writeAll(folder / "solve.corr", std::string(bytes));
    try {
        checkStars(readMatchedStars(folder / "solve.corr"));
    } catch (const AutomationError&) {}
    return 0;
}
