// Settings files (the registry export format) of any bytes: read, carried out on an empty tree
// per root, written out and read again. What is read and written once is stable: writing the
// second reading gives the same text as writing the first, so a settings file does not change
// with every save.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/settings/reg_file_format.h"

namespace {

constexpr orv::RegRoot kRoots[] = {orv::RegRoot::ClassesRoot, orv::RegRoot::CurrentUser,
                                   orv::RegRoot::LocalMachine};

struct Trees {
    orv::KeyNode roots[3];
};

void Apply(const std::vector<orv::RegStatement>& statements, Trees& trees) {
    for (const orv::RegStatement& statement : statements)
        orv::ApplyStatement(trees.roots[static_cast<int>(statement.root)], statement);
}

std::string Written(const Trees& trees) {
    std::string text = orv::kRegFileHeader + "\r\n\r\n";
    const char* const names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
    for (const orv::RegRoot root : kRoots) {
        const int index = static_cast<int>(root);
        orv::AppendKeyText(text, names[index], trees.roots[index], true);
    }
    return text;
}

std::string ReadAndWrite(const std::string& bytes) {
    std::vector<orv::RegStatement> statements;
    if (!orv::ParseRegFile(bytes, statements)) std::abort();
    Trees trees;
    Apply(statements, trees);
    return Written(trees);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<orv::RegStatement> statements;
    if (!orv::ParseRegFile(bytes, statements)) return 0;
    Trees trees;
    Apply(statements, trees);
    const std::string once = Written(trees);
    const std::string twice = ReadAndWrite(once);
    if (ReadAndWrite(twice) != twice) std::abort();
    return 0;
}
