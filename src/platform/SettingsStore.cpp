#include "platform/SettingsStore.h"

#include "platform/AutomationError.h"
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantrel {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when there is none
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut off).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

bool isCleanLine(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\0') return false;
        const std::size_t length = utf8SequenceAt(line, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Makes a text safe on one line: backslash, control bytes, bytes that are not
// UTF-8, and spaces at either end (which reading trims or would lose) are
// escaped. `extra` lists further characters to escape anywhere, and
// `notFirst` characters that must not start the text.
std::string escaped(std::string_view text, std::string_view extra = {}, std::string_view notFirst = {}) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto hexEscape = [&](unsigned char c) {
        out += "\\x";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xF]);
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        const bool atEdge = i == 0 || i + 1 == text.size();
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F || (c == ' ' && atEdge) || extra.find(c) != std::string_view::npos ||
                   (i == 0 && notFirst.find(c) != std::string_view::npos)) {
            hexEscape(u);
        } else if (u >= 0x80) {
            const std::size_t length = utf8SequenceAt(text, i);
            if (length == 0) {
                hexEscape(u);
            } else {
                out.append(text, i, length);
                i += length;
                continue;
            }
        } else {
            out.push_back(c);
        }
        ++i;
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The reverse of escaped(). An unknown escape, as in a hand-edited "C:\logs",
// stays as it was written.
std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        const char next = text[i + 1];
        if (next == '\\') {
            out.push_back('\\');
        } else if (next == 'n') {
            out.push_back('\n');
        } else if (next == 'r') {
            out.push_back('\r');
        } else if (next == 't') {
            out.push_back('\t');
        } else if (next == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])));
            i += 2;
        } else {
            out.push_back(c);
            continue;
        }
        ++i;
    }
    return out;
}

std::string escapedKey(std::string_view key) { return escaped(key, "=", ";#["); }
std::string escapedSection(std::string_view name) { return escaped(name); }

// One line of a section: a key with its value, or a comment or blank line
// kept as written so hand-made notes survive a save.
struct Item {
    bool isEntry = false;
    std::string key;  // spelling as first stored
    std::string value;
    std::string raw;  // comment or blank line, without its line end
};

struct Section {
    std::string name;  // spelling as first stored
    std::vector<Item> items;
    std::unordered_map<std::string, std::size_t> entryIndex;  // lowered key -> item

    // A new key goes after the last key of the section, ahead of the blank
    // lines and comments that lead to the next section.
    void append(std::string key, std::string value) {
        std::size_t at = items.size();
        while (at > 0 && !items[at - 1].isEntry) --at;
        if (at == 0) {
            while (at < items.size() && !trimmed(items[at].raw).empty()) ++at;
        }
        // Only non-key items follow `at`, so no index in entryIndex moves.
        entryIndex.emplace(lowered(key), at);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), Item{true, std::move(key), std::move(value), {}});
    }
};

// The lines before the first section header form section 0, named "".
struct Document {
    std::vector<Section> sections{Section{}};
    std::unordered_map<std::string, std::size_t> sectionIndex{{std::string(), 0}};

    const std::string* find(std::string_view section, std::string_view key) const {
        const auto s = sectionIndex.find(lowered(section));
        if (s == sectionIndex.end()) return nullptr;
        const Section& sec = sections[s->second];
        const auto k = sec.entryIndex.find(lowered(key));
        return k == sec.entryIndex.end() ? nullptr : &sec.items[k->second].value;
    }

    // The index of the section, added at the end when new. `separate` puts a
    // blank line before a new header, as a person would write it.
    std::size_t sectionNamed(std::string_view name, bool separate) {
        const auto [it, added] = sectionIndex.emplace(lowered(name), sections.size());
        if (added) {
            const Section& last = sections.back();
            const bool emptyPreamble = sections.size() == 1 && last.items.empty();
            const bool endsBlank =
                !last.items.empty() && !last.items.back().isEntry && trimmed(last.items.back().raw).empty();
            if (separate && !emptyPreamble && !endsBlank) sections.back().items.push_back(Item{});
            sections.push_back(Section{std::string(name), {}, {}});
        }
        return it->second;
    }

    void set(std::string_view section, std::string_view key, std::string_view value) {
        Section& sec = sections[sectionNamed(section, true)];
        const auto k = sec.entryIndex.find(lowered(key));
        if (k != sec.entryIndex.end()) {
            sec.items[k->second].value = value;
        } else {
            sec.append(std::string(key), std::string(value));
        }
    }

    std::string text() const {
        std::string out;
        for (std::size_t s = 0; s < sections.size(); ++s) {
            if (s > 0) out += "[" + escapedSection(sections[s].name) + "]\n";
            for (const Item& item : sections[s].items) {
                if (item.isEntry) {
                    out += escapedKey(item.key);
                    out += '=';
                    out += escaped(item.value);
                } else {
                    out += item.raw;
                }
                out += '\n';
            }
        }
        return out;
    }
};

struct ParseResult {
    Document document;
    int badLines = 0;
    int duplicateKeys = 0;
};

ParseResult parse(std::string_view content) {
    ParseResult result;
    Document& doc = result.document;
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);  // byte order mark
    std::size_t current = 0;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!isCleanLine(line)) {
            ++result.badLines;
            continue;
        }
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == ';' || text.front() == '#') {
            doc.sections[current].items.push_back(Item{false, {}, {}, std::string(line)});
        } else if (text.front() == '[') {
            if (text.back() != ']') {
                ++result.badLines;
                continue;
            }
            const std::string name = unescaped(trimmed(text.substr(1, text.size() - 2)));
            current = doc.sectionNamed(name, false);
        } else if (const auto equals = line.find('='); equals != std::string_view::npos) {
            std::string key = unescaped(trimmed(line.substr(0, equals)));
            Section& sec = doc.sections[current];
            if (sec.entryIndex.count(lowered(key)) != 0) {
                ++result.duplicateKeys;
                continue;
            }
            sec.entryIndex.emplace(lowered(key), sec.items.size());
            sec.items.push_back(Item{true, std::move(key), unescaped(line.substr(equals + 1)), {}});
        } else {
            ++result.badLines;
        }
    }
    return result;
}

// What identifies one version of a file on disk.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Stamp of(const struct stat& st) {
        return Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Stamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Stamp stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Stamp{};
    return Stamp::of(st);
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

struct SettingsStore::Impl {
    struct Pending {
        std::string section, key, value;
    };

    // One application's file as last loaded, plus what is not yet on disk.
    struct File {
        std::string path;
        Stamp stamp;
        Document document;
        std::string unreadableReason;              // the file exists but could not be read
        std::optional<std::string> badCopyToKeep;  // damaged bytes not yet copied aside
        std::vector<Pending> pending;              // values set since the last good save
        bool loaded = false;
    };

    std::string folder;
    ProblemHandler problemHandler;
    std::mutex mutex;
    std::unordered_map<std::string, File> files;  // by lowered application name

    std::string fileFor(std::string_view application) const {
        const std::string wanted = std::string(application) + ".ini";
        const std::string wantedLowered = lowered(wanted);
        std::string found;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (lowered(name) != wantedLowered) continue;
                struct stat st {};
                const std::string path = folder + "/" + name;
                if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
                // Exact spelling first; among other spellings, a stable choice.
                if (name == wanted) {
                    found = name;
                    break;
                }
                if (found.empty() || name < found) found = name;
            }
            ::closedir(dir);
        }
        return folder + "/" + (found.empty() ? wanted : found);
    }

    void load(File& file, std::vector<std::string>& messages) {
        readFromDisk(file, messages);
        // Values that never reached the disk still count.
        for (const Pending& p : file.pending) file.document.set(p.section, p.key, p.value);
    }

    void readFromDisk(File& file, std::vector<std::string>& messages) {
        file.document = Document{};
        file.unreadableReason.clear();
        file.badCopyToKeep.reset();
        file.stamp = Stamp{};
        file.loaded = true;

        const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR) return;  // no file yet
            file.stamp = stampOf(file.path);
            file.unreadableReason = std::system_category().message(error);
        } else {
            struct stat st {};
            if (::fstat(fd, &st) == 0) file.stamp = Stamp::of(st);
            std::string content;
            char buffer[16384];
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) {
                    file.unreadableReason = std::system_category().message(errno);
                    break;
                }
                if (got == 0) break;
                content.append(buffer, static_cast<std::size_t>(got));
            }
            ::close(fd);
            if (file.unreadableReason.empty()) {
                ParseResult parsed = parse(content);
                file.document = std::move(parsed.document);
                if (parsed.badLines > 0 || parsed.duplicateKeys > 0) {
                    std::string message = "Settings file " + quoted(file.path) + ": ";
                    if (parsed.badLines > 0) {
                        message += plural(parsed.badLines, "unreadable line", "unreadable lines") + " ignored";
                    }
                    if (parsed.duplicateKeys > 0) {
                        if (parsed.badLines > 0) message += ", ";
                        message += plural(parsed.duplicateKeys, "repeated key", "repeated keys") +
                                   " ignored (the first is used)";
                    }
                    file.badCopyToKeep = std::move(content);
                    const std::string badPath = file.path + ".bad";
                    const std::string failure = keepBadCopy(file);
                    if (failure.empty()) {
                        message += "; a copy of the file was kept as " + quoted(badPath) + ".";
                    } else {
                        message += "; the file could not be copied to " + quoted(badPath) + ": " + failure +
                                   ", so it will not be overwritten.";
                    }
                    messages.push_back(std::move(message));
                }
            }
        }
        if (!file.unreadableReason.empty()) {
            messages.push_back("Settings file " + quoted(file.path) + " cannot be read: " + file.unreadableReason);
        }
    }

    // Copies the damaged bytes aside before anything may overwrite them; returns
    // the reason when that fails.
    static std::string keepBadCopy(File& file) {
        if (!file.badCopyToKeep) return {};
        try {
            fs::replaceFile(file.path + ".bad", *file.badCopyToKeep);
        } catch (const AutomationError& e) {
            return e.description();
        }
        file.badCopyToKeep.reset();
        return {};
    }

    // The file for `application`, loaded and current with the disk.
    File& current(std::string_view application, std::vector<std::string>& messages) {
        File& file = files[lowered(application)];
        if (!file.loaded) {
            file.path = fileFor(application);
            load(file, messages);
            return file;
        }
        Stamp now = stampOf(file.path);
        if (!now.exists) {
            // Gone, or never there: a file of another spelling may have appeared.
            const std::string path = fileFor(application);
            if (path != file.path) {
                file.path = path;
                now = stampOf(path);
            }
        }
        if (!(now == file.stamp)) load(file, messages);
        return file;
    }

    // Writes the whole file; returns the reason when it could not.
    std::string save(File& file) {
        if (!file.unreadableReason.empty()) {
            return "the existing file cannot be read (" + file.unreadableReason + ")";
        }
        if (const std::string failure = keepBadCopy(file); !failure.empty()) {
            return "cannot keep a copy of the damaged file (" + failure + ")";
        }
        if (const std::string failure = fs::createFolders(folder); !failure.empty()) {
            return failure;
        }
        try {
            fs::replaceFile(file.path, file.document.text());
        } catch (const AutomationError& e) {
            return e.description();
        }
        file.stamp = stampOf(file.path);
        file.pending.clear();
        return {};
    }

    void report(const std::vector<std::string>& messages, std::unique_lock<std::mutex>& lock) {
        if (messages.empty()) return;
        const ProblemHandler handler = problemHandler;
        lock.unlock();  // the handler may use the store
        if (!handler) return;
        for (const std::string& message : messages) handler(message);
    }
};

SettingsStore::SettingsStore(std::string folder) : impl_(std::make_unique<Impl>()) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    impl_->folder = std::move(folder);
}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::defaultFolder() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
    }
    return std::string(home ? home : "") + "/.config";
}

std::string SettingsStore::get(std::string_view application, std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
    std::unique_lock lock(impl_->mutex);
    std::vector<std::string> messages;
    const Impl::File& file = impl_->current(application, messages);
    const std::string* value = file.document.find(section, key);
    std::string result(value ? std::string_view(*value) : defaultValue);
    impl_->report(messages, lock);
    return result;
}

void SettingsStore::set(std::string_view application, std::string_view section, std::string_view key,
                        std::string_view value) {
    setMany(application, section, {{std::string(key), std::string(value)}});
}

void SettingsStore::setMany(std::string_view application, std::string_view section,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
    std::unique_lock lock(impl_->mutex);
    std::vector<std::string> messages;
    Impl::File& file = impl_->current(application, messages);
    // Values that never reached the disk must be saved again whatever is set now.
    const bool hadPending = !file.pending.empty();
    bool changed = hadPending;
    for (const auto& [key, value] : entries) {
        const std::string* old = file.document.find(section, key);
        if (old && *old == value) continue;
        changed = true;
        file.document.set(section, key, value);
        bool replaced = false;
        for (std::size_t i = 0; hadPending && i < file.pending.size(); ++i) {
            Impl::Pending& p = file.pending[i];
            if (lowered(p.section) == lowered(section) && lowered(p.key) == lowered(key)) {
                p.value = value;
                replaced = true;
            }
        }
        if (!replaced) file.pending.push_back(Impl::Pending{std::string(section), key, value});
    }
    if (changed) {
        if (const std::string failure = impl_->save(file); !failure.empty()) {
            messages.push_back("Cannot save settings to " + quoted(file.path) + ": " + failure);
        }
    }
    impl_->report(messages, lock);
}

std::string SettingsStore::fileFor(std::string_view application) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->fileFor(application);
}

void SettingsStore::setProblemHandler(ProblemHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->problemHandler = std::move(handler);
}

}  // namespace vantrel
