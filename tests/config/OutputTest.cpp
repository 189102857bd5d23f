#include "config/Output.h"

#include "config/FieldValues.h"
#include "platform/AutomationError.h"
#include "state/Context.h"
#include "support/CoreFixture.h"

#include <gmock/gmock.h>
#include <filesystem>

namespace vantrel::test {
namespace {

class OutputTest : public CoreFixture {
protected:
    OutputTest() {
        std::filesystem::create_directories(logFolder());
        ctx.settings.logFolder = logFolder() + "/";
        ctx.settingsDialog.errorLimit.set("0");
    }
    std::string logFolder() const { return data.path() + "/logs"; }
    std::string logFile() const { return logFolder() + "/vantrel2.log"; }
};

TEST_F(OutputTest, StatusTextsRunTogetherInPaneAndLogExactly) {
    appendStatus(ctx, "abc");
    appendStatus(ctx, "def\r\n");
    EXPECT_EQ(ctx.main.statusPane.text(), "abcdef\r\n");
    EXPECT_EQ(readAll(logFile()), "abcdef\r\n");
    EXPECT_EQ(ctx.state.errorContext, "Attempting to write to log file: " + logFile());
}

TEST_F(OutputTest, AppendStatusLetsEventsRunAfterThePaneIsUpdated) {
    std::string seenByHandler;
    events.onEvents = [&] { seenByHandler = ctx.main.statusPane.text(); };
    appendStatus(ctx, "line\r\n");
    EXPECT_EQ(seenByHandler, "line\r\n");
}

TEST_F(OutputTest, MessagesReachTheLogOnlyWhenEchoIsOn) {
    showMessage(ctx, "Starting mapping run.");
    EXPECT_EQ(ctx.main.messageLine.get(), "Starting mapping run.");
    EXPECT_FALSE(std::filesystem::exists(logFile()));

    ctx.settings.writeAllToLog = true;
    showMessage(ctx, "Starting mapping run.");
    appendStatus(ctx, "next\r\n");
    EXPECT_EQ(readAll(logFile()), "Starting mapping run.next\r\n");
}

TEST_F(OutputTest, MissingLogFolderIsReportedAndStatusStillShows) {
    std::filesystem::remove_all(logFolder());
    ctx.settings.writeAllToLog = true;
    appendStatus(ctx, "still shown\r\n");
    EXPECT_EQ(ctx.main.statusPane.text(), "still shown\r\n");
    EXPECT_EQ(ctx.main.messageLine.get(), "Path for saving log file is invalid.");
    EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(OutputTest, LogThatCannotBeWrittenRaisesToTheCaller) {
    std::filesystem::create_directory(logFile());  // a folder where the file should be
    try {
        appendStatus(ctx, "x");
        FAIL() << "no failure raised";
    } catch (const AutomationError& error) {
        EXPECT_NE(error.number(), 0);
    }
    EXPECT_EQ(ctx.state.errorContext, "Attempting to write to log file: " + logFile());
}

TEST_F(OutputTest, AfterExitOnlyTheErrorsPaneChanges) {
    ctx.state.outputSuppressed = true;
    appendStatus(ctx, "status");
    showMessage(ctx, "message");
    reportError(ctx, "failure");
    EXPECT_EQ(ctx.main.statusPane.text(), "");
    EXPECT_EQ(ctx.main.messageLine.get(), "");
    EXPECT_EQ(ctx.main.errorsPane.text(), "failure\r\n-----------------------------------\r\n");
    EXPECT_EQ(ctx.main.errorsLabel.get(), "Errors: 1");
    EXPECT_FALSE(std::filesystem::exists(logFile()));
}

struct ErrorLimitCase {
    std::string maxErrors;
    int errors;
    int abortLines;
    bool cancelled;
};

class ErrorLimitTest : public OutputTest, public ::testing::WithParamInterface<ErrorLimitCase> {};

TEST_P(ErrorLimitTest, CountsAndAbortsPastTheLimit) {
    const auto& c = GetParam();
    ctx.settingsDialog.errorLimit.set(c.maxErrors);
    for (int i = 0; i < c.errors; ++i) reportError(ctx, "e");

    const std::string& pane = ctx.main.errorsPane.text();
    int lines = 0;
    for (size_t at = 0; (at = pane.find("Maximum number of errors reached. Aborting.\r\n", at)) != std::string::npos;
         ++at)
        ++lines;
    EXPECT_EQ(lines, c.abortLines);
    EXPECT_EQ(ctx.state.cancelRequested, c.cancelled);
    EXPECT_EQ(ctx.main.errorsLabel.get(), "Errors: " + std::to_string(c.errors));
}

INSTANTIATE_TEST_SUITE_P(Limits, ErrorLimitTest,
                         ::testing::Values(ErrorLimitCase{"0", 25, 0, false},  // 0 = no limit
                                           ErrorLimitCase{"3", 3, 0, false},
                                           ErrorLimitCase{"3", 4, 1, true},  // the fourth aborts
                                           ErrorLimitCase{"3", 6, 3, true},  // and each one after
                                           ErrorLimitCase{"1", 2, 1, true}));

TEST_F(OutputTest, ErrorLimitIsReadFromTheFieldAtEveryCount) {
    ctx.store.set("Corvane Vantrel II", "Resume", "myMaxErrors", "0");
    for (int i = 0; i < 5; ++i) countError(ctx);
    EXPECT_FALSE(ctx.state.cancelRequested);
    ctx.settingsDialog.errorLimit.set("5");  // edited, dialog left with Cancel
    countError(ctx);
    EXPECT_TRUE(ctx.state.cancelRequested);
}

TEST_F(OutputTest, UnusableErrorLimitFallsBackToNoLimitAndSaysSo) {
    for (const char* text : {"2.5", "abc", ""}) {
        SCOPED_TRACE(text);
        ctx.settingsDialog.errorLimit.set(text);
        ctx.main.messageLine.set("");
        for (int i = 0; i < 4; ++i) countError(ctx);
        EXPECT_FALSE(ctx.state.cancelRequested);
        EXPECT_EQ(ctx.main.messageLine.get(), fieldReplacedMessage(keys::myMaxErrors, text));
        EXPECT_THAT(ctx.main.messageLine.get(), ::testing::HasSubstr("Max errors"));
    }
}

TEST(StandardErrorBox, LayoutIsExact) {
    AutomationError error(-2147220298, "Telescope not connected");
    EXPECT_EQ(standardErrorText(error, "Slewing"),
              "An error occured. Details: \r\n  ERROR #-2147220298: Telescope not connected\r\nContext: Slewing");
    EXPECT_EQ(standardErrorText(error, "", "Other lead: "),
              "Other lead: \r\n  ERROR #-2147220298: Telescope not connected\r\nContext: ");
}

TEST_F(OutputTest, GuardedHandlerShowsTheStandardBoxWithTheCurrentContext) {
    runGuarded(ctx, [&] {
        ctx.state.errorContext = "Doing a step";
        throw AutomationError(75, "Path/File access error");
    });
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0],
              "An error occured. Details: \r\n  ERROR #75: Path/File access error\r\nContext: Doing a step");
}

}  // namespace
}  // namespace vantrel::test
