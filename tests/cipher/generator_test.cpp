// The generator: the shape of every map, the spread of the draws, the prefix test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/cipher/cipher.h"
#include "app/cipher/random_source.h"

namespace vestrane::cipher {
namespace {

// Every fault found in a map, as readable lines; empty for a sound map.
std::vector<std::string> faults_of(const CipherMap& map) {
  std::vector<std::string> faults;
  const auto& members = map.members();
  if (members.size() != CHARACTERS.size())
    faults.push_back("size " + std::to_string(members.size()));
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string key(members[i].first);
    const auto& code = members[i].second;
    if (i < CHARACTERS.size() && key != std::string(1, CHARACTERS[i])) {
      faults.push_back("key " + std::to_string(i) + " is " + key);
    }
    if (!code.is_string()) {
      faults.push_back("code of " + key + " is not a string");
      continue;
    }
    const std::string text(code.as_string());
    if (text.size() < 2 || text.size() > 4) faults.push_back("length of " + text);
    if (text.find_first_not_of(CODE_CHARS) != std::string::npos)
      faults.push_back("alphabet of " + text);
    codes.push_back(text);
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::size_t j = 0; j < codes.size(); ++j) {
      if (i != j && codes[j].starts_with(codes[i])) {
        faults.push_back(codes[i] + " begins " + codes[j]);
      }
    }
  }
  return faults;
}

TEST(Generator, EveryMapHasTheKeysInOrderAndDistinctPrefixFreeCodes) {
  std::set<std::string> first_codes;
  for (int round = 0; round < 2000; ++round) {
    const CipherMap map = generate_cipher_map();
    ASSERT_EQ(faults_of(map), std::vector<std::string>{}) << "map " << round;
    first_codes.emplace(map.members().front().second.as_string());
  }
  // Calls owe nothing to each other: the first code alone takes many values.
  EXPECT_GT(first_codes.size(), 1000u);
}

TEST(Generator, MapsStaySoundWhenDrawnOnSeveralThreads) {
  std::vector<std::vector<std::string>> faults(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < faults.size(); ++t) {
    threads.emplace_back([&faults, t] {
      for (int round = 0; round < 300; ++round) {
        for (auto& fault : faults_of(generate_cipher_map())) faults[t].push_back(fault);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& list : faults) EXPECT_EQ(list, std::vector<std::string>{});
}

// Pearson's statistic of observed counts against equal expectations.
double chi_square(const std::vector<int>& counts) {
  double total = 0;
  for (int c : counts) total += c;
  const double expected = total / static_cast<double>(counts.size());
  double sum = 0;
  for (int c : counts) sum += (c - expected) * (c - expected) / expected;
  return sum;
}

// The code of A is never redrawn, so it shows the raw draws. The bounds are
// many standard deviations wide: a sound generator never fails them, while a
// skewed choice (a modulo bias, a lost length) does.
TEST(Generator, FirstCodeIsSpreadEvenlyOverLengthsAndCharacters) {
  constexpr int MAPS = 7200;
  std::vector<int> lengths(3);
  std::vector<int> first_chars(CODE_CHARS.size());
  std::vector<int> last_chars(CODE_CHARS.size());
  for (int round = 0; round < MAPS; ++round) {
    const std::string code(generate_cipher_map().members().front().second.as_string());
    ++lengths.at(code.size() - 2);
    ++first_chars.at(CODE_CHARS.find(code.front()));
    ++last_chars.at(CODE_CHARS.find(code.back()));
  }
  for (int count : lengths) EXPECT_NEAR(count, MAPS / 3, 320);  // sd 40
  for (const auto* counts : {&first_chars, &last_chars}) {
    for (int count : *counts) EXPECT_NEAR(count, MAPS / 36, 90);  // sd 14
    EXPECT_LT(chi_square(*counts), 110.0);  // 35 degrees of freedom: mean 35, sd 8.4
  }
  EXPECT_LT(chi_square(lengths), 40.0);  // 2 degrees of freedom
}

// Every bound, including those that do not divide 256 (where a plain modulo
// would favour the low answers): answers stay below the bound and spread
// evenly over all of them.
TEST(RandomSource, UniformChoicesBelowAnyBound) {
  for (const unsigned bound : {1u, 2u, 3u, 7u, 36u, 100u, 255u, 256u}) {
    std::vector<int> counts(bound);
    const int draws = 200 * static_cast<int>(bound);
    for (int i = 0; i < draws; ++i) {
      const unsigned answer = random_source::uniform_below(bound);
      ASSERT_LT(answer, bound);
      ++counts[answer];
    }
    if (bound == 1) continue;
    // The limit is the chi-square quantile for bound - 1 degrees of freedom at
    // about one chance in 10^10 (Wilson-Hilferty with z = 6.5). Mean plus a few
    // standard deviations is not enough for one or two degrees of freedom,
    // whose tails are long: such a test fails on a fair source now and then.
    const double freedom = bound - 1;
    const double spread = 2 / (9 * freedom);
    const double limit = freedom * std::pow(1 - spread + 6.5 * std::sqrt(spread), 3);
    EXPECT_LT(chi_square(counts), limit) << bound;
  }
}

TEST(Generator, RandomCodesHaveEveryLengthAndOnlyCodeCharacters) {
  std::array<int, 5> lengths{};
  std::set<char> seen;
  for (int round = 0; round < 3000; ++round) {
    const std::string code = _generate_random_code();
    ASSERT_GE(code.size(), 2u);
    ASSERT_LE(code.size(), 4u);
    ASSERT_EQ(code.find_first_not_of(CODE_CHARS), std::string::npos) << code;
    ++lengths[code.size()];
    seen.insert(code.begin(), code.end());
  }
  EXPECT_GT(lengths[2], 0);
  EXPECT_GT(lengths[3], 0);
  EXPECT_GT(lengths[4], 0);
  EXPECT_EQ(seen.size(), CODE_CHARS.size());
}

TEST(Generator, PrefixConflicts) {
  struct Case {
    std::string new_code;
    std::vector<std::string> existing;
    bool conflict;
  };
  const std::vector<Case> cases = {
      {"ab", {}, false},
      {"ab", {"ab"}, true},
      {"abc", {"xy", "ab"}, true},          // an existing code begins the new one
      {"ab", {"xyz", "abcd"}, true},        // the new code begins an existing one
      {"abc", {"xy", "qrs", "b1"}, false},  // other first characters
      {"ab", {"ac", "a1b"}, false},         // sharing only the first character
      {"a1", {"a12"}, true},
      {"abcd", {"abce", "abc0"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_has_prefix_conflict(c.new_code, c.existing), c.conflict) << c.new_code;
  }
}

}  // namespace
}  // namespace vestrane::cipher
