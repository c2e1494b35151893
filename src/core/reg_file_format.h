// The registry editor's export format: reading and writing the text of keys and values.
#pragma once

#include <string>
#include <vector>

#include "core/registry_tree.h"

namespace orv {

inline const std::string kRegFileHeader = "Windows Registry Editor Version 5.00";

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

// The statements of an export file's text (UTF-8, CR LF or LF); false when the header is missing.
bool ParseRegFile(const std::string& text, std::vector<RegStatement>& statements);

// Carries out one statement on the tree of its root.
void ApplyStatement(KeyNode& root, const RegStatement& statement);

}  // namespace orv
