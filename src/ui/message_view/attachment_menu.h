// The attachment menu (mnuAttachments), shown by the main window's "Attached" button: the
// hidden template item "Attachment &0", one item per attachment of the shown message (caption
// from the display, the attachment's raw text as tag), a separator and "Save &all".
#pragma once

#include <string>
#include <vector>

#include "display/message_formatter.h"
#include "ui/menus/themed_menu.h"

namespace orv::ui {

class AttachmentMenu : public ThemedMenu {
    Q_OBJECT

  public:
    explicit AttachmentMenu(QWidget* parent = nullptr);

    // Replaces the attachment items by one per entry, in order.
    void setAttachments(const std::vector<AttachmentEntry>& entries);
    // How many attachment items there are (the template not counted).
    int attachmentCount() const;
    // The tag of attachment item `index` (1 to attachmentCount()), and of all of them.
    std::string tagOf(int index) const;
    std::vector<std::string> tags() const;

  signals:
    // Attachment item `index` was chosen (1-based); "Save &all" was chosen.
    void attachmentChosen(int index);
    void saveAllChosen();

  private:
    QAction* separator_;
};

}  // namespace orv::ui
