/*
 * Turns a PEM text into raw certificate bytes and decides by byte comparison whether a server's
 * certificate is that one. Neither function keeps state; the DER from the first is the form that
 * the second expects as `trusted`.
 */
#include "host/trust/server_trust.h"

#include <algorithm>
#include <array>

#include "common/base64.h"
#include "common/text.h"

namespace mt {
namespace {

constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEnd = "-----END CERTIFICATE-----";

// "example.org." and "example.org" name the same host, so one final dot is dropped before
// comparing.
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
  // A chain is refused rather than cut to its first certificate.
  if (pem.find(kBegin, end) != std::string_view::npos) {
    return Error{"more than one certificate in the PEM text"};
  }
  auto der = base64_decode(pem.substr(body, end - body));
  if (!der) {
    return Error{"the certificate is not base64"};
  }
  if (der.value().empty()) {
    return Error{"the certificate is empty"};
  }
  return der;
}

bool trust_development_certificate(const Url& web_app_address, std::string_view host,
                                   std::span<const std::uint8_t> presented,
                                   std::span<const std::uint8_t> trusted) {
  // Without the check for empty, an empty `presented` would equal an empty `trusted` and pass.
  if (trusted.empty() || to_lower_ascii(without_trailing_dot(host)) !=
                             to_lower_ascii(without_trailing_dot(web_app_address.host()))) {
    return false;
  }
  return std::ranges::equal(presented, trusted);
}

}  // namespace mt
