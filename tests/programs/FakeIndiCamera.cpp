// A camera driver for indiserver that sends whatever image a test asks for,
// bad ones included. It speaks INDI's XML on its standard input and output,
// as every driver does, and has the properties the backend's camera needs.
// Images go to the server as INDI's own drivers send them to indiserver 1.9.9:
// in a shared memory buffer passed beside the XML, with the size announced.
// The switch TEST_IMAGE picks what the next exposure sends as CCD1:
//   GOOD       a small whole FITS image;
//   NOT_FITS   bytes that are no FITS file;
//   TRUNCATED  the good image cut short, announced at its whole size;
//   OVERSIZED  the good image and 32 MiB of whole FITS blocks after it (so the
//              bytes still read as a FITS file), announced at the image's size.
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::string kDevice = "Fake Camera";
constexpr int kWidth = 64, kHeight = 48;
constexpr std::size_t kFitsBlock = 2880;
constexpr std::size_t kOversizedExtra = kFitsBlock * 11651;  // 32 MiB

void send(const std::string& xml) {
    std::size_t written = 0;
    while (written < xml.size()) {
        const ssize_t n = write(1, xml.data() + written, xml.size() - written);
        if (n <= 0) _exit(1);
        written += static_cast<std::size_t>(n);
    }
}

std::string card(const std::string& text) { return (text + std::string(80, ' ')).substr(0, 80); }

std::string goodImage() {
    std::string fits =
        card("SIMPLE  =                    T") + card("BITPIX  =                   16") +
        card("NAXIS   =                    2") +
        card("NAXIS1  = " + std::string(20 - std::to_string(kWidth).size(), ' ') + std::to_string(kWidth)) +
        card("NAXIS2  = " + std::string(20 - std::to_string(kHeight).size(), ' ') + std::to_string(kHeight)) +
        card("END");
    fits.resize(kFitsBlock, ' ');
    std::string pixels(std::size_t{kWidth} * kHeight * 2, '\0');
    for (std::size_t i = 1; i < pixels.size(); i += 2) pixels[i] = static_cast<char>(i % 251);
    pixels.resize((pixels.size() + kFitsBlock - 1) / kFitsBlock * kFitsBlock, '\0');
    return fits + pixels;
}

// The bytes sent, and the size the BLOB announces for them.
struct Image {
    std::string bytes;
    std::size_t announced = 0;
};

Image imageOfKind(const std::string& kind) {
    const std::string good = goodImage();
    if (kind == "NOT_FITS") {
        std::string text;
        while (text.size() < good.size()) text += "This is not an image. ";
        return {text, text.size()};
    }
    if (kind == "TRUNCATED") return {good.substr(0, good.size() / 2), good.size()};
    if (kind == "OVERSIZED") return {good + std::string(kOversizedExtra, '\0'), good.size()};
    return {good, good.size()};
}

std::string attribute(const std::string& element, const std::string& name) {
    for (const char quote : {'\'', '"'}) {
        const std::string key = " " + name + "=" + quote;
        const std::size_t at = element.find(key);
        if (at == std::string::npos) continue;
        const std::size_t start = at + key.size();
        return element.substr(start, element.find(quote, start) - start);
    }
    return "";
}

// The text of the first <tag name='element'> inside `vector`, trimmed.
std::string memberText(const std::string& vector, const std::string& tag, const std::string& element) {
    for (std::size_t at = vector.find("<" + tag); at != std::string::npos; at = vector.find("<" + tag, at + 1)) {
        const std::size_t open = vector.find('>', at);
        if (open == std::string::npos || attribute(vector.substr(at, open - at), "name") != element) continue;
        std::string text = vector.substr(open + 1, vector.find('<', open) - open - 1);
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return "";
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }
    return "";
}

std::string head(const std::string& kind, const std::string& name, const std::string& state, const std::string& more) {
    return "<" + kind + " device='" + kDevice + "' name='" + name + "' state='" + state + "'" + more + ">\n";
}

std::string switches(const char* kind, const std::string& name, const std::string& state,
                     const std::vector<std::string>& elements, const std::string& on, bool defining) {
    const std::string vector = std::string(kind) + "SwitchVector", member = defining ? "defSwitch" : "oneSwitch";
    std::string xml =
        head(vector, name, state, defining ? " perm='rw' rule='OneOfMany' group='Main' timeout='60'" : "");
    for (const std::string& e : elements)
        xml += "  <" + member + " name='" + e + "'>" + (e == on ? "On" : "Off") + "</" + member + ">\n";
    return xml + "</" + vector + ">\n";
}

std::string numbers(const char* kind, const std::string& name, const std::string& state,
                    const std::vector<std::pair<std::string, double>>& values, bool defining) {
    const std::string vector = std::string(kind) + "NumberVector", member = defining ? "defNumber" : "oneNumber";
    std::string xml = head(vector, name, state, defining ? " perm='rw' group='Main' timeout='60'" : "");
    for (const auto& [e, value] : values)
        xml += "  <" + member + " name='" + e + "'" + (defining ? " format='%g' min='0' max='100000' step='1'" : "") +
               ">" + std::to_string(value) + "</" + member + ">\n";
    return xml + "</" + vector + ">\n";
}

const std::vector<std::string> kKinds = {"GOOD", "NOT_FITS", "TRUNCATED", "OVERSIZED"};

struct Camera {
    bool connected = false;
    std::string kind = "GOOD";
    std::vector<std::pair<std::string, double>> binning = {{"HOR_BIN", 1}, {"VER_BIN", 1}};
    std::vector<std::pair<std::string, double>> frame = {{"X", 0}, {"Y", 0}, {"WIDTH", kWidth}, {"HEIGHT", kHeight}};

    void defineAll() {
        send(
            switches("def", "CONNECTION", "Ok", {"CONNECT", "DISCONNECT"}, connected ? "CONNECT" : "DISCONNECT", true));
        send(switches("def", "TEST_IMAGE", "Ok", kKinds, kind, true));
        send(numbers("def", "CCD_EXPOSURE", "Idle", {{"CCD_EXPOSURE_VALUE", 1}}, true));
        send(numbers("def", "CCD_INFO", "Ok",
                     {{"CCD_MAX_X", kWidth},
                      {"CCD_MAX_Y", kHeight},
                      {"CCD_PIXEL_SIZE", 5.2},
                      {"CCD_PIXEL_SIZE_X", 5.2},
                      {"CCD_PIXEL_SIZE_Y", 5.2},
                      {"CCD_BITSPERPIXEL", 16}},
                     true));
        send(numbers("def", "CCD_BINNING", "Ok", binning, true));
        send(numbers("def", "CCD_FRAME", "Ok", frame, true));
        send(switches("def", "CCD_ABORT_EXPOSURE", "Idle", {"ABORT"}, "", true));
        send(head("defBLOBVector", "CCD1", "Idle", " perm='ro' group='Main'") +
             "  <defBLOB name='CCD1' label='Image'/>\n</defBLOBVector>\n");
    }

    void expose(double seconds) {
        send(numbers("set", "CCD_EXPOSURE", "Busy", {{"CCD_EXPOSURE_VALUE", seconds}}, false));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Image image = imageOfKind(kind);
        sendAttached(head("setBLOBVector", "CCD1", "Ok", "") + "  <oneBLOB name='CCD1' size='" +
                         std::to_string(image.announced) + "' format='.fits' len='" +
                         std::to_string(image.bytes.size()) + "' attached='true'>\n  </oneBLOB>\n</setBLOBVector>\n",
                     image.bytes);
        send(numbers("set", "CCD_EXPOSURE", "Ok", {{"CCD_EXPOSURE_VALUE", 0}}, false));
    }

    // The XML and, in the same message, the descriptor of a buffer holding `bytes`.
    static void sendAttached(const std::string& xml, const std::string& bytes) {
        const int buffer = memfd_create("blob", MFD_CLOEXEC);
        if (buffer < 0) _exit(1);
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t n = write(buffer, bytes.data() + written, bytes.size() - written);
            if (n <= 0) _exit(1);
            written += static_cast<std::size_t>(n);
        }
        iovec text{const_cast<char*>(xml.data()), xml.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &text;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &buffer, sizeof buffer);
        if (sendmsg(1, &message, 0) != static_cast<ssize_t>(xml.size())) _exit(1);
        close(buffer);
    }

    void take(const std::string& tag, const std::string& element) {
        if (attribute(element, "device") != kDevice) return;
        const std::string name = attribute(element, "name");
        if (tag == "newSwitchVector" && name == "CONNECTION") {
            connected = memberText(element, "oneSwitch", "CONNECT") == "On";
            send(switches("set", "CONNECTION", "Ok", {"CONNECT", "DISCONNECT"}, connected ? "CONNECT" : "DISCONNECT",
                          false));
        } else if (tag == "newSwitchVector" && name == "TEST_IMAGE") {
            for (const std::string& k : kKinds)
                if (memberText(element, "oneSwitch", k) == "On") kind = k;
            send(switches("set", "TEST_IMAGE", "Ok", kKinds, kind, false));
        } else if (tag == "newSwitchVector" && name == "CCD_ABORT_EXPOSURE") {
            send(numbers("set", "CCD_EXPOSURE", "Idle", {{"CCD_EXPOSURE_VALUE", 0}}, false));
        } else if (tag == "newNumberVector" && (name == "CCD_BINNING" || name == "CCD_FRAME")) {
            auto& values = name == "CCD_BINNING" ? binning : frame;
            for (auto& [e, value] : values)
                if (const std::string text = memberText(element, "oneNumber", e); !text.empty())
                    value = std::stod(text);
            send(numbers("set", name, "Ok", values, false));
        } else if (tag == "newNumberVector" && name == "CCD_EXPOSURE") {
            expose(std::stod("0" + memberText(element, "oneNumber", "CCD_EXPOSURE_VALUE")));
        }
    }
};

}  // namespace

int main() {
    Camera camera;
    std::string input;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got <= 0) return 0;  // the server went away
        input.append(buffer, static_cast<std::size_t>(got));
        // Each whole element: <tag .../> or <tag ...>...</tag>.
        for (;;) {
            const std::size_t start = input.find('<');
            if (start == std::string::npos) {
                input.clear();
                break;
            }
            const std::size_t nameEnd = input.find_first_of(" \t\r\n/>", start + 1);
            const std::size_t openEnd = input.find('>', start);
            if (nameEnd == std::string::npos || openEnd == std::string::npos) break;
            const std::string tag = input.substr(start + 1, nameEnd - start - 1);
            std::size_t end = std::string::npos;
            if (input[openEnd - 1] == '/') {
                end = openEnd + 1;
            } else if (const std::size_t close = input.find("</" + tag + ">", openEnd); close != std::string::npos) {
                end = close + tag.size() + 3;
            }
            if (end == std::string::npos) break;
            const std::string element = input.substr(start, end - start);
            input.erase(0, end);
            if (tag == "getProperties") {
                const std::string device = attribute(element, "device");
                if (device.empty() || device == kDevice) camera.defineAll();
            } else {
                camera.take(tag, element);
            }
        }
    }
}
