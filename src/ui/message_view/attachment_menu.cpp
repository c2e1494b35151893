/*
 * Keeps one menu item per attachment as indexed actions mnuAttachment(1) to mnuAttachment(n),
 * placed between the hidden template mnuAttachment(0) and the separator, each carrying its
 * attachment's tag as byte data. Counting and lookup go by item name, so the count is the length
 * of the unbroken run of names from 1 upward.
 */
#include "ui/message_view/attachment_menu.h"

#include <QByteArray>

#include "ui/desktop/qt_text.h"

namespace orv::ui {
namespace {

const QString kItemName = QStringLiteral("mnuAttachment");

}  // namespace

AttachmentMenu::AttachmentMenu(QWidget* parent)
    : ThemedMenu(QStringLiteral("mnuAttachments"), QStringLiteral("Attachments"), parent) {
    // The template has index 0 and stays hidden, so it never shows and is never counted.
    addIndexedItem(kItemName, 0, QStringLiteral("Attachment &0"))->setVisible(false);
    separator_ = addNamedSeparator(QStringLiteral("mnuAttachmentTrenn"));
    QAction* saveAll =
        addItem(QStringLiteral("mnuAttachmentsSaveAll"), QStringLiteral("Save &all"));
    connect(saveAll, &QAction::triggered, this, &AttachmentMenu::saveAllChosen);
}

void AttachmentMenu::setAttachments(const std::vector<AttachmentEntry>& entries) {
    // Counts first and then deletes from the highest index down, so every old item is removed
    // before the new ones are added.
    for (int index = attachmentCount(); index >= 1; --index) delete indexedItem(kItemName, index);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        QAction* action = addIndexedItem(kItemName, index, FromUtf8(entries[i].caption));
        const std::string tag = entries[i].tag();
        // The tag is stored as bytes with its explicit size, which tagOf turns back into a
        // std::string.
        action->setData(QByteArray(tag.data(), static_cast<qsizetype>(tag.size())));
        // Items go between the template and the separator, in the order of the entries.
        removeAction(action);
        // addIndexedItem appends after "Save &all"; moving each new item to just before the
        // separator in turn keeps the entries' order.
        insertAction(separator_, action);
        connect(action, &QAction::triggered, this, [this, index] { emit attachmentChosen(index); });
    }
}

int AttachmentMenu::attachmentCount() const {
    int count = 0;
    while (indexedItem(kItemName, count + 1)) ++count;
    return count;
}

std::string AttachmentMenu::tagOf(int index) const {
    const QAction* action = indexedItem(kItemName, index);
    // An index with no item, 0 included, gives an empty tag.
    return action ? action->data().toByteArray().toStdString() : std::string();
}

std::vector<std::string> AttachmentMenu::tags() const {
    std::vector<std::string> all;
    for (int index = 1; index <= attachmentCount(); ++index) all.push_back(tagOf(index));
    return all;
}

}  // namespace orv::ui
