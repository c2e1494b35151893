// The check both contact importers share: whatever the file, every field read is UTF-8, and
// writing the contacts read and reading them back is stable: the second round gives what the
// first gave.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "addressbook/ab_entry.h"
#include "core/text_codec.h"

namespace fuzz {

template <typename Read, typename Write>
void CheckContactsImport(const std::string& file, Read read, Write write) {
    const std::vector<orv::addressbook::ABEntry> first = read(file);
    for (const auto& entry : first) {
        for (const std::string* field : {&entry.name, &entry.mail, &entry.address, &entry.phone,
                                         &entry.mobile, &entry.comments}) {
            if (!orv::IsValidUtf8(*field)) std::abort();
        }
    }
    const std::vector<orv::addressbook::ABEntry> second = read(write(first));
    if (read(write(second)) != second) std::abort();
}

}  // namespace fuzz
