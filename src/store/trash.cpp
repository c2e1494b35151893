/*
 * Deletes the Trash folder's own files from the data folder while holding the folder lock.
 */
#include "store/trash.h"

#include <unistd.h>

#include <cerrno>

#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_error.h"
#include "store/folder_file_set.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/standard_folders.h"

namespace orv {

void EmptyTrashFolder() {
    FolderLock lock;
    const std::string& trash = FolderKey(StandardFolder::Trash);
    if (!FileExists(IndexPath(trash))) return;
    for (const std::string& name : DataFolderFileNames()) {
        // Compared without case; a base name that goes on past "Trash" without a dot is not
        // matched.
        if (!StartsWithNoCase(name, trash + ".")) continue;
        const std::string path = DataPath(name);
        // A file that is already gone counts as deleted; any other failure throws and leaves the
        // remaining files in place.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowLastError(path);
    }
}

}  // namespace orv
