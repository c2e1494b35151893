// The program's Desktop: the libraries' questions, sounds and error reports shown with the
// real windows, and their waits served by the Qt event loop.
#pragma once

#include <QElapsedTimer>

#include "core/desktop.h"

namespace orv::ui {

class QtDesktop : public Desktop {
  public:
    QtDesktop();
    ~QtDesktop() override;

    std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText) override;
    void ProgSound(const std::string& id, bool synchron) override;
    void ProgLoopSound(const std::string& id) override;
    void PlaySoundFile(const std::string& path) override;
    void OpenWebPage(const std::string& url) override;
    ErrorChoice ShowErrorWindow(const ErrorReport& report) override;
    void SystemNotice(const std::string& text) override;
    bool SystemQuestion(const std::string& text) override;
    // The busy cursor while the program waits for something outside it.
    void StatusNotice(const std::string& text) override;
    void yield() override;
    std::int64_t tick() override;
    bool NetworkOnline() override;

  private:
    QElapsedTimer clock_;
};

}  // namespace orv::ui
