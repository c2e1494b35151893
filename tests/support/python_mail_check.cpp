/*
 * Writes the message and a small strict-parsing Python script into the folder and returns the
 * status of running it. The folder is joined without a separator, so it must end in "/".
 */
#include "support/python_mail_check.h"

#include <cstdlib>

#include "support/temp_home.h"

namespace orv::test {

int PythonStrictCheck(const std::string& source, const std::string& folder) {
    // Any nonzero status of this probe counts as python3 missing.
    if (std::system("python3 -c '' >/dev/null 2>&1") != 0) return -1;
    const std::string file = folder + "source.eml";
    TempHome::WriteFile(file, source);
    TempHome::WriteFile(
        folder + "check.py",
        "import sys, email, email.parser, email.policy\n"
        "msg = email.parser.BytesParser(policy=email.policy.strict).parse(open(sys.argv[1], "
        "'rb'))\n"
        "for part in msg.walk():\n"
        "    [str(v) for v in part.values()]\n"
        "    if not part.is_multipart(): part.get_content()\n"
        "    part.get_filename()\n");
    return std::system(("python3 " + folder + "check.py " + file).c_str());
}

}  // namespace orv::test
