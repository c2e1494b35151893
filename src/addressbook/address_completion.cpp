/*
 * Builds a case-insensitive prefix index over the comma-separated list of names and addresses. It
 * uses the index both to list candidates and to complete the item under the caret of an address
 * box. The constructor keeps each field's original text, lower-case form, character count and list
 * position, sorted by lower-case text. Range finds the block of fields sharing a prefix, and
 * Complete and Shortest pick from it by length, then position. CurrentCompletionIndex caches one
 * index in function statics and rebuilds it when AllABEntries() differs from the list it was built
 * from.
 */
#include "addressbook/address_completion.h"

#include <algorithm>
#include <memory>

#include "core/text_codec.h"
#include "message/mail_addresses.h"

namespace orv::addressbook {

namespace {

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), which for valid UTF-8 is
        // the number of characters: "Zoë" has 4 bytes and 3 characters.
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

// The bytes after the first `characters` characters.
std::string_view AfterCharacters(std::string_view text, std::size_t characters) {
    std::size_t pos = 0;
    while (pos < text.size() && characters > 0) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
        --characters;
    }
    return text.substr(pos);
}

bool IsSeparator(std::string_view c) {
    return c == "," || c == ";";
}

AutoCompleteResult AcceptSuggestion(const AddressBox& box, std::string_view c,
                                    const CompletionIndex& index) {
    const std::size_t start = box.selectionStart, end = box.selectionEnd;
    // Only a non-empty selection whose text, followed by a comma, occurs in the list is accepted.
    // Example: text "Ann Lee" with bytes 4 to 7 ("Lee") selected and c "," becomes "Ann Lee, "
    // with the caret at 9.
    if (start >= end || !index.ContainsBeforeComma(box.text.substr(start, end - start))) return {};
    AutoCompleteResult result{true, box};
    const std::string inserted = std::string(c) + " ";
    result.box.text.insert(end, inserted);
    result.box.selectionStart = result.box.selectionEnd = end + inserted.size();
    return result;
}

AutoCompleteResult CompleteItem(const AddressBox& box, std::string_view c,
                                const CompletionIndex& index) {
    std::string t = box.text;
    // Both separators are one byte, so offsets into this copy are offsets into box.text; only item
    // ends are looked for here.
    std::replace(t.begin(), t.end(), ';', ',');
    const std::size_t start = std::min(box.selectionStart, t.size());
    const std::size_t end = std::min(std::max(box.selectionEnd, start), t.size());
    // No completion inside a word.
    if (end < t.size() && t[end] != ',') return {};
    // Searches back from start - 1 for the comma that opens the item; none found means the item
    // starts at byte 0.
    const std::size_t comma = start == 0 ? std::string::npos : t.rfind(',', start - 1);
    const std::size_t itemStart = comma == std::string::npos ? 0 : comma + 1;
    const std::string item = t.substr(itemStart, start - itemStart);
    // An all-blank item gives typedStart = item.size(), so the probe is just c.
    const std::size_t typedStart = std::min(item.find_first_not_of(' '), item.size());
    const std::string probe = item.substr(typedStart) + std::string(c);
    const std::string field = index.Shortest(probe);
    if (field.empty()) return {};
    // The item is written as the book has it ("Zoë Demo" for a typed "zoë"), so the typed
    // case never reaches a message; only the rest is selected.
    const std::size_t fieldStart = itemStart + typedStart;
    // The rest is found by counting characters, not bytes, since the field's case may differ in
    // byte length from the typed text. Example: "Bob; an", caret 7, c "n", field "Ann Lee": item "
    // an", probe "ann", fieldStart 5, rest " Lee" of 4 bytes. The text becomes "Bob; Ann Lee" with
    // bytes 8 to 12 selected.
    const std::size_t restSize = AfterCharacters(field, CharacterCount(probe)).size();
    AutoCompleteResult result{true, box};
    result.box.text = box.text.substr(0, fieldStart) + field + box.text.substr(end);
    result.box.selectionStart = fieldStart + field.size() - restSize;
    result.box.selectionEnd = fieldStart + field.size();
    return result;
}

}  // namespace

CompletionIndex::CompletionIndex(std::string_view allEntries)
    : lowerList_(LowerCaseUtf8(allEntries)) {
    // Empty fields, as from ",,", are left out, so order counts kept fields only and doubles as an
    // index into originals_.
    std::size_t pos = allEntries.starts_with(',') ? 1 : 0;
    while (pos < allEntries.size()) {
        std::size_t comma = allEntries.find(',', pos);
        if (comma == std::string_view::npos) comma = allEntries.size();
        const std::string_view field = allEntries.substr(pos, comma - pos);
        if (!field.empty()) {
            sorted_.push_back({LowerCaseUtf8(field), CharacterCount(field), originals_.size()});
            originals_.emplace_back(field);
        }
        pos = comma + 1;
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Field& a, const Field& b) {
        // Equal lower-case texts keep list order, so a range lists the earlier field first.
        return a.lower != b.lower ? a.lower < b.lower : a.order < b.order;
    });
}

std::pair<std::size_t, std::size_t> CompletionIndex::Range(const std::string& lowerTyped) const {
    const auto first = std::lower_bound(
        sorted_.begin(), sorted_.end(), lowerTyped,
        [](const Field& field, const std::string& text) { return field.lower < text; });
    auto last = first;
    while (last != sorted_.end() && last->lower.starts_with(lowerTyped)) ++last;
    return {static_cast<std::size_t>(first - sorted_.begin()),
            static_cast<std::size_t>(last - sorted_.begin())};
}

std::vector<std::string> CompletionIndex::Complete(std::string_view typed,
                                                   std::size_t limit) const {
    if (typed.empty()) return {};
    const auto [first, last] = Range(LowerCaseUtf8(typed));
    std::vector<const Field*> matches;
    for (std::size_t i = first; i < last; ++i) matches.push_back(&sorted_[i]);
    std::sort(matches.begin(), matches.end(), [](const Field* a, const Field* b) {
        return a->length != b->length ? a->length < b->length : a->order < b->order;
    });
    std::vector<std::string> candidates;
    for (const Field* match : matches) {
        // The limit counts distinct texts, since a duplicate is never added.
        if (candidates.size() >= limit) break;
        const std::string& original = originals_[match->order];
        if (std::find(candidates.begin(), candidates.end(), original) == candidates.end())
            candidates.push_back(original);
    }
    return candidates;
}

std::string CompletionIndex::Shortest(std::string_view typed) const {
    if (typed.empty()) return {};
    const auto [first, last] = Range(LowerCaseUtf8(typed));
    const Field* best = nullptr;
    for (std::size_t i = first; i < last; ++i) {
        const Field& field = sorted_[i];
        if (!best || field.length < best->length ||
            (field.length == best->length && field.order < best->order))
            best = &field;
    }
    return best ? originals_[best->order] : std::string();
}

bool CompletionIndex::ContainsBeforeComma(std::string_view text) const {
    return lowerList_.find(LowerCaseUtf8(text) + ",") != std::string::npos;
}

const CompletionIndex& CurrentCompletionIndex() {
    static std::string indexedList;
    static std::unique_ptr<CompletionIndex> index;
    // The whole list is compared on every call; the returned reference stays valid only until the
    // next rebuild.
    if (!index || AllABEntries() != indexedList) {
        indexedList = AllABEntries();
        index = std::make_unique<CompletionIndex>(indexedList);
    }
    return *index;
}

std::vector<std::string> Complete(const std::string& typed, std::size_t limit) {
    return CurrentCompletionIndex().Complete(typed, limit);
}

AutoCompleteResult AutoComplete(const AddressBox& box, std::string_view c,
                                const CompletionIndex& index) {
    // A lead byte of a multibyte UTF-8 character is 0xC0 or above, so only ASCII control bytes are
    // let through here.
    if (c.empty() || static_cast<unsigned char>(c.front()) < 32) return {};
    if (IsSeparator(c)) return AcceptSuggestion(box, c, index);
    return CompleteItem(box, c, index);
}

AutoCompleteResult AutoComplete(const AddressBox& box, std::string_view c) {
    return AutoComplete(box, c, CurrentCompletionIndex());
}

}  // namespace orv::addressbook
