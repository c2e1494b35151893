/*
 * A Desktop for tests that installs itself as the program's desktop when built and puts the
 * previous one back when destroyed, so nested instances unwind in stack order. Each dialog call
 * records its arguments, then answers from the front of its queue, or with a fixed default when
 * the queue is empty. Sounds, notices and yields are counted or recorded only. tick() runs a fake
 * clock that moves by tickStep.
 */
#include "support/scripted_desktop.h"

namespace orv::test {

namespace {
// Only tracks desktops installed from this file, so it can hand each one the desktop it replaced.
Desktop* g_installed = nullptr;
}

ScriptedDesktop::ScriptedDesktop() : previous_(g_installed) {
    g_installed = this;
    InstallDesktop(this);
}

ScriptedDesktop::~ScriptedDesktop() {
    // Restoring previous_ assumes desktops are destroyed in reverse order of construction.
    g_installed = previous_;
    InstallDesktop(previous_);
}

std::string ScriptedDesktop::OrvMsgBox(const std::string& prompt, const std::string& buttons,
                                       const std::string& title, ExtraControl extra,
                                       const std::string& extraText) {
    boxes.push_back({prompt, buttons, title, extra, extraText});
    // With no queued answer the box answers "1;".
    if (boxAnswers.empty()) return "1;";
    std::string answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

// The synchron flag is ignored; every sound is recorded the same way.
void ScriptedDesktop::ProgSound(const std::string& id, bool) {
    sounds.push_back(id);
}

void ScriptedDesktop::ProgLoopSound(const std::string& id) {
    sounds.push_back("loop:" + id);
}

ErrorChoice ScriptedDesktop::ShowErrorWindow(const ErrorReport& report) {
    errors.push_back(report);
    if (errorChoices.empty()) return ErrorChoice::Ignore;
    ErrorChoice choice = errorChoices.front();
    errorChoices.pop_front();
    return choice;
}

void ScriptedDesktop::SystemNotice(const std::string& text) {
    notices.push_back(text);
}

bool ScriptedDesktop::SystemQuestion(const std::string& text) {
    // Questions share the notices list with plain notices, so their relative order is kept.
    notices.push_back(text);
    if (questionAnswers.empty()) return true;
    bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

void ScriptedDesktop::yield() {
    ++yields;
}

std::int64_t ScriptedDesktop::tick() {
    // The clock moves before it is returned: with tickStep 100, the calls return 100, 200, 300.
    // With tickStep 0 time stands still.
    clock += tickStep;
    return clock;
}

}  // namespace orv::test
