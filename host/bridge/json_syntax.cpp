#include "host/bridge/json_syntax.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "host/bridge/json_text.h"

namespace mt {
namespace {

using json_text::Fault;
using nlohmann::json;

// Parse events that are all let go; only a parse error is kept, with what the library says.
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
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) override {
    message = error.what();
    last_read = token;
    read = position;
    return false;
  }

  std::string message;
  // What the library quotes of what it read, and how many characters it read.
  std::string last_read;
  std::size_t read = 0;
};

// A short text that leaves the library expecting what it expects at `place`. Every one ends
// where no token can run on into the next, and none but the first starts the text, where the
// library looks for a byte-order mark.
std::string_view lead_in(Fault::Place place, bool at_start) {
  switch (place) {
    case Fault::Place::first_value:
      return at_start ? "" : " ";
    case Fault::Place::first_item:
      return "[";
    case Fault::Place::next_item:
      return "[0,";
    case Fault::Place::member_value:
      return R"({"":)";
    case Fault::Place::first_name:
      return "{";
    case Fault::Place::next_name:
      return R"({"":0,)";
    case Fault::Place::colon:
      return R"({"" )";
    case Fault::Place::after_item:
      return "[0 ";
    case Fault::Place::after_member:
      return R"({"":0 )";
    case Fault::Place::after_value:
      return "0 ";
  }
  return "";
}

// The same token, short: the library names only its kind.
std::string_view stand_in(std::string_view text, const Fault& fault) {
  const char c = fault.token < text.size() ? text[fault.token] : '\0';
  if (c == '"') {
    return R"("")";
  }
  if (fault.number) {
    return "0";
  }
  return text.substr(fault.token,
                     std::min<std::size_t>(fault.token_end, text.size()) - fault.token);
}

// The library's account of where it stopped, after reading `read` characters of `text` (the
// end of the text counts as one) and putting the last one back when `put_back` says so.
std::string position(std::string_view text, std::size_t read, bool put_back) {
  const std::string_view seen = text.substr(0, std::min(read, text.size()));
  std::size_t lines = static_cast<std::size_t>(std::count(seen.begin(), seen.end(), '\n'));
  const std::size_t line_start = seen.rfind('\n');
  std::size_t column = line_start == std::string_view::npos ? read : read - line_start - 1;
  if (put_back) {
    // As the library does: a newline put back takes its line away but leaves the column at 0.
    if (column == 0) {
      lines -= lines > 0 ? 1 : 0;
    } else {
      --column;
    }
  }
  return "line " + std::to_string(lines + 1) + ", column " + std::to_string(column);
}

// The library's position text as the stand-in's parse put it in its message.
std::string stand_in_position(const std::string& message) {
  const std::string marker = "parse error at ";
  const std::size_t start = message.find(marker);
  if (start == std::string::npos) {
    return {};
  }
  const std::size_t from = start + marker.size();
  return message.substr(from, message.find(':', from) - from);
}

// Control characters as the library writes them.
void append_escaped(std::string& out, std::string_view raw) {
  for (const char c : raw) {
    if (static_cast<unsigned char>(c) <= 0x1F) {
      std::array<char, 9> code{};
      std::snprintf(code.data(), code.size(), "<U+%.4X>", static_cast<unsigned char>(c));
      out += code.data();
    } else {
      out += c;
    }
  }
}

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Replaces the first `from`: the library's words come before what it quotes of the text.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string quote_what_was_read(std::string_view raw) {
  std::string out;
  if (raw.size() <= kQuotedBytes) {
    append_escaped(out, raw);
    return out;
  }
  // Cut between characters, so that a well-formed text stays well formed.
  std::size_t head = kQuotedBytes / 2;
  while (head > 0 && is_continuation(raw[head])) {
    --head;
  }
  std::size_t tail = raw.size() - kQuotedBytes / 2;
  while (tail < raw.size() && is_continuation(raw[tail])) {
    ++tail;
  }
  append_escaped(out, raw.substr(0, head));
  out += "<" + std::to_string(tail - head) + " bytes cut>";
  append_escaped(out, raw.substr(tail));
  return out;
}

Result<void> check_json_syntax(std::string_view text) {
  const auto fault = json_text::find_fault(text);
  if (!fault) {
    return {};
  }
  // The library keeps every character it read since the last string or number for its message,
  // and writes it out several times over; so it is given a few characters that stop it in the same
  // way, and its message gets back this text's place and what was read here, cut to a bound.
  const std::string_view lead = lead_in(fault->place, fault->token == 0);
  std::string stand_in_text(lead);
  std::size_t resume_at = 0;
  if (fault->kind == Fault::Kind::lexer) {
    stand_in_text += fault->state;
    resume_at = stand_in_text.size();
    // Twelve characters hold the longest unit the library reads as one: a surrogate pair.
    stand_in_text += text.substr(fault->resume, 12);
  } else if (fault->kind == Fault::Kind::overflow) {
    stand_in_text += "1e999";
  } else {
    stand_in_text += stand_in(text, *fault);
  }
  ErrorOnly events;
  if (json::sax_parse(stand_in_text, &events)) {
    // Only if find_fault read the text otherwise than the library, which the fuzzers look for:
    // the text is still refused.
    return Error{"syntax error"};
  }
  std::string message = std::move(events.message);
  const std::string from_stand_in = "at " + stand_in_position(message) + ":";
  switch (fault->kind) {
    case Fault::Kind::unexpected:
      replace_once(
          message, from_stand_in,
          "at " + position(text, fault->token_end + (fault->number ? 1 : 0), fault->number) + ":");
      break;
    case Fault::Kind::lexer: {
      // The library reads as far past where it resumed here as in the stand-in.
      const std::size_t read = fault->resume + (events.read - resume_at);
      replace_once(message, from_stand_in, "at " + position(text, read, false) + ":");
      replace_once(message, "last read: '" + events.last_read + "'",
                   "last read: '" +
                       quote_what_was_read(text.substr(fault->record, read - fault->record)) + "'");
      break;
    }
    case Fault::Kind::overflow:
      replace_once(
          message, "parsing '" + events.last_read + "'",
          "parsing '" +
              quote_what_was_read(text.substr(fault->token, fault->token_end - fault->token)) +
              "'");
      break;
  }
  return Error{std::move(message)};
}

}  // namespace mt
