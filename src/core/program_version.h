// The program's version as it names itself to servers and in its texts.
#pragma once

#include <string>

namespace orv {

// major "." minor (two digits) "." revision (three digits), e.g. "1.00.001".
std::string ProgramVersionText();

}  // namespace orv
