// Emptying the Trash from the folder menu: every file of the Trash folder itself goes, the
// copies a compression kept included; its sub-folders' files stay.
#pragma once

namespace orv {

// Deletes every "Trash.*" file of the data folder when "Trash.idx" exists; nothing otherwise.
// Throws ProgramError when a file cannot be deleted.
void EmptyTrashFolder();

}  // namespace orv
