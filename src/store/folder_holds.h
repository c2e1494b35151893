// Whether a folder holds a message given by its place (folder, length and digest of the
// source), whatever its number: the send/receive run asks it for the unique ids a receive
// session wrote as pending before a kill.
#pragma once

#include "message/message_place.h"

namespace orv {

// Whether a record of the folder (deleted or not) holds exactly that source. Throws
// ProgramError when the folder cannot be read.
bool FolderHolds(const MessagePlace& place);

}  // namespace orv
