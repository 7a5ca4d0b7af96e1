#include "common/url.h"

#include <uriparser/Uri.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>

namespace mt {
namespace {

std::string text_of(const UriTextRangeA& range) {
  if (range.first == nullptr || range.afterLast == nullptr) {
    return {};
  }
  return {range.first, range.afterLast};
}

Result<std::optional<std::uint16_t>> parse_port(const std::string& text) {
  if (text.empty()) {
    return std::optional<std::uint16_t>{};
  }
  std::uint16_t port = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (status != std::errc{} || end != text.data() + text.size()) {
    return Error{"invalid port number"};
  }
  return std::optional<std::uint16_t>{port};
}

std::string path_of(const UriUriA& uri, bool has_authority) {
  std::string path = (has_authority || uri.absolutePath == URI_TRUE) ? "/" : "";
  for (const UriPathSegmentA* segment = uri.pathHead; segment != nullptr; segment = segment->next) {
    path.append(text_of(segment->text));
    if (segment->next != nullptr) {
      path.push_back('/');
    }
  }
  return path;
}

// The one text form of an IPv6 address (RFC 5952): lower-case groups without leading zeros, the
// longest run of two or more zero groups, the first of equals, written "::".
std::string ipv6_text(const unsigned char (&bytes)[16]) {
  std::array<unsigned, 8> groups{};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    groups[i] = (static_cast<unsigned>(bytes[2 * i]) << 8U) | bytes[2 * i + 1];
  }
  std::size_t best_start = groups.size();
  std::size_t best_length = 1;
  for (std::size_t start = 0; start < groups.size();) {
    std::size_t end = start;
    while (end < groups.size() && groups[end] == 0) {
      ++end;
    }
    if (end - start > best_length) {
      best_start = start;
      best_length = end - start;
    }
    start = end == start ? start + 1 : end;
  }

  std::string text;
  char group[8];
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i == best_start) {
      text += "::";
      i += best_length - 1;
      continue;
    }
    if (!text.empty() && text.back() != ':') {
      text += ':';
    }
    std::snprintf(group, sizeof group, "%x", groups[i]);
    text += group;
  }
  return text;
}

struct UriDeleter {
  void operator()(UriUriA* uri) const {
    uriFreeUriMembersA(uri);
    delete uri;  // NOLINT(cppcoreguidelines-owning-memory)
  }
};

Result<std::string> serialise(const UriUriA& uri) {
  int length = 0;
  if (uriToStringCharsRequiredA(&uri, &length) != URI_SUCCESS) {
    return Error{"URL cannot be serialised"};
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (uriToStringA(text.data(), &uri, length + 1, nullptr) != URI_SUCCESS) {
    return Error{"URL cannot be serialised"};
  }
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

Result<Url> Url::parse_absolute(std::string_view text) {
  std::unique_ptr<UriUriA, UriDeleter> uri(new UriUriA{});
  const char* error_position = nullptr;
  if (uriParseSingleUriExA(uri.get(), text.data(), text.data() + text.size(), &error_position) !=
      URI_SUCCESS) {
    const auto offset = error_position == nullptr ? 0 : error_position - text.data();
    return Error{"invalid URL syntax at character " + std::to_string(offset)};
  }
  if (uri->scheme.first == nullptr) {
    return Error{"relative URL without a base"};
  }
  if (uriNormalizeSyntaxA(uri.get()) != URI_SUCCESS) {
    return Error{"URL cannot be normalised"};
  }
  const bool has_authority = uri->hostText.first != nullptr;
  if (has_authority && uri->pathHead == nullptr) {
    uri->absolutePath = URI_TRUE;  // serialise "https://host" as "https://host/"
  }

  // Without a host, a path that starts with "//" would read as one: "https:/.//evil.example/"
  // normalises to a path that its own text would give a host.
  if (!has_authority && path_of(*uri, false).starts_with("//")) {
    return Error{"URL without a host whose path starts with //"};
  }

  auto port = parse_port(text_of(uri->portText));
  if (!port) {
    return port.error();
  }

  auto serialised = serialise(*uri);
  if (!serialised) {
    return serialised.error();
  }

  Url url;
  url.text_ = std::move(serialised).value();
  url.scheme_ = text_of(uri->scheme);
  url.host_ =
      uri->hostData.ip6 != nullptr ? ipv6_text(uri->hostData.ip6->data) : text_of(uri->hostText);
  url.port_ = port.value();
  url.path_ = path_of(*uri, has_authority);
  return url;
}

Result<Url> Url::resolve(std::string_view reference) const {
  std::unique_ptr<UriUriA, UriDeleter> base(new UriUriA{});
  std::unique_ptr<UriUriA, UriDeleter> relative(new UriUriA{});
  std::unique_ptr<UriUriA, UriDeleter> absolute(new UriUriA{});
  if (uriParseSingleUriExA(base.get(), text_.data(), text_.data() + text_.size(), nullptr) !=
          URI_SUCCESS ||
      uriParseSingleUriExA(relative.get(), reference.data(), reference.data() + reference.size(),
                           nullptr) != URI_SUCCESS ||
      uriAddBaseUriA(absolute.get(), relative.get(), base.get()) != URI_SUCCESS) {
    return Error{"\"" + std::string(reference) + "\" cannot be resolved against " + text_};
  }
  auto text = serialise(*absolute);
  if (!text) {
    return text.error();
  }
  return parse_absolute(text.value());
}

}  // namespace mt
