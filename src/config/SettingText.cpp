#include "config/SettingText.h"

#include <cctype>

namespace vantrel {

std::string trimmedSetting(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

std::string refusedSetting(const std::string& section, const std::string& key, const std::string& value,
                           const std::string& used) {
    return section + " setting \"" + key + "\" = \"" + value + "\" cannot be used; " + used + " is used instead.";
}

}  // namespace vantrel
