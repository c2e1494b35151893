// Message search: criteria on sender, recipient, subject and message text, matched with the
// wildcard patterns of the filter rules on decoded text, over the messages of one or more
// folders.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv::search {

// The four criteria as the user typed them; an empty one is no criterion.
struct Criteria {
    std::string from{}, to{}, subject{}, message{};
    bool empty() const;
};

// Whether a stored message source meets every non-empty criterion, with the pattern rules of
// the filter rules (whole-text wildcard match without case, "contains" unless "[...]"
// anchors); unlike a rule entry, a leading "NOT " is matched as text and "/.../" is no regular
// expression. Fields are matched on decoded UTF-8 text: encoded words of From/To/Subject, the
// body freed of quoted-printable/base64 in its charset.
bool MessageMatches(const Criteria& criteria, const std::string& source);

// One message that met the criteria: its folder's base name, its message number and the
// date, sender and subject its index record shows.
struct Hit {
    std::string folder;
    int number = 0;
    std::string date, sender, subject;
};

// Searches the folders (base names) in order, each in one sequential pass over its data file,
// so a folder's hits come in the order their messages lie in that file (number order unless
// the index was rebuilt out of order).
// Calls found for each hit and progress with a per cent (0 to 100) whenever it changes; asks
// cancel before each message and stops when it answers true. A folder that cannot be read
// (damage, file errors) goes to the error window; skipping it continues with the next folder.
void SearchFolders(const Criteria& criteria, const std::vector<std::string>& folders,
                   const std::function<void(const Hit&)>& found,
                   const std::function<void(int percent)>& progress,
                   const std::function<bool()>& cancel);

}  // namespace orv::search
