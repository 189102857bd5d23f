#include "indi/LibIndiLink.h"

#include <libindi/baseclient.h>
#include <libindi/basedevice.h>
#include <libindi/indipropertyblob.h>
#include <libindi/indipropertynumber.h>
#include <libindi/indipropertyswitch.h>
#include <libindi/indipropertytext.h>

#include <algorithm>
#include <cstring>

namespace vantrel::indi {

namespace {

PropertyState stateOf(IPState state) {
    switch (state) {
        case IPS_OK:
            return PropertyState::Ok;
        case IPS_BUSY:
            return PropertyState::Busy;
        case IPS_ALERT:
            return PropertyState::Alert;
        case IPS_IDLE:
            break;
    }
    return PropertyState::Idle;
}

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

// Runs on the library's thread: copies, posts, returns. It never touches
// anything the program's thread uses except the queue.
class LibIndiLink::Client final : public INDI::BaseClient {
public:
    explicit Client(UpdateQueue& queue) : queue_(queue) {}

protected:
    void newProperty(INDI::Property property) override { post(property, false); }
    void updateProperty(INDI::Property property) override { post(property, true); }
    void removeProperty(INDI::Property property) override {
        queue_.post(PropertyRemoved{text(property.getDeviceName()), text(property.getName())});
    }
    void removeDevice(INDI::BaseDevice device) override {
        queue_.post(PropertyRemoved{text(device.getDeviceName()), ""});
    }
    void serverDisconnected(int exitCode) override { queue_.post(ServerDisconnected{exitCode}); }

private:
    void post(INDI::Property property, bool isUpdate) {
        PropertySnapshot snapshot;
        snapshot.device = text(property.getDeviceName());
        snapshot.name = text(property.getName());
        snapshot.state = stateOf(property.getState());
        switch (property.getType()) {
            case INDI_NUMBER:
                for (const auto& w : INDI::PropertyNumber(property))
                    snapshot.numbers.emplace_back(text(w.getName()), w.getValue());
                break;
            case INDI_SWITCH:
                for (const auto& w : INDI::PropertySwitch(property))
                    snapshot.switches.emplace_back(text(w.getName()), w.getState() == ISS_ON);
                break;
            case INDI_TEXT:
                for (const auto& w : INDI::PropertyText(property))
                    snapshot.texts.emplace_back(text(w.getName()), text(w.getText()));
                break;
            case INDI_BLOB:
                snapshot.isBlob = true;
                // A definition carries no data; an update carries the image.
                if (isUpdate) postBlobs(property);
                break;
            default:
                break;
        }
        queue_.post(std::move(snapshot));
    }

    void postBlobs(INDI::Property property) {
        for (const auto& w : INDI::PropertyBlob(property)) {
            if (w.getBlobLen() <= 0 || !w.getBlob()) continue;
            const auto* first = static_cast<const unsigned char*>(w.getBlob());
            auto bytes = std::make_shared<const std::vector<unsigned char>>(first, first + w.getBlobLen());
            queue_.post(BlobArrival{text(property.getDeviceName()), text(property.getName()), text(w.getName()),
                                    text(w.getFormat()), std::move(bytes),
                                    static_cast<std::size_t>(std::max(w.getSize(), 0))});
        }
    }

    UpdateQueue& queue_;
};

LibIndiLink::LibIndiLink() : client_(std::make_unique<Client>(updates())) {}

LibIndiLink::~LibIndiLink() {
    if (client_->isServerConnected()) client_->disconnectServer();
}

bool LibIndiLink::connectServer(const std::string& host, int port, std::string& why) {
    client_->setServer(host.c_str(), static_cast<unsigned int>(port));
    client_->setConnectionTimeout(5, 0);
    if (client_->connectServer()) return true;
    why = "no INDI server answers at " + host + ":" + std::to_string(port) + ".";
    return false;
}

void LibIndiLink::disconnectServer() {
    if (client_->isServerConnected()) client_->disconnectServer();
    // A new client for the next connection: the library's client connected
    // again after a driver had ended now and then received no device at all.
    client_ = std::make_unique<Client>(updates());
}

void LibIndiLink::sendNumbers(const std::string& device, const std::string& property,
                              const std::vector<std::pair<std::string, double>>& values) {
    // Our own vector, not the library's copy that its thread keeps updating.
    INDI::PropertyNumber vector(values.size());
    vector.setDeviceName(device.c_str());
    vector.setName(property.c_str());
    for (std::size_t i = 0; i < values.size(); ++i) {
        vector[i].setName(values[i].first);
        vector[i].setValue(values[i].second);
    }
    client_->sendNewNumber(vector);
}

void LibIndiLink::sendSwitch(const std::string& device, const std::string& property, const std::string& element) {
    INDI::PropertySwitch vector(1);
    vector.setDeviceName(device.c_str());
    vector.setName(property.c_str());
    vector[0].setName(element);
    vector[0].setState(ISS_ON);
    client_->sendNewSwitch(vector);
}

void LibIndiLink::receiveBlobs(const std::string& device, const std::string& property) {
    client_->setBLOBMode(B_ALSO, device.c_str(), property.c_str());
}

}  // namespace vantrel::indi
