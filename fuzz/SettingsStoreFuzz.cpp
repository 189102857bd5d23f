// Any file in the store's place: reading it never fails, and a value set
// afterwards reads back exactly, also from a fresh store.
#include "FuzzContext.h"

#include <cstdlib>
#include <filesystem>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempDir* folder = new test::TempDir;
    const std::string path = *folder / "Corvane Vantrel II.ini";
    std::filesystem::remove(path + ".bad");
    test::writeAll(path, std::string(fuzz::textOf(data, size)));

    SettingsStore store(folder->path());
    store.setProblemHandler([](const std::string&) {});
    for (const char* key : {"myExposure", "CancelTime", "index-0", "x"}) {
        store.get("Corvane Vantrel II", "Resume", key, "default");
        store.get("Corvane Vantrel II", "limits", key, "default");
    }
    // A value with every kind of awkward character.
    const std::string value = " a=b ; [c]\\\t\r\n\"é\" ";
    store.set("Corvane Vantrel II", "Resume", "fuzzKey", value);
    if (store.get("Corvane Vantrel II", "resume", "FUZZKEY", "") != value) std::abort();
    SettingsStore reopened(folder->path());
    reopened.setProblemHandler([](const std::string&) {});
    if (reopened.get("Corvane Vantrel II", "Resume", "fuzzKey", "") != value) std::abort();
    return 0;
}
