#pragma once
// What an INDI server tells the program, as plain values that own their data,
// and the hand-off between the client library's thread, which receives them,
// and the program's thread, which uses them. Nothing here points into the
// library's own property objects, so the program's thread never reads memory
// the library's thread may be changing.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vantrel::indi {

enum class PropertyState { Idle, Ok, Busy, Alert };

// One property vector as last defined or set by the server. Elements keep the
// server's order (a filter wheel's names are in slot order).
struct PropertySnapshot {
    std::string device, name;
    PropertyState state = PropertyState::Idle;
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<std::string, bool>> switches;
    std::vector<std::pair<std::string, std::string>> texts;
    bool isBlob = false;
};

// The bytes of one BLOB element, copied out of the library's buffer, and the
// size the server announced for them (its `size`), when it did.
struct BlobArrival {
    std::string device, property, element, format;
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    std::optional<std::size_t> announcedBytes = std::nullopt;
};

struct PropertyRemoved {
    std::string device, name;  // empty name: the whole device went away
};

struct ServerDisconnected {
    int exitCode = 0;
};

using Update = std::variant<PropertySnapshot, BlobArrival, PropertyRemoved, ServerDisconnected>;

// Many producers (the library's thread), one consumer (the program's thread).
class UpdateQueue {
public:
    void post(Update update) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(update));
    }
    // Everything posted so far, oldest first.
    std::deque<Update> takeAll() {
        std::deque<Update> taken;
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(pending_);
        return taken;
    }

private:
    std::mutex mutex_;
    std::deque<Update> pending_;
};

}  // namespace vantrel::indi
