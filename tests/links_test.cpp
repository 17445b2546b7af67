#include "shell/links.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using shell::NormaliseLink;

// Counts GLib's critical warnings while it lives: a refused address is only logged as refused.
class GLibCriticals {
 public:
  GLibCriticals() : handler_(g_log_set_handler("GLib", G_LOG_LEVEL_CRITICAL, Count, &count_)) {}
  ~GLibCriticals() { g_log_remove_handler("GLib", handler_); }
  int count() const { return count_; }

 private:
  static void Count(const char*, GLogLevelFlags, const char*, gpointer count) {
    ++*static_cast<int*>(count);
  }
  int count_ = 0;
  guint handler_;
};

TEST(NormaliseLink, GoodAddressesPassUnchanged) {
  for (const std::string address : {
           "https://example.com",
           "https://example.com/",
           "http://example.com/path/to?q=1&r=two#frag",
           "https://user@example.com:8443/a%20b",
           "http://localhost:8080/x",
           "https://example.com/?q=a+b,c@d",
           "mailto:someone@example.com",
           "https://example.org/vault-link",
           "https://example.org:8443/vault-link?q=1",
           "https://example.org/a/b/c",
           "https://example.org/search?q=vault&lang=es",
           "http://192.0.2.1/x",
           // Escapes outside the host stay as they are.
           "https://user%40x@example.org/a%40b?next=https%3A%2F%2Fevil.example%2F#%40",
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

// Dot segments that would leave the path starting with "//" under a scheme with no host: GLib
// cannot write such an address back as text.
TEST(NormaliseLink, RefusesPathsThatWouldPoseAsAHost) {
  const GLibCriticals criticals;
  for (const std::string address : {
           "x:/..//y",
           "mailto:/.//x",
           "tel:/a/..//b",
           "non-spec:/.//path",
           "x:/a/b/../..//c",
           "x:/./..//y",
           "x:a/..//b",
           "x:/..//y?q#f",
           "x:/%2E%2E//y",
       }) {
    EXPECT_FALSE(NormaliseLink(address).ok()) << address;
  }
  EXPECT_EQ(criticals.count(), 0);
  // A host in front keeps the two slashes a path.
  EXPECT_EQ(NormaliseLink("x://h/..//y").value(), "x://h//y");
}

// GLib decodes the host's escapes; an escape that would become a delimiter (or any character
// no host may hold) would send the browser elsewhere than the text names.
TEST(NormaliseLink, RefusesHostsWhoseEscapesWouldChangeWhereTheyLead) {
  for (const std::string address : {
           "https://trusted.example%40evil.example/",
           "https://evil.example%2F%40trusted.example/",
           "https://user@trusted.example%40evil.example/",
           "http://ho%3Fst/",
           "http://ho%23st/",
           "https://trusted.example%3A8443/",
           "https://evil.example%5C.trusted.example/",
           "https://ho%5Bst%5D/",
           "https://ho%20st/",
           "https://ho%09st/",
           "https://ho%25st/",
           "https://ho%5Est/",
           "https://ho%3Cst%3E/",
           "https://trusted.example\uFF20evil.example/",  // full-width @, mapped to "@"
           "https://trusted.example%EF%BC%A0evil.example/",
           "https://[fe80::1%25eth0]/",
           "other://trusted.example%40evil.example/",
       }) {
    EXPECT_FALSE(NormaliseLink(address).ok()) << address;
  }
}

TEST(NormaliseLink, DecodedHostsLeadWhereTheirTextNames) {
  for (const auto& [address, normalised] : std::vector<std::pair<std::string, std::string>>{
           {"https://ex%61mple.org/vault-link", "https://example.org/vault-link"},
           {"https://example\uFF0Eorg/", "https://example.org/"},
           {"https://b\u00FCcher.example/", "https://xn--bcher-kva.example/"},
           {"https://b%C3%BCcher.example/", "https://xn--bcher-kva.example/"},
       }) {
    const auto result = NormaliseLink(address);
    ASSERT_TRUE(result.ok()) << address << ": " << result.error().message;
    EXPECT_EQ(result.value(), normalised) << address;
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
