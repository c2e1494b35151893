/*
 * Builds POP3 command lines by plain concatenation, without line ends. The commands that take a
 * message number share NumberText, so each writes one blank and the decimal number.
 */
#include "transport/pop3/pop3_commands.h"

namespace orv::pop3 {

std::string NumberText(long number) {
    return " " + std::to_string(number);
}

std::string UserCommand(const std::string& user) {
    return "USER " + user;
}

std::string PassCommand(const std::string& password) {
    return "PASS " + password;
}

std::string AuthCommand(const std::string& mechanism) {
    return "AUTH " + mechanism;
}

std::string RetrCommand(long number) {
    return "RETR" + NumberText(number);
}

std::string DeleCommand(long number) {
    return "DELE" + NumberText(number);
}

std::string TopCommand(long number) {
    // A line count of 0 asks for the header and no body lines: TopCommand(7) gives "TOP 7 0".
    return "TOP" + NumberText(number) + " 0";
}

}  // namespace orv::pop3
