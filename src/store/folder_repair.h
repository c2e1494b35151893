// Rebuilding a damaged folder index from the folder's data file. Records of the old index that
// still point at a message are kept with their flags; the bytes no kept record covers are
// searched for further messages, which get fresh records. The old index is kept beside the
// new one, and the new one replaces it in a single step.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

struct RepairReport {
    bool changed = false;         // false: the index already fitted the data file
    int kept = 0;                 // records of the old index kept with their flags
    int recovered = 0;            // messages found again in the data file
    int dropped = 0;              // records of the old index left out
    std::int64_t strayBytes = 0;  // bytes of the data file that belong to no message
    std::string keptIndex;        // the name the old index is kept under, "" when there was none
};

// Rebuilds base's index under the writers' lock. Throws ProgramError when a file cannot be
// read or written (the old index then stays in place) and "Overflow" when the data file holds
// more messages than a folder can.
RepairReport RepairFolder(const std::string& base);

}  // namespace orv
