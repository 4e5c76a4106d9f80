// The development facade's object: version, worker sets, reset to defaults
// and attaching a parameter list.

#include "BildEntwicklungInterface1.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BildEntwicklungLebenszyklus, VersionIsOneZeroZero)
{
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(0, be->Version(&a, &b, &c));
    EXPECT_EQ(1, a);
    EXPECT_EQ(0, b);
    EXPECT_EQ(0, c);
    EXPECT_EQ(0, be->Reserve());
}
