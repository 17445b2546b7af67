#include "shell/bridge_protocol.h"

#include <gtest/gtest.h>

#include "shell/bridge_scripts.h"
#include "shell/gobject_ptr.h"

namespace {

using shell::BridgeArgument;

class BridgeMessage : public testing::Test {
 protected:
  shell::GObjectPtr<JSCContext> js_{jsc_context_new()};
};

TEST_F(BridgeMessage, ReadsTargetAndArguments) {
  const auto call = shell::ParseBridgeMessage(
      js_.get(),
      R"({"call":"main.App.SaveFile","args":["a.csv","x\u0000y\n\"é\"",1,true,null,[],{}]})");
  ASSERT_TRUE(call.ok()) << call.error().message;
  EXPECT_EQ(call.value().target, "main.App.SaveFile");
  const auto& args = call.value().args;
  ASSERT_EQ(args.size(), 7u);
  EXPECT_TRUE(args[0].is_text);
  EXPECT_EQ(args[0].text, "a.csv");
  EXPECT_EQ(args[1].text, std::string("x\0y\n\"\xC3\xA9\"", 8)) << "a NUL must not cut the text";
  const char* types[] = {"text", "text", "number", "boolean", "null", "array", "object"};
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i].type_name, types[i]) << i;
}

TEST_F(BridgeMessage, RefusesMalformedMessages) {
  for (const char* json :
       {"", "not json", "[]", "\"text\"", "42", "{}", R"({"call":"x"})", R"({"call":1,"args":[]})",
        R"({"call":"x","args":"a"})", R"({"call":"x","args":{"length":2}})"}) {
    EXPECT_FALSE(shell::ParseBridgeMessage(js_.get(), json).ok()) << json;
  }
  // A refused message leaves the context usable.
  EXPECT_TRUE(shell::ParseBridgeMessage(js_.get(), R"({"call":"x","args":[]})").ok());
}

// What the page's bridge script posts, read back as the host reads it.
TEST_F(BridgeMessage, LoneSurrogatesTravelAsReplacementCharacters) {
  const std::string page = R"js(
    var posted = '';
    var window = globalThis;
    window.webkit = { messageHandlers: { diviv: { postMessage(m) { posted = m; return null; } } } };
  )js";
  for (const std::string& source : {page, shell::BridgeScript()}) {
    shell::GObjectPtr<JSCValue>(jsc_context_evaluate(js_.get(), source.c_str(), -1));
  }
  shell::GObjectPtr<JSCValue>(jsc_context_evaluate(
      js_.get(), R"(__divivInvoke('main.App.SaveFile', ['a\uD800b', 'x\uDC00\uD83D\uDE00', 7]))",
      -1));
  shell::GObjectPtr<JSCValue> posted(jsc_context_evaluate(js_.get(), "posted", -1));
  const shell::GCharPtr json(jsc_value_to_string(posted.get()));
  const auto call = shell::ParseBridgeMessage(js_.get(), json.get());
  ASSERT_TRUE(call.ok()) << json.get();
  const auto& args = call.value().args;
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0].text, "a\uFFFDb");
  EXPECT_EQ(args[1].text, "x\uFFFD\U0001F600");
  EXPECT_EQ(args[2].type_name, "number");
}

BridgeArgument Text(const char* text) { return {true, text, "text"}; }
BridgeArgument Other(const char* type) { return {false, "", type}; }

TEST(TextArguments, ExactlyTheCountOfTexts) {
  const auto two = shell::TextArguments("SaveFile", {Text("a"), Text("")}, 2);
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two.value(), (std::vector<std::string>{"a", ""}));

  const struct {
    std::vector<BridgeArgument> args;
    const char* error;
  } refused[] = {
      {{}, "SaveFile takes 2 arguments, got 0"},
      {{Text("a")}, "SaveFile takes 2 arguments, got 1"},
      {{Text("a"), Text("b"), Text("c")}, "SaveFile takes 2 arguments, got 3"},
      {{Text("a"), Other("number")}, "SaveFile: argument 2 must be a text, got number"},
      {{Other("null"), Text("b")}, "SaveFile: argument 1 must be a text, got null"},
  };
  for (const auto& c : refused) {
    const auto result = shell::TextArguments("SaveFile", c.args, 2);
    ASSERT_FALSE(result.ok()) << c.error;
    EXPECT_EQ(result.error().message, c.error);
  }
}

}  // namespace
