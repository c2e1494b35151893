// orvmail-demo-fill: fills a data folder with the demo's sample messages. Reads a list of
// lines "FOLDER read|unread HOURS FILE" (FILE relative to the list's folder), each stored as
// received HOURS ago, read or unread, and "set NAME VALUE" lines for the program's settings;
// "#" starts a comment.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/message_file.h"
#include "cli/received_headers.h"
#include "core/date_values.h"
#include "core/settings/settings.h"
#include "store/message_store.h"

namespace {

constexpr double kHoursPerDay = 24;

// Stores one sample; false after reporting what went wrong.
bool StoreSample(const std::string& folder, bool read, double hoursAgo,
                 const std::filesystem::path& file) {
    const std::string source = orv::cli::ReadMessageFile(file.string());
    orv::MailMessage headers =
        orv::cli::ReceivedHeaders(source, orv::Now() - hoursAgo / kHoursPerDay);
    headers.Read = read ? 1 : 0;
    const std::string error = orv::SaveMsg(headers, source, folder);
    if (error.empty()) return true;
    std::cerr << file << ": " << error << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: orvmail-demo-fill LIST\n";
        return 2;
    }
    const std::filesystem::path list(argv[1]);
    std::ifstream lines(list);
    if (!lines) {
        std::cerr << "Cannot read " << list << "\n";
        return 1;
    }
    std::string line;
    int stored = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (line.rfind("set ", 0) == 0) {
            std::string set, name, value;
            fields >> set >> name >> value;
            orv::WriteSetting(name, value);
            continue;
        }
        std::string folder, state, file;
        double hours = 0;
        if (!(fields >> folder >> state >> hours >> file)) {
            std::cerr << "Bad line: " << line << "\n";
            return 1;
        }
        try {
            if (!StoreSample(folder, state == "read", hours, list.parent_path() / file)) return 1;
        } catch (const std::exception& e) {
            std::cerr << file << ": " << e.what() << "\n";
            return 1;
        }
        ++stored;
    }
    std::cout << "Stored " << stored << " sample messages\n";
    return 0;
}
