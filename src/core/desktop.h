// The one interface through which the Qt-free libraries reach the person at the keyboard.
// The program installs its window-backed implementation at start-up; tests install a
// scripted double. Nothing below src/ui knows which one is in place.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// The extra control a message box may carry below its prompt.
enum class ExtraControl {
    None = 0,
    InputLine = 1,
    CheckBox = 2,
    DropDown = 3,
    SortedDropDown = 4,
    SortedCombo = 5,
    PasswordLine = 6,
};

// Everything the error window shows about one failure.
struct ErrorReport {
    long number = 0;
    std::string description;
    std::string module;
    std::string procedure;
    long step = 0;
    std::string progInfo;  // the program information line
    std::string logText;   // the complete error log text of this error
};

// Choices of the error window, in the order of its buttons.
enum class ErrorChoice { Retry = 0, Ignore = 1, ExitProcedure = 2, EndProgram = 3 };

class Desktop {
  public:
    virtual ~Desktop() = default;

    // The themed message box. Buttons are ";"-separated captions. The answer is the
    // 1-based number of the pressed button, ";", and the extra control's value ("1;").
    virtual std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                                  const std::string& title, ExtraControl extra = ExtraControl::None,
                                  const std::string& extraText = "") = 0;

    // Plays the sound with the given id once (synchronously when asked) or in a loop.
    virtual void ProgSound(const std::string& id, bool synchron = false) = 0;
    virtual void ProgLoopSound(const std::string& id) = 0;

    // The error window: shows the report modally and returns the user's choice.
    virtual ErrorChoice ShowErrorWindow(const ErrorReport& report) = 0;

    // The plain system message box, for the few places that do not use the themed one.
    virtual void SystemNotice(const std::string& text) = 0;
    virtual bool SystemQuestion(const std::string& text) = 0;  // true for "Yes"

    // Lets pending window events run during long work and cooperative waits.
    virtual void yield() = 0;
    // A monotonic clock in milliseconds.
    virtual std::int64_t tick() = 0;

    // Plays a wave file the user chose (a filter rule's sound) once, without waiting; a file
    // that is missing or cannot be played is silence.
    virtual void PlaySoundFile(const std::string& /*path*/) {}

    // A short note, without a window of its own, on what the program is waiting for; an empty
    // text ends it.
    virtual void StatusNotice(const std::string& /*text*/) {}

    // Shows a web page (an http or https address) in the desktop's browser; a failure to
    // open it is ignored.
    virtual void OpenWebPage(const std::string& /*url*/) {}

    // Whether the desktop reports a usable network connection.
    virtual bool NetworkOnline() { return true; }
};

// Answers every question with its first button, shows no error window (the procedure ends)
// and plays nothing: what runs before the program installs its windows, in tools without a
// user interface, and wherever work must go on without disturbing the person.
class SilentDesktop : public Desktop {
  public:
    std::string OrvMsgBox(const std::string&, const std::string&, const std::string&, ExtraControl,
                          const std::string&) override;
    void ProgSound(const std::string&, bool) override {}
    void ProgLoopSound(const std::string&) override {}
    ErrorChoice ShowErrorWindow(const ErrorReport&) override;
    void SystemNotice(const std::string&) override {}
    bool SystemQuestion(const std::string&) override { return false; }
    void yield() override {}
    std::int64_t tick() override;
};

// Installs the desktop used by the libraries; the caller keeps ownership.
void InstallDesktop(Desktop* desktop);
// The installed desktop. Without one, a silent desktop answers every box with "1;".
Desktop& desktop();

// Convenience forwarding to the installed desktop.
std::string OrvMsgBox(const std::string& prompt, const std::string& buttons,
                      const std::string& title, ExtraControl extra = ExtraControl::None,
                      const std::string& extraText = "");
void ProgSound(const std::string& id, bool synchron = false);
void ProgLoopSound(const std::string& id);

// The button number of a message box answer ("2;abc" -> 2) and its value ("abc").
int AnswerButton(const std::string& answer);
std::string AnswerValue(const std::string& answer);

}  // namespace orv
