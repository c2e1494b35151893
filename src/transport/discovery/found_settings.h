// Server settings found for a mail address, and the steps that look for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/accounts/provider_table.h"

namespace orv::discovery {

// Where settings come from, in the order they are looked for.
enum class FindStep { ProviderTable, PublishedConfiguration, SrvRecords, TryingServers };

// The step's name as the user reads it.
std::string StepName(FindStep step);

struct FoundSettings {
    FindStep step = FindStep::ProviderTable;
    std::optional<ServerEntry> pop3;
    std::optional<ServerEntry> smtp;
    std::string loginName;                  // the user name for POP3 and SMTP
    std::optional<ProviderEntry> provider;  // when the provider table knows the domain
    std::vector<std::string> notes;         // lines the user should read with the settings
};

}  // namespace orv::discovery
