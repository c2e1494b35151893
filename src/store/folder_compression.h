// Compression of a folder: its files are written anew without the deleted messages, the
// survivors in their order and back to back, and the previous files are kept as ".bak" (data)
// and ".ibk" (index). A compression cut short by a crash is finished or undone by
// RecoverCompression before the folder is used again; how is told in folder_compression.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orv {

// Extensions of the work files and of the copies a compression keeps.
inline constexpr char kNewIndexExtension[] = ".888";
inline constexpr char kNewDataExtension[] = ".999";
inline constexpr char kOldIndexExtension[] = ".ibk";
inline constexpr char kOldDataExtension[] = ".bak";
// Present from the moment the new files are complete until they have replaced the old ones.
inline constexpr char kSwapMarkerExtension[] = ".swap";

// Folders holding more unused bytes than this are compressed when the main window shows them.
inline constexpr std::int64_t kAutoCompressUnused = 524288;

// "Compressing folder (" + percent + "%)...".
std::string CompressingText(int percent);

// Called with the progress in percent, at most every 200 milliseconds.
using CompressProgress = std::function<void(int percent)>;

enum class CompressOutcome { Compressed, Receiving };

// Compresses base's files under the writers' lock. A folder that a batch of this process is
// receiving mail into is left alone (Receiving). Throws ProgramError when a file cannot be
// read or written, and the folder's damage error when its index does not fit its data file;
// the folder then stays as it was.
CompressOutcome CompressFolderFiles(const std::string& base, const CompressProgress& progress = {});

// Finishes or undoes a compression of base that was cut short. Returns whether it found one.
bool RecoverCompression(const std::string& base);
// The same for every folder of the data folder; returns how many it found.
int RecoverAllCompressions();

}  // namespace orv
