// Sets (or with nullptr removes) an environment variable for one test and restores it
// afterwards; the cached folders and settings are forgotten both times, as they follow it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "core/paths.h"
#include "core/settings/registry.h"

namespace orv::test {

class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
        ForgetCaches();
    }
    ~ScopedVariable() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
        ForgetCaches();
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    static void ForgetCaches() {
        ResetPathCache();
        ResetRegistryCache();
    }

    const char* name_;
    std::optional<std::string> previous_;
};

}  // namespace orv::test
