#include "sim/Imaging.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "sim/FitsFile.h"

#include <erfa.h>
#include <erfam.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

// Conventions of this file:
// - Pixel (x, y) is the centre of a pixel, 0-based from the top-left pixel; the
//   image centre is ((width - 1) / 2, (height - 1) / 2). Rows are written to the
//   FITS file top row first, so FITS pixel (x + 1, y + 1) is pixel (x, y).
// - North angle: the position angle of image up (-y), from north through east.
//   At 0, north is up and east left (sky as seen, not mirrored); at 90, east is
//   up and north right. North lies that many degrees clockwise from image up.

namespace vantrel::sim {

namespace {

// Picture. Arbitrary but plausible camera values.
constexpr double kBias = 400;        // ADU
constexpr double kSkyPerSecond = 8;  // ADU per unbinned pixel per second
constexpr double kMaxSky = 20000;
constexpr double kReadNoise = 8;            // ADU
constexpr double kSeeingSigmaArcsec = 1.3;  // about 3" FWHM
constexpr double kMinSigma = 0.6;           // pixels; stars are never single hot pixels
constexpr double kDetectionPeak = 5;        // faintest star's peak, in noise sigmas
constexpr double kMaxFlux = 5e7;
constexpr double kMaxChipStars = 50000;  // bounds time and memory on absurd requests
// Catalogue stars: the faintest magnitude caught in 10 s, unbinned, at the
// zenith. The synthetic field then stands for the stars fainter than the
// catalogue's faint end.
constexpr double kLimitMagnitude = 13;
constexpr double kCatalogueFaintEnd = 12;

// Solution jitter: Gaussian, clipped.
constexpr double kCentreJitterArcsec = 1.0;
constexpr double kCentreJitterClip = 3.0;
constexpr double kAngleJitterDeg = 0.02;
constexpr double kAngleJitterClip = 0.05;

std::uint64_t splitmix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b) { return splitmix(a ^ splitmix(b)); }

// The pointing to 0.01 degree: tiny pointing differences give the same field.
std::uint64_t pointingKey(const TruePointing& truth) {
    double raDeg = std::fmod(truth.raHours * 15.0, 360.0);
    if (raDeg < 0) raDeg += 360.0;
    const long long ra = std::llround(raDeg * 100.0) % 36000;
    const long long dec = std::llround(truth.decDeg * 100.0);
    return mix(static_cast<std::uint64_t>(ra), static_cast<std::uint64_t>(dec));
}

// Draws made by hand from the engine's raw output: the std distributions'
// algorithms differ between standard libraries, and pictures must not.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }  // [0, 1)
    double exponential() { return -std::log1p(-uniform()); }
    double gaussian() {
        const double radius = std::sqrt(-2.0 * std::log(1.0 - uniform()));
        return radius * std::cos(ERFA_D2PI * uniform());
    }
    double clippedGaussian(double sigma, double clip) { return std::clamp(gaussian() * sigma, -clip, clip); }

private:
    std::mt19937_64 engine_;
};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The part of the chip the image shows, in binned pixels.
struct Frame {
    int bin = 1;
    int left = 0, top = 0, width = 0, height = 0;
};

Frame frameOf(const ExposureRequest& request) {
    Frame frame;
    frame.bin = std::max(1, request.binning);
    const int fullWidth = std::max(0, request.chipWidth) / frame.bin;
    const int fullHeight = std::max(0, request.chipHeight) / frame.bin;
    frame.width = fullWidth;
    frame.height = fullHeight;
    if (request.subWidth > 0 && request.subHeight > 0) {
        frame.left = std::clamp(request.subLeft, 0, fullWidth);
        frame.top = std::clamp(request.subTop, 0, fullHeight);
        frame.width = std::min(request.subWidth, fullWidth - frame.left);
        frame.height = std::min(request.subHeight, fullHeight - frame.top);
    }
    if (frame.width <= 0 || frame.height <= 0) {
        throw AutomationError(errnum::InvalidValue, "The subframe lies outside the " + std::to_string(fullWidth) +
                                                        " x " + std::to_string(fullHeight) + " pixel chip.");
    }
    return frame;
}

// Fraction of the light left after the atmosphere: 1 at the zenith, none at
// or below the horizon (airmass taken as 1 / sin(altitude)).
double transmission(double altitudeDeg) {
    if (!(altitudeDeg > 0)) return 0;
    const double airmass = 1.0 / std::sin(std::min(altitudeDeg, 90.0) * ERFA_DD2R);
    return std::exp(-0.5 * (airmass - 1.0));
}

// Stars expected over the whole chip: binning counts like longer exposure.
double expectedChipStars(const ExposureRequest& request, int bin) {
    const double depth = std::max(0.0, request.exposureSeconds) * bin / 10.0;
    const double stars = std::max(0, request.typicalStars) * std::sqrt(depth) * transmission(request.truth.altitudeDeg);
    return std::min(stars, kMaxChipStars);
}

double trueScale(const ExposureRequest& request) { return request.pixelScale * std::max(1, request.binning); }

std::uint64_t fieldSeed(const ExposureRequest& request) { return mix(request.seed, pointingKey(request.truth)); }

// How the pixels look: background, noise and star profile.
struct Look {
    double background = 0;
    double noise = 0;
    double sigmaX = kMinSigma, sigmaY = kMinSigma;
    std::uint64_t noiseSeed = 0;
};

Look lookOf(const ExposureRequest& request, const Frame& frame, int width, int height) {
    Look look;
    const double sky =
        std::min(kMaxSky, kSkyPerSecond * std::max(0.0, request.exposureSeconds) * frame.bin * frame.bin);
    look.background = kBias + sky;
    look.noise = std::sqrt(kReadNoise * kReadNoise + sky);
    const double scale = trueScale(request);
    const double sigma = scale > 0 ? std::max(kMinSigma, kSeeingSigmaArcsec / scale) : kMinSigma;
    // A resized image keeps the stars' size on the sky.
    look.sigmaX = std::max(0.5, sigma * width / frame.width);
    look.sigmaY = std::max(0.5, sigma * height / frame.height);
    look.noiseSeed = mix(fieldSeed(request), 0x6E6F697365ull);
    return look;
}

// Stars come brightest first as a Poisson process in "depth" (one star per
// unit of expected count), each placed uniformly on the chip: the same sky
// for any exposure, binning or subframe; a deeper exposure reaches further
// down the same list, and the faintest caught star is at the detection limit.
std::vector<SimStar> catchStars(const ExposureRequest& request, const Frame& frame, double faintestFlux) {
    const double expected = expectedChipStars(request, frame.bin);
    Rng rng(fieldSeed(request));
    std::vector<SimStar> stars;
    for (double depth = rng.exponential(); depth < expected; depth += rng.exponential()) {
        const double chipX = rng.uniform() * request.chipWidth;  // unbinned, from the chip's edge
        const double chipY = rng.uniform() * request.chipHeight;
        const double x = chipX / frame.bin - frame.left;  // binned, from the image's edge
        const double y = chipY / frame.bin - frame.top;
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
        const double brightness = expected / depth;
        stars.push_back({x - 0.5, y - 0.5, std::min(kMaxFlux, faintestFlux * brightness * brightness)});
    }
    return stars;
}

// The faintest catalogue magnitude caught: fainter with a deeper exposure,
// brighter through more air.
double limitMagnitude(const ExposureRequest& request, int bin) {
    const double depth = std::max(0.0, request.exposureSeconds) * bin / 10.0;
    const double air = transmission(request.truth.altitudeDeg);
    if (!(depth > 0) || !(air > 0)) return -HUGE_VAL;
    return kLimitMagnitude + 1.25 * std::log10(depth) + 2.5 * std::log10(air);
}

double fluxOfMagnitude(double magnitude, double limit, double faintestFlux) {
    return std::min(kMaxFlux, faintestFlux * std::pow(10.0, 0.4 * (limit - magnitude)));
}

// The catalogue's stars where the chip sees them: gnomonic projection about
// the chip's centre, turned by the position angle (see the conventions above).
std::vector<SimStar> catalogueStars(const ExposureRequest& request, const Frame& frame, double faintestFlux) {
    std::vector<SimStar> stars;
    if (!request.catalogue || request.typicalStars <= 0) return stars;
    const CatalogueField& field = *request.catalogue;
    const double limit = limitMagnitude(request, frame.bin);
    const double centreRa = field.centre.raDeg * ERFA_DD2R, centreDec = field.centre.decDeg * ERFA_DD2R;
    const double angle = field.positionAngleDeg * ERFA_DD2R;
    const double c = std::cos(angle), s = std::sin(angle);
    const double scale = request.pixelScale * ERFA_DAS2R;  // unbinned radians per pixel
    if (!(scale > 0)) return stars;
    for (const CatalogueStar& star : field.stars) {
        if (!(star.magnitude <= limit)) continue;
        double xi = 0, eta = 0;
        if (eraTpxes(star.raDeg * ERFA_DD2R, star.decDeg * ERFA_DD2R, centreRa, centreDec, &xi, &eta) != 0) continue;
        const double chipX = request.chipWidth / 2.0 + (-c * xi + s * eta) / scale;  // unbinned, from the chip's edge
        const double chipY = request.chipHeight / 2.0 + (-s * xi - c * eta) / scale;
        const double x = chipX / frame.bin - frame.left;  // binned, from the image's edge
        const double y = chipY / frame.bin - frame.top;
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
        stars.push_back({x - 0.5, y - 0.5, fluxOfMagnitude(star.magnitude, limit, faintestFlux)});
    }
    return stars;
}

std::vector<std::uint16_t> render(int width, int height, const std::vector<SimStar>& stars, const Look& look) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> level(count);
    // Noise: sum of four 16-bit uniforms from one hash per pixel (near Gaussian, cheap).
    const double unit = look.noise / (65535.0 * std::sqrt(4.0 / 12.0));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t z = splitmix(look.noiseSeed + i);
        const double sum = static_cast<double>((z & 0xFFFF) + ((z >> 16) & 0xFFFF) + ((z >> 32) & 0xFFFF) + (z >> 48));
        level[i] = static_cast<float>(look.background + (sum - 2.0 * 65535.0) * unit);
    }
    std::vector<double> across;
    for (const SimStar& star : stars) {
        const double peak = star.flux / (ERFA_D2PI * look.sigmaX * look.sigmaY);
        const int x0 = std::max(0, static_cast<int>(std::floor(star.x - 4 * look.sigmaX)));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(star.x + 4 * look.sigmaX)));
        const int y0 = std::max(0, static_cast<int>(std::floor(star.y - 4 * look.sigmaY)));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(star.y + 4 * look.sigmaY)));
        if (x0 > x1 || y0 > y1) continue;
        across.resize(static_cast<std::size_t>(x1 - x0 + 1));
        for (int x = x0; x <= x1; ++x) {
            const double d = (x - star.x) / look.sigmaX;
            across[static_cast<std::size_t>(x - x0)] = std::exp(-0.5 * d * d);
        }
        for (int y = y0; y <= y1; ++y) {
            const double d = (y - star.y) / look.sigmaY;
            const double row = peak * std::exp(-0.5 * d * d);
            float* line = level.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = x0; x <= x1; ++x) {
                line[x] += static_cast<float>(row * across[static_cast<std::size_t>(x - x0)]);
            }
        }
    }
    std::vector<std::uint16_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = static_cast<std::uint16_t>(std::clamp(level[i], 0.0f, 65535.0f) + 0.5f);
    }
    return pixels;
}

// The simulated solution as a FITS world coordinate system.
WcsSolution simulatedWcs(const SimImage& image) {
    const double scaleDeg = image.solvedScale / 3600.0;
    const double angle = image.solvedNorthAngleDeg * ERFA_DD2R;
    const double c = std::cos(angle), s = std::sin(angle);
    // (xi, eta) = CD . (dx, dy), dx right and dy down (see the conventions above).
    WcsSolution wcs;
    wcs.crval1 = image.solvedRaHours * 15.0;
    wcs.crval2 = image.solvedDecDeg;
    wcs.crpix1 = (image.width + 1) / 2.0;
    wcs.crpix2 = (image.height + 1) / 2.0;
    wcs.cd11 = -scaleDeg * c;
    wcs.cd12 = -scaleDeg * s;
    wcs.cd21 = scaleDeg * s;
    wcs.cd22 = -scaleDeg * c;
    return wcs;
}

// The solution the file's header carries, if any.
std::optional<WcsSolution> headerWcs(const SimImage& image) {
    if (image.wcs) return image.wcs;
    if (image.solved) return simulatedWcs(image);
    return std::nullopt;
}

std::vector<fits::Card> headerOf(const SimImage& image) {
    const ExposureRequest& request = image.request;
    const long bin = std::max(1, request.binning);
    std::vector<fits::Card> cards = {
        {"EXPOSURE", request.exposureSeconds, "seconds"},
        {"XBINNING", bin, ""},
        {"YBINNING", bin, ""},
    };
    if (!request.filter.empty()) cards.push_back({"FILTER", request.filter, ""});
    if (!request.dateUtc.empty()) cards.push_back({"DATE-OBS", request.dateUtc, "UTC, exposure start"});
    return cards;
}

double hoursOf(double radians) {
    const double hours = eraAnp(radians) * 12.0 / ERFA_DPI;
    return hours >= 24.0 ? hours - 24.0 : hours;
}

double normalisedDegrees(double degrees) {
    double result = std::fmod(degrees, 360.0);
    if (result < 0) result += 360.0;
    return result >= 360.0 ? 0.0 : result;
}

}  // namespace

SimImage takeExposure(const ExposureRequest& request, const std::string& path) {
    SimImage image;
    image.path = path;
    image.request = request;
    const Frame frame = frameOf(request);
    image.width = frame.width;
    image.height = frame.height;
    const Look look = lookOf(request, frame, frame.width, frame.height);
    const double faintestFlux = kDetectionPeak * look.noise * ERFA_D2PI * look.sigmaX * look.sigmaY;
    image.stars = catalogueStars(request, frame, faintestFlux);
    std::vector<SimStar> synthetic = catchStars(request, frame, faintestFlux);
    if (request.catalogue) {
        // Beside a catalogue the synthetic stars stand for the fainter ones it leaves out.
        const double faintEnd = std::max(
            faintestFlux, fluxOfMagnitude(kCatalogueFaintEnd, limitMagnitude(request, frame.bin), faintestFlux));
        for (SimStar& star : synthetic) star.flux = std::min(star.flux, faintEnd);
    }
    image.stars.insert(image.stars.end(), synthetic.begin(), synthetic.end());
    save(image);
    return image;
}

void solve(SimImage& image, double givenScale, int minSolveStars, std::uint64_t seed) {
    const double scale = trueScale(image.request);
    if (minSolveStars > 0 && image.stars.size() < static_cast<std::size_t>(minSolveStars)) {
        throw AutomationError(errnum::NoSolution, "Plate solve failed: " + std::to_string(image.stars.size()) +
                                                      " stars found, at least " + std::to_string(minSolveStars) +
                                                      " needed.");
    }
    if (!(std::abs(givenScale - scale) <= 0.2 * scale)) {
        throw AutomationError(errnum::NoSolution, "Plate solve failed: no match at an image scale of " +
                                                      number(givenScale) + " arc seconds per pixel.");
    }
    const TruePointing& truth = image.request.truth;
    Rng rng(mix(seed, pointingKey(truth)));
    const double xi = rng.clippedGaussian(kCentreJitterArcsec, kCentreJitterClip) * ERFA_DAS2R;
    const double eta = rng.clippedGaussian(kCentreJitterArcsec, kCentreJitterClip) * ERFA_DAS2R;
    double ra = 0, dec = 0;
    eraTpsts(xi, eta, truth.raHours * 15.0 * ERFA_DD2R, truth.decDeg * ERFA_DD2R, &ra, &dec);

    SimImage solved = image;
    solved.solved = true;
    solved.solvedRaHours = hoursOf(ra);
    solved.solvedDecDeg = dec * ERFA_DR2D;
    solved.solvedNorthAngleDeg =
        normalisedDegrees(truth.positionAngleDeg + rng.clippedGaussian(kAngleJitterDeg, kAngleJitterClip));
    solved.solvedScale = scale;
    writeWcs(image.path, simulatedWcs(solved));
    image = std::move(solved);
}

void applySolution(SimImage& image, const WcsSolution& wcs, std::vector<MatchedStar> matched, UtcTime when) {
    writeWcs(image.path, wcs);
    const SkyPosition centre = j2000ToOfDate({wcs.crval1, wcs.crval2}, when);
    image.solved = true;
    image.wcs = wcs;
    image.matched = std::move(matched);
    image.solvedRaHours = hoursOf(centre.raDeg * ERFA_DD2R);
    image.solvedDecDeg = centre.decDeg;
    image.solvedNorthAngleDeg = wcs.northAngle();
    image.solvedScale = wcs.scale();
}

std::vector<double> pixelToRaDec(const SimImage& image, double x, double y) {
    if (!image.solved) {
        throw AutomationError(errnum::Failed, "The image " + image.path + " has no WCS: plate solve it first.");
    }
    if (image.wcs) return raDecOfPixel(*image.wcs, x, y);
    const double dx = x - (image.width - 1) / 2.0;
    const double dy = y - (image.height - 1) / 2.0;
    const double scale = image.solvedScale * ERFA_DAS2R;
    const double angle = image.solvedNorthAngleDeg * ERFA_DD2R;
    const double c = std::cos(angle), s = std::sin(angle);
    const double xi = scale * (-dx * c - dy * s);  // east
    const double eta = scale * (dx * s - dy * c);  // north
    double ra = 0, dec = 0;
    eraTpsts(xi, eta, image.solvedRaHours * 15.0 * ERFA_DD2R, image.solvedDecDeg * ERFA_DD2R, &ra, &dec);
    return {hoursOf(ra), dec * ERFA_DR2D};
}

void resize(SimImage& image, int width, int height) {
    if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) {
        throw AutomationError(errnum::InvalidValue, "Cannot resize the image " + image.path + " to " +
                                                        std::to_string(width) + " x " + std::to_string(height) +
                                                        " pixels.");
    }
    SimImage resized = image;
    const double fx = static_cast<double>(width) / image.width;
    const double fy = static_cast<double>(height) / image.height;
    for (SimStar& star : resized.stars) {
        star.x = (star.x + 0.5) * fx - 0.5;
        star.y = (star.y + 0.5) * fy - 0.5;
    }
    resized.width = width;
    resized.height = height;
    resized.solved = false;  // the old solution no longer fits the pixels
    resized.wcs.reset();
    resized.matched.clear();
    save(resized);
    image = std::move(resized);
}

void save(const SimImage& image) {
    const Frame frame = frameOf(image.request);
    const Look look = lookOf(image.request, frame, image.width, image.height);
    fits::writeImage(image.path, image.width, image.height, render(image.width, image.height, image.stars, look),
                     headerOf(image));
    if (const std::optional<SkyPosition>& mount = image.request.mountPointing)
        writePointingHint(image.path, mount->raDeg, mount->decDeg);
    if (const std::optional<WcsSolution> wcs = headerWcs(image)) writeWcs(image.path, *wcs);
}

}  // namespace vantrel::sim
