// The registry editor's export format: reading and writing the text of keys and values.
#pragma once

#include <string>
#include <vector>

#include "core/settings/registry_tree.h"

namespace orv {

inline const std::string kRegFileHeader = "Windows Registry Editor Version 5.00";
// The header of the older form, whose text is in the system's single-byte character set.
inline const std::string kRegedit4Header = "REGEDIT4";

// Appends "[fullPath]" and the key's values, then (when recursive) every sub-key the same way.
void AppendKeyText(std::string& out, const std::string& fullPath, const KeyNode& key,
                   bool recursive);

// One statement of an export file.
struct RegStatement {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
    RegRoot root;
    std::string path;  // below the root
    std::string valueName;
    RegValue value;
};

// The statements of an export file (CR LF or LF): the editor's form in UTF-8, or in UTF-16LE
// with a byte-order mark, or the older REGEDIT4 form; blanks after the header line are allowed.
// Names and values come out as UTF-8: a line that is not valid UTF-8 is read as Windows-1252.
// False when neither header is there.
bool ParseRegFile(const std::string& bytes, std::vector<RegStatement>& statements);

// Carries out one statement on the tree of its root.
void ApplyStatement(KeyNode& root, const RegStatement& statement);

}  // namespace orv
