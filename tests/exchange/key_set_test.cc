// The import's table of the keys met in a file: every key found again, with
// the line it was first on, across the table's growth; keys that differ in
// one byte or in length are different keys.
#include "exchange/key_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exchange/file_keys.h"

namespace {

std::string matricula(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "%02d%dH%d%03d", i / 4000 % 100, 1 + i / 2000 % 2,
                1 + i / 1000 % 2, i % 1000);
  return key;
}

TEST(KeySet, FindsEveryKeyAgainWithItsFirstLine) {
  exchange::KeySet keys;
  unsigned first = 0;
  const int n = 20000;  // past several growths
  for (int i = 0; i < n; ++i) ASSERT_TRUE(keys.insert(matricula(i), i + 2, first)) << i;
  for (int i = 0; i < n; ++i) {
    ASSERT_FALSE(keys.insert(matricula(i), n + 2, first)) << i;
    EXPECT_EQ(first, static_cast<unsigned>(i + 2));
  }
  EXPECT_TRUE(keys.insert("GOMA750131XY1", 1, first));
  EXPECT_TRUE(keys.insert("GOMA750131XY", 1, first));  // a prefix is another key
  EXPECT_FALSE(keys.insert("GOMA750131XY1", 9, first));
  EXPECT_EQ(first, 1u);
}

}  // namespace

// Every matricula has a slot of its own in the fixed table, and the table
// gives back the line a key was first on.
TEST(FileKeys, EachOfTheFourHundredThousandMatriculasHasItsOwnSlot) {
  std::vector<bool> seen(exchange::FileKeys::kMatriculas, false);
  char m[9] = "00H00000";
  std::size_t count = 0;
  for (int a = 0; a < 100; ++a) {
    for (char c3 : {'1', '2'}) {
      for (char c5 : {'1', '2'}) {
        for (int z = 0; z < 1000; ++z) {
          std::snprintf(m, sizeof m, "%02d%cH%c%03d", a, c3, c5, z);
          std::size_t i = exchange::FileKeys::indexOf(m);
          ASSERT_LT(i, seen.size()) << m;
          ASSERT_FALSE(seen[i]) << m;
          seen[i] = true;
          ++count;
        }
      }
    }
  }
  EXPECT_EQ(count, exchange::FileKeys::kMatriculas);
  exchange::FileKeys keys(rules::Kind::kMatricula);
  unsigned first = 0;
  EXPECT_TRUE(keys.insert("021H1002", 2, first));
  EXPECT_TRUE(keys.insert("021H1003", 3, first));
  EXPECT_FALSE(keys.insert("021H1002", 9, first));
  EXPECT_EQ(first, 2u);
  exchange::FileKeys rfcs(rules::Kind::kRfc);
  EXPECT_TRUE(rfcs.insert("GOMA750131XY1", 4, first));
  EXPECT_FALSE(rfcs.insert("GOMA750131XY1", 5, first));
  EXPECT_EQ(first, 4u);
}
