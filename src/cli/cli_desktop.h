// The Desktop of orvmail-cli: no windows and no sounds. A failure that would open the
// error window is printed and ends the procedure, and the command then exits non-zero.
#pragma once

#include <ostream>

#include "core/desktop.h"

namespace orv::cli {

class CliDesktop : public Desktop {
  public:
    // Installs itself for its lifetime; the previous desktop comes back afterwards.
    explicit CliDesktop(std::ostream& err);
    ~CliDesktop() override;

    bool failed() const { return failed_; }
    // A password was asked while the process had no terminal to ask it at.
    bool noTerminalForPassword() const { return noTerminalForPassword_; }

    std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText) override;
    void ProgSound(const std::string&, bool) override {}
    void ProgLoopSound(const std::string&) override {}
    ErrorChoice ShowErrorWindow(const ErrorReport& report) override;
    void SystemNotice(const std::string& text) override;
    bool SystemQuestion(const std::string& text) override;
    void StatusNotice(const std::string& text) override;
    void yield() override {}
    std::int64_t tick() override;

  private:
    std::string AskPassword(const std::string& prompt, const std::string& buttons,
                            const std::string& title);

    std::ostream& err_;
    Desktop* previous_;
    bool failed_ = false;
    bool noTerminalForPassword_ = false;
};

}  // namespace orv::cli
