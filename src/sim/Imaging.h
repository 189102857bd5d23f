#pragma once
// The simulated camera's pictures: the catalogue's stars at the true
// pointing when a catalogue is at hand, with a seeded synthetic field of
// fainter stars, written as a real FITS file; and plate solving from the
// truth. Pure functions over an image record; the simulated Camera and Image
// objects call them.
#include "solve/EquinoxOfDate.h"
#include "solve/StarCatalogue.h"
#include "solve/WcsSolution.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::sim {

// Where the optics really point when the exposure is taken.
struct TruePointing {
    double raHours = 0;  // of the image centre
    double decDeg = 0;
    double positionAngleDeg = 0;  // north angle the image really has
    double altitudeDeg = 45;
    double azimuthDeg = 180;
};

// The catalogue's stars around the true pointing, in the catalogue's frame.
struct CatalogueField {
    SkyPosition centre;           // J2000 of the chip's centre
    double positionAngleDeg = 0;  // of image up, J2000
    std::vector<CatalogueStar> stars;
};

struct ExposureRequest {
    TruePointing truth;
    double exposureSeconds = 10;
    int binning = 1;       // 1 to 3
    int chipWidth = 1530;  // unbinned
    int chipHeight = 1020;
    // Subframe in binned pixels; width/height 0 = full frame.
    int subLeft = 0, subTop = 0, subWidth = 0, subHeight = 0;
    double pixelScale = 1.77;  // unbinned arc seconds per pixel
    std::string filter;        // may be empty
    std::string dateUtc;       // "2026-12-15T03:45:00", when the exposure began
    double middleSeconds = 0;  // the simulator's own seconds at the exposure's middle
    int typicalStars = 60;
    std::uint64_t seed = 1;  // the same seed gives the same picture
    // Catalogue stars to photograph besides the synthetic field, whose stars
    // are then all fainter than the catalogue's.
    std::optional<CatalogueField> catalogue;
    // Where the mount said it pointed (J2000): the RA and DEC header cards a
    // plate solver starts from.
    std::optional<SkyPosition> mountPointing;
};

struct SimStar {
    double x = 0, y = 0;  // pixel, from the image's top left
    double flux = 0;
};

struct SimImage {
    std::string path;  // full path of the FITS file
    ExposureRequest request;
    int width = 0, height = 0;   // pixels of the saved image
    std::vector<SimStar> stars;  // stars caught
    bool solved = false;
    double solvedRaHours = 0, solvedDecDeg = 0, solvedNorthAngleDeg = 0;
    double solvedScale = 0;  // arc seconds per pixel of the image
    // Solved by a real plate solver: its solution (J2000) and matched stars.
    // The solved fields above then hold the solution's centre of date.
    std::optional<WcsSolution> wcs;
    std::vector<MatchedStar> matched;
};

// Renders the star field and writes the FITS file at `path` (header:
// EXPOSURE, XBINNING, YBINNING, FILTER, DATE-OBS, RA, DEC). Raises AutomationError
// when the file cannot be written.
SimImage takeExposure(const ExposureRequest& request, const std::string& path);

// Plate solve: fails with AutomationError 0x800443ED when fewer than
// `minSolveStars` stars were caught or `givenScale` is more than 20 % off
// the image's true scale. On success sets the solution (the truth plus
// jitter from `seed`) and writes the WCS into the FITS header.
void solve(SimImage& image, double givenScale, int minSolveStars, std::uint64_t seed);

// Takes a real plate solver's solution: the image's WCS (written into its
// header), matched stars and north angle; its centre converted to
// coordinates of date at `when`, as the mount's are.
void applySolution(SimImage& image, const WcsSolution& wcs, std::vector<MatchedStar> matched, UtcTime when);

// RA (hours) and Dec (degrees) of a pixel of a solved image: J2000 when a
// real solver solved it.
std::vector<double> pixelToRaDec(const SimImage& image, double x, double y);

// Resamples to a new size (stars move with it) and rewrites the file.
void resize(SimImage& image, int width, int height);

// Rewrites the FITS file from the record.
void save(const SimImage& image);

}  // namespace vantrel::sim
