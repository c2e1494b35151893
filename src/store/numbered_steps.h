// The error convention of the store operations that report failures as their result: numbered
// steps run in turn, and the first failure becomes the operation's error text.
#pragma once

#include <functional>
#include <string>

#include "core/program_error.h"

namespace orv {

// Runs numbered steps and turns the first failure into the routine's error text.
class NumberedSteps {
  public:
    explicit NumberedSteps(std::string prefix) : prefix_(std::move(prefix)) {}

    // Runs fn as step `number`; false once a step has failed.
    bool run(int number, const std::function<void()>& fn) {
        if (!error_.empty()) return false;
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            const ProgramError pe = ToProgramError(e);
            error_ = prefix_ + "Error " + std::to_string(pe.number()) + "(" + pe.description() +
                     ") occured in line " + std::to_string(number) + ".";
            return false;
        }
    }
    const std::string& error() const { return error_; }

  private:
    std::string prefix_;
    std::string error_;
};

}  // namespace orv
