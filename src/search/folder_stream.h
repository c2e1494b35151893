// Reads the live messages of a folder in one sequential pass over its data file: the index is
// read first, then the data file in large reads in the order the messages lie in it, so a
// folder costs one open of each file however many messages it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/save_mail.h"

namespace orv::search {

struct StreamedMessage {
    int number = 0;
    const SaveMail* record = nullptr;
    std::string_view source;  // valid during the call only
};

// Called for each live message; returns false to stop the pass.
using MessageVisitor = std::function<bool(const StreamedMessage& message)>;
// Called with the bytes of the folder's messages passed so far and their total.
using StreamProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Holds the store's shared lock for the pass. A damaged index throws the folder's damage
// error before any message is visited; records at the end that point past the data file are
// left out (with a line in the error log) as every reader does. Throws ProgramError when a
// file cannot be read. A folder without an index has no messages.
void StreamFolder(const std::string& base, const MessageVisitor& visit,
                  const StreamProgress& progress = {});

}  // namespace orv::search
