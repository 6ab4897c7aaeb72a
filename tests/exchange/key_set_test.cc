// The import's table of the keys met in a file: every key found again, with
// the line it was first on, across the table's growth; keys that differ in
// one byte or in length are different keys.
#include "exchange/key_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
