#include "model/ModelAnalysis.h"

#include "model/PointSuggestion.h"
#include "platform/CommaFields.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantrel::model {

namespace {

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

double offsetOf(const SkyShift& s) { return std::hypot(s.west, s.north); }

std::string numberList(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
    return text;
}

// The points the user left out; those left out automatically have lines of their own.
std::vector<int> excludedNumbers(const ModelAnalysis& a) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < a.fit.residuals.size(); ++i)
        if (a.fit.residuals[i].excluded && !a.fit.residuals[i].leftOutAutomatically)
            numbers.push_back(static_cast<int>(i) + 1);
    return numbers;
}

std::string pointWords(const ModelAnalysis& a, int point) {
    const ModelRecord& record = a.contents.records[static_cast<std::size_t>(point - 1)];
    return "point " + std::to_string(point) + " (line " + std::to_string(record.line) +
           (record.point.imagePath.empty() ? "" : ", image " + record.point.imagePath) + ")";
}

std::string leftOutWords(const ModelAnalysis& a, const AutomaticLeftOut& l) {
    return "Left out automatically: " + pointWords(a, l.point) + " is " + twoDecimals(l.offset) + "\" off, more than " +
           twoDecimals(l.limit) + "\".";
}

std::string pointsWere(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " point was" : " points were");
}

// What the reader should know about the points themselves, in words.
std::vector<std::string> pointWarnings(const ModelAnalysis& a) {
    std::size_t synced = 0, sideUnknown = 0;
    std::vector<ModelPoint> points;
    for (const ModelRecord& r : a.contents.records) {
        synced += r.point.synced;
        sideUnknown += r.point.pierSide.empty();
        points.push_back(r.point);
    }
    std::vector<std::string> warnings;
    if (synced > 0)
        warnings.push_back(pointsWere(synced) +
                           " recorded with the mount synced to each solve: their offsets are what the mount's own "
                           "model leaves, not its raw errors.");
    // A TPOINT-style file says the side by its declinations; our own file
    // by its column, which a six-column file lacks.
    const bool german = a.germanMount || germanMount(points);
    if (a.contents.format == ModelFileFormat::ModelCsv && german && sideUnknown > 0)
        warnings.push_back(pointsWere(sideUnknown) +
                           " recorded without the side of the pier: on a German mount they are fitted as if the "
                           "telescope were west of the pier, so ID, CH and NP may be wrong.");
    return warnings;
}

std::string correlationWords(const Correlation& c) {
    return std::string(termName(c.first)) + " and " + termName(c.second) + " are correlated (" + twoDecimals(c.value) +
           "): these points hardly tell them apart, so their values are uncertain.";
}

}  // namespace

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    if (std::string(text) == "-0.00") return "0.00";
    return text;
}

ModelAnalysis analyseModelText(std::string_view text, const SiteFallback& site, const AnalyseRequest& request) {
    ModelAnalysis a;
    a.contents = readModelText(text);
    a.germanMount = site.germanMount;
    if (!a.contents.problem.empty()) {
        a.problem = a.contents.problem;
        return a;
    }
    if (a.contents.records.empty()) {
        a.problem = "The file holds no points that can be read.";
        return a;
    }
    if (std::string missing = completeRecords(a.contents.records, site); !missing.empty()) {
        a.problem = missing;
        return a;
    }
    for (const ModelRecord& r : a.contents.records) a.samples.push_back(sampleOf(r.point));
    refit(a, request);
    return a;
}

double robustRms(const std::vector<double>& offsets) {
    if (offsets.empty()) return 0;
    std::vector<double> sorted = offsets;
    const std::size_t middle = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(middle), sorted.end());
    double median = sorted[middle];
    if (sorted.size() % 2 == 0) {
        const double below = *std::max_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(middle));
        median = (median + below) / 2;
    }
    // A 2-D Gaussian scatter of sigma an axis has the median offset
    // sigma * sqrt(2 ln 2) and the sky RMS sigma * sqrt(2).
    return median / std::sqrt(std::log(2.0));
}

namespace {

// Leaves the gross outliers out, worst first, refitting after each.
void leaveOutGrossOutliers(ModelAnalysis& a, FitOptions& options, const std::vector<bool>& kept) {
    const std::size_t most = static_cast<std::size_t>(a.fit.used / 10);
    while (a.fit.ok && a.leftOut.size() < most) {
        std::vector<double> offsets;
        for (std::size_t i = 0; i < a.fit.residuals.size(); ++i)
            if (!a.fit.residuals[i].excluded) offsets.push_back(offsetOf(a.fit.residuals[i].after));
        const double limit = std::max(kGrossOutlierFactor * robustRms(offsets), kGrossOutlierFloor);
        std::optional<std::size_t> worst;
        double worstOffset = limit;
        for (std::size_t i = 0; i < a.fit.residuals.size(); ++i) {
            const double offset = offsetOf(a.fit.residuals[i].after);
            if (!a.fit.residuals[i].excluded && !kept[i] && offset > worstOffset) worst = i, worstOffset = offset;
        }
        if (!worst) break;
        options.excluded[*worst] = true;
        ModelFit without = fitModel(a.samples, options);
        if (!without.ok) {
            // Too few points left for the terms: keep the fit with it.
            options.excluded[*worst] = false;
            break;
        }
        a.leftOut.push_back({static_cast<int>(*worst) + 1, worstOffset, limit});
        a.fit = std::move(without);
    }
    for (const AutomaticLeftOut& l : a.leftOut)
        a.fit.residuals[static_cast<std::size_t>(l.point - 1)].leftOutAutomatically = true;
}

}  // namespace

void refit(ModelAnalysis& a, const AnalyseRequest& request) {
    a.leftOut.clear();
    if (a.samples.empty()) return;
    FitOptions options;
    options.terms = request.terms;
    options.excluded.assign(a.samples.size(), false);
    for (int number : request.excludedPoints) {
        if (number < 1 || number > static_cast<int>(a.samples.size())) {
            a.fit = {};
            a.problem = "There is no point " + std::to_string(number) + ": the file holds " +
                        std::to_string(a.samples.size()) + ".";
            return;
        }
        options.excluded[static_cast<std::size_t>(number - 1)] = true;
    }
    std::vector<bool> kept(a.samples.size(), false);
    for (int number : request.keptPoints)
        if (number >= 1 && number <= static_cast<int>(a.samples.size()))
            kept[static_cast<std::size_t>(number - 1)] = true;
    a.fit = fitModel(a.samples, options);
    if (!request.keepAll) leaveOutGrossOutliers(a, options, kept);
    a.problem = a.fit.ok ? "" : a.fit.problem;
}

std::string reportText(const ModelAnalysis& a) {
    std::string text;
    for (const TermEstimate& t : a.fit.terms)
        text += std::string(termName(t.term)) + " " + twoDecimals(t.value) + " " + twoDecimals(t.sigma) + "\n";
    text += "Sky RMS " + twoDecimals(a.fit.rmsBefore) + " before, " + twoDecimals(a.fit.rmsAfter) + " after\n";
    text += "Population SD " + twoDecimals(a.fit.populationSd) + "\n";
    const std::vector<int> excluded = excludedNumbers(a);
    text += "Points " + std::to_string(a.fit.used) + " fitted";
    if (!excluded.empty()) text += ", excluded " + numberList(excluded);
    text += "\n";
    for (const Correlation& c : a.fit.correlated) text += "Warning: " + correlationWords(c) + "\n";
    for (const std::string& warning : pointWarnings(a)) text += "Warning: " + warning + "\n";
    for (const AutomaticLeftOut& l : a.leftOut) text += leftOutWords(a, l) + "\n";
    for (std::size_t i = 0; i < a.fit.residuals.size(); ++i) {
        const SampleResidual& r = a.fit.residuals[i];
        if (!r.outlier) continue;
        text += "Outlier: " + pointWords(a, static_cast<int>(i) + 1) + " is " + twoDecimals(offsetOf(r.after)) +
                "\" off after the fit, more than " + twoDecimals(kOutlierFactor * a.fit.rmsAfter) +
                "\" (3 x the sky RMS).\n";
    }
    if (!a.contents.skippedLines.empty())
        text += "Skipped " + std::to_string(a.contents.skippedLines.size()) +
                (a.contents.skippedLines.size() == 1 ? " line" : " lines") +
                " that could not be read: " + numberList(a.contents.skippedLines) + "\n";
    return text;
}

std::string reportJson(const ModelAnalysis& a) {
    auto list = [](const std::vector<int>& numbers) {
        std::string text = "[";
        for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? "," : "") + std::to_string(numbers[i]);
        return text + "]";
    };
    std::string json = "{\"terms\":[";
    for (std::size_t i = 0; i < a.fit.terms.size(); ++i) {
        const TermEstimate& t = a.fit.terms[i];
        json += std::string(i ? "," : "") + "{\"name\":" + jsonText(termName(t.term)) +
                ",\"value\":" + twoDecimals(t.value) + ",\"sigma\":" + twoDecimals(t.sigma) + "}";
    }
    json += "],\"skyRms\":{\"before\":" + twoDecimals(a.fit.rmsBefore) + ",\"after\":" + twoDecimals(a.fit.rmsAfter) +
            "},\"populationSd\":" + twoDecimals(a.fit.populationSd) +
            ",\"pointsFitted\":" + std::to_string(a.fit.used) + ",\"excluded\":" + list(excludedNumbers(a)) +
            ",\"correlated\":[";
    for (std::size_t i = 0; i < a.fit.correlated.size(); ++i) {
        const Correlation& c = a.fit.correlated[i];
        json += std::string(i ? "," : "") + "{\"first\":" + jsonText(termName(c.first)) +
                ",\"second\":" + jsonText(termName(c.second)) + ",\"correlation\":" + twoDecimals(c.value) +
                ",\"warning\":" + jsonText(correlationWords(c)) + "}";
    }
    json += "],\"outliers\":[";
    bool first = true;
    for (std::size_t i = 0; i < a.fit.residuals.size(); ++i) {
        const SampleResidual& r = a.fit.residuals[i];
        if (!r.outlier) continue;
        const ModelRecord& record = a.contents.records[i];
        json += std::string(first ? "" : ",") + "{\"point\":" + std::to_string(i + 1) +
                ",\"line\":" + std::to_string(record.line) + ",\"image\":" + jsonText(record.point.imagePath) +
                ",\"offset\":" + twoDecimals(offsetOf(r.after)) + "}";
        first = false;
    }
    json += "],\"leftOutAutomatically\":[";
    for (std::size_t i = 0; i < a.leftOut.size(); ++i) {
        const AutomaticLeftOut& l = a.leftOut[i];
        const ModelRecord& record = a.contents.records[static_cast<std::size_t>(l.point - 1)];
        json += std::string(i ? "," : "") + "{\"point\":" + std::to_string(l.point) +
                ",\"line\":" + std::to_string(record.line) + ",\"image\":" + jsonText(record.point.imagePath) +
                ",\"offset\":" + twoDecimals(l.offset) + ",\"limit\":" + twoDecimals(l.limit) + "}";
    }
    json += "],\"warnings\":[";
    const std::vector<std::string> warnings = pointWarnings(a);
    for (std::size_t i = 0; i < warnings.size(); ++i) json += std::string(i ? "," : "") + jsonText(warnings[i]);
    json += "],\"skippedLines\":" + list(a.contents.skippedLines) + "}\n";
    return json;
}

std::optional<std::vector<int>> parsePointList(std::string_view text) {
    std::vector<int> numbers;
    for (std::string_view part : splitCommas(text)) {
        std::optional<int> n = toExactWhole(part);
        if (!n || *n < 1) return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

std::optional<std::vector<Term>> parseTermList(std::string_view text, std::string& unknown) {
    std::vector<Term> terms;
    for (std::string_view part : splitCommas(text)) {
        std::optional<Term> t = termFromName(part);
        if (!t) {
            unknown = std::string(part);
            return std::nullopt;
        }
        bool twice = false;
        for (Term known : terms) twice = twice || known == *t;
        if (!twice) terms.push_back(*t);
    }
    return terms;
}

}  // namespace vantrel::model
