#include "shell/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::NormaliseLink;

TEST(NormaliseLink, GoodAddressesPassUnchanged) {
  for (const std::string address : {
           "https://example.com",
           "https://example.com/",
           "http://example.com/path/to?q=1&r=two#frag",
           "https://user@example.com:8443/a%20b",
           "http://localhost:8080/x",
           "https://example.com/?q=a+b,c@d",
           "mailto:someone@example.com",
       }) {
    const auto result = NormaliseLink(address);
    ASSERT_TRUE(result.ok()) << address << ": " << result.error().message;
    EXPECT_EQ(result.value(), address);
  }
}

TEST(NormaliseLink, NormalisesSchemeCase) {
  EXPECT_EQ(NormaliseLink("HTTPS://Example.com/A").value(), "https://Example.com/A");
}

TEST(NormaliseLink, RefusesSchemesAndHostlessWebAddresses) {
  for (const std::string address : {
           "", "example.com", "//example.com/x", "/relative/path", "javascript:alert(1)",
           "JavaScript:alert(1)", "data:text/html,hi", "file:///etc/passwd", "FILE:///etc/passwd",
           "ftp://example.com/f", "http://", "https://", "https:///path", "http://:80/",
           "https://example.com/%zz",  // does not parse
       }) {
    EXPECT_FALSE(NormaliseLink(address).ok()) << address;
  }
}

TEST(NormaliseLink, RefusesNulByte) {
  EXPECT_FALSE(NormaliseLink(std::string("https://example.com/a\0b", 23)).ok());
}

TEST(NormaliseLink, RefusesEveryForbiddenCharacterAnywhere) {
  std::vector<std::string> forbidden;
  for (char c : std::string(";|`$\\<>*{}[]()~! \t\r\n")) forbidden.emplace_back(1, c);
  for (int c = 1; c < 0x20; ++c) forbidden.emplace_back(1, static_cast<char>(c));
  for (const char* code_point :
       {"\x7F", "\u0085", "\u009F", "\u00A0", "\u1680", "\u2000", "\u2007", "\u200B", "\u200F",
        "\u2028", "\u202E", "\u202F", "\u205F", "\u2060", "\u3000", "\uFEFF"}) {
    forbidden.emplace_back(code_point);
  }
  for (const auto& bad : forbidden) {
    for (const std::string& address :
         {"https://example.com/a" + bad + "b", "https://example.com/?q=" + bad,
          "https://example.com/#" + bad, "mailto:a" + bad + "@example.com"}) {
      EXPECT_FALSE(NormaliseLink(address).ok()) << testing::PrintToString(address);
    }
  }
}

TEST(NormaliseLink, RefusesInvalidUtf8) {
  EXPECT_FALSE(NormaliseLink("https://example.com/\xC3(").ok());
}

}  // namespace
