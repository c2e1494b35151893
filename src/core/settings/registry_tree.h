// The in-memory form of one registry root: keys with sub-keys and values, names compared
// without case and kept in case-insensitive alphabetical order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/registry.h"
#include "core/text_codec.h"

namespace orv {

// Names are UTF-8: their case is folded per character, so that no two letters fold together
// byte by byte.
struct LessNoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return LowerCaseUtf8(a) < LowerCaseUtf8(b);
    }
};

struct NamedValue {
    std::string name;  // as first written
    RegValue value;
};

struct KeyNode {
    std::string name;  // as first created
    std::map<std::string, std::unique_ptr<KeyNode>, LessNoCase> subKeys;
    std::map<std::string, NamedValue, LessNoCase> values;
};

// The components of a key path ("Software\Kelbrun\" -> Software, Kelbrun).
std::vector<std::string> SplitKeyPath(const std::string& path);

// The key below root, or nullptr when a part of the path is missing.
KeyNode* FindKey(KeyNode& root, const std::string& path);
// The key below root, created with its missing parents.
KeyNode& CreateKey(KeyNode& root, const std::string& path);

}  // namespace orv
