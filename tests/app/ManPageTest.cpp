/*
 * Compares the man page source with the program's own --help text, so that an option added to the
 * help but not to the page fails. Option names are picked out of the help, put in roff form and
 * looked up in the page.
 */
#include "app/CommandLine.h"

#include <gmock/gmock.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace vantrel {
namespace {

std::string manPageSource() {
    // A file that cannot be opened gives an empty string here, which the test's first assertion
    // catches.
    std::ifstream in(MAN_PAGE_SOURCE);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every option the program's own help names, e.g. "--low-alt".
std::set<std::string> optionsOfTheHelp() {
    const std::string help = parseCommandLine({"--help"}).out;
    std::set<std::string> options;
    const std::regex option("--[a-z]+(-[a-z]+)*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    return options;
}

// roff wants every hyphen of an option escaped, "\-\-low\-alt".
std::string asRoff(const std::string& option) {
    std::string roff;
    for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

TEST(ManPage, NamesEveryOptionOfTheHelpAndEveryExitStatusOfARun) {
    const std::string page = manPageSource();
    ASSERT_FALSE(page.empty()) << MAN_PAGE_SOURCE;
    const auto options = optionsOfTheHelp();
    // Guards the loop below: if the pattern found no options, it would pass without checking
    // anything.
    ASSERT_THAT(options, ::testing::Contains("--suggest"));
    for (const auto& option : options) EXPECT_NE(page.find(asRoff(option)), std::string::npos) << option;

    const auto exitStatus = page.find(".SH EXIT STATUS");
    ASSERT_NE(exitStatus, std::string::npos);
    // Searching from the heading on keeps an earlier entry of the same form from counting as an
    // exit status.
    for (const char* status : {"0", "1", "2", "3", "4"})
        EXPECT_NE(page.find(std::string(".TP\n.B ") + status + "\n", exitStatus), std::string::npos) << status;
}

}  // namespace
}  // namespace vantrel
