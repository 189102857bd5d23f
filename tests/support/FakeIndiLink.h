#pragma once
// A scripted INDI server for the backend's tests: records every command and
// lets the test answer with property updates, as a driver would. Updates
// reach the backend through the same queue the real link uses.
#include "indi/IndiLink.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

struct SentCommand {
    std::string device, property;
    std::vector<std::pair<std::string, double>> numbers;
    std::string switchOn;  // the element a switch command turns on

    double number(const std::string& element) const {
        for (const auto& [name, value] : numbers)
            if (name == element) return value;
        return -1e99;
    }
};

class FakeIndiLink final : public indi::IndiLink {
public:
    bool reachable = true;
    int connects = 0;
    std::vector<SentCommand> sent;
    std::vector<std::pair<std::string, std::string>> blobsAskedFor;
    // Called after each command is recorded: the devices' answer.
    std::function<void(const SentCommand&)> onCommand;
    // Called on each connection: the server defines its devices' properties.
    std::function<void()> onConnect;

    bool connectServer(const std::string& host, int port, std::string& why) override {
        ++connects;
        if (reachable) {
            if (onConnect) onConnect();
            return true;
        }
        why = "no INDI server answers at " + host + ":" + std::to_string(port) + ".";
        return false;
    }
    void disconnectServer() override {}
    void sendNumbers(const std::string& device, const std::string& property,
                     const std::vector<std::pair<std::string, double>>& values) override {
        record({device, property, values, ""});
    }
    void sendSwitch(const std::string& device, const std::string& property, const std::string& element) override {
        record({device, property, {}, element});
    }
    void receiveBlobs(const std::string& device, const std::string& property) override {
        blobsAskedFor.emplace_back(device, property);
    }

    // --- what the server says
    void numbers(const std::string& device, const std::string& property, indi::PropertyState state,
                 std::vector<std::pair<std::string, double>> values) {
        indi::PropertySnapshot p;
        p.device = device;
        p.name = property;
        p.state = state;
        p.numbers = std::move(values);
        updates().post(std::move(p));
    }
    void switches(const std::string& device, const std::string& property, indi::PropertyState state,
                  std::vector<std::pair<std::string, bool>> values) {
        indi::PropertySnapshot p;
        p.device = device;
        p.name = property;
        p.state = state;
        p.switches = std::move(values);
        updates().post(std::move(p));
    }
    void texts(const std::string& device, const std::string& property,
               std::vector<std::pair<std::string, std::string>> values) {
        indi::PropertySnapshot p;
        p.device = device;
        p.name = property;
        p.state = indi::PropertyState::Ok;
        p.texts = std::move(values);
        updates().post(std::move(p));
    }
    // `announced`: the size the server says the image has; none, not told.
    void blob(const std::string& device, std::vector<unsigned char> bytes,
              std::optional<std::size_t> announced = std::nullopt) {
        updates().post(indi::BlobArrival{device, "CCD1", "CCD1", ".fits",
                                         std::make_shared<const std::vector<unsigned char>>(std::move(bytes)),
                                         announced});
    }
    void lose() { updates().post(indi::ServerDisconnected{-1}); }

    // The commands sent to `property`, oldest first.
    std::vector<SentCommand> sentTo(const std::string& property) const {
        std::vector<SentCommand> found;
        for (const SentCommand& c : sent)
            if (c.property == property) found.push_back(c);
        return found;
    }

private:
    void record(SentCommand command) {
        sent.push_back(command);
        if (onCommand) onCommand(sent.back());
    }
};

}  // namespace vantrel::test
