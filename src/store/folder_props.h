// The counts and flags of a folder's header record (record 1 of its index): "Unread",
// "NoRealMail", "Unused" (kept as decimal text) and "Expanded". The counts are caches that
// the folder view recomputes whenever it shows the folder. Property names ignore case.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// Creates the folder's index with a fresh header record unless it exists.
void CreateNewDataFile(const std::string& fileName);

// The property's value; 1 for "Expanded" and 0 otherwise when the index does not exist,
// 0 for an index without a complete header record or an unknown name.
std::int32_t GetFolderProp(const std::string& fileName, const std::string& property);
// Sets the property; nothing happens when the index does not exist.
void SetFolderProp(const std::string& fileName, const std::string& property, std::int32_t value);
// Adds to "Unread", "NoRealMail" or "Unused"; nothing happens when the index does not exist.
void IncFolderProp(const std::string& fileName, const std::string& property,
                   std::int32_t increment);

// The same operations without the error window: failures throw ProgramError. For the store
// operations that report failures as their result.
namespace unguarded {
std::int32_t GetFolderProp(const std::string& fileName, const std::string& property);
void SetFolderProp(const std::string& fileName, const std::string& property, std::int32_t value);
void IncFolderProp(const std::string& fileName, const std::string& property,
                   std::int32_t increment);
}  // namespace unguarded

}  // namespace orv
