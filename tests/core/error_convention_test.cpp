/*
 * Checks the error convention. Code runs in a Procedure made of steps, and a ProgramError thrown
 * in a step is shown through the desktop. The ErrorChoice picked there decides whether the step is
 * retried, skipped or the procedure left. Each error also appends a fixed-layout block to the
 * automatic log, including the newest call-trace entries recorded by CallStack. Failures of file
 * operations become ProgramErrors with familiar numbers and the failing path.
 */
#include "core/error_convention.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "core/atomic_file.h"
#include "core/paths.h"
#include "core/secrets/secret_box.h"
#include "core/system_info.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::ScriptedDesktop;
using test::TempHome;

class ErrorConvention : public ::testing::Test {
  protected:
    // Each test starts with an empty trace and a fixed program text, so the log layout and the
    // trace size do not depend on earlier tests.
    void SetUp() override {
        ClearCallTrace();
        SetProgInfo("OrvMail  V1.0.1");
    }
    TempHome home;
    ScriptedDesktop desk;
};

// A procedure whose second step fails `failures` times before it succeeds.
std::string TwoSteps(int& failures, int& secondStepRuns) {
    // From the cases below: Retry runs the failed step again, Ignore goes on with the next step,
    // and ExitProcedure skips the remaining steps, so result keeps what was built so far.
    Procedure proc;
    std::string result;
    proc.run([&] {
        proc.step([&] { result = "first"; });
        proc.step([&] {
            ++secondStepRuns;
            if (failures > 0) {
                --failures;
                throw ProgramError(53, "File not found");
            }
            result += "+second";
        });
        proc.step([&] { result += "+third"; });
    });
    return result;
}

// Two functions with different names let the trace test tell the newest entry from the older ones.
void OlderEntry() {
    CallStack();
}
void NewestEntry() {
    CallStack();
}

TEST_F(ErrorConvention, TraceKeepsTheTwentyNewestEntriesNewestFirst) {
    // 25 entries are made, so the five oldest are dropped. Each entry starts with the module in
    // brackets and the full function signature.
    for (int i = 1; i <= 24; ++i) OlderEntry();
    NewestEntry();
    ASSERT_EQ(CallTrace().size(), 20u);
    EXPECT_EQ(CallTrace().front().rfind(
                  "[error_convention_test.cpp] void orv::{anonymous}::NewestEntry() ", 0),
              0u);
    EXPECT_EQ(CallTrace().back().rfind(
                  "[error_convention_test.cpp] void orv::{anonymous}::OlderEntry() ", 0),
              0u);
}

TEST_F(ErrorConvention, ChoicesDecideHowTheProcedureGoesOn) {
    struct Case {
        std::vector<ErrorChoice> choices;
        int failures;
        std::string result;
        int windows;
        int secondStepRuns;
    };
    // Two failures answered with two Retry give two windows and three runs of the second step. One
    // failure with Ignore or ExitProcedure gives one window and one run.
    const Case cases[] = {
        {{ErrorChoice::Retry, ErrorChoice::Retry}, 2, "first+second+third", 2, 3},
        {{ErrorChoice::Ignore}, 1, "first+third", 1, 1},
        {{ErrorChoice::ExitProcedure}, 1, "first", 1, 1},
    };
    for (const Case& c : cases) {
        ScriptedDesktop local;
        // A local desktop for each case gives it its own queued choices and recorded errors.
        local.errorChoices.assign(c.choices.begin(), c.choices.end());
        int failures = c.failures, runs = 0;
        EXPECT_EQ(TwoSteps(failures, runs), c.result);
        EXPECT_EQ(static_cast<int>(local.errors.size()), c.windows);
        EXPECT_EQ(runs, c.secondStepRuns);
        ASSERT_FALSE(local.errors.empty());
        EXPECT_EQ(local.errors[0].number, 53);
        EXPECT_EQ(local.errors[0].module, "error_convention_test.cpp");
        EXPECT_EQ(local.errors[0].procedure, "TwoSteps");
        EXPECT_GT(local.errors[0].step, 0);
    }
}

TEST_F(ErrorConvention, EveryErrorAppendsALogBlockAlsoOnRetry) {
    desk.errorChoices = {ErrorChoice::Retry, ErrorChoice::Ignore};
    int failures = 2, runs = 0;
    TwoSteps(failures, runs);
    std::string log = TempHome::ReadFile(AutomaticLogPath());
    ASSERT_EQ(desk.errors.size(), 2u);
    // The automatic log holds one block per error, each the report's logText followed by CRLF, and
    // the block of the retried error is kept too.
    EXPECT_EQ(log, desk.errors[0].logText + "\r\n" + desk.errors[1].logText + "\r\n");
}

TEST_F(ErrorConvention, LogTextHasTheFixedLayout) {
    int failures = 1, runs = 0;
    TwoSteps(failures, runs);
    ASSERT_EQ(desk.errors.size(), 1u);
    const ErrorReport& r = desk.errors[0];
    // The date and the time in the trace entry change from run to run, so both are replaced before
    // comparing.
    std::string text =
        std::regex_replace(r.logText, std::regex("Uhrzeit:\t[^\r]*"), "Uhrzeit:\tNOW");
    text = std::regex_replace(text, std::regex("(TwoSteps\\(int&, int&\\)) [^\r]*"), "$1 TIME");
    SystemInfo sys = ReadSystemInfo();
    const std::string sep(70, '-');
    const std::string in(10, ' ');
    // Sections are framed by 70 dashes, and entries are indented by ten spaces with CRLF line
    // ends. The Plattform value is empty, and Line is the step number of the report.
    std::string expected =
        sep + "\r\nE R R O R L O G  by ErrorPartner\r\n" + sep + "\r\nABOUT THE PROGRAM:\r\n" + in +
        "OrvMail  V1.0.1\r\n" + sep + "\r\nDESCRIPTION:\r\n" + in +
        "Error Number:\t53 (File not found)\r\n" + in + "Modul:\terror_convention_test.cpp\r\n" +
        in + "Procedure:\tTwoSteps\r\n" + in + "Line:\t" + std::to_string(r.step) + "\r\n" + in +
        "Datum/Uhrzeit:\tNOW\r\n" + sep + "\r\nCALLSTACK:\r\n" + in +
        "[error_convention_test.cpp] std::string "
        "orv::{anonymous}::TwoSteps(int&, int&) TIME\r\n" +
        sep + "\r\nSYSTEMINFO:\r\n" + in + "Plattform:\t\r\n" + in + "Version:\t" + sys.version +
        "\r\n" + in + "Build:\t" + sys.build + "   " + sys.servicePack + "\r\n" + sep + "\r\n";
    EXPECT_EQ(text, expected);
}

TEST_F(ErrorConvention, ProgramInformationIsFilledOnTheFirstErrorWhenEmpty) {
    // An empty program text is filled on the first error with a name, two spaces, V and a
    // three-part version.
    SetProgInfo("");
    int failures = 1, runs = 0;
    TwoSteps(failures, runs);
    EXPECT_TRUE(
        std::regex_match(desk.errors.at(0).progInfo, std::regex(".+  V\\d+\\.\\d+\\.\\d+")));
}

TEST_F(ErrorConvention, SavingAsksBeforeOverwriting) {
    TempHome::WriteFile(SavedLogPath(), "old log");
    // The first answer refuses the overwrite, so the old file stays. The second allows it, and the
    // saved log ends with CRLF.
    desk.questionAnswers = {false};
    EXPECT_FALSE(SaveErrorLog("new log"));
    EXPECT_EQ(TempHome::ReadFile(SavedLogPath()), "old log");
    EXPECT_EQ(desk.notices.at(0), "Overwrite file '" + SavedLogPath() + "'?");

    desk.questionAnswers = {true};
    EXPECT_TRUE(SaveErrorLog("new log"));
    EXPECT_EQ(TempHome::ReadFile(SavedLogPath()), "new log\r\n");
    EXPECT_EQ(desk.notices.back(), "The error log was saved in the file '" + SavedLogPath() + "'.");
}

TEST_F(ErrorConvention, FileErrorsMapToTheFamiliarNumbers) {
    EXPECT_EQ(ErrorFromErrno(ENOENT).number(), 53);
    EXPECT_EQ(ErrorFromErrno(ENOSPC).number(), 61);
    EXPECT_EQ(ErrorFromErrno(EACCES).number(), 75);
}

TEST_F(ErrorConvention, FileErrorsNameThePathTheyFailedOn) {
    // With a path, the description is the bare text plus ": " and the path. The table below
    // searches for that part.
    const ProgramError denied = ErrorFromErrno(EACCES, "/home/x/.local/share/orvan-mail/Inbox.idx");
    EXPECT_EQ(denied.number(), 75);
    EXPECT_EQ(denied.description(),
              "Path/File access error: /home/x/.local/share/orvan-mail/Inbox.idx");
    EXPECT_EQ(ErrorFromErrno(EACCES).description(), "Path/File access error");

    TempHome::WriteFile(home.file("plain"), "a file where a folder should be");
    ASSERT_EQ(mkdir(home.file("secret.key").c_str(), 0700), 0);
    struct Case {
        const char* what;
        std::string path;
        long number;
        std::function<void()> fail;
    };
    // Each case causes a real failure in a different place: writing a file, resolving the data
    // folder, sealing a secret when a folder sits where the key file goes, and a plain
    // std::filesystem call. ToProgramError must turn each thrown exception into the expected
    // number and path.
    const Case cases[] = {
        {"settings in a missing folder", home.file("missing/user.reg"), err::FileNotFound,
         [this] { WriteFileAtomically(home.file("missing/user.reg"), "x"); }},
        {"data folder below a file", home.file("plain/mail"), err::PathNotFound,
         [this] {
             // Points the data folder below a plain file and clears the cached path, so DataFolder
             // resolves it again and fails.
             setenv("ORVAN_MAIL_HOME", home.file("plain/mail").c_str(), 1);
             ResetPathCache();
             DataFolder();
         }},
        {"key file that is a folder", home.file("secret.key"), err::PathFileAccessError,
         [] { SealSecret("hunter2"); }},
        {"file system call", home.file("absent"), err::FileNotFound,
         [this] { std::filesystem::resize_file(home.file("absent"), 1); }},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << c.what << " did not fail";
        } catch (const std::exception& thrown) {
            const ProgramError e = ToProgramError(thrown);
            EXPECT_EQ(e.number(), c.number) << c.what;
            EXPECT_NE(e.description().find(": " + c.path), std::string::npos)
                << c.what << ": " << e.description();
        }
        // Restores the temporary home as the data folder after every case, since one case changes
        // it and the cache would keep the change.
        setenv("ORVAN_MAIL_HOME", home.path().c_str(), 1);
        ResetPathCache();
    }
}

}  // namespace
}  // namespace orv
