#include "common/url.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "common/ipv6.h"
#include "common/text.h"

// URI references as RFC 3986 reads them: split into components (§3), put in normal form
// (§6.2.2) and resolved against a base (§5.2).

namespace mt {
namespace {

// Character classes (§2, §3).

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_hex(char c) {
  return hex_value(c) >= 0;
}

bool is_unreserved(char c) {
  return is_alpha(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool is_sub_delim(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool is_scheme_char(char c) {
  return is_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

bool is_reg_name_char(char c) {
  return is_unreserved(c) || is_sub_delim(c);
}

bool is_userinfo_char(char c) {
  return is_reg_name_char(c) || c == ':';
}

bool is_future_char(char c) {
  return is_userinfo_char(c);
}

// A path character other than ":", which the first segment of a relative path cannot hold.
bool is_segment_nc_char(char c) {
  return is_reg_name_char(c) || c == '@';
}

bool is_path_char(char c) {
  return is_segment_nc_char(c) || c == ':' || c == '/';
}

bool is_query_char(char c) {
  return is_path_char(c) || c == '?';
}

bool ends_authority(char c) {
  return c == '/' || c == '?' || c == '#';
}

// The components of a reference, as written.

enum class HostKind { name, ipv6, future };

struct Authority {
  std::optional<std::string> userinfo;
  HostKind kind = HostKind::name;
  // An IP literal without its brackets.
  std::string host;
  Ipv6Address ipv6{};
  // The digits after a ":", when there is one.
  std::optional<std::string> port;
};

struct Reference {
  std::optional<std::string> scheme;
  std::optional<Authority> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// Reads a URI-reference (§4.1). Where reading fails, it stops on the first character that no URI
// reference could continue with.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view text) : text_(text) {}

  bool read(Reference& reference) {
    reference.scheme = read_scheme();
    if (text_.substr(at_).starts_with("//")) {
      at_ += 2;
      if (!read_authority(reference.authority.emplace())) {
        return false;
      }
    }
    if (!read_path(reference.path, reference.scheme || reference.authority)) {
      return false;
    }
    if (peek() == '?') {
      ++at_;
      if (!take(reference.query.emplace(), is_query_char)) {
        return false;
      }
    }
    if (peek() == '#') {
      ++at_;
      if (!take(reference.fragment.emplace(), is_query_char)) {
        return false;
      }
    }
    return at_ == text_.size();
  }

  std::size_t at() const { return at_; }

 private:
  // '\0' past the end, which no class holds.
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  // Takes the characters of a class and the percent-encodings among them.
  bool take(std::string& into, bool (*in_class)(char)) {
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      if (text_[at_] == '%') {
        if (!is_hex(peek(1)) || !is_hex(peek(2))) {
          at_ += is_hex(peek(1)) ? 2 : 1;
          return false;
        }
        at_ += 3;
      } else if (in_class(text_[at_])) {
        ++at_;
      } else {
        break;
      }
    }
    into.append(text_.substr(start, at_ - start));
    return true;
  }

  std::optional<std::string> read_scheme() {
    std::size_t end = 0;
    if (!text_.empty() && is_alpha(text_[0])) {
      end = 1;
      while (end < text_.size() && is_scheme_char(text_[end])) {
        ++end;
      }
    }
    if (end == 0 || end == text_.size() || text_[end] != ':') {
      return std::nullopt;
    }
    at_ = end + 1;
    return std::string(text_.substr(0, end));
  }

  // Text before an "@" may be userinfo or a host and port: only the "@" tells. An error is
  // where the reading that got further stopped.
  bool read_authority(Authority& authority) {
    const std::size_t start = at_;
    std::string userinfo;
    if (!take(userinfo, is_userinfo_char)) {
      return false;
    }
    if (peek() == '@') {
      ++at_;
      authority.userinfo = std::move(userinfo);
      return read_host_and_port(authority);
    }
    const std::size_t userinfo_end = at_;
    at_ = start;
    if (read_host_and_port(authority)) {
      return true;
    }
    at_ = std::max(at_, userinfo_end);
    return false;
  }

  bool read_host_and_port(Authority& authority) {
    if (peek() == '[') {
      if (!read_ip_literal(authority)) {
        return false;
      }
    } else if (!take(authority.host, is_reg_name_char)) {
      return false;
    }
    if (peek() == ':') {
      ++at_;
      const std::size_t start = at_;
      while (is_ascii_digit(peek())) {
        ++at_;
      }
      authority.port = std::string(text_.substr(start, at_ - start));
    }
    return at_ == text_.size() || ends_authority(text_[at_]);
  }

  bool read_ip_literal(Authority& authority) {
    ++at_;
    const std::size_t start = at_;
    if (peek() == 'v' || peek() == 'V') {
      if (!read_ipv_future()) {
        return false;
      }
      authority.kind = HostKind::future;
    } else {
      const Ipv6Reading reading = read_ipv6(text_.substr(at_));
      at_ += reading.at;
      if (!reading.address) {
        return false;
      }
      authority.kind = HostKind::ipv6;
      authority.ipv6 = *reading.address;
    }
    authority.host = text_.substr(start, at_ - start);
    ++at_;
    return true;
  }

  // "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" ), up to the closing "]".
  bool read_ipv_future() {
    ++at_;
    if (!is_hex(peek())) {
      return false;
    }
    while (is_hex(peek())) {
      ++at_;
    }
    if (peek() != '.') {
      return false;
    }
    ++at_;
    if (!is_future_char(peek())) {
      return false;
    }
    while (is_future_char(peek())) {
      ++at_;
    }
    return peek() == ']';
  }

  // Without a scheme, a ":" in the first segment of a relative path would make it one.
  bool read_path(std::string& path, bool colon_in_first_segment) {
    if (!colon_in_first_segment) {
      if (!take(path, is_segment_nc_char)) {
        return false;
      }
      if (peek() == ':') {
        return false;
      }
    }
    return take(path, is_path_char);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

Result<Reference> read_reference(std::string_view text) {
  ReferenceReader reader(text);
  Reference reference;
  if (!reader.read(reference)) {
    return Error{"invalid URL syntax at character " + std::to_string(reader.at())};
  }
  return reference;
}

// Normal form (§6.2.2).

char to_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Percent-encoded unreserved characters decoded, other percent-encodings in upper case; with
// `lower`, all else in lower case.
std::string normalise_text(std::string_view text, bool lower = false) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string normal;
  normal.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    // Read text has two hexadecimal digits after every "%".
    if (c == '%') {
      const int value = hex_value(text[at + 1]) * 16 + hex_value(text[at + 2]);
      at += 2;
      c = static_cast<char>(value);
      if (!is_unreserved(c)) {
        normal += '%';
        normal += kHex[static_cast<std::size_t>(value / 16)];
        normal += kHex[static_cast<std::size_t>(value % 16)];
        continue;
      }
    }
    normal += lower ? to_lower(c) : c;
  }
  return normal;
}

void drop_last_segment(std::string& path) {
  const auto slash = path.rfind('/');
  path.erase(slash == std::string::npos ? 0 : slash);
}

// §5.2.4, rule by rule.
std::string remove_dot_segments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./") || input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.remove_prefix(3);
      drop_last_segment(output);
    } else if (input == "/..") {
      input = "/";
      drop_last_segment(output);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const auto end = std::min(input.find('/', 1), input.size());
      output.append(input.substr(0, end));
      input.remove_prefix(end);
    }
  }
  return output;
}

void normalise(Reference& reference) {
  if (reference.scheme) {
    reference.scheme = normalise_text(*reference.scheme, true);
  }
  if (reference.authority) {
    Authority& authority = *reference.authority;
    if (authority.userinfo) {
      authority.userinfo = normalise_text(*authority.userinfo);
    }
    // An IPv6 address is kept as its value.
    if (authority.kind != HostKind::ipv6) {
      authority.host = normalise_text(authority.host, true);
    }
  }
  reference.path = remove_dot_segments(normalise_text(reference.path));
  if (reference.authority && reference.path.empty()) {
    reference.path = "/";
  }
  if (reference.query) {
    reference.query = normalise_text(*reference.query);
  }
  if (reference.fragment) {
    reference.fragment = normalise_text(*reference.fragment);
  }
}

// The host as the URL's text writes it: an IPv6 address in full.
std::string host_text(const Authority& authority) {
  switch (authority.kind) {
    case HostKind::ipv6:
      return "[" + ipv6_full_text(authority.ipv6) + "]";
    case HostKind::future:
      return "[" + authority.host + "]";
    case HostKind::name:
      break;
  }
  return authority.host;
}

// The host as compared and shown: an IPv6 address in its short form.
std::string host_name(const Authority& authority) {
  return authority.kind == HostKind::ipv6 ? ipv6_short_text(authority.ipv6) : authority.host;
}

// §5.3.
std::string recompose(const Reference& reference) {
  std::string text;
  if (reference.scheme) {
    text += *reference.scheme + ":";
  }
  if (reference.authority) {
    const Authority& authority = *reference.authority;
    text += "//";
    if (authority.userinfo) {
      text += *authority.userinfo + "@";
    }
    text += host_text(authority);
    if (authority.port) {
      text += ":" + *authority.port;
    }
  }
  text += reference.path;
  if (reference.query) {
    text += "?" + *reference.query;
  }
  if (reference.fragment) {
    text += "#" + *reference.fragment;
  }
  return text;
}

Result<std::optional<std::uint16_t>> port_number(const std::optional<Authority>& authority) {
  if (!authority || !authority->port || authority->port->empty()) {
    return std::optional<std::uint16_t>{};
  }
  const std::string& text = *authority->port;
  std::uint16_t port = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (status != std::errc{} || end != text.data() + text.size()) {
    return Error{"invalid port number"};
  }
  return std::optional<std::uint16_t>{port};
}

// Without a host, a path that starts with "//" would read as one once written out:
// "https:/.//evil.example/" normalises to such a path.
bool path_reads_as_host(const Reference& reference) {
  return !reference.authority && reference.path.starts_with("//");
}

constexpr std::string_view kPathReadsAsHost = "URL without a host whose path starts with //";

// Resolution (§5.2).

// §5.2.3.
std::string merge(const Reference& base, std::string_view path) {
  if (base.authority && base.path.empty()) {
    return "/" + std::string(path);
  }
  const auto slash = base.path.rfind('/');
  const std::size_t kept = slash == std::string::npos ? 0 : slash + 1;
  return base.path.substr(0, kept) + std::string(path);
}

// §5.2.2, strict: a reference with a scheme stands alone.
Reference resolve_reference(const Reference& base, const Reference& relative) {
  if (relative.scheme) {
    Reference target = relative;
    target.path = remove_dot_segments(relative.path);
    return target;
  }
  Reference target;
  target.scheme = base.scheme;
  target.fragment = relative.fragment;
  if (relative.authority) {
    target.authority = relative.authority;
    target.path = remove_dot_segments(relative.path);
    target.query = relative.query;
    return target;
  }
  target.authority = base.authority;
  if (relative.path.empty()) {
    target.path = base.path;
    target.query = relative.query ? relative.query : base.query;
    return target;
  }
  target.path = remove_dot_segments(relative.path.starts_with('/') ? relative.path
                                                                   : merge(base, relative.path));
  target.query = relative.query;
  return target;
}

}  // namespace

Result<Url> Url::parse_absolute(std::string_view text) {
  auto read = read_reference(text);
  if (!read) {
    return read.error();
  }
  Reference reference = std::move(read).value();
  if (!reference.scheme) {
    return Error{"relative URL without a base"};
  }
  normalise(reference);
  if (path_reads_as_host(reference)) {
    return Error{std::string(kPathReadsAsHost)};
  }
  auto port = port_number(reference.authority);
  if (!port) {
    return port.error();
  }

  Url url;
  url.text_ = recompose(reference);
  url.scheme_ = *reference.scheme;
  url.host_ = reference.authority ? host_name(*reference.authority) : "";
  url.port_ = port.value();
  url.path_ = std::move(reference.path);
  return url;
}

Result<Url> Url::resolve(std::string_view reference) const {
  const auto base = read_reference(text_);
  const auto relative = read_reference(reference);
  if (!base || !base.value().scheme || !relative) {
    return Error{"\"" + std::string(reference) + "\" cannot be resolved against " + text_};
  }
  const Reference target = resolve_reference(base.value(), relative.value());
  if (path_reads_as_host(target)) {
    return Error{std::string(kPathReadsAsHost)};
  }
  return parse_absolute(recompose(target));
}

}  // namespace mt
