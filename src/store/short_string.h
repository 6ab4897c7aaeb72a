// ShortString<N>: one length byte and N character bytes (CP437), exactly the
// layout of a text field in a data file. A length byte above N, which can
// only come from a file written elsewhere, is read as N: nothing ever reads
// past the field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  static constexpr std::size_t kCapacity = N;

  uint8_t len = 0;
  char data[N] = {};

  ShortString() = default;
  ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit by design

  // The effective length, clamped to the capacity.
  std::size_t size() const { return std::min<std::size_t>(len, N); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return std::string_view(data, size()); }
  std::string str() const { return std::string(view()); }
  char operator[](std::size_t i) const { return data[i]; }

  // Keeps the first N characters of text.
  void assign(std::string_view text) {
    std::size_t n = std::min(text.size(), N);
    std::memcpy(data, text.data(), n);
    len = static_cast<uint8_t>(n);
  }
  void clear() { len = 0; }
  bool push_back(char c) {
    if (size() >= N) return false;
    data[size()] = c;
    len = static_cast<uint8_t>(size() + 1);
    return true;
  }

  // Same length and the same characters: no trimming, no case folding.
  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
};

static_assert(sizeof(ShortString<8>) == 9);
static_assert(sizeof(ShortString<255>) == 256);
static_assert(alignof(ShortString<20>) == 1);
