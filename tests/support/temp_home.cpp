/*
 * Points ORVAN_MAIL_HOME at a fresh temporary folder for the object's lifetime. It remembers
 * whether the variable was set, and to what, so the destructor can restore or unset it. The path
 * and registry caches are reset at both ends, so the code under test reads the current folder.
 * ReadFile and WriteFile read and write whole files in binary mode.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/paths.h"
#include "core/settings/registry.h"

namespace orv::test {

TempHome::TempHome() {
    if (const char* old = std::getenv("ORVAN_MAIL_HOME")) {
        hadPreviousHome_ = true;
        previousHome_ = old;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "orvtest-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, which is why the string's writable data is
    // passed.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // path_ gets a trailing "/" so that file(name) is plain concatenation; the environment
    // variable is set without it.
    path_ = pattern + "/";
    setenv("ORVAN_MAIL_HOME", pattern.c_str(), 1);
    ResetPathCache();
    ResetRegistryCache();
}

TempHome::~TempHome() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
    if (hadPreviousHome_)
        setenv("ORVAN_MAIL_HOME", previousHome_.c_str(), 1);
    else
        unsetenv("ORVAN_MAIL_HOME");
    ResetPathCache();
    ResetRegistryCache();
}

std::string TempHome::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened yields an empty string.
    out << in.rdbuf();
    return out.str();
}

void TempHome::WriteFile(const std::string& path, const std::string& bytes) {
    // Any existing content is truncated; write errors are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace orv::test
