/*
 * Checks the Z85 text form of a key, four bytes to five characters, and then the key built on it.
 * Generated keys are tested for shape and for being different, while a key made from fixed bytes
 * has known text to match against.
 */
#include "host/bridge/bridge_key.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string_view>

#include "host/bridge/z85.h"

namespace mt {
namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(Z85, EncodesThePublishedTestVector) {
  constexpr std::array<std::uint8_t, 8> bytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
}

TEST(Z85, EncodesTheExtremesOfAGroup) {
  constexpr std::array<std::uint8_t, 8> bytes = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // 0xFFFFFFFF in base 85 has the digits 82, 23, 54, 12, 0, which the alphabet writes as %nSc0.
  EXPECT_EQ(z85_encode(bytes), "00000%nSc0");
  // Zero is a multiple of four, so no bytes give an empty text rather than a refusal.
  EXPECT_EQ(z85_encode(std::span<const std::uint8_t>()), "");
}

TEST(Z85, RefusesALengthThatIsNotAMultipleOfFour) {
  constexpr std::array<std::uint8_t, 5> bytes = {1, 2, 3, 4, 5};
  EXPECT_EQ(z85_encode(bytes), std::nullopt);
}

TEST(BridgeKey, IsTwentyCharactersOfTheAlphabetAndNewEachTime) {
  std::set<std::string, std::less<>> seen;
  for (int i = 0; i < 32; ++i) {
    auto key = BridgeKey::generate();
    ASSERT_TRUE(key.ok()) << key.error().message;
    const std::string_view text = key.value().text();
    ASSERT_EQ(text.size(), 20U);
    EXPECT_EQ(text.find_first_not_of(kZ85Alphabet), std::string_view::npos) << text;
    seen.emplace(text);
  }
  // The set drops duplicates, so it reaches 32 only if no key repeated.
  EXPECT_EQ(seen.size(), 32U);
}

TEST(BridgeKey, MatchesOnlyItsOwnText) {
  constexpr std::array<std::uint8_t, 16> bytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B,
                                                  0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  const BridgeKey key = BridgeKey::from_bytes(bytes);
  EXPECT_EQ(key.text(), "HelloWorldHelloWorld");
  EXPECT_TRUE(key.matches("HelloWorldHelloWorld"));
  using namespace std::string_view_literals;
  // Near misses in length and in the case of the first or last letter. The sv suffix keeps the
  // trailing NUL in the last one, making it 21 characters; as a plain C string it would end early
  // and match.
  for (const std::string_view other :
       {""sv, "HelloWorldHelloWorl"sv, "HelloWorldHelloWorldd"sv, "helloWorldHelloWorld"sv,
        "HelloWorldHelloWorlD"sv, "HelloWorldHelloWorld\0"sv}) {
    EXPECT_FALSE(key.matches(other)) << other;
  }
}

}  // namespace
}  // namespace mt
