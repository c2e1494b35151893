/*
 * Keeps the process-wide Desktop pointer, falls back to a SilentDesktop while none is installed,
 * and parses the "button;value" answers that the message box returns.
 */
#include "core/desktop.h"

#include <chrono>

namespace orv {

namespace {

SilentDesktop g_silent;
Desktop* g_desktop = nullptr;

}  // namespace

std::string SilentDesktop::OrvMsgBox(const std::string&, const std::string&, const std::string&,
                                     ExtraControl, const std::string&) {
    // Button 1 with an empty value, so every question takes its first button.
    return "1;";
}

ErrorChoice SilentDesktop::ShowErrorWindow(const ErrorReport&) {
    return ErrorChoice::ExitProcedure;
}

std::int64_t SilentDesktop::tick() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void InstallDesktop(Desktop* d) {
    g_desktop = d;
}

Desktop& desktop() {
    // Installing nullptr brings the silent desktop back.
    return g_desktop ? *g_desktop : g_silent;
}

std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                      const std::string& title, ExtraControl extra, const std::string& extraText) {
    return desktop().OrvMsgBox(prompt, buttons, title, extra, extraText);
}

void ProgSound(const std::string& id, bool synchron) {
    desktop().ProgSound(id, synchron);
}

void ProgLoopSound(const std::string& id) {
    desktop().ProgLoopSound(id);
}

int AnswerButton(const std::string& answer) {
    int number = 0;
    for (char c : answer) {
        // Reads leading digits only: "12;x" gives 12, and an answer that starts without a digit
        // gives 0.
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string AnswerValue(const std::string& answer) {
    auto semicolon = answer.find(';');
    // Everything after the first ';' is the value, so "2;a;b" gives "a;b".
    return semicolon == std::string::npos ? std::string() : answer.substr(semicolon + 1);
}

}  // namespace orv
