// Value equality for tests and fuzzing that holds NaN equal to NaN and tells
// -0.0 from 0.0 (doubles compare by their bits).
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/json/json.h"

namespace vestrane::test_support {

// Recursive; values of different kinds are never the same.
inline bool same(const json::Value& a, const json::Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case json::Value::Kind::kDouble:
      // Any NaN matches any other NaN whatever its bits. Every other double compares by bit
      // pattern, so -0.0 and 0.0 differ.
      return std::isnan(a.as_double()) ? std::isnan(b.as_double())
                                       : std::bit_cast<std::uint64_t>(a.as_double()) ==
                                             std::bit_cast<std::uint64_t>(b.as_double());
    case json::Value::Kind::kArray: {
      const auto& x = a.as_array();
      const auto& y = b.as_array();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!same(x[i], y[i])) return false;
      }
      return true;
    }
    // Members are compared pairwise in stored order, so the same members in a different order do
    // not match.
    case json::Value::Kind::kObject: {
      const auto& x = a.as_object().members();
      const auto& y = b.as_object().members();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].first != y[i].first || !same(x[i].second, y[i].second)) return false;
      }
      return true;
    }
    default:
      // Every remaining kind falls back to the Value's own operator==.
      return a == b;
  }
}

}  // namespace vestrane::test_support
