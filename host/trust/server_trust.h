#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/url.h"

namespace mt {

// The DER bytes of the one certificate in a PEM text.
Result<std::vector<std::uint8_t>> certificate_der(std::string_view pem);

// Whether a server that presents the certificate `presented` (DER) for `host` is trusted on the
// strength of the development certificate `trusted` (DER): only for the web application's own
// host, and only that very certificate. Any other server is left to the system's own checks.
bool trust_development_certificate(const Url& web_app_address, std::string_view host,
                                   std::span<const std::uint8_t> presented,
                                   std::span<const std::uint8_t> trusted);

}  // namespace mt
