// Python's own mail parser as an outside judge of composed messages.
#pragma once

#include <string>

namespace orv::test {

// 0 when Python's email parser with the strict policy reads every header and part of the
// source (written with the script into the folder); -1 when python3 is not there; else the
// parser's failure.
int PythonStrictCheck(const std::string& source, const std::string& folder);

}  // namespace orv::test
