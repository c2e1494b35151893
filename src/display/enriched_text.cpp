/*
 * Converts a text/enriched body to HTML in one pass. EnrichedToHTML walks from one "<" to the next
 * and sends the text in between through AppendText, which escapes it and folds line ends. Each tag
 * name goes to AppendCommand, which looks it up in kCommands. Unknown commands vanish, and param
 * blocks are skipped together with their content.
 */
#include "display/enriched_text.h"

#include <array>
#include <string_view>

#include "core/helpers.h"

namespace orv {
namespace {

struct Command {
    std::string_view name;
    std::string_view start;
    std::string_view end;
};

// Each name is compared with the lower-cased tag; an opening tag emits start and a closing tag
// emits end.
constexpr std::array<Command, 10> kCommands{{
    {"bold", "<b>", "</b>"},
    {"italic", "<i>", "</i>"},
    {"underline", "<u>", "</u>"},
    {"fixed", "<tt>", "</tt>"},
    {"smaller", "<font size=-1>", "</font>"},
    {"bigger", "<font size=+1>", "</font>"},
    {"center", "<div align=center>", "</div>"},
    {"flushleft", "<div align=left>", "</div>"},
    {"flushright", "<div align=right>", "</div>"},
    {"flushboth", "<p align=justify>", "</p>"},
}};

void AppendText(std::string& html, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            html += "&amp;";
        } else if (c == '<') {
            html += "&lt;";
        } else if (c == '>') {
            html += "&gt;";
        } else if (text.substr(i, 4) == "\r\n\r\n") {
            html += "<br>";
            i += 3;
        } else if (text.substr(i, 2) == "\r\n") {
            html += ' ';
            ++i;
        } else {
            html += c;
        }
    }
}

void AppendCommand(std::string& html, std::string_view tag) {
    // An empty tag "<>" is no end tag and matches no command, so it emits nothing.
    const bool isEnd = !tag.empty() && tag.front() == '/';
    const std::string name = LCase(isEnd ? tag.substr(1) : tag);
    for (const auto& command : kCommands) {
        if (name == command.name) {
            html += isEnd ? command.end : command.start;
            return;
        }
    }
}

}  // namespace

std::string EnrichedToHTML(std::string_view enriched) {
    std::string html;
    html.reserve(enriched.size() + enriched.size() / 8);
    std::size_t pos = 0;
    while (pos < enriched.size()) {
        const std::size_t open = enriched.find('<', pos);
        // When no "<" remains, open is npos and the subtraction wraps around, so substr takes the
        // rest of the text.
        AppendText(html, std::string_view(enriched).substr(pos, open - pos));
        if (open == std::string::npos) break;
        if (open + 1 < enriched.size() && enriched[open + 1] == '<') {
            html += "&lt;";
            pos = open + 2;
            continue;
        }
        const std::size_t close = enriched.find('>', open);
        // A "<" that is never closed is kept as text and escaped by AppendText.
        if (close == std::string::npos) {
            AppendText(html, std::string_view(enriched).substr(open));
            break;
        }
        const std::string_view tag = std::string_view(enriched).substr(open + 1, close - open - 1);
        pos = close + 1;
        // The parameter text is not shown: everything up to the next "</param>" is skipped, or the
        // rest of the body when none follows. 8 is the length of "</param>".
        if (EqualsNoCase(tag, "param")) {
            const std::size_t paramEnd = FindNoCase(enriched, "</param>", pos);
            pos = paramEnd == std::string::npos ? enriched.size() : paramEnd + 8;
            continue;
        }
        AppendCommand(html, tag);
    }
    return html;
}

}  // namespace orv
