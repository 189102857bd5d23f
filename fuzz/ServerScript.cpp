#include "ServerScript.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vantrel::fuzz {

namespace {

using indi::PropertySnapshot;
using indi::PropertyState;

PropertyState stateNamed(std::string_view word) {
    if (word == "Ok") return PropertyState::Ok;
    if (word == "Busy") return PropertyState::Busy;
    if (word == "Alert") return PropertyState::Alert;
    return PropertyState::Idle;
}

// "device.property.element" split at its first two dots; the element may hold more.
struct Name {
    std::string device, property, element;
};

Name nameOf(std::string_view text) {
    Name name;
    const std::size_t first = text.find('.');
    name.device = text.substr(0, first);
    if (first == std::string_view::npos) return name;
    const std::size_t second = text.find('.', first + 1);
    name.property =
        text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (second != std::string_view::npos) name.element = text.substr(second + 1);
    return name;
}

std::string_view nextWord(std::string_view& rest) {
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    ServerScript read() {
        std::vector<indi::Update>* updates = &script_.onConnect;
        while (!text_.empty()) {
            std::string_view rest = takeLine();
            const std::string_view kind = nextWord(rest);
            if (kind != "N" && kind != "S" && kind != "T") open_ = nullptr;
            if (kind == "N" || kind == "S" || kind == "T") {
                element(*updates, kind[0], rest);
            } else if (kind == "B") {
                blob(*updates, rest);
            } else if (kind == "D") {
                const Name name = nameOf(rest);
                updates->push_back(indi::PropertyRemoved{name.device, name.property});
            } else if (kind == "L") {
                updates->push_back(indi::ServerDisconnected{-1});
            } else if (kind == ">") {
                updates = &script_.answers[std::string(rest)];
            }
        }
        return std::move(script_);
    }

private:
    std::string_view takeLine() {
        const std::size_t end = text_.find('\n');
        const std::string_view line = text_.substr(0, end);
        text_ = end == std::string_view::npos ? std::string_view() : text_.substr(end + 1);
        return line;
    }

    void element(std::vector<indi::Update>& updates, char kind, std::string_view rest) {
        const PropertyState state = stateNamed(nextWord(rest));
        const std::size_t equals = rest.find('=');
        const Name name = nameOf(rest.substr(0, equals));
        const std::string value(equals == std::string_view::npos ? std::string_view() : rest.substr(equals + 1));
        // Consecutive elements of one property make one vector, as the server sends it.
        if (!open_ || openKind_ != kind || open_->device != name.device || open_->name != name.property) {
            PropertySnapshot snapshot;
            snapshot.device = name.device;
            snapshot.name = name.property;
            updates.push_back(std::move(snapshot));
            open_ = &std::get<PropertySnapshot>(updates.back());
            openKind_ = kind;
        }
        open_->state = state;
        if (kind == 'N') open_->numbers.emplace_back(name.element, std::strtod(value.c_str(), nullptr));
        if (kind == 'S') open_->switches.emplace_back(name.element, value == "On");
        if (kind == 'T') open_->texts.emplace_back(name.element, value);
    }

    // As the library posts a BLOB vector: each element with data, then the vector itself.
    void blob(std::vector<indi::Update>& updates, std::string_view rest) {
        const PropertyState state = stateNamed(nextWord(rest));
        const std::string format(nextWord(rest));
        const std::size_t size =
            std::min<std::size_t>(std::strtoull(std::string(nextWord(rest)).c_str(), nullptr, 10), text_.size());
        const Name name = nameOf(rest);
        const auto* first = reinterpret_cast<const unsigned char*>(text_.data());
        auto bytes = std::make_shared<const std::vector<unsigned char>>(first, first + size);
        text_.remove_prefix(size);
        if (!text_.empty() && text_.front() == '\n') text_.remove_prefix(1);
        if (size > 0)
            updates.push_back(indi::BlobArrival{name.device, name.property, name.element, format, std::move(bytes)});
        PropertySnapshot vector;
        vector.device = name.device;
        vector.name = name.property;
        vector.state = state;
        vector.isBlob = true;
        updates.push_back(std::move(vector));
    }

    std::string_view text_;
    ServerScript script_;
    PropertySnapshot* open_ = nullptr;  // the vector the next element may join
    char openKind_ = 0;
};

}  // namespace

ServerScript readServerScript(std::string_view text) { return Reader(text).read(); }

}  // namespace vantrel::fuzz
