#pragma once
// What `vantrel2 --predict` says of point lines: written to a list file and
// predicted with the store in a given folder, as a user would run it.
#include "app/ModelCommands.h"
#include "state/PointTable.h"
#include "support/TempDirs.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel::test {

struct Predicted {
    int status = 0;
    std::vector<double> sigmas;  // as printed, in order
    std::string largest;         // the largest, two decimals
    std::string err;
};

// `request`'s list is `path`, where the lines are written.
inline Predicted predictLines(const std::string& storeFolder, const std::string& path,
                              const std::vector<std::string>& lines, ModelRequest request = {}) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    writeAll(path, text);
    request.modelFile = path;
    std::ostringstream out, err;
    Predicted p;
    p.status = predictCommand(storeFolder, request, out, err);
    p.err = err.str();
    std::istringstream printed(out.str());
    std::string name;
    for (double sigma = 0; printed >> name >> sigma;) p.sigmas.push_back(sigma);
    char largest[16];
    std::snprintf(largest, sizeof largest, "%.2f",
                  p.sigmas.empty() ? 0.0 : *std::max_element(p.sigmas.begin(), p.sigmas.end()));
    p.largest = largest;
    return p;
}

// The active list's lines.
inline std::vector<std::string> listLines(const PointTable& table) {
    std::vector<std::string> lines;
    for (int row = 0; row < table.count; ++row) lines.push_back(table[row].line);
    return lines;
}

}  // namespace vantrel::test
