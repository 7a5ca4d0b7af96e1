#pragma once

// Shared pieces of the fuzz targets: how an input becomes a request, and the checks that must
// hold whatever the input.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/result.h"
#include "host/bridge/bridge_answers.h"
#include "host/bridge/command_request.h"
#include "host/bridge/http_message.h"
#include "host/bridge/json_syntax.h"

// Stops the run with the failed condition named, so that libFuzzer keeps the input as a crash.
#define MT_FUZZ_CHECK(condition)                                                             \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)

namespace mt::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Takes the first line off `text`, without its "\n".
inline std::string_view take_line(std::string_view& text) {
  const auto end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

// An input read as a scheme request, in a plain text form that a fuzzer reaches every check with:
//
//   <method> <path>
//   <name>: <value>      one line per header, until an empty line
//
//   <body>               everything after the empty line, byte for byte
//
// Lines end at "\n" alone, so values may hold "\r" and any other byte. A header line without
// ":" is a name with an empty value. Names are lower-cased, as the engine adapter hands them over.
inline HttpRequest read_http_request(std::string_view text) {
  HttpRequest request;
  const std::string_view first = take_line(text);
  const auto space = first.find(' ');
  request.method = std::string(first.substr(0, space));
  if (space != std::string_view::npos) {
    request.path = std::string(first.substr(space + 1));
  }
  while (!text.empty()) {
    const std::string_view line = take_line(text);
    if (line.empty()) {
      break;
    }
    const auto colon = line.find(':');
    std::string name(line.substr(0, colon));
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    std::string_view value =
        colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
      value.remove_prefix(1);
    }
    request.headers.push_back({std::move(name), std::string(value)});
  }
  request.body = std::string(text);
  return request;
}

// Text that a script can hold inside any string or expression: printable ASCII only, so no raw
// control character or line separator can end a statement.
inline bool printable_ascii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) {
      return false;
    }
  }
  return true;
}

// Infinities and NaN have no JSON form; they are written as null.
inline bool finite_numbers_only(const nlohmann::json& value) {
  if (value.is_number_float()) {
    return std::isfinite(value.get<double>());
  }
  if (value.is_structured()) {
    for (const auto& element : value) {
      if (!finite_numbers_only(element)) {
        return false;
      }
    }
  }
  return true;
}

// to_script_json must give printable JSON text that reads back as the value it was made from.
inline void check_script_json(const nlohmann::json& value) {
  const std::string text = to_script_json(value);
  MT_FUZZ_CHECK(printable_ascii(text));
  const nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
  MT_FUZZ_CHECK(!back.is_discarded());
  if (finite_numbers_only(value)) {
    MT_FUZZ_CHECK(back == value);
  }
}

// The JSON library's verdict on `text`: 0 when it parses, otherwise the id of its exception.
inline int library_refusal(std::string_view text) {
  try {
    (void)nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return error.id;
  }
  return 0;
}

// The JSON reader's verdict on `text`, `ours`, against the library's. They differ only where the
// library refuses a number too large for a double (its error 406; nothing reads the number), or
// ends its input at a NUL byte that follows the value, or where the text nests deeper than the
// reader's bound. A refusal's message is short and says where.
inline void check_json_verdict(std::string_view text, const Result<void>& ours) {
  const int refused = library_refusal(text);
  if (ours.ok()) {
    MT_FUZZ_CHECK(refused == 0 || refused == 406);
    return;
  }
  const std::string& message = ours.error().message;
  MT_FUZZ_CHECK(message.starts_with("invalid JSON: ") && message.size() < 120);
  if (refused != 0) {
    return;
  }
  const std::string_view too_deep = "invalid JSON: nesting deeper than";
  const std::size_t nul = text.find('\0');
  MT_FUZZ_CHECK(message.starts_with(too_deep) || nul != std::string_view::npos);
  if (nul != std::string_view::npos) {
    // The library took the text before the NUL byte: so does the reader.
    const auto before = check_json_syntax(text.substr(0, nul));
    MT_FUZZ_CHECK(before.ok() || before.error().message.starts_with(too_deep));
  }
}

inline bool same_request(const CommandRequest& a, const CommandRequest& b) {
  return a.command == b.command && a.success_callback == b.success_callback &&
         a.error_callback == b.error_callback && a.key == b.key && a.origin == b.origin &&
         a.headers == b.headers;
}

inline bool same_result(const Result<CommandRequest>& a, const Result<CommandRequest>& b) {
  if (a.ok() != b.ok()) {
    return false;
  }
  return a.ok() ? same_request(a.value(), b.value()) : a.error().message == b.error().message;
}

}  // namespace mt::fuzz
