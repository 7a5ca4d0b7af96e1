#include "host/bridge/script_message_decoder.h"

#include <cstdint>
#include <optional>
#include <string>

#include "common/text.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/json_syntax.h"
#include "host/bridge/json_text.h"

namespace mt {
namespace {

using json_text::Kind;

// The members of a message that decisions read, each as the last member of its name gives it,
// as in a parsed object. The values are read where they lie in the checked text and only the
// needed ones are copied, so a message costs little beyond its own text whatever it holds.
struct MessageMembers {
  std::string_view command;
  std::string_view key;
  std::string_view success;
  std::string_view failure;
  std::string_view options;
};

// The longest member name that is read.
constexpr std::size_t kLongestName = 16;

MessageMembers members_of(std::string_view object) {
  MessageMembers found;
  json_text::for_each_member(object, [&](std::string_view name_token, std::string_view value) {
    const auto name = json_text::decode_short_string(name_token, kLongestName);
    if (!name) {
      return;
    }
    if (*name == "command") {
      found.command = value;
    }
    if (*name == "key") {
      found.key = value;
    }
    if (*name == "success") {
      found.success = value;
    }
    if (*name == "failure") {
      found.failure = value;
    }
    if (*name == "options") {
      found.options = value;
    }
  });
  return found;
}

std::optional<std::string> text_of(std::string_view value) {
  if (value.empty() || json_text::kind_of(value) != Kind::string) {
    return std::nullopt;
  }
  return json_text::decode_string(value);
}

// A callback number is written as an unsigned integer that fits 32 bits.
std::optional<std::uint32_t> callback_of(std::string_view value) {
  return value.empty() || json_text::kind_of(value) != Kind::number ? std::nullopt
                                                                    : parse_decimal_u32(value);
}

Error field_error(const char* name, const char* must_be) {
  return Error{std::string("message field ") + name + " must be " + must_be};
}

// The extra headers that the host reads: the channel header. Of names that differ only in case
// the lowest wins with its last value, as the headers of a parsed object, which come in name
// order, would give it.
Result<HttpHeaders> option_headers(std::string_view options) {
  if (options.empty() || json_text::kind_of(options) == Kind::null) {
    return HttpHeaders{};
  }
  if (json_text::kind_of(options) != Kind::object) {
    return field_error("options", "an object");
  }
  std::string_view given;
  json_text::for_each_member(options, [&](std::string_view name, std::string_view value) {
    if (json_text::decode_short_string(name, kLongestName) == "headers") {
      given = value;
    }
  });
  if (given.empty() || json_text::kind_of(given) == Kind::null) {
    return HttpHeaders{};
  }
  if (json_text::kind_of(given) != Kind::object) {
    return Error{"message option headers must be an object"};
  }
  // Unlike a parsed object, a header that is not a string is not made good by a later header of
  // the same name: knowing that would mean keeping every name.
  bool all_text = true;
  std::optional<HttpHeader> channel;
  json_text::for_each_member(given, [&](std::string_view name_token, std::string_view value) {
    if (json_text::kind_of(value) != Kind::string) {
      all_text = false;
      return;
    }
    auto name = json_text::decode_short_string(name_token, bridge_names::kChannelHeader.size());
    if (!name || to_lower_ascii(*name) != bridge_names::kChannelHeader) {
      return;
    }
    if (!channel || *name < channel->name) {
      channel = HttpHeader{std::move(*name), json_text::decode_string(value)};
    } else if (*name == channel->name) {
      channel->value = json_text::decode_string(value);
    }
  });
  if (!all_text) {
    return Error{"message option headers must have string values"};
  }
  if (!channel) {
    return HttpHeaders{};
  }
  return HttpHeaders{{to_lower_ascii(channel->name), std::move(channel->value)}};
}

}  // namespace

Result<CommandRequest> decode_script_message(std::string_view message, const Url& origin) {
  if (auto syntax = check_json_syntax(message); !syntax) {
    return syntax.error();
  }
  const std::string_view root = json_text::root(message);
  if (json_text::kind_of(root) != Kind::object) {
    return Error{"message must be a JSON object"};
  }
  const MessageMembers members = members_of(root);
  auto command = text_of(members.command);
  if (!command) {
    return field_error("command", "a string");
  }
  auto key = text_of(members.key);
  if (!key) {
    return field_error("key", "a string");
  }
  const auto success = callback_of(members.success);
  if (!success) {
    return field_error("success", "a callback number");
  }
  const auto failure = callback_of(members.failure);
  if (!failure) {
    return field_error("failure", "a callback number");
  }
  auto headers = option_headers(members.options);
  if (!headers) {
    return headers.error();
  }
  CommandRequest request;
  request.command = std::move(*command);
  request.key = std::move(*key);
  request.success_callback = *success;
  request.error_callback = *failure;
  request.headers = std::move(headers.value());
  request.origin = origin;
  return request;
}

}  // namespace mt
