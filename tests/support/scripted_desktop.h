// A Desktop for tests: answers message boxes and the error window from queues and records
// every prompt, title, button list and sound, so tests assert the texts and sequences.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/desktop.h"

namespace orv::test {

struct RecordedBox {
    std::string prompt;
    std::string buttons;
    std::string title;
    ExtraControl extra = ExtraControl::None;
    std::string extraText;
};

class ScriptedDesktop : public Desktop {
  public:
    // Installs itself as the program's desktop; the previous one comes back on destruction.
    ScriptedDesktop();
    ~ScriptedDesktop() override;

    // Queued answers; an empty queue answers "1;" (box), Ignore (error window), true (question).
    std::deque<std::string> boxAnswers;
    std::deque<ErrorChoice> errorChoices;
    std::deque<bool> questionAnswers;

    std::vector<RecordedBox> boxes;
    // ids as asked, "&" kept; loops as "loop:" + id; sound files as "file:" + path
    std::vector<std::string> sounds;
    std::vector<ErrorReport> errors;
    std::vector<std::string> notices;  // system notices and questions, in order
    std::vector<std::string> statusNotices;
    std::vector<std::string> openedPages;  // web pages shown in the browser, in order
    int yields = 0;
    std::int64_t clock = 0;  // tick() value; advanced by tickStep on every tick()
    std::int64_t tickStep = 0;
    bool online = true;

    std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText) override;
    void ProgSound(const std::string& id, bool synchron) override;
    void ProgLoopSound(const std::string& id) override;
    ErrorChoice ShowErrorWindow(const ErrorReport& report) override;
    void SystemNotice(const std::string& text) override;
    bool SystemQuestion(const std::string& text) override;
    void StatusNotice(const std::string& text) override { statusNotices.push_back(text); }
    void PlaySoundFile(const std::string& path) override { sounds.push_back("file:" + path); }
    void OpenWebPage(const std::string& url) override { openedPages.push_back(url); }
    void yield() override;
    std::int64_t tick() override;
    bool NetworkOnline() override { return online; }

  private:
    Desktop* previous_;
};

}  // namespace orv::test
