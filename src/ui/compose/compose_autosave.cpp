#include "ui/compose/compose_autosave.h"

#include <QPointer>
#include <QTimer>

#include "core/desktop.h"
#include "message/message_composer.h"
#include "store/folder_files.h"
#include "store/message_store.h"
#include "store/saved_message.h"
#include "store/standard_folders.h"
#include "ui/compose/compose_window.h"

namespace orv::ui {

namespace {

// Stands in for the desktop while an automatic copy is made, so the save does not disturb
// typing: nothing is played, and the questions of MakeMailSource get their first button
// without being shown (OK to a missing recipient, which stores nothing this time; Yes to an
// empty subject or an address that does not look like one). A failing copy shows no error
// window: it is tried again a minute later, and a window every minute would stop the typing
// it is meant to protect. No other handler runs while it answers for the user.
class QuietDesktop : public SilentDesktop {
  public:
    QuietDesktop() : outer_(desktop()) { InstallDesktop(this); }
    ~QuietDesktop() override { InstallDesktop(&outer_); }
    QuietDesktop(const QuietDesktop&) = delete;
    QuietDesktop& operator=(const QuietDesktop&) = delete;

    std::int64_t tick() override { return outer_.tick(); }

  private:
    Desktop& outer_;
};

// Everything of the draft that ends up in the stored message, to tell whether a new copy
// would differ from the last one.
std::string ContentOf(const MailDraft& draft) {
    std::string content;
    for (const std::string* field :
         {&draft.recipient, &draft.subject, &draft.fromAcc, &draft.body, &draft.htmlBody, &draft.cc,
          &draft.bcc, &draft.otherHeaders, &draft.htmlBackground, &draft.currHTMLPath})
        content += *field + '\0';
    content += std::to_string(draft.noSig) + '\0';
    for (const std::string& part : draft.attachments) content += part + '\0';
    return content;
}

// The number SaveMsg gave the message: the last record of Drafts carrying its Message-ID.
int StoredNumber(const MailMessage& stored) {
    const std::string id = RecordOf(stored).text(field::MID);
    const std::string index = IndexPath(FolderKey(StandardFolder::Drafts));
    try {
        for (int number = NextRecordNumber(index) - 1; number >= kFirstMessageNumber; --number) {
            SaveMail record;
            if (ReadRecord(index, number, record) && !record.deleted() &&
                record.text(field::MID) == id)
                return number;
        }
    } catch (const std::exception&) {
        // An unreadable index: the copy is stored but cannot be told apart.
    }
    return 0;
}

}  // namespace

ComposeAutosave::ComposeAutosave(ComposeWindow* window)
    : QObject(window), window_(window), timer_(new QTimer(this)) {
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &ComposeAutosave::tick);
    timer_->start();
}

void ComposeAutosave::tick() {
    if (saving_ || !window_->modified() || window_->sending()) return;
    saving_ = true;
    storeCopy();
}

void ComposeAutosave::storeCopy() {
    QPointer<ComposeAutosave> alive(this);
    // The HTML editor answers asynchronously: the window may be sent or closed meanwhile.
    const MailDraft draft = window_->currentDraft();
    if (!alive) return;
    saving_ = false;
    const std::string content = ContentOf(draft);
    if (window_->sending() || content == storedContent_) return;
    std::string source;
    MailMessage record;
    int number = 0;
    {
        QuietDesktop quiet;
        if (!MakeMailSource(source, record, draft)) return;
        if (!SaveMsg(record, source, FolderKey(StandardFolder::Drafts)).empty()) return;
        storedContent_ = content;
        number = StoredNumber(record);
        // Only a copy that can be found again replaces the previous one.
        if (number > 0 && copy_ > 0) DelMsg(copy_, FolderKey(StandardFolder::Drafts));
    }
    if (number == 0) return;
    copy_ = number;
}

void ComposeAutosave::removeCopy() {
    if (copy_ > 0) DelMsg(copy_, FolderKey(StandardFolder::Drafts));
    copy_ = 0;
}

void ComposeAutosave::discardCopy() {
    removeCopy();
}

}  // namespace orv::ui
