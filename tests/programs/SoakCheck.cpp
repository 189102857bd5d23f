// soak_check SOAKDIR DATAFOLDER: checks what scripts/soak left in SOAKDIR (the
// list, each run's output, exit status and whether it was stopped, the memory
// samples) against the files the program wrote in DATAFOLDER (.../Vantrel).
// Prints the figures, then each problem; exit status 0 when there is none.
#include "soak/SoakRecords.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace vantrel::soak;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Its lines with something on them.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result = linesOf(text);
    std::erase(result, std::string());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: soak_check SOAKDIR DATAFOLDER\n";
        return 2;
    }
    const fs::path soak = argv[1], data = argv[2];
    SoakFiles files;
    files.listLines = lines(readAll(soak / "list.dat"));
    for (int n = 1; fs::exists(soak / ("run-" + std::to_string(n) + ".status")); ++n) {
        const std::string base = "run-" + std::to_string(n);
        Invocation run;
        run.out = readAll(soak / (base + ".out"));
        run.err = readAll(soak / (base + ".err"));
        run.exitStatus = std::stoi(readAll(soak / (base + ".status")));
        run.stopped = fs::exists(soak / (base + ".stopped"));
        files.runs.push_back(std::move(run));
    }
    files.log = readAll(data / "vantrel2.log");
    files.csv = readAll(data / "vantrel2.csv");
    files.unmapped = readAll(data / "vantrel_unmapped.dat");
    files.faultsFired = lines(readAll(soak / "faults-fired"));
    int journals = 0;
    if (fs::is_directory(data / "Runs"))
        for (const auto& entry : fs::directory_iterator(data / "Runs"))
            if (entry.path().extension() == ".journal") {
                files.journal = readAll(entry.path());
                ++journals;
            }

    std::vector<Sample> samples;
    std::istringstream in(readAll(soak / "samples"));
    for (Sample s; in >> s.run >> s.visits >> s.rssKiB >> s.fds;) {
        --s.run;  // the script counts runs from 1
        samples.push_back(s);
    }

    Verdict verdict = checkSoak(files, samples);
    if (journals != 1) verdict.problems.push_back("expected one run journal, found " + std::to_string(journals));
    for (const std::string& figure : verdict.figures) std::cout << "  " << figure << "\n";
    for (const std::string& problem : verdict.problems) std::cout << "PROBLEM: " << problem << "\n";
    std::cout << (verdict.problems.empty() ? "Soak passed.\n" : "Soak FAILED.\n");
    return verdict.problems.empty() ? 0 : 1;
}
