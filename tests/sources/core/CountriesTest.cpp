#include "sources/core/Countries.h"

#include <gtest/gtest.h>

namespace tw {

TEST(Countries, AdsLocationCodesAre2000PlusTheIsoNumber) {
    EXPECT_EQ(AdsLocationCode("us"), 2840);
    EXPECT_EQ(AdsLocationCode("GB"), 2826);
    EXPECT_EQ(AdsLocationCode("de"), 2276);
    EXPECT_EQ(AdsLocationCode("at"), 2040);
    EXPECT_FALSE(AdsLocationCode("xx"));
    EXPECT_FALSE(AdsLocationCode("usa"));
}

} // namespace tw
