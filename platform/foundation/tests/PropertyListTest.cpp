/*
 * Checks that an XML property list becomes the matching JSON value, and that a malformed one gives
 * no value instead of a partial one.
 */
#include "platform/foundation/PropertyList.hpp"

#include <gtest/gtest.h>

using namespace marlet::platform;

TEST(PropertyList, ReadsTheValuesOfAnXmlPropertyList) {
    auto plist = PropertyList::parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a launch agent -->
<dict>
  <key>Label</key><string>com.local.veltane</string>
  <key>ProgramArguments</key>
  <array>
    <string>/bin/sh</string>
    <string>a &amp;&amp; b &lt;c&gt; &#34;&#x44;&quot;</string>
    <string/>
  </array>
  <key>KeepAlive</key><dict><key>SuccessfulExit</key><false/></dict>
  <key>RunAtLoad</key><true/>
  <key>ThrottleInterval</key><integer>-10</integer>
  <key>Nice</key><real>1.5</real>
  <key>Empty</key><array/>
</dict>
</plist>
)");
    ASSERT_TRUE(plist);
    EXPECT_EQ((*plist)["Label"], "com.local.veltane");
    // Named and numeric entities are both decoded: &#34; is a double quote in decimal, &#x44; a D
    // in hexadecimal. The empty element keeps its place in the array as an empty string.
    EXPECT_EQ((*plist)["ProgramArguments"], Json::array({"/bin/sh", "a && b <c> \"D\"", ""}));
    EXPECT_EQ((*plist)["KeepAlive"]["SuccessfulExit"], false);
    EXPECT_EQ((*plist)["RunAtLoad"], true);
    EXPECT_EQ((*plist)["ThrottleInterval"], -10);
    EXPECT_EQ((*plist)["Nice"], 1.5);
    EXPECT_EQ((*plist)["Empty"], Json::array());
}

TEST(PropertyList, ADocumentThatDoesNotCloseOrHoldsOtherElementsReadsAsNone) {
    // After the empty text come an unclosed document, a key without a value, a value without a
    // key, a letter after digits, an unknown entity, text behind the root, an unknown element and
    // a wrong closing tag.
    for (std::string_view bad :
         {"", "<plist version=\"1.0\"><dict><key>A</key><true/></dict>",
          "<plist><dict><key>A</key></dict></plist>", "<plist><dict><string>x</string></dict></plist>",
          "<plist><integer>1x</integer></plist>", "<plist><string>a &bogus; b</string></plist>",
          "<plist><true/></plist> trailing", "<plist><blob/></plist>",
          "<plist><dict><key>A</key><true></false></dict></plist>"}) {
        EXPECT_EQ(PropertyList::parse(bad), std::nullopt) << bad;
    }
}
