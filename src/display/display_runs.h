// Text with display attributes, the form in which prepared message text reaches the rich text
// box: each run is appended with exactly its own attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct DisplayRun {
    std::string text;         // CR LF line ends
    std::uint32_t color = 0;  // 0x00BBGGRR
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool link = false;

    bool sameLook(const DisplayRun& other) const {
        return color == other.color && bold == other.bold && italic == other.italic &&
               underline == other.underline && link == other.link;
    }
    bool operator==(const DisplayRun&) const = default;
};

// Appends a run, joining it to the last one when both look the same.
inline void AppendRun(std::vector<DisplayRun>& runs, DisplayRun run) {
    if (run.text.empty()) return;
    if (!runs.empty() && runs.back().sameLook(run)) {
        runs.back().text += run.text;
    } else {
        runs.push_back(std::move(run));
    }
}

// The text of all runs one after the other.
inline std::string RunsText(const std::vector<DisplayRun>& runs) {
    std::string text;
    for (const auto& run : runs) text += run.text;
    return text;
}

}  // namespace orv
