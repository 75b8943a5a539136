/*
 * Checks the settings store through its set and read calls, and the bit count table against
 * std::popcount. Settings outlive a test, so the fixture restores the defaults before and after
 * each one. SetSetting answers 0 for an accepted value, -1 for an unknown code and -2 for a value
 * out of range, and the tables check the value read back as well, because a refusal can still
 * change what is stored.
 */
#include "pipeline/settings.h"

#include <gtest/gtest.h>

#include <bit>

#include "pipeline/bit_count_table.h"

namespace pelorin {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RestoreDefaultSettings(); }
  void TearDown() override { RestoreDefaultSettings(); }
};

// One SetSetting call and its outcome: status is what the call returns, stored is what a later
// read gives. The two values differ after a refusal, and also for a switch, where 7 reads back as
// 1.
struct SetCase {
  const char* name;
  std::int32_t code;
  std::int32_t value;
  std::int32_t status;
  std::int32_t stored;
};

// Each row starts from the defaults, so a refusal that stores nothing reads back the default: 2048
// refuses 9 and still holds 8.
TEST_F(SettingsTest, SetFollowsTheRangeRules) {
  const SetCase cases[] = {
      {"4096 above range stores 15", 4096, 16, -2, 15},
      {"4096 below range stores default", 4096, 1, -2, 6},
      {"4096 top of range", 4096, 15, 0, 15},
      {"2048 zero refused", 2048, 0, -2, 8},
      {"2048 nine refused", 2048, 9, -2, 8},
      {"2048 one stored", 2048, 1, 0, 1},
      {"256 one refused", 256, 1, -2, 20},
      {"256 two stored", 256, 2, 0, 2},
      {"512 one refused", 512, 1, -2, 3},
      {"1024 two stored", 1024, 2, 0, 2},
      {"8192 zero stored", 8192, 0, 0, 0},
      {"8192 negative refused", 8192, -1, -2, 1},
      {"8193 stored", 8193, 7, 0, 7},
      {"8224 negative refused", 8224, -5, -2, 1},
      {"8256 stored", 8256, 3, 0, 3},
      {"kind switch on from any non-zero", 1, 7, 0, 1},
      {"kind switch off", 2, 0, 0, 0},
  };
  for (const SetCase& c : cases) {
    RestoreDefaultSettings();
    EXPECT_EQ(SetSetting(c.code, 4, c.value), c.status) << c.name;
    // No row expects -99, so a GetSetting that reported success without writing would be noticed.
    std::int32_t value = -99;
    EXPECT_EQ(GetSetting(c.code, 4, &value), 0) << c.name;
    EXPECT_EQ(value, c.stored) << c.name;
  }
}

TEST_F(SettingsTest, UnknownCodesAreRefusedAndNothingIsWritten) {
  // Code 3 combines the switch bits 1 and 2, and 4097 and 8194 are one above known codes, so a
  // code has to match whole.
  for (std::int32_t code : {0, 3, 4, 32, 4097, 8194, -1}) {
    std::int32_t value = 12345;
    EXPECT_EQ(GetSetting(code, 4, &value), -1) << code;
    EXPECT_EQ(value, 12345) << code;
    EXPECT_EQ(SetSetting(code, 4, 5), -1) << code;
  }
}

// SetUp has already called RestoreDefaultSettings, so these are the values that call puts in
// place.
TEST_F(SettingsTest, DefaultsAtLoad) {
  const std::pair<std::int32_t, std::int32_t> defaults[] = {{1, 1},    {2, 1},     {8, 1},    {16, 1},   {256, 20},
                                                            {512, 3},  {1024, 8},  {2048, 8}, {4096, 6}, {8192, 1},
                                                            {8193, 0}, {8224, 1},  {8256, 0}};
  for (auto [code, expected] : defaults) EXPECT_EQ(SettingValue(code), expected) << code;
}

// The switches are separate bits of one mask: each turns on from off with any
// non-zero value and off with 0, without touching the others.
TEST_F(SettingsTest, KindSwitchesAreIndependentBits) {
  const std::int32_t switches[] = {1, 2, 8, 16};
  // The switches are on by default, so they go off first to make the later switching on visible.
  for (std::int32_t code : switches) ASSERT_EQ(SetSetting(code, 4, 0), 0);
  for (std::int32_t code : switches) EXPECT_EQ(SettingValue(code), 0) << code;
  EXPECT_EQ(SetSetting(1, 4, 7), 0);
  // All bits of -1 are set, so copying the raw value into the mask would also turn on 2 and 16,
  // which must still read 0.
  EXPECT_EQ(SetSetting(8, 4, -1), 0);
  EXPECT_EQ(SettingValue(1), 1);
  EXPECT_EQ(SettingValue(2), 0);
  EXPECT_EQ(SettingValue(8), 1);
  EXPECT_EQ(SettingValue(16), 0);
  EXPECT_EQ(SetSetting(1, 4, 0), 0);
  EXPECT_EQ(SettingValue(1), 0);
  EXPECT_EQ(SettingValue(8), 1);
}

// A refused value leaves the value that was there, not the default; only 4096 stores
// something on refusal (15 above its range, its default 6 below).
TEST_F(SettingsTest, RefusalsStartingFromANonDefaultValue) {
  const SetCase cases[] = {
      {"256", 256, 1, -2, 30},     {"512", 512, -4, -2, 30},   {"1024", 1024, 0, -2, 30},
      {"2048 low", 2048, 0, -2, 5}, {"2048 high", 2048, 9, -2, 5}, {"8192", 8192, -1, -2, 30},
      {"8193", 8193, -1, -2, 30},  {"8224", 8224, -1, -2, 30}, {"8256", 8256, -1, -2, 30},
      {"4096 high", 4096, 99, -2, 15}, {"4096 low", 4096, 1, -2, 6},
  };
  for (const SetCase& c : cases) {
    RestoreDefaultSettings();
    // Each start must be accepted and differ from the default, or a kept value would look like a
    // reset one. 30 serves most codes, but 2048 refuses 9 and 4096 refuses 16, so they start at 5
    // and 10.
    const std::int32_t start = c.code == 2048 ? 5 : (c.code == 4096 ? 10 : 30);
    ASSERT_EQ(SetSetting(c.code, 4, start), 0) << c.name;
    EXPECT_EQ(SetSetting(c.code, 4, c.value), c.status) << c.name;
    EXPECT_EQ(SettingValue(c.code), c.stored) << c.name;
  }
}

TEST(BitCountTableTest, CountsSetBits) {
  EXPECT_EQ(BitCountTable[255], 8);
  EXPECT_EQ(BitCountTable[0x81], 2);
  EXPECT_EQ(BitCountTable[0], 0);
  // std::popcount accepts only unsigned types, hence the cast.
  for (int value = 0; value < 256; ++value) EXPECT_EQ(BitCountTable[value], std::popcount(static_cast<unsigned>(value)));
}

}  // namespace
}  // namespace pelorin
