// The address folders: one ".adb" file of 447-byte records per folder in the data folder,
// numbered from 1, with no header. Every operation opens and closes the file and holds the
// store's lock while it reads or writes. Adding, changing and deleting rebuild the
// program-wide list of all entries (AllABEntries) once, so lookups never read the files.
#pragma once

#include <string>
#include <vector>

#include "addressbook/ab_entry.h"

namespace orv::addressbook {

// The root folder of the address book.
inline constexpr char kMainFolder[] = "Main";
inline constexpr char kFolderExtension[] = ".adb";
// Record numbers are 16-bit.
inline constexpr int kMaxRecordNumber = 32767;

// The file of an address folder: data folder + folder name + ".adb".
std::string AddressFolderPath(const std::string& folder);

// Stores a new entry in the folder (its file is created when missing) and returns its record
// number: the first deleted or never written record, else the first one beyond the end. When
// the entries do not all fit below kMaxRecordNumber none is stored, and the error names the
// limit.
int AddABEntry(const ABEntry& entry, const std::string& folder);
// Stores many entries with one opening of the file and one rebuild of the list; returns their
// record numbers in order.
std::vector<int> AddABEntries(const std::vector<ABEntry>& entries, const std::string& folder);
// How many more entries the folder can take.
int FreeEntryCount(const std::string& folder);
// The text that tells that `wanted` entries do not fit into the folder.
std::string FolderFullMessage(const std::string& folder, std::size_t wanted);
// Record `number`; an all-empty entry when the file is missing or too short to hold it.
ABEntry GetABEntry(int number, const std::string& folder);
// Overwrite, or mark deleted, record `number` when it exists; nothing otherwise.
void ChangeABEntry(int number, const ABEntry& entry, const std::string& folder);
void DeleteABEntry(int number, const std::string& folder);

struct NumberedEntry {
    int number;
    ABEntry entry;
};
// The live entries of a folder in record order (none when its file is missing).
std::vector<NumberedEntry> ReadAddressFolder(const std::string& folder);

// "," and then, for every live entry of every folder, its name and its address each followed
// by "," (commas inside them become blanks); "," alone when there are none. Folders come in
// the order of AddressFolderNames().
std::string GetAllABEntries();
// Rebuilds the program-wide list (AllABEntries) from the files.
void RefreshAllABEntries();

// The names of the address folders (".adb" files of the data folder, without the extension),
// sorted without regard to case.
std::vector<std::string> AddressFolderNames();

}  // namespace orv::addressbook
