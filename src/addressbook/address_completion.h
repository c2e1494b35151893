// Completion of names and addresses while the user types into an address box. The index is
// built once from the list of all entries (AllABEntries) and rebuilt only when that list has
// changed, so a key press costs a binary search, not a scan of the book.
//
// Two ways to use it:
//   - Complete(typed): the candidates for the typed beginning of a name or address, for a
//     drop-down list;
//   - AutoComplete(box, c): the key rule of the address boxes, which completes the item under
//     the caret in place and selects the suggested rest, so further typing overwrites it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv::addressbook {

class CompletionIndex {
  public:
    // The index of a list in the form of AllABEntries: "," then fields each followed by ",".
    explicit CompletionIndex(std::string_view allEntries);

    // The fields (names and addresses) that begin with `typed`, compared without case:
    // shortest first, fields of equal length in list order, each field once, at most `limit`.
    // Nothing for an empty text.
    std::vector<std::string> Complete(std::string_view typed, std::size_t limit) const;
    // The shortest field that begins with `typed` (the first of equally short ones), or "".
    std::string Shortest(std::string_view typed) const;
    // Whether the text followed by "," occurs in the list, compared without case.
    bool ContainsBeforeComma(std::string_view text) const;

  private:
    struct Field {
        std::string lower;
        std::size_t length;  // in characters
        std::size_t order;   // position in the list, and in originals_
    };
    // [first, last) of the fields whose lower-case form begins with the lower-cased text.
    std::pair<std::size_t, std::size_t> Range(const std::string& lowerTyped) const;

    std::vector<std::string> originals_;
    std::vector<Field> sorted_;  // by lower-case text
    std::string lowerList_;
};

// The index of the current AllABEntries, rebuilt when the list has changed since the last call.
const CompletionIndex& CurrentCompletionIndex();

// The candidates for the typed text from the current list (see CompletionIndex::Complete).
std::vector<std::string> Complete(const std::string& typed, std::size_t limit = 10);

// An address box as the key rule sees it: its text (UTF-8) and its selection as byte offsets
// into the text (selectionStart == selectionEnd when nothing is selected).
struct AddressBox {
    std::string text;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
};

struct AutoCompleteResult {
    // False: the key goes to the box as usual. True: the box becomes `box`.
    bool handled = false;
    AddressBox box;
};

// The key rule for a typed character c (one UTF-8 character) in an address box:
//   - a control character (below 32) is let through;
//   - "," or ";" while a suggestion is selected accepts it: the caret goes behind the
//     selection and c and a blank are inserted;
//   - any other character at the end of an item (the end of the text or before "," or ";")
//     completes the item typed so far plus c with the shortest matching name or address: the
//     item becomes that field, in the field's own case, and the part not typed is selected.
AutoCompleteResult AutoComplete(const AddressBox& box, std::string_view c,
                                const CompletionIndex& index);
AutoCompleteResult AutoComplete(const AddressBox& box, std::string_view c);

}  // namespace orv::addressbook
