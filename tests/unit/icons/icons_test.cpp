#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/icons/binary_plist.h"
#include "host/icons/icns.h"
#include "host/icons/icns_rle.h"
#include "host/icons/ico.h"
#include "host/icons/png_info.h"
#include "settings/artwork.h"
#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

std::vector<std::uint8_t> bytes_of(std::span<const std::uint8_t> span) {
  return {span.begin(), span.end()};
}

std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

TEST(IcnsRle, RoundTripsRunsAndLiteralsOfEveryLength) {
  std::vector<std::vector<std::uint8_t>> channels = {{}, {7}, {1, 2}, {5, 5}, {5, 5, 5}};
  for (const std::size_t length : {127U, 128U, 129U, 130U, 131U, 260U, 1024U}) {
    channels.emplace_back(length, 9);
    std::vector<std::uint8_t> literal(length);
    for (std::size_t i = 0; i < length; ++i) {
      literal[i] = static_cast<std::uint8_t>(i * 7 % 251);
    }
    channels.push_back(literal);
  }
  for (const auto& channel : channels) {
    const auto coded = icns_rle_encode(channel);
    EXPECT_EQ(icns_rle_decode(coded, channel.size()), channel) << channel.size();
  }
  // A run of 130 is one pair; 131 needs a second pair for its last byte... as a literal.
  EXPECT_EQ(icns_rle_encode(std::vector<std::uint8_t>(130, 9)),
            (std::vector<std::uint8_t>{0xFF, 9}));
  EXPECT_EQ(icns_rle_encode(std::vector<std::uint8_t>{1, 2, 3}),
            (std::vector<std::uint8_t>{2, 1, 2, 3}));
}

TEST(IcnsRle, RefusesCodingThatIsCutShortOrTooLong) {
  EXPECT_EQ(icns_rle_decode(std::vector<std::uint8_t>{2, 1, 2}, 3), std::nullopt);
  EXPECT_EQ(icns_rle_decode(std::vector<std::uint8_t>{0x80}, 3), std::nullopt);
  EXPECT_EQ(icns_rle_decode(std::vector<std::uint8_t>{0x81, 4}, 3), std::nullopt);
  EXPECT_EQ(decode_icns_argb_entry(std::vector<std::uint8_t>{'R', 'G', 'B', 'A'}, 1), std::nullopt);
}

TEST(ApplicationIcon, HasTheElevenEntriesInOrderWithConsistentLengths) {
  const std::vector<std::uint8_t> icns = bytes_of(application_icon_icns());
  ASSERT_GT(icns.size(), 8U);
  EXPECT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");
  EXPECT_EQ(u32_at(icns, 4), icns.size());
  std::size_t sum = 0;
  for (std::size_t at = 8; at < icns.size(); at += u32_at(icns, at + 4)) {
    sum += u32_at(icns, at + 4);
  }
  EXPECT_EQ(sum, icns.size() - 8);

  const auto entries = read_icns(icns);
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  const struct {
    const char* type;
    std::uint32_t png_size;  // 0: not a PNG entry
  } expected[] = {{"ic12", 64},   {"ic07", 128}, {"ic13", 256}, {"ic08", 256},
                  {"ic04", 0},    {"ic14", 512}, {"ic09", 512}, {"ic05", 0},
                  {"ic10", 1024}, {"ic11", 32},  {"info", 0}};
  ASSERT_EQ(entries.value().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const IcnsEntry& entry = entries.value()[i];
    EXPECT_EQ(entry.type_name(), expected[i].type);
    if (expected[i].png_size != 0) {
      EXPECT_EQ(png_size(entry.data), (PngSize{expected[i].png_size, expected[i].png_size}))
          << expected[i].type;
    }
  }
  EXPECT_EQ(entries.value()[2].data, entries.value()[3].data);
  EXPECT_EQ(entries.value()[5].data, entries.value()[6].data);
}

TEST(ApplicationIcon, ItsArgbEntriesDecodeToTheSmallPixels) {
  const auto entries = read_icns(application_icon_icns()).value();
  const auto small = decode_icns_argb_entry(entries[4].data, std::size_t{16} * 16);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), 16U * 16U * 4U);
  const auto window_sized = decode_icns_argb_entry(entries[7].data, std::size_t{32} * 32);
  ASSERT_TRUE(window_sized);
  EXPECT_EQ(*window_sized, bytes_of(default_window_icon_rgba()));
}

TEST(ApplicationIcon, ItsInfoEntryIsAKeyedArchiveOfTheIconName) {
  const auto entries = read_icns(application_icon_icns()).value();
  const auto info = read_binary_plist(entries[10].data);
  ASSERT_TRUE(info);
  EXPECT_EQ(*info,
            keyed_archive_of_dictionary({{"name", PlistValue{std::string("icon")}},
                                         {"assetcatalog-reference", PlistValue{PlistDict{}}}}));
  const auto& top = std::get<PlistDict>(info->value);
  EXPECT_EQ(top[1], (PlistEntry{"$archiver", PlistValue{std::string("NSKeyedArchiver")}}));
}

TEST(ApplicationIcon, GivesItsLargestPngUpToASize) {
  for (const std::uint32_t limit : {1024U, 600U, 256U, 32U}) {
    const auto png = icns_png_up_to(application_icon_icns(), limit);
    ASSERT_TRUE(png.ok()) << limit;
    const std::uint32_t expected = limit == 600 ? 512 : limit;
    EXPECT_EQ(png_size(png.value()), (PngSize{expected, expected}));
  }
  EXPECT_FALSE(icns_png_up_to(application_icon_icns(), 16).ok());
}

TEST(Icns, RefusesMalformedContainers) {
  std::vector<std::uint8_t> icns = bytes_of(application_icon_icns());
  std::vector<std::uint8_t> cut(icns.begin(), icns.end() - 1);
  std::vector<std::uint8_t> bad_entry = icns;
  bad_entry[12] = bad_entry[13] = bad_entry[14] = 0xFF;  // the first entry's length
  std::vector<std::uint8_t> no_png = write_icns({IcnsEntry{{'i', 'n', 'f', 'o'}, {1, 2, 3}}});
  for (const auto& bytes : {cut, bad_entry, std::vector<std::uint8_t>{}, no_png}) {
    EXPECT_FALSE(icns_png_up_to(bytes, 1024).ok()) << bytes.size();
  }
  EXPECT_TRUE(read_icns(no_png).ok());
}

TEST(BinaryPlist, RoundTripsItsSubsetAndRefusesGarbage) {
  const PlistValue value{PlistDict{
      {"numbers",
       PlistValue{PlistArray{PlistValue{std::int64_t{0}}, PlistValue{std::int64_t{255}},
                             PlistValue{std::int64_t{65536}}, PlistValue{std::int64_t{-1}}}}},
      {"a longer text than fourteen", PlistValue{std::string("x")}},
      {"uid", PlistValue{PlistUid{300}}}}};
  const auto bytes = write_binary_plist(value);
  EXPECT_EQ(read_binary_plist(bytes), value);
  std::vector<std::uint8_t> broken = bytes;
  broken[broken.size() - 1] = 0xFF;  // the offset table lies outside the file
  EXPECT_EQ(read_binary_plist(broken), std::nullopt);
  EXPECT_EQ(read_binary_plist(std::vector<std::uint8_t>(40, 0)), std::nullopt);
}

TEST(Ico, HoldsThePngsInOrderWith256WrittenAsZero) {
  const std::vector<std::uint8_t> png = [] {
    const auto entries = read_icns(application_icon_icns()).value();
    return entries[3].data;  // 256 × 256
  }();
  const auto ico = write_ico({png});
  ASSERT_TRUE(ico.ok());
  EXPECT_EQ(ico.value()[6], 0);
  const auto images = read_ico(ico.value());
  ASSERT_TRUE(images.ok());
  ASSERT_EQ(images.value().size(), 1U);
  EXPECT_EQ(images.value()[0].width, 256U);
  EXPECT_EQ(images.value()[0].data, png);
  EXPECT_FALSE(write_ico({std::vector<std::uint8_t>{1, 2, 3}}).ok());
}

TEST(AppSettingsIcons, CarryTheWindowIconInPlaceAndTheBundleList) {
  const AppSettings settings = test::test_settings();
  ASSERT_TRUE(settings.icons.window_icon);
  EXPECT_EQ(settings.icons.window_icon->rgba.size(), 4096U);
  EXPECT_EQ(settings.icons.window_icon->rgba.data(), default_window_icon_rgba().data());
  EXPECT_EQ(settings.icons.window_icon->width, 32U);
  EXPECT_EQ(settings.icons.window_icon->height, 32U);
  ASSERT_TRUE(settings.icons.app_icon);
  EXPECT_EQ(*settings.icons.app_icon, bytes_of(application_icon_icns()));
  EXPECT_NE(settings.icons.app_icon->data(), application_icon_icns().data());
  EXPECT_EQ(
      settings.bundle.icon_files,
      (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico"}));
}

TEST(AppIconAtLaunch, IsSetAfterTheSetupHook) {
  test::FakeBackend backend;
  shell::Core core(shell::Builder::make_default().enable_default_menu(false), test::test_settings(),
                   backend, test::test_key());
  backend.launch(core);
  // Last, once the window shows: nothing of the page waits for it.
  ASSERT_EQ(backend.events.size(), 6U);
  EXPECT_EQ(backend.events[4], "show main 1");
  EXPECT_EQ(
      backend.events[5],
      "app icon " +
          std::to_string(
              icns_png_up_to(application_icon_icns(), shell::Core::kAppIconPixels).value().size()));
}

TEST(AppIconAtLaunchDeathTest, AnIconThatCannotBeDecodedAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto launch = [](bool corrupt_bytes, bool backend_refuses) {
    AppSettings settings = test::test_settings();
    if (corrupt_bytes) {
      (*settings.icons.app_icon)[3] ^= 0xFF;
    }
    test::FakeBackend backend;
    backend.fail_icon = backend_refuses;
    shell::Core core(shell::Builder::make_default(), std::move(settings), backend,
                     test::test_key());
    backend.launch(core);
  };
  EXPECT_DEATH(launch(true, false), "^thread 'main' failed: Failed to setup app: creating icon\n$");
  EXPECT_DEATH(launch(false, true), "^thread 'main' failed: Failed to setup app: creating icon\n$");
}

}  // namespace
}  // namespace mt
