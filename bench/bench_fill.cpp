// Fills the data folder named by ORVAN_MAIL_HOME for the benchmark scripts:
//   bench_fill folder BASE COUNT      a folder of COUNT small messages
//   bench_fill tree COUNT MESSAGES    COUNT sub-folders of the Inbox with MESSAGES messages each
//   bench_fill files DIR COUNT        COUNT small message files DIR/1.eml ... for importing
#include <cstdio>
#include <fstream>
#include <string>

#include "full_folder.h"

namespace {

void WriteMessageFiles(const std::string& dir, int count) {
    for (int i = 0; i < count; ++i) {
        std::ofstream file(dir + "/" + std::to_string(i + 1) + ".eml", std::ios::binary);
        file << orv::bench::SmallSource(i, 200);
    }
}

void WriteTree(int folders, int messages) {
    for (int i = 0; i < folders; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Inbox-Folder%03d", i + 1);
        orv::bench::WriteFolder(name, messages);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (argc == 4 && what == "folder") {
        orv::bench::WriteFolder(argv[2], std::stoi(argv[3]));
    } else if (argc == 4 && what == "tree") {
        WriteTree(std::stoi(argv[2]), std::stoi(argv[3]));
    } else if (argc == 4 && what == "files") {
        WriteMessageFiles(argv[2], std::stoi(argv[3]));
    } else {
        std::fprintf(
            stderr,
            "usage: bench_fill folder BASE COUNT | tree COUNT MESSAGES | files DIR COUNT\n");
        return 2;
    }
    return 0;
}
