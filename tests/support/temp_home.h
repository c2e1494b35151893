// A throw-away data and config folder for one test: sets ORVAN_MAIL_HOME to a fresh temporary
// folder and forgets cached paths and settings; everything is removed afterwards.
#pragma once

#include <string>

namespace orv::test {

class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The folder, ending with "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& bytes);

  private:
    std::string path_;
    std::string previousHome_;
    bool hadPreviousHome_ = false;
};

}  // namespace orv::test
