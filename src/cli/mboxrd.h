// Messages as an mbox file in the mboxrd form: each message behind a "From " line, its lines
// ended by LF, every line that starts with any number of ">" and then "From " quoted by one
// more ">", and an empty line after it.
#pragma once

#include <string>

#include "core/date_values.h"

namespace orv::cli {

// One message of an mbox file; sender is the envelope address (MAILER-DAEMON when empty).
std::string MboxrdEntry(const std::string& source, const std::string& sender, DateValue received);

// The date of a "From " line: "Mon Jan  1 10:00:00 2024".
std::string MboxDate(DateValue value);

}  // namespace orv::cli
