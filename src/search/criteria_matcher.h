// The search criteria compiled once and tested against many message sources, with the
// cheapest tests first: a body is decoded in full only when every header criterion holds and
// its raw text holds what the pattern must find.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/like_pattern.h"
#include "search/literal_prefilter.h"
#include "search/message_search.h"

namespace orv::search {

class CriteriaMatcher {
  public:
    explicit CriteriaMatcher(const Criteria& criteria);
    bool Matches(std::string_view source) const;

  private:
    // One criterion: its wildcard pattern and the quick test that rules texts out first.
    struct Criterion {
        explicit Criterion(const std::string& entry);
        bool Matches(const std::string& utf8) const;
        rules::Pattern pattern;
        LiteralPrefilter prefilter;
    };
    static std::optional<Criterion> Compile(const std::string& entry);
    static bool Holds(const std::optional<Criterion>& criterion, const std::string& text);
    bool BodyMatches(std::string_view headerBlock, std::string_view source) const;

    std::optional<Criterion> from_, to_, subject_, message_;
};

}  // namespace orv::search
