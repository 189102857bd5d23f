#include "model/ModelExclusions.h"

#include "platform/FileSystem.h"

#include <cstdio>
#include <set>

namespace vantrel::model {

namespace {

std::string identity(const ModelRecord& r) { return r.point.utc + "," + r.point.imagePath; }

std::vector<int> readNamedPoints(const std::string& path, const ModelFileContents& contents) {
    const std::optional<std::string> text = fs::readFile(path);
    if (!text) return {};
    std::set<std::string, std::less<>> named;
    for (std::string_view line : textLines(*text))
        if (!line.empty()) named.emplace(line);
    std::vector<int> points;
    for (std::size_t i = 0; i < contents.records.size(); ++i)
        if (named.count(identity(contents.records[i])) > 0) points.push_back(static_cast<int>(i) + 1);
    return points;
}

void writeNamedPoints(const std::string& path, const ModelFileContents& contents, const std::vector<int>& points) {
    std::string text;
    for (int number : points)
        if (number >= 1 && number <= static_cast<int>(contents.records.size()))
            text += identity(contents.records[static_cast<std::size_t>(number - 1)]) + "\r\n";
    if (text.empty()) {
        std::remove(path.c_str());
        return;
    }
    fs::replaceFile(path, text);
}

}  // namespace

std::string exclusionsPath(const std::string& modelFile) { return modelFile + ".excluded"; }
std::string keptPointsPath(const std::string& modelFile) { return modelFile + ".kept"; }

std::vector<int> readExclusions(const std::string& modelFile, const ModelFileContents& contents) {
    return readNamedPoints(exclusionsPath(modelFile), contents);
}

void writeExclusions(const std::string& modelFile, const ModelFileContents& contents, const std::vector<int>& points) {
    writeNamedPoints(exclusionsPath(modelFile), contents, points);
}

std::vector<int> readKeptPoints(const std::string& modelFile, const ModelFileContents& contents) {
    return readNamedPoints(keptPointsPath(modelFile), contents);
}

void writeKeptPoints(const std::string& modelFile, const ModelFileContents& contents, const std::vector<int>& points) {
    writeNamedPoints(keptPointsPath(modelFile), contents, points);
}

}  // namespace vantrel::model
