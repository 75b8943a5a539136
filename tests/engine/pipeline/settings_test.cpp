#include "pipeline/settings.h"

#include <gtest/gtest.h>

#include "pipeline/bit_count_table.h"

namespace pelorin {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RestoreDefaultSettings(); }
  void TearDown() override { RestoreDefaultSettings(); }
};

struct SetCase {
  const char* name;
  std::int32_t code;
  std::int32_t value;
  std::int32_t status;
  std::int32_t stored;
};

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
    std::int32_t value = -99;
    EXPECT_EQ(GetSetting(c.code, 4, &value), 0) << c.name;
    EXPECT_EQ(value, c.stored) << c.name;
  }
}

TEST_F(SettingsTest, UnknownCodesAreRefusedAndNothingIsWritten) {
  for (std::int32_t code : {0, 3, 4, 32, 4097, 8194, -1}) {
    std::int32_t value = 12345;
    EXPECT_EQ(GetSetting(code, 4, &value), -1) << code;
    EXPECT_EQ(value, 12345) << code;
    EXPECT_EQ(SetSetting(code, 4, 5), -1) << code;
  }
}

TEST_F(SettingsTest, DefaultsAtLoad) {
  const std::pair<std::int32_t, std::int32_t> defaults[] = {{1, 1},    {2, 1},     {8, 1},    {16, 1},   {256, 20},
                                                            {512, 3},  {1024, 8},  {2048, 8}, {4096, 6}, {8192, 1},
                                                            {8193, 0}, {8224, 1},  {8256, 0}};
  for (auto [code, expected] : defaults) EXPECT_EQ(SettingValue(code), expected) << code;
}

TEST(BitCountTableTest, CountsSetBits) {
  EXPECT_EQ(BitCountTable[255], 8);
  EXPECT_EQ(BitCountTable[0x81], 2);
  EXPECT_EQ(BitCountTable[0], 0);
  EXPECT_EQ(BitCountTable[0xFE], 7);
}

}  // namespace
}  // namespace pelorin
