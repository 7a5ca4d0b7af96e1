// The parse message of any text against the JSON library's own: the same, but for a long quote of
// what was read, which is cut to its bound.

#include "fuzz/fuzz_support.h"
#include "host/bridge/json_syntax.h"
#include "host/bridge/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = mt::fuzz::as_text(data, size);
  std::string library;
  try {
    const auto parsed = nlohmann::json::parse(text);
    MT_FUZZ_CHECK(!parsed.is_discarded());
  } catch (const nlohmann::json::exception& error) {
    library = error.what();
  }
  const auto ours = mt::check_json_syntax(text);
  MT_FUZZ_CHECK(ours.ok() == library.empty());
  MT_FUZZ_CHECK(mt::json_text::is_valid(text) == library.empty());
  if (!ours.ok()) {
    MT_FUZZ_CHECK(mt::fuzz::same_parse_message(ours.error().message, library));
    // A bounded quote: each byte written as at most eight characters, and the library's words.
    MT_FUZZ_CHECK(ours.error().message.size() <= 8 * mt::kQuotedBytes + 300);
  }
  return 0;
}
