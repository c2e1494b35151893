#include "message/mail_addresses.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/helpers.h"

namespace orv {
namespace {

constexpr auto npos = std::string_view::npos;

// The next occurrence of a character at or after positions that only grow, so that a long
// list is searched once however many entries it holds.
class CharFinder {
  public:
    CharFinder(std::string_view text, char c) : text_(text), c_(c) {}

    std::size_t from(std::size_t pos) {
        if (!searched_ || pos < from_ || (hit_ != npos && pos > hit_)) {
            hit_ = text_.find(c_, pos);
            from_ = pos;
            searched_ = true;
        }
        return hit_;
    }

  private:
    std::string_view text_;
    char c_;
    bool searched_ = false;
    std::size_t from_ = 0;
    std::size_t hit_ = npos;
};

std::string_view TrimView(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Every quoted part (opening to closing double quote, both included) cut out; a double quote
// without a partner stays.
std::string WithoutQuotedParts(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find('"', pos);
        const std::size_t close = open == npos ? npos : text.find('"', open + 1);
        if (close == npos) break;
        out.append(text.substr(pos, open - pos));
        pos = close + 1;
    }
    out.append(text.substr(pos));
    return Trim(out);
}

// The address of an entry: the part in angle brackets, then the word holding the "@"
// (the last word when none holds one). Words are dropped from the front until the one that
// holds the first "@", so that "@" is looked for once and a long entry is walked once.
std::string BareAddress(std::string_view entry) {
    const std::size_t lt = entry.find('<');
    if (lt != npos) {
        const std::size_t gt = entry.find('>', lt + 1);
        entry = entry.substr(lt + 1, gt == npos ? npos : gt - lt - 1);
    }
    const std::size_t at = entry.find('@');
    std::size_t wordStart = 0;
    while (true) {
        const std::size_t space = entry.find(' ', wordStart);
        if (space == npos) return std::string(entry.substr(wordStart));
        if (at < space) return std::string(entry.substr(wordStart, space - wordStart));
        wordStart = space + 1;
    }
}

// Looks names up in the address book's list: the field behind the fields equal to the name.
class AddressBookIndex {
  public:
    explicit AddressBookIndex(const std::string& list) : list_(LCase(list)) {
        std::size_t pos = list_.find(',');
        while (pos != npos) {
            const std::size_t comma = list_.find(',', pos + 1);
            if (comma == npos) break;
            fields_.push_back(std::string_view(list_).substr(pos + 1, comma - pos - 1));
            pos = comma;
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) occurrences_[fields_[i]].push_back(i);
    }

    // The address listed behind ",name," (compared in lower case); false when the name is
    // not there. A name with commas stands for several fields in a row.
    bool Find(std::string_view name, std::string& address) const {
        const std::string lower = LCase(name);
        const std::vector<std::string_view> parts = SplitAtCommas(lower);
        const auto hit = occurrences_.find(parts.front());
        if (hit == occurrences_.end()) return false;
        for (const std::size_t first : hit->second) {
            if (first + parts.size() >= fields_.size()) return false;
            if (std::equal(parts.begin(), parts.end(), fields_.begin() + first)) {
                address = std::string(fields_[first + parts.size()]);
                return true;
            }
        }
        return false;
    }

  private:
    static std::vector<std::string_view> SplitAtCommas(std::string_view text) {
        std::vector<std::string_view> parts;
        while (true) {
            const std::size_t comma = text.find(',');
            parts.push_back(text.substr(0, comma));
            if (comma == npos) return parts;
            text.remove_prefix(comma + 1);
        }
    }

    std::string list_;
    std::vector<std::string_view> fields_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> occurrences_;
};

// The index of the current list. It is rebuilt only when the list has changed, and looked
// at only when an entry needs it.
class AddressBookLookup {
  public:
    std::string Resolve(std::string_view entry) {
        std::string address;
        if (!index().Find(entry, address)) return std::string(entry);
        return "\"" + std::string(entry) + "\" <" + address + ">";
    }

  private:
    const AddressBookIndex& index() {
        static std::string indexedList;
        static std::unique_ptr<AddressBookIndex> cached;
        if (!checked_) {
            if (!cached || AllABEntries() != indexedList) {
                indexedList = AllABEntries();
                cached = std::make_unique<AddressBookIndex>(indexedList);
            }
            checked_ = true;
        }
        return *cached;
    }

    bool checked_ = false;
};

}  // namespace

std::string& AllABEntries() {
    static std::string list;
    return list;
}

std::vector<std::string> GetMailAdresses(const std::string& orgAdresses, bool onlyAddress) {
    const std::string source = onlyAddress ? WithoutQuotedParts(orgAdresses) : orgAdresses;
    const std::string_view text = source;
    CharFinder quoteOpen(text, '"'), quoteClose(text, '"');
    CharFinder parenOpen(text, '('), parenClose(text, ')');
    CharFinder semicolon(text, ';'), comma(text, ',');
    CharFinder semicolonAfterSpan(text, ';'), commaAfterSpan(text, ',');

    AddressBookLookup addressBook;
    std::vector<std::string> entries;
    std::size_t start = text.find_first_not_of(" \t");
    while (start != npos && start < text.size() && entries.size() < kMaxAddressEntries) {
        std::size_t spanStart = npos;
        std::size_t spanEnd = npos;
        if (const std::size_t q = quoteOpen.from(start); q != npos) {
            const std::size_t close = quoteClose.from(q + 1);
            if (close != npos) spanStart = q, spanEnd = close;
        } else if (const std::size_t p = parenOpen.from(start); p != npos) {
            const std::size_t close = parenClose.from(p + 1);
            if (close != npos) spanStart = p, spanEnd = close;
        }
        std::size_t semi = semicolon.from(start);
        std::size_t com = comma.from(start);
        if (spanStart != npos) {
            if (semi != npos && semi > spanStart) semi = semicolonAfterSpan.from(spanEnd + 1);
            if (com != npos && com > spanStart) com = commaAfterSpan.from(spanEnd + 1);
        }
        const std::size_t separator = std::min(semi, com);

        std::string_view entry;
        if (separator == npos) {
            entry = TrimView(text.substr(start));
            start = npos;
        } else {
            entry = TrimView(text.substr(start, separator - start));
            start = text.find_first_not_of(" \t", separator + 1);
        }
        if (entry.empty()) continue;

        std::string value =
            entry.find('@') == npos ? addressBook.Resolve(entry) : std::string(entry);
        if (onlyAddress) value = BareAddress(value);
        if (!value.empty()) entries.push_back(std::move(value));
    }
    return entries;
}

std::string GetRealName(const std::string& rcpt) {
    std::string names;
    for (const std::string& entry : GetMailAdresses(rcpt, false)) {
        std::string_view name = entry;
        const std::size_t quote = entry.find('"');
        const std::size_t lt = entry.find('<');
        const std::size_t at = entry.find('@');
        const std::size_t paren = entry.find(" (");
        if (quote != npos) {
            const std::size_t close = entry.find('"', quote + 1);
            name = name.substr(quote + 1, close == npos ? npos : close - quote - 1);
        } else if (lt != npos && at != npos && lt < at) {
            name = TrimView(name.substr(0, lt));
        } else if (paren != npos && (at == npos || at < paren)) {
            const std::size_t close = entry.find(')', paren + 2);
            name = name.substr(paren + 2, close == npos ? npos : close - paren - 2);
        }
        if (TrimView(name).empty()) name = entry;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

}  // namespace orv
