#include "core/desktop.h"

#include <chrono>

namespace orv {

namespace {

// Answers every question with its first button and plays nothing: what runs before the
// program installs its windows, and in tools without a user interface.
class SilentDesktop : public Desktop {
  public:
    std::string OrvMsgBox(const std::string&, const std::string&, const std::string&, ExtraControl,
                          const std::string&) override {
        return "1;";
    }
    void ProgSound(const std::string&, bool) override {}
    void ProgLoopSound(const std::string&) override {}
    ErrorChoice ShowErrorWindow(const ErrorReport&) override { return ErrorChoice::ExitProcedure; }
    void SystemNotice(const std::string&) override {}
    bool SystemQuestion(const std::string&) override { return false; }
    void yield() override {}
    std::int64_t tick() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

SilentDesktop g_silent;
Desktop* g_desktop = nullptr;

}  // namespace

void InstallDesktop(Desktop* d) {
    g_desktop = d;
}

Desktop& desktop() {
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
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string AnswerValue(const std::string& answer) {
    auto semicolon = answer.find(';');
    return semicolon == std::string::npos ? std::string() : answer.substr(semicolon + 1);
}

}  // namespace orv
