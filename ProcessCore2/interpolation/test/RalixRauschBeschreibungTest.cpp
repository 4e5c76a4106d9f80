/*
 * Compares the description text the facade returns for a noise filter number with the text the
 * filter objects write themselves, so a number without a class of its own has to answer with
 * exactly the base filter's words.
 */
#include "RalixInterpolationsInterface1.h"

#include "RauschfilterLM000.h"
#include "RauschfilterLM003B.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>


TEST(RalixRauschBeschreibung, NumbersWithoutAClassDescribeTheBaseFilter)
{
    std::unique_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(0x3fff));
    auto facade = [&](int nummer) {
        char puffer[4096] = {};
        int laenge = 0;
        EXPECT_EQ(f->RauschFilterBeschreibung(nummer, sizeof puffer, &laenge, puffer), 0);
        return std::string(puffer);
    };
    auto eigen = [](auto&& filter) {
        char puffer[4096] = {};
        int laenge = 0;
        filter.Beschreibung(sizeof puffer, &laenge, puffer);
        return std::string(puffer);
    };
    const std::string basis = eigen(RauschfilterLM000{});
    // With an empty base text, a facade that writes nothing into the zeroed buffer would pass the
    // comparisons below.
    ASSERT_FALSE(basis.empty());
    for (int nummer : {6002, 6003, 6004, 6005, 6006, 6012, -1})
        EXPECT_EQ(facade(nummer), basis) << nummer;
    EXPECT_EQ(facade(6021), eigen(RauschfilterLM003C{}));
    EXPECT_EQ(facade(6022), eigen(RauschfilterLM003D{}));
    EXPECT_NE(facade(6022), basis);
}
