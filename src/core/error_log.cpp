// The error log text and the files it goes to, which are the user's alone (error logs name
// folders, files and servers).
#include <fstream>

#include "core/atomic_file.h"
#include "core/date_values.h"
#include "core/error_convention.h"
#include "core/paths.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/system_info.h"

namespace orv {

namespace {

// Lines end in CR LF on every platform; the files are opened in binary mode so the stream does not
// translate them.
const std::string kCrLf = "\r\n";
const std::string kSeparator = std::string(70, '-') + kCrLf;
const std::string kIndent(10, ' ');

std::string Line(const std::string& text) {
    return text + kCrLf;
}

// A field is ten blanks of indent, the caption, a tab and the value.
std::string Field(const std::string& caption, const std::string& value) {
    return Line(kIndent + caption + "\t" + value);
}

}  // namespace

std::string ErrorLogText(const ErrorReport& r) {
    // Read once so the date and the time in the log belong to the same moment.
    DateValue now = Now();
    SystemInfo system = ReadSystemInfo();
    std::string text = kSeparator + Line("E R R O R L O G  by ErrorPartner") + kSeparator;
    text += Line("ABOUT THE PROGRAM:") + Line(kIndent + r.progInfo) + kSeparator;
    text += Line("DESCRIPTION:");
    text += Field("Error Number:", std::to_string(r.number) + " (" + r.description + ")");
    text += Field("Modul:", r.module);
    text += Field("Procedure:", r.procedure);
    text += Field("Line:", std::to_string(r.step));
    text += Field("Datum/Uhrzeit:", ShortDate(now) + " / " + LongTime(now));
    text += kSeparator + Line("CALLSTACK:");
    // Newest entry first, in the order CallStack keeps the trace.
    for (const std::string& entry : CallTrace()) text += Line(kIndent + entry);
    text += kSeparator + Line("SYSTEMINFO:");
    text += Field("Plattform:", system.platform);
    text += Field("Version:", system.version);
    text += Field("Build:", system.build + "   " + system.servicePack);
    return text + kSeparator;
}

std::string AutomaticLogPath() {
    return DataFolder() + ExecutableName() + ".EPT";
}

std::string SavedLogPath() {
    return DataFolder() + ExecutableName() + ".ERR";
}

void AppendAutomaticLog(const std::string& logText) {
    // Any exception from creating or writing the file is swallowed, so logging one error never
    // raises another.
    try {
        CreatePrivateFile(AutomaticLogPath());
        std::ofstream log(AutomaticLogPath(), std::ios::binary | std::ios::app);
        // The extra line end leaves a blank line between successive log blocks.
        log << logText << kCrLf;
    } catch (...) {
    }
}

bool SaveErrorLog(const std::string& logText) {
    std::string path = SavedLogPath();
    // With the silent desktop SystemQuestion answers false, so an existing file is kept and false
    // is returned.
    if (std::ifstream(path).good() && !desktop().SystemQuestion("Overwrite file '" + path + "'?"))
        return false;
    CreatePrivateFile(path);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << logText << kCrLf;
    file.close();
    // Checked after close so a failed write or flush also returns false, without the notice.
    if (!file) return false;
    desktop().SystemNotice("The error log was saved in the file '" + path + "'.");
    return true;
}

std::string SupportAddress() {
    return ReadSetting(setting::kSupportAddress);
}

std::string ErrorMailNotice() {
    return "Information about the error was copied " + kCrLf + "into the clipboard." + kCrLf +
           kCrLf + "Please insert these information in a new mail and send it to " + kCrLf +
           SupportAddress() + ". Thank you very much.";
}

}  // namespace orv
