/*
 * Formats the version constants as major, two-digit minor and three-digit revision, for example
 * "1.00.001".
 */
#include "core/program_version.h"

#include <cstdio>

#include "core/version.h"

namespace orv {

std::string ProgramVersionText() {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%03d", kVersionMajor, kVersionMinor,
                  kVersionRevision);
    return text;
}

}  // namespace orv
