// The informative order's choice of the next row, against the sigmas that
// the fit's own solver predicts for the points with each choice added.
#include "model/InformativeOrder.h"

#include "model/PointSuggestion.h"
#include "model/Prediction.h"

#include <gtest/gtest.h>

namespace vantrel::model {
namespace {

constexpr double kLatitude = 45;

std::vector<MountPlace> placesOf(const std::vector<RowChoice>& rows, bool german) {
    std::vector<MountPlace> places;
    for (const RowChoice& r : rows) places.push_back(placeAt(r.azDeg, r.altDeg, kLatitude, german));
    return places;
}

// Rows over the whole sky, each with a move of its own length.
std::vector<RowChoice> spreadRows() {
    std::vector<RowChoice> rows;
    int row = 0;
    for (double alt : {25.0, 45.0, 65.0, 80.0})
        for (double az = 15; az < 360; az += 50) rows.push_back({row++, az, alt, 3.0 + (row * 7) % 11});
    return rows;
}

// With every term determined, the choice is the row whose point lowers the
// largest predicted sigma most per second of its visit, as the fit's own
// solver (QR and SVD, not the choice's normal equations) predicts.
TEST(InformativeOrder, ChoosesTheRowThatLowersTheLargestSigmaMostPerSecond) {
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "german" : "fork");
        const std::vector<RowChoice> rows = spreadRows();
        // The first 14 rows are fitted; the others are the choices.
        const std::vector<RowChoice> fittedRows(rows.begin(), rows.begin() + 14);
        const std::vector<RowChoice> choices(rows.begin() + 14, rows.end());
        const std::vector<MountPlace> fitted = placesOf(fittedRows, german);
        const double now = predictSigmas(fitted, baseTermList(), 1).largestSigma();
        std::size_t expected = 0;
        double best = -1;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            std::vector<MountPlace> with = fitted;
            with.push_back(placeAt(choices[i].azDeg, choices[i].altDeg, kLatitude, german));
            const Prediction p = predictSigmas(with, baseTermList(), 1);
            ASSERT_TRUE(p.problem.empty()) << p.problem;
            const double score = (now - p.largestSigma()) / choices[i].moveSeconds;
            if (score > best) best = score, expected = i;
        }
        EXPECT_EQ(mostInformativeChoice(fitted, baseTermList(), choices, kLatitude, german), expected);
    }
}

// A fit of nine points holds only IH, ID and CH (three points a term); the
// choice still plans for the other base terms. Nine points on the meridian
// leave ME tied to ID and MA to NP; a point in the east unties them and is
// worth its longer move, while a cheap point further up the meridian would
// only sharpen the three terms the fit holds.
TEST(InformativeOrder, PlansForTheBaseTermsAFitOfFewPointsDoesNotHoldYet) {
    std::vector<MountPlace> fitted;
    for (double alt = 20; alt <= 60; alt += 5) fitted.push_back(placeAt(180, alt, kLatitude, false));
    const std::vector<Term> fitTerms{Term::IH, Term::ID, Term::CH};
    const std::vector<RowChoice> choices{{0, 180, 65, 1}, {1, 90, 30, 10}};
    EXPECT_EQ(mostInformativeChoice(fitted, fitTerms, choices, kLatitude, false), 1u);
}

}  // namespace
}  // namespace vantrel::model
