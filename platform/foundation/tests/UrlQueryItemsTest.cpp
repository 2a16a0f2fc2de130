/*
 * Checks how a URL's query is read into name and value items and how items are written back as a
 * query. The table passes addresses through itemsOf and compares whole lists, so order, empty
 * names and missing values all count. The encoding test goes the other way and ends by parsing its
 * own result. The last test covers long schemes.
 */
#include "platform/foundation/Url.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

using Items = std::vector<Url::QueryItem>;

std::optional<Items> itemsOf(std::string_view address) {
    auto url = Url::parse(address);
    EXPECT_TRUE(url) << address;
    return url ? url->queryItems() : std::nullopt;
}

TEST(UrlQueryItemsTest, ItemsAreReadInOrderAndDecoded) {
    struct Case {
        std::string_view address;
        std::optional<Items> expected;
    };
    // "a=" has an empty value while a bare "b" has none, and the first "=" alone splits, so
    // "c=d=e" is c with "d=e". A bare "?" gives an empty list, no "?" gives nullopt. One bad
    // escape voids the whole list; %FF is a proper escape, but its byte is not UTF-8.
    const Case cases[] = {
        {"marlet://auth/callback?code=ABC&state=1", Items{{"code", "ABC"}, {"state", "1"}}},
        {"https://h/p?a=x%20y%2Bz+w&b", Items{{"a", "x y+z+w"}, {"b", std::nullopt}}},
        {"https://h/p?a=&=v&&c=d=e", Items{{"a", ""}, {"", "v"}, {"", std::nullopt}, {"c", "d=e"}}},
        {"https://h/p?n%C3%A4me=%D0%B4", Items{{"näme", "д"}}},
        {"https://h/p?", Items{}},
        {"https://h/p", std::nullopt},
        {"https://h/p?a=%zz", std::nullopt},
        {"https://h/p?a=%4", std::nullopt},
        {"https://h/p?a%=1", std::nullopt},
        {"https://h/p?a=%FF", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemsOf(c.address), c.expected) << c.address;
    }
}

TEST(UrlQueryItemsTest, EncodingKeepsWhatAQueryMayHoldAndEscapesWhatWouldSplitAnItem) {
    EXPECT_EQ(Url::encodedQuery({{"provider", "google"},
                                 {"redirect_to", "marlet://auth/callback"},
                                 {"code_challenge", "Ab-_09"},
                                 {"code_challenge_method", "s256"}}),
              "provider=google&redirect_to=marlet://auth/"
              "callback&code_challenge=Ab-_09&code_challenge_method=s256");
    // "+" is read back as a plus sign, so a space has to become %20.
    EXPECT_EQ(Url::encodedQuery({{"a b", "x&y=z#w+v?/@:!$'()*,;~"}, {"flag", std::nullopt}, {"д", "%"}}),
              "a%20b=x%26y%3Dz%23w+v?/@:!$'()*,;~&flag&%D0%B4=%25");
    EXPECT_EQ(Url::encodedQuery({}), "");
    // The nameless item without a value writes nothing, but its "&" stays to mark it.
    EXPECT_EQ(Url::encodedQuery({{"", std::nullopt}, {"b", "1"}}), "&b=1");

    const Items items{{"x", "a&b=c d"}, {"", "€"}, {"y", std::nullopt}};
    auto url = Url::parse("https://h/p");
    url->query = Url::encodedQuery(items);
    EXPECT_EQ(Url::parse(url->text())->queryItems(), items) << "what is encoded reads back the same";
}

TEST(UrlTest, ASchemeOfAnyLengthIsKeptAsWritten) {
    const std::string scheme(64, 'm');
    const auto url = Url::parse(scheme + "://auth/callback?code=1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, scheme);
    EXPECT_EQ(url->host, "auth");
    EXPECT_EQ(url->path, "/callback");
    EXPECT_EQ(url->text(), scheme + "://auth/callback?code=1");
    EXPECT_FALSE(Url::parse(std::string(41, '1') + "://auth/callback")) << "still a scheme's characters only";
}

} // namespace
} // namespace marlet::platform
