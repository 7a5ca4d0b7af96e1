#include "host/bridge/json_syntax.h"

#include <nlohmann/json.hpp>
#include <string>

#include "host/bridge/json_text.h"

namespace mt {
namespace {

using nlohmann::json;

// Parse events that are all let go; only a parse error is kept, with the library's message.
struct ErrorOnly : json::json_sax_t {
  bool null() override { return true; }
  bool boolean(bool /*value*/) override { return true; }
  bool number_integer(number_integer_t /*value*/) override { return true; }
  bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
  bool string(string_t& /*value*/) override { return true; }
  bool binary(binary_t& /*value*/) override { return true; }
  bool start_object(std::size_t /*size*/) override { return true; }
  bool key(string_t& /*name*/) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t /*size*/) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& error) override {
    message = error.what();
    return false;
  }

  std::string message;
};

}  // namespace

Result<void> check_json_syntax(std::string_view text) {
  // The library's parser keeps every bracket and comma since the last string or number for its
  // messages, so it is asked only for the message of a text that does not parse.
  if (json_text::is_valid(text)) {
    return {};
  }
  ErrorOnly events;
  if (json::sax_parse(text, &events)) {
    return {};
  }
  return Error{events.message};
}

}  // namespace mt
