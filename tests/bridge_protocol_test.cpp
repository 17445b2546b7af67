/*
 * Tests the host's reading of bridge messages in a standalone JavaScriptCore context: the JSON
 * call with its target and typed arguments, the posted envelope of origin and message text, and
 * the refusal of texts that cannot be read whole. It also runs the page-side scripts against
 * stubbed window objects. The last test covers the count and type checks that TextArguments makes
 * on a call's arguments.
 */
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
  // The JSON escape for NUL becomes a real zero byte and é becomes two bytes, so the expected text
  // is built with an explicit length of 8.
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
  // Every argument keeps a type name, "text" for texts and the JSON kind for other values, which
  // the TextArguments errors below quote.
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i].type_name, types[i]) << i;
}

TEST_F(BridgeMessage, RefusesMalformedMessages) {
  // Refused: empty or non-JSON text, a top-level non-object, a missing call or args, a non-text
  // call, and args that is a text or an object posing as an array with a length.
  for (const char* json :
       {"", "not json", "[]", "\"text\"", "42", "{}", R"({"call":"x"})", R"({"call":1,"args":[]})",
        R"({"call":"x","args":"a"})", R"({"call":"x","args":{"length":2}})"}) {
    EXPECT_FALSE(shell::ParseBridgeMessage(js_.get(), json).ok()) << json;
  }
  // A refused message leaves the context usable.
  EXPECT_TRUE(shell::ParseBridgeMessage(js_.get(), R"({"call":"x","args":[]})").ok());
}

// A message as the engine hands it over, made from a script's value.
class PostedMessage : public BridgeMessage {
 protected:
  shell::GObjectPtr<JSCValue> Evaluate(const std::string& script) {
    // Length -1 takes the script as a NUL-terminated string; the returned pointer owns the result.
    return shell::GObjectPtr<JSCValue>(jsc_context_evaluate(js_.get(), script.c_str(), -1));
  }
  // The envelope holding `message`, a script expression, and the call read from it.
  shell::Result<shell::BridgeCall> Read(const std::string& message) {
    // `message` is pasted into the script unquoted, so callers pass it as a JavaScript string
    // literal.
    const auto posted = Evaluate("({origin: 'diviv://app', message: " + message + "})");
    const auto envelope = shell::ReadBridgeEnvelope(posted.get());
    if (!envelope) return envelope.error();
    EXPECT_EQ(envelope.value().origin, "diviv://app");
    return shell::ParseBridgeMessage(js_.get(), envelope.value().json);
  }
};

TEST_F(PostedMessage, ReadsTheEnvelopeAndItsCall) {
  // The literal holds the JSON escapes of a surrogate pair, which JSON joins into one emoji, and a
  // JavaScript escape for é, which arrives already as that character.
  const auto call =
      Read(R"('{"call":"main.App.SaveFile","args":["a.csv","\\ud83d\\ude00 \u00e9"]}')");
  ASSERT_TRUE(call.ok()) << call.error().message;
  EXPECT_EQ(call.value().target, "main.App.SaveFile");
  ASSERT_EQ(call.value().args.size(), 2u);
  EXPECT_EQ(call.value().args[1].text, "\U0001F600 \u00E9");
}

TEST_F(PostedMessage, RefusesEnvelopesThatAreNotTwoTexts) {
  // Refused: a bare text, a number, null, an object lacking origin or message, a non-text origin,
  // and a message that is an object rather than JSON text.
  for (const char* posted : {"'{\"call\":\"x\",\"args\":[]}'", "42", "null", "({message: '{}'})",
                             "({origin: 'diviv://app'})", "({origin: 1, message: '{}'})",
                             "({origin: 'diviv://app', message: {call: 'x', args: []}})"}) {
    EXPECT_FALSE(shell::ReadBridgeEnvelope(Evaluate(posted).get()).ok()) << posted;
  }
}

// A text with no UTF-8 form, or read only in part, is never taken for what was sent: the
// engine's conversion ends at a lone surrogate, and the JSON parser at a raw NUL.
TEST_F(PostedMessage, RefusesWhatCannotBeReadWhole) {
  for (const char* message : {
           // In the posted text itself.
           R"('{"call":"main.App.SaveFile\uD800junk","args":["a.csv","x"]}')",
           R"('{"call":"main.App.SaveFile","args":["a.csv","abc\uDC00def"]}')",
           R"('{"call":"main.App.SaveFile","args":["a.csv","x"]}\u0000junk')",
           R"('{"call":"main.App.SaveFile","args":["a.csv","x\u0000y"]}')",
           R"('{"call":"main.App.SaveFile","args":["a.csv","x"]}\uD800')",
           // Escaped in its JSON.
           R"('{"call":"main.App.SaveFile\\ud800junk","args":["a.csv","x"]}')",
           R"('{"call":"main.App.SaveFile","args":["a.csv","abc\\ud800def"]}')",
           R"('{"call":"main.App.SaveFile","args":["a\\udc00.csv","x"]}')",
           R"('{"call":"main.App.SaveFile","args":["a.csv","x\\ude00\\ud83d"]}')",
       }) {
    // The first five carry raw lone surrogates or NULs in the posted string; the last four hide
    // them as JSON escapes, where a pair in the wrong order counts as lone too.
    const auto call = Read(message);
    // The streamed text is built only when the expectation fails, that is when call holds a value.
    EXPECT_FALSE(call.ok()) << message << " was read as " << call.value().target;
    if (!call.ok()) {
      EXPECT_EQ(call.error().message, "Malformed bridge message") << message;
    }
  }
  // The origin too.
  const auto posted = Evaluate("({origin: 'diviv://app\\uD800.evil', message: '{}'})");
  // A lone surrogate in the origin refuses the envelope too, so a cut-short conversion is never
  // taken as the origin.
  EXPECT_FALSE(shell::ReadBridgeEnvelope(posted.get()).ok());
}

// What the page's bridge script posts, read back as the host reads it.
TEST_F(PostedMessage, LoneSurrogatesInArgumentsTravelAsReplacementCharacters) {
  // The stub stands in for the engine's message handler: it keeps what the bridge script posts,
  // returns a promise that never settles, and records the listener the script registers for window
  // messages.
  const std::string page = R"js(
    var posted = null;
    var listener = null;
    var window = globalThis;
    window.webkit = { messageHandlers: { diviv: {
      postMessage(m) { posted = m; return new Promise(() => {}); } } } };
    window.addEventListener = (type, f) => { if (type === 'message') listener = f; };
  )js";
  for (const std::string& source : {page, shell::BridgeScript()}) Evaluate(source);
  Evaluate(R"(listener({ source: window, origin: 'diviv://app', data: { divivBridge: 'call',
      id: 1, call: 'main.App.SaveFile', args: ['a\uD800b', 'x\uDC00\uD83D\uDE00', 7] } }))");
  const auto envelope = shell::ReadBridgeEnvelope(Evaluate("posted").get());
  ASSERT_TRUE(envelope.ok()) << envelope.error().message;
  EXPECT_EQ(envelope.value().origin, "diviv://app");
  const auto call = shell::ParseBridgeMessage(js_.get(), envelope.value().json);
  ASSERT_TRUE(call.ok()) << envelope.value().json;
  const auto& args = call.value().args;
  ASSERT_EQ(args.size(), 3u);
  // Each lone surrogate becomes U+FFFD while the valid pair stays an emoji, so the host can read
  // the whole message.
  EXPECT_EQ(args[0].text, "a\uFFFDb");
  EXPECT_EQ(args[1].text, "x\uFFFD\U0001F600");
  EXPECT_EQ(args[2].type_name, "number");
}

// The page's runtime takes an answer only from its own window, where the bridge sends it: a
// frame of the page cannot answer a call in the host's place.
TEST_F(PostedMessage, RuntimeTakesAnswersFromItsOwnWindowOnly) {
  // The stub records each window.postMessage with its target, and answer() sends the runtime's
  // listener a reply event from a chosen source window.
  const std::string page = R"js(
    var window = globalThis;
    var listener = null;
    var asked = [];
    var outcome = 'pending';
    window.addEventListener = (type, f) => { if (type === 'message') listener = f; };
    window.postMessage = (message, target) => asked.push({ message, target });
    var answer = (source, id, reply) =>
        listener({ source, data: Object.assign({ divivBridge: 'reply', id }, reply) });
  )js";
  for (const std::string& source : {page, shell::RuntimeScript({"main.App.SaveFile"})}) {
    Evaluate(source);
  }
  // A reply from another source and a reply to another id must both be ignored, leaving the call
  // pending.
  Evaluate(R"(
    window.host.main.App.SaveFile('a.csv', 'x').then((v) => { outcome = 'resolved:' + v; },
                                                     (e) => { outcome = 'rejected:' + e.message; });
    var call = asked[asked.length - 1];
    answer({}, call.message.id, { value: '/forged' });
    answer(window, call.message.id + 1, { value: '/other call' });
  )");
  const auto text = [&](const char* script) {
    return shell::GCharPtr(jsc_value_to_string(Evaluate(script).get()));
  };
  // The runtime posts its call to its own window with target origin "/", which limits delivery to
  // the page's own origin.
  EXPECT_STREQ(text("call.target").get(), "/");
  EXPECT_STREQ(text("JSON.stringify([call.message.call, call.message.args])").get(),
               R"(["main.App.SaveFile",["a.csv","x"]])");
  EXPECT_STREQ(text("outcome").get(), "pending");
  Evaluate("answer(window, call.message.id, { error: 'Disk full' })");
  EXPECT_STREQ(text("outcome").get(), "rejected:Disk full");
  Evaluate("answer(window, call.message.id, { value: '/late' })");
  EXPECT_STREQ(text("outcome").get(), "rejected:Disk full") << "a call is answered once";
}

// Test helpers: a text argument, and a non-text one known only by its type name.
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
