// What the address book hands chosen addresses to: a compose window implements it, and the
// address book opened from that window adds the selection to its "To", "CC" or "BCC" box.
#pragma once

#include <string>
#include <vector>

namespace orv::ui {

class RecipientTarget {
  public:
    enum class Field { To, CC, BCC };

    virtual ~RecipientTarget() = default;

    // Appends the entries, each '"Name" <address>', to the field's box: joined by "; ", and
    // after "; " when the box is not empty (addressbook::AppendRecipients builds that text).
    virtual void AddRecipients(Field field, const std::vector<std::string>& entries) = 0;
};

}  // namespace orv::ui
