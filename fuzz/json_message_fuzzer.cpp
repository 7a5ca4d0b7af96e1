// The host's JSON reader on any text: its verdict against the JSON library's, and a refusal's
// place checked against the text it names.

#include <cstdlib>

#include "common/text.h"
#include "fuzz/fuzz_support.h"
#include "host/bridge/json_syntax.h"

namespace {

// The byte where the message's "line L, column C" lies, counting after a byte-order mark, lines
// ending at a line feed and a column for each byte that continues no UTF-8 character: the first
// one there before which the text is well-formed UTF-8, as it is before any fault.
std::size_t named_place(std::string_view text, const std::string& message) {
  const std::size_t line_at = message.rfind(" at line ");
  MT_FUZZ_CHECK(line_at != std::string::npos);
  const std::size_t column_at = message.find(", column ", line_at);
  MT_FUZZ_CHECK(column_at != std::string::npos);
  const std::size_t line = std::strtoull(message.c_str() + line_at + 9, nullptr, 10);
  const std::size_t column = std::strtoull(message.c_str() + column_at + 9, nullptr, 10);
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::size_t here_line = 1;
  std::size_t here_column = 1;
  while (at < text.size() && (here_line != line || here_column != column)) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\n') {
      ++here_line;
      here_column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++here_column;
    }
    ++at;
  }
  MT_FUZZ_CHECK(here_line == line && here_column == column);
  while (at < text.size() && !mt::is_valid_utf8(text.substr(0, at))) {
    ++at;
  }
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = mt::fuzz::as_text(data, size);
  const auto ours = mt::check_json_syntax(text);
  mt::fuzz::check_json_verdict(text, ours);
  if (ours.ok()) {
    return 0;
  }
  const std::string& message = ours.error().message;
  const std::size_t place = named_place(text, message);
  MT_FUZZ_CHECK(message.find(", but the text ends") == std::string::npos || place == text.size());
  // Everything before the place was read without fault: cut there, the text is refused at the
  // same place as ending too soon; or taken whole, when only its end was wanted; or, when the
  // fault lies inside a string, refused as a string that never ends.
  const std::string_view before = text.substr(0, place);
  const auto cut = mt::check_json_syntax(before);
  if (cut.ok()) {
    MT_FUZZ_CHECK(message.starts_with("invalid JSON: expected the end of the text"));
  } else if (!cut.error().message.starts_with("invalid JSON: unterminated string")) {
    MT_FUZZ_CHECK(cut.error().message.find(", but the text ends") != std::string::npos);
    MT_FUZZ_CHECK(named_place(before, cut.error().message) == place);
  }
  return 0;
}
