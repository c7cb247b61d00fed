// The change checksum: CRC-32 without final inversion over 32-bit values.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "mychecksum.h"

namespace {

// Feedable<T> is true only when Checksum::Update(T) is well-formed and returns void, because the
// specialization's second argument must equal the primary's default of void.
template <class T, class = void>
struct Feedable : std::false_type {};
template <class T>
struct Feedable<T, decltype(std::declval<Checksum&>().Update(std::declval<T>()))> : std::true_type {};

static_assert(Feedable<LONG>::value && Feedable<ULONG>::value && Feedable<Real>::value, "");
// Update must not compile for these types, so a value of another width, a bool or a char cannot
// slip into the checksum through an implicit conversion.
static_assert(!Feedable<double>::value && !Feedable<LLONG>::value && !Feedable<bool>::value &&
                  !Feedable<short>::value && !Feedable<char>::value && !Feedable<VULONG>::value,
              "only 32-bit ints and floats are fed");

TEST(Checksum, TableIsTheReflectedIeeeTable) {
  for (ULONG n = 0; n < 256; ++n) {
    ULONG c = n;
    // Builds each entry bit by bit: eight steps, each a shift right, XORed with the reflected
    // polynomial 0xEDB88320 when the bit shifted out was set.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    ASSERT_EQ(Crc32Checksum::_crc32_table[n], c) << n;
  }
  EXPECT_EQ(Crc32Checksum::_crc32_table[1], 0x77073096u);
  EXPECT_EQ(Crc32Checksum::_crc32_table[255], 0x2D02EF8Du);
}

TEST(Checksum, KnownValues) {
  // Each value is the standard CRC-32 of the fed bytes, inverted.
  Checksum none;
  // With nothing fed, the register keeps its start value 0xFFFFFFFF, because no final inversion is
  // applied.
  EXPECT_EQ(none.GetValue(), 0xFFFFFFFFu);

  const struct {
    const char* name;
    void (*feed)(Checksum&);
    ULONG expected;
  } cases[] = {
      {"int 0", [](Checksum& c) { c.Update(LONG(0)); }, 0xDEBB20E3},
      {"float 1.0", [](Checksum& c) { c.Update(1.0f); }, 0x535E9595},
      {"int 1", [](Checksum& c) { c.Update(LONG(1)); }, 0x66074786},
      {"int -1", [](Checksum& c) { c.Update(LONG(-1)); }, 0x00000000},
      {"unsigned 0xFFFFFFFF", [](Checksum& c) { c.Update(ULONG(0xFFFFFFFF)); }, 0x00000000},
      {"7, 0.5f, 0xdeadbeef",
       [](Checksum& c) {
         c.Update(LONG(7));
         c.Update(0.5f);
         c.Update(ULONG(0xdeadbeef));
       },
       0xE8DD404B},
  };
  for (const auto& c : cases) {
    Checksum cs;
    c.feed(cs);
    EXPECT_EQ(cs.GetValue(), c.expected) << c.name;
  }
}

TEST(Checksum, OrderMatters) {
  Checksum ab, ba;
  ab.Update(LONG(1));
  ab.Update(LONG(2));
  ba.Update(LONG(2));
  ba.Update(LONG(1));
  EXPECT_NE(ab.GetValue(), ba.GetValue());
  Crc32Checksum plain;  // the base works as an accumulator on its own
  plain.Update(LONG(1));
  plain.Update(LONG(2));
  // A Checksum yields the same value as a bare Crc32Checksum fed the same sequence.
  EXPECT_EQ(plain.GetValue(), ab.GetValue());
}

}  // namespace
