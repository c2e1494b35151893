/*
 * Runs message searches. A CriteriaMatcher is compiled once and tested against each message as
 * StreamFolder passes it. Each match becomes a Hit whose date, sender and subject come from the
 * index record, or from the message's header when the record holds the overflow marker.
 * SearchFolders runs all folders inside one Procedure, each folder as its own step. PercentReport
 * turns per-folder byte progress into a percentage of the whole search, and a shared cancelled
 * flag ends both the message pass and the folder loop.
 */
#include "search/message_search.h"

#include "core/error_convention.h"
#include "core/helpers.h"
#include "message/mail_headers.h"
#include "search/criteria_matcher.h"
#include "search/folder_stream.h"
#include "store/message_props.h"

namespace orv::search {
namespace {

// A record field as the message list shows it; a value stored as "[SMF]" (too long for its
// field) comes from the source at hand.
std::string ListedField(const std::string& name, const SaveMail& record, std::string_view source) {
    std::string value = Trim(GetValueFromRecord(name, record));
    if (value != kSmfMarker) return value;
    // The header block ends at the first blank line; with none, npos makes substr take the whole
    // source.
    const std::size_t end = source.find("\r\n\r\n");
    return GetMailHeader(std::string(source.substr(0, end)), name);
}

Hit HitOf(const std::string& folder, const StreamedMessage& message) {
    return {folder, message.number, ListedField("Date", *message.record, message.source),
            ListedField("From", *message.record, message.source),
            ListedField("Subject", *message.record, message.source)};
}

// Turns the progress through one folder of many into a per cent of the whole search,
// reporting only changes.
class PercentReport {
  public:
    PercentReport(const std::function<void(int)>& report, std::size_t folders)
        : report_(report), folders_(folders) {}

    void at(std::size_t folder, std::int64_t done, std::int64_t total) {
        // Each finished folder counts one share, e.g. folder 1 of 4 half read gives (1 + 0.5) *
        // 100 / 4, which truncates to 37.
        const double inFolder = total > 0 ? static_cast<double>(done) / total : 0.0;
        const auto percent =
            static_cast<int>((static_cast<double>(folder) + inFolder) * 100.0 / folders_);
        if (percent == last_ || !report_) return;
        last_ = percent;
        report_(percent);
    }

  private:
    // Held by reference, so the progress function passed in must outlive this report.
    const std::function<void(int)>& report_;
    std::size_t folders_;
    int last_ = -1;
};

}  // namespace

bool Criteria::empty() const {
    return from.empty() && to.empty() && subject.empty() && message.empty();
}

bool MessageMatches(const Criteria& criteria, const std::string& source) {
    // Compiles the criteria afresh on every call.
    return CriteriaMatcher(criteria).Matches(source);
}

void SearchFolders(const Criteria& criteria, const std::vector<std::string>& folders,
                   const std::function<void(const Hit&)>& found,
                   const std::function<void(int percent)>& progress,
                   const std::function<bool()>& cancel) {
    Procedure proc;
    const CriteriaMatcher matcher(criteria);
    PercentReport percent(progress, folders.size());
    bool cancelled = false;
    proc.run([&] {
        for (std::size_t i = 0; i < folders.size() && !cancelled; ++i) {
            const std::string& folder = folders[i];
            const auto visit = [&](const StreamedMessage& message) {
                if (cancel && cancel()) {
                    // The flag ends the folder loop as well and skips that folder's closing
                    // report.
                    cancelled = true;
                    return false;
                }
                if (matcher.Matches(message.source) && found) found(HitOf(folder, message));
                return true;
            };
            const auto folderProgress = [&](std::int64_t done, std::int64_t total) {
                percent.at(i, done, total);
            };
            proc.step([&] { StreamFolder(folder, visit, folderProgress); });
            // Marks the folder's share complete, which also covers folders that report no progress
            // because they have no live messages.
            if (!cancelled) percent.at(i + 1, 0, 0);
        }
    });
}

}  // namespace orv::search
