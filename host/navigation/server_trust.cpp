#include "host/navigation/server_trust.h"

#include <algorithm>
#include <array>

#include "common/text.h"

namespace mt {
namespace {

constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEnd = "-----END CERTIFICATE-----";

// The value of a base64 digit, or -1.
int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+') {
    return 62;
  }
  if (c == '/') {
    return 63;
  }
  return -1;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int held = 0;
  std::size_t digits = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    if (is_space(c)) {
      continue;
    }
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = digit_value(c);
    if (value < 0 || padding > 0) {
      return Error{"the certificate is not base64"};
    }
    ++digits;
    bits = (bits << 6U) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>((bits >> static_cast<unsigned>(held)) & 0xFFU));
    }
  }
  if ((digits + padding) % 4 != 0 || padding > 2 || digits % 4 == 1) {
    return Error{"the certificate is not base64"};
  }
  return bytes;
}

std::string_view without_trailing_dot(std::string_view host) {
  return !host.empty() && host.back() == '.' ? host.substr(0, host.size() - 1) : host;
}

}  // namespace

Result<std::vector<std::uint8_t>> certificate_der(std::string_view pem) {
  const auto begin = pem.find(kBegin);
  if (begin == std::string_view::npos) {
    return Error{"no certificate in the PEM text"};
  }
  const auto body = begin + kBegin.size();
  const auto end = pem.find(kEnd, body);
  if (end == std::string_view::npos) {
    return Error{"the certificate has no end line"};
  }
  if (pem.find(kBegin, end) != std::string_view::npos) {
    return Error{"more than one certificate in the PEM text"};
  }
  auto der = base64_decode(pem.substr(body, end - body));
  if (der && der.value().empty()) {
    return Error{"the certificate is empty"};
  }
  return der;
}

bool trust_development_certificate(const Url& web_app_address, std::string_view host,
                                   std::span<const std::uint8_t> presented,
                                   std::span<const std::uint8_t> trusted) {
  if (trusted.empty() ||
      to_lower_ascii(without_trailing_dot(host)) !=
          to_lower_ascii(without_trailing_dot(web_app_address.host()))) {
    return false;
  }
  return std::ranges::equal(presented, trusted);
}

}  // namespace mt
