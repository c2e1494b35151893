#include "ui/desktop/stationery_folder.h"

#include "core/paths.h"
#include "core/registry.h"
#include "core/settings.h"

namespace orv {

std::string StationeryFolder() {
    const std::string named = QueryValue("Software\\Microsoft\\Shared Tools\\Stationery",
                                         "Stationery Folder", RegRoot::LocalMachine);
    return CheckPath(named.empty() ? DataPath("stationery") : named);
}

}  // namespace orv
