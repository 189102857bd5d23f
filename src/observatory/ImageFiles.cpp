#include "observatory/ImageFiles.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vantrel {

namespace {

bool isImageName(const std::string& name, const std::string& prefix) {
    static constexpr std::size_t kDigits = 8;
    if (name.size() != prefix.size() + 1 + kDigits + 4) return false;
    if (name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '.') return false;
    const std::size_t digitsAt = prefix.size() + 1;
    for (std::size_t i = digitsAt; i < digitsAt + kDigits; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    const std::string extension = name.substr(digitsAt + kDigits);
    static const char* const kExtension = ".fit";
    for (std::size_t i = 0; i < 4; ++i) {
        const char ch = extension[i];
        const char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
        if (lower != kExtension[i]) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> numberedImages(const std::string& folder, const std::string& prefix) {
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    std::vector<std::pair<long, std::string>> found;
    std::error_code error;
    std::filesystem::directory_iterator it(base, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!isImageName(name, prefix) || !it->is_regular_file(typeError)) continue;
        found.emplace_back(std::stol(name.substr(prefix.size() + 1, 8)), base + name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

long highestImageNumber(const std::string& folder, const std::string& prefix) {
    const std::vector<std::string> images = numberedImages(folder, prefix);
    if (images.empty()) return 0;
    const std::string& newest = images.back();
    return std::stol(newest.substr(newest.size() - 12, 8));  // "NNNNNNNN.FIT"
}

std::vector<std::string> pruneImages(const std::string& folder, const std::string& prefix, std::size_t keep,
                                     const std::vector<std::string>& spared) {
    std::vector<std::string> failures;
    const std::vector<std::string> images = numberedImages(folder, prefix);
    // Only the oldest beyond `keep` are candidates: one that cannot be deleted
    // stays, and no newer picture is deleted in its place.
    const std::size_t excess = images.size() > keep ? images.size() - keep : 0;
    for (std::size_t i = 0; i < excess; ++i) {
        const std::string& path = images[i];
        if (std::find(spared.begin(), spared.end(), path) != spared.end()) continue;
        std::error_code error;
        if (!std::filesystem::remove(path, error) && error) failures.push_back(path + ": " + error.message());
    }
    return failures;
}

std::string nextImagePath(const std::string& folder, const std::string& prefix) {
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    if (std::string why = fs::createFolders(base); !why.empty())
        throw AutomationError(errnum::PathNotFound, "Cannot create the image folder " + base + ": " + why);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%08ld", highestImageNumber(base, prefix) + 1);
    return base + prefix + "." + digits + ".FIT";
}

}  // namespace vantrel
