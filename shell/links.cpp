#include "links.h"

#include <glib.h>

#include <array>

#include "address.h"
#include "gobject_ptr.h"
#include "log.h"

namespace shell {
namespace {

bool IsForbiddenCodePoint(gunichar c) {
  // Control characters (tab, CR and LF among them), characters a shell or terminal might
  // read as syntax, and spaces or invisible marks that could disguise the address.
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c < 0x80)
    return std::string_view(";|`$\\<>*{}[]()~! ").find(static_cast<char>(c)) !=
           std::string_view::npos;
  return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

bool HasForbiddenCharacter(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return true;
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    if (IsForbiddenCodePoint(g_utf8_get_char(p))) return true;
  }
  return false;
}

}  // namespace

Result<std::string> NormaliseLink(std::string_view address) {
  auto parsed = ParseAddress(address);
  if (!parsed) return parsed.error();
  const GUriPtr uri = std::move(parsed).value();
  const GCharPtr scheme(g_ascii_strdown(g_uri_get_scheme(uri.get()), -1));
  const std::string_view name = scheme.get();
  if (name == "javascript" || name == "data" || name == "file" || name == "ftp") {
    return Error{"scheme not allowed"};
  }
  const char* host = g_uri_get_host(uri.get());
  if ((name == "http" || name == "https") && (!host || !*host)) return Error{"no host"};
  auto normalised = AddressText(uri.get());
  if (!normalised) return normalised.error();
  // The text as given is checked too: normalising percent-encodes spaces, controls and
  // non-ASCII characters, which would otherwise slip through disguised.
  if (HasForbiddenCharacter(address) || HasForbiddenCharacter(normalised.value())) {
    return Error{"forbidden character"};
  }
  return normalised;
}

void OpenLink(const std::string& address) {
  const auto link = NormaliseLink(address);
  if (!link) {
    LogError("Invalid URL " + EscapeForLog(address));
    return;
  }
  for (const char* command : {"xdg-open", "x-www-browser", "www-browser"}) {
    const GCharPtr program(g_find_program_in_path(command));
    if (!program) continue;
    // An argument vector, never a shell: the address cannot become a command line.
    std::array<char*, 3> argv{const_cast<char*>(program.get()),
                              const_cast<char*>(link.value().c_str()), nullptr};
    int status = 0;
    const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                  nullptr, nullptr, &status, nullptr);
    if (ran && g_spawn_check_wait_status(status, nullptr)) return;
    break;
  }
  LogError("Unable to open default system browser");
}

}  // namespace shell
