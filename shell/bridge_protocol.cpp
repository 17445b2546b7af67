#include "bridge_protocol.h"

#include "gobject_ptr.h"

namespace shell {
namespace {

std::string TypeName(JSCValue* value) {
  if (jsc_value_is_string(value)) return "text";
  if (jsc_value_is_number(value)) return "number";
  if (jsc_value_is_boolean(value)) return "boolean";
  if (jsc_value_is_null(value)) return "null";
  if (jsc_value_is_array(value)) return "array";
  return "object";
}

// Through bytes, so a NUL inside a text survives.
std::string ToText(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

}  // namespace

Result<BridgeCall> ParseBridgeMessage(JSCContext* context, std::string_view json) {
  const std::string owned(json);
  GObjectPtr<JSCValue> root(jsc_value_new_from_json(context, owned.c_str()));
  // A parse error is left on the context as its pending exception.
  const auto exception = GObjectPtr<JSCException>::Ref(jsc_context_get_exception(context));
  if (exception) jsc_context_clear_exception(context);
  if (!root || exception || !jsc_value_is_object(root.get()) || jsc_value_is_array(root.get())) {
    return Error{"Malformed bridge message"};
  }
  GObjectPtr<JSCValue> call(jsc_value_object_get_property(root.get(), "call"));
  GObjectPtr<JSCValue> args(jsc_value_object_get_property(root.get(), "args"));
  if (!jsc_value_is_string(call.get()) || !jsc_value_is_array(args.get())) {
    return Error{"Malformed bridge message"};
  }
  BridgeCall result{ToText(call.get()), {}};
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(args.get(), "length"));
  const auto count = static_cast<guint>(jsc_value_to_int32(length.get()));
  for (guint i = 0; i < count; ++i) {
    GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(args.get(), i));
    BridgeArgument arg;
    arg.type_name = TypeName(item.get());
    arg.is_text = jsc_value_is_string(item.get());
    if (arg.is_text) arg.text = ToText(item.get());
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
