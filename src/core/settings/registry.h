// The settings store: a hierarchical key/value store with the Windows registry's rules.
// Keys and value names are compared without case, sub-keys enumerate in case-insensitive
// alphabetical order, the empty value name is the key's default value, and values carry a
// type (1 string, 2 expandable string, 4 32-bit number, anything else kept as raw bytes).
// Each root is one text file in the registry editor's export format in the config folder,
// replaced atomically on every write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

namespace regtype {
constexpr int None = 0;
constexpr int String = 1;
constexpr int ExpandString = 2;
constexpr int Binary = 3;
constexpr int DWord = 4;
constexpr int MultiString = 7;
}  // namespace regtype

// The result codes of QueryValueEx and SetValueEx, as the registry's interface numbers them.
namespace regresult {
constexpr long Success = 0;
constexpr long FileNotFound = 2;
constexpr long AccessDenied = 5;
constexpr long WrongType = -1;
}  // namespace regresult

struct RegValue {
    int type = regtype::String;
    std::string data;  // text for types 1 and 2, raw little-endian bytes otherwise
};

// The value as text: a string unchanged, an expandable string with %VAR% expanded, a
// 32-bit number as its decimal text; "" when the key or the value is missing or of another type.
std::string QueryValue(const std::string& keyPath, const std::string& valueName,
                       RegRoot root = RegRoot::CurrentUser);

// An opened key for QueryValueEx / SetValueEx; names a key that may or may not exist.
struct RegKey {
    RegRoot root;
    std::string path;
};
// Reads as QueryValue; returns Success, FileNotFound when missing, WrongType for another type.
long QueryValueEx(const RegKey& key, const std::string& valueName, std::string& value);
// Stores a string (type 1) or a 32-bit number (type 4, from its decimal text); other types
// are ignored. Returns Success, or AccessDenied when the store cannot be written.
long SetValueEx(const RegKey& key, const std::string& valueName, int type,
                const std::string& value);

// Creates the key with its missing parents and stores the value (type 1 or 4).
void SetKeyValue(const std::string& keyPath, const std::string& valueName, const std::string& value,
                 int type = regtype::String, RegRoot root = RegRoot::CurrentUser);
void CreateNewKey(const std::string& keyPath, RegRoot root = RegRoot::CurrentUser);
// The key's direct sub-key names in enumeration order; nothing when the key does not exist.
std::optional<std::vector<std::string>> RegGetSubKeys(RegRoot root, const std::string& keyPath);
// Deletes the sub-key keyToDelete of upperKey (with everything below it); errors are silent.
void RegDelKey(const std::string& upperKey, const std::string& keyToDelete,
               RegRoot root = RegRoot::CurrentUser);
// Deletes one value; errors are silent.
void RegDelValue(const std::string& keyPath, const std::string& valueName,
                 RegRoot root = RegRoot::CurrentUser);
// Stores a value of any type (for imports and tests).
void SetRawValue(const std::string& keyPath, const std::string& valueName, const RegValue& value,
                 RegRoot root = RegRoot::CurrentUser);
std::optional<RegValue> GetRawValue(const std::string& keyPath, const std::string& valueName,
                                    RegRoot root = RegRoot::CurrentUser);

// The file that holds one root.
std::string RegistryFilePath(RegRoot root);
// The root's name in export files ("HKEY_CURRENT_USER").
std::string RootName(RegRoot root);

// The key and everything below it in the registry editor's export format (a whole file,
// header line included), e.g. for the backup's settings file. Empty when the key is missing.
std::string ExportKey(const std::string& keyPath, RegRoot root = RegRoot::CurrentUser);
// Reads an export file's text into the store; returns false when its header is not there.
bool ImportRegistryText(const std::string& text);

// Drops what the store has read, so the next access reads the files again (after the
// config folder changed, or another process wrote them).
void ResetRegistryCache();

}  // namespace orv
