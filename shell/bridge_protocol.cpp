#include "bridge_protocol.h"

#include <algorithm>
#include <optional>

#include "gobject_ptr.h"

namespace shell {
namespace {

Error Malformed() { return Error{"Malformed bridge message"}; }

std::string TypeName(JSCValue* value) {
  if (jsc_value_is_string(value)) return "text";
  if (jsc_value_is_number(value)) return "number";
  if (jsc_value_is_boolean(value)) return "boolean";
  if (jsc_value_is_null(value)) return "null";
  if (jsc_value_is_array(value)) return "array";
  return "object";
}

// GLib's check refuses a NUL, which a text may hold.
bool IsUtf8(std::string_view text) {
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\0', start), text.size());
    if (!g_utf8_validate_len(text.data() + start, end - start, nullptr)) return false;
    start = end + 1;
  }
  return true;
}

// The UTF-8 form of a JS text, or nothing when it has none. The engine's conversion ends at
// a lone surrogate without a word, so the result is checked against the text's length in
// UTF-16 units. Through bytes, so a NUL inside a text survives.
std::optional<std::string> WholeText(JSCValue* value) {
  if (!jsc_value_is_string(value)) return std::nullopt;
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  if (!IsUtf8(text)) return std::nullopt;
  size_t units = 0;
  for (const unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;  // four bytes: a surrogate pair
  }
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
  if (static_cast<double>(units) != jsc_value_to_double(length.get())) return std::nullopt;
  return text;
}

std::optional<std::string> TextProperty(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  return WholeText(value.get());
}

}  // namespace

Result<BridgeEnvelope> ReadBridgeEnvelope(JSCValue* posted) {
  if (!jsc_value_is_object(posted)) return Malformed();
  auto origin = TextProperty(posted, "origin");
  auto json = TextProperty(posted, "message");
  if (!origin || !json) return Malformed();
  return BridgeEnvelope{std::move(*origin), std::move(*json)};
}

Result<BridgeCall> ParseBridgeMessage(JSCContext* context, std::string_view json) {
  // JSON holds no raw NUL, and the parser would stop reading at one.
  if (json.find('\0') != std::string_view::npos) return Malformed();
  const std::string owned(json);
  GObjectPtr<JSCValue> root(jsc_value_new_from_json(context, owned.c_str()));
  // A parse error is left on the context as its pending exception.
  const auto exception = GObjectPtr<JSCException>::Ref(jsc_context_get_exception(context));
  if (exception) jsc_context_clear_exception(context);
  if (!root || exception || !jsc_value_is_object(root.get()) || jsc_value_is_array(root.get())) {
    return Malformed();
  }
  auto target = TextProperty(root.get(), "call");
  GObjectPtr<JSCValue> args(jsc_value_object_get_property(root.get(), "args"));
  if (!target || !jsc_value_is_array(args.get())) return Malformed();
  BridgeCall result{std::move(*target), {}};
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(args.get(), "length"));
  const auto count = static_cast<guint>(jsc_value_to_int32(length.get()));
  for (guint i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(args.get(), i));
    BridgeArgument arg;
    arg.type_name = TypeName(item.get());
    arg.is_text = jsc_value_is_string(item.get());
    if (arg.is_text) {
      auto text = WholeText(item.get());
      if (!text) return Malformed();
      arg.text = std::move(*text);
    }
    result.args.push_back(std::move(arg));
  }
  return result;
}

Result<std::vector<std::string>> TextArguments(std::string_view method,
                                               const std::vector<BridgeArgument>& args,
                                               size_t count) {
  const std::string name(method);
  if (args.size() != count) {
    return Error{name + " takes " + std::to_string(count) + " arguments, got " +
                 std::to_string(args.size())};
  }
  std::vector<std::string> texts;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].is_text) {
      return Error{name + ": argument " + std::to_string(i + 1) + " must be a text, got " +
                   args[i].type_name};
    }
    texts.push_back(args[i].text);
  }
  return texts;
}

}  // namespace shell
