#pragma once
// A plate solution as astrometry.net writes it (a TAN world coordinate
// system in FITS pixel coordinates) and what the program reads from it: the
// image centre, the north angle, the scale and whether the image is mirrored.
// Coordinates are J2000, as the catalogue's are; the mount's are of the date.
//
// Pixels are counted as the simulated camera and the image object count
// them: x to the right and y downwards from the first pixel written, both
// from 0. That first written row is FITS row 1, so FITS (X, Y) = (x + 1, y + 1).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {

struct WcsSolution {
    double crval1 = 0, crval2 = 0;                  // degrees: RA and Dec of the reference pixel
    double crpix1 = 0, crpix2 = 0;                  // FITS pixel of the reference point
    double cd11 = 0, cd12 = 0, cd21 = 0, cd22 = 0;  // degrees per pixel

    // Arc seconds per pixel.
    double scale() const;
    // True for a mirrored picture of the sky. With y downwards, as here, an
    // unmirrored picture has a CD matrix with a positive determinant (FITS
    // viewers, which show row 1 at the bottom, call that flipped).
    bool mirrored() const;
    // Degrees from 0 to 360: 0 with north up and east to the left, growing as
    // the picture of the sky turns anticlockwise on the chip.
    double northAngle() const;
    // RA in hours and Dec in degrees of pixel (x, y).
    void pixelToRaDec(double x, double y, double& raHours, double& decDeg) const;
};

// Reads the solution from the header of a FITS file (a solve-field ".wcs"
// file, or an image with the solution written in). AutomationError when a
// card is missing.
WcsSolution readWcs(const std::string& fitsPath);

// Writes the solution into the header of the FITS file at `fitsPath`.
void writeWcs(const std::string& fitsPath, const WcsSolution& solution);

// Where the mount pointed when the image was taken, from the header cards
// RA and DEC (J2000 degrees): the solver's starting point. Nothing when the
// file has no such cards or they hold no position.
std::optional<std::pair<double, double>> readPointingHint(const std::string& fitsPath);
// Writes those cards into the header of the FITS file at `fitsPath`.
void writePointingHint(const std::string& fitsPath, double raDeg, double decDeg);

// A star of the image that the solution matched with the catalogue.
struct MatchedStar {
    double x = 0, y = 0;  // pixels, counted as above
    double flux = 0;
};

// {RA in hours from 0 to 24, Dec in degrees} of pixel (x, y), as the image
// object's XYToRADec answers.
std::vector<double> raDecOfPixel(const WcsSolution& solution, double x, double y);

// One column of the matched stars, as the image object's WCSArray answers:
// 0 x, 1 y, 2 flux.
std::vector<double> matchedColumn(const std::vector<MatchedStar>& stars, int column);

// The rows of a solve-field ".corr" file: one per matched star.
std::vector<MatchedStar> readMatchedStars(const std::string& fitsPath);

}  // namespace vantrel
