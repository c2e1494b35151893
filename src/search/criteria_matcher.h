// The search criteria compiled once and tested against many message sources, with the
// cheapest tests first: a body is decoded only when every header criterion already holds.
#pragma once

#include <optional>
#include <string_view>

#include "rules/like_pattern.h"
#include "search/message_search.h"

namespace orv::search {

class CriteriaMatcher {
  public:
    explicit CriteriaMatcher(const Criteria& criteria);
    bool Matches(std::string_view source) const;

  private:
    std::optional<rules::Pattern> from_, to_, subject_, message_;
};

}  // namespace orv::search
