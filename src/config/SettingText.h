#pragma once
// What the backends' settings readers share: blanks around a stored value do
// not count, and an unusable value is told in one form on the message line.
#include <string>

namespace vantrel {

std::string trimmedSetting(const std::string& text);

// `<section> setting "<key>" = "<value>" cannot be used; <used> is used instead.`
std::string refusedSetting(const std::string& section, const std::string& key, const std::string& value,
                           const std::string& used);

}  // namespace vantrel
