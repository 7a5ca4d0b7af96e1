#include "host/trust/server_trust.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mt {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string pem(const std::string& body) {
  return "-----BEGIN CERTIFICATE-----\n" + body + "\n-----END CERTIFICATE-----\n";
}

TEST(CertificateDer, DecodesTheBase64BodyAcrossLines) {
  struct Case {
    std::string text;
    Bytes der;
  };
  const Case cases[] = {
      {pem("AAECAwQ="), {0, 1, 2, 3, 4}},
      {pem("AAEC\r\nAwQF"), {0, 1, 2, 3, 4, 5}},
      {pem("/+8="), {0xFF, 0xEF}},
      {"subject=CN = localhost\n" + pem("AAECAw=="), {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto der = certificate_der(c.text);
    ASSERT_TRUE(der) << der.error().message;
    EXPECT_EQ(der.value(), c.der);
  }
}

TEST(CertificateDer, RefusesWhatIsNotOneCertificate) {
  const std::string cases[] = {
      "",
      "AAECAwQ=",
      "-----BEGIN CERTIFICATE-----\nAAECAwQ=\n",
      pem("AAECAwQ=") + pem("AAECAwQ="),
      pem("AAE*AwQ="),
      pem("AAECAwQ"),
      pem("AAECA==="),
      pem("AA=ECAwQ"),
      pem(""),
      "-----BEGIN PRIVATE KEY-----\nAAECAwQ=\n-----END PRIVATE KEY-----\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(certificate_der(text));
  }
}

TEST(DevelopmentTrust, TrustsOnlyThatCertificateOnTheApplicationsHost) {
  const Url app = Url::parse_absolute("https://localhost:8443/").value();
  const Bytes trusted{1, 2, 3};
  struct Case {
    const char* host;
    Bytes presented;
    bool trusted;
  };
  const Case cases[] = {
      {"localhost", {1, 2, 3}, true},
      {"LocalHost", {1, 2, 3}, true},
      {"localhost.", {1, 2, 3}, true},
      {"localhost", {1, 2, 4}, false},
      {"localhost", {1, 2}, false},
      {"localhost", {}, false},
      {"localhost.example", {1, 2, 3}, false},
      {"evil-localhost", {1, 2, 3}, false},
      {"127.0.0.1", {1, 2, 3}, false},
      {"", {1, 2, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(trust_development_certificate(app, c.host, c.presented, trusted), c.trusted);
  }
  EXPECT_FALSE(trust_development_certificate(app, "localhost", Bytes{}, Bytes{}));
}

}  // namespace
}  // namespace mt
