#pragma once
// The per-user settings store: one INI file per application in a config
// folder. Application, section and key names compare without regard to case;
// values are texts kept exactly. Every write is on disk when it returns
// (temporary file, then rename). A broken file reads as empty where it is
// broken and is reported through the problem callback; it never throws.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {

class SettingsStore {
public:
    using ProblemHandler = std::function<void(const std::string& message)>;

    // `folder` is where the INI files live; created (with parents) on first write.
    explicit SettingsStore(std::string folder);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // ${XDG_CONFIG_HOME:-$HOME/.config}
    static std::string defaultFolder();

    std::string get(std::string_view application, std::string_view section, std::string_view key,
                    std::string_view defaultValue) const;

    // Replaces the value and saves the whole file at once. On a failed save the
    // value stays in memory (later reads see it, the next write retries) and
    // the problem handler is told.
    void set(std::string_view application, std::string_view section, std::string_view key, std::string_view value);

    // Several keys of one section in one save: on disk together or not at all.
    void setMany(std::string_view application, std::string_view section,
                 const std::vector<std::pair<std::string, std::string>>& entries);

    // Path of the file that holds `application` (an existing file whose name
    // matches without regard to case, else "<folder>/<application>.ini").
    std::string fileFor(std::string_view application) const;

    void setProblemHandler(ProblemHandler handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel
