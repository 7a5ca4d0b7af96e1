// URL parsing and the page classification built on it. Input lines: a page address, the base
// page address (a fixed one when it is missing or not a URL), a reference to resolve against
// the page.

#include <array>

#include "common/origin.h"
#include "common/url.h"
#include "fuzz/fuzz_support.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/command_access.h"

namespace {

using mt::PageKind;
using mt::Url;

constexpr std::array<std::string_view, 2> kCustomSchemes = {mt::bridge_names::kScheme,
                                                            mt::bridge_names::kAppFileScheme};

bool custom(const Url& url) {
  return url.scheme() == kCustomSchemes[0] || url.scheme() == kCustomSchemes[1];
}

PageKind classify(const Url& page, const Url& base) {
  return mt::classify_page(page, base, kCustomSchemes);
}

bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}

// Upper case is left only in percent-encodings, whose hexadecimal digits are normalised to it.
bool lower_case_outside_escapes(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%') {
      at += 2;
    } else if (is_upper(text[at])) {
      return false;
    }
  }
  return true;
}

// A parsed URL is already in normal form: reading its text again gives the same URL.
void check_url(const Url& url) {
  MT_FUZZ_CHECK(!url.scheme().empty());
  MT_FUZZ_CHECK(lower_case_outside_escapes(url.scheme()));
  MT_FUZZ_CHECK(lower_case_outside_escapes(url.host()));
  MT_FUZZ_CHECK(url.text().starts_with(url.scheme() + ":"));
  const auto again = Url::parse_absolute(url.text());
  MT_FUZZ_CHECK(again.ok());
  MT_FUZZ_CHECK(again.value() == url);
}

void check_classification(const Url& page, const Url& base) {
  const PageKind kind = classify(page, base);
  MT_FUZZ_CHECK(kind == classify(page, base));
  if (custom(page)) {
    MT_FUZZ_CHECK(kind == PageKind::own);
    return;
  }
  if (page.host().empty()) {
    // A page without a host is no site at all, so not the application's.
    MT_FUZZ_CHECK(kind == PageKind::foreign);
    return;
  }
  MT_FUZZ_CHECK(classify(page, page) == PageKind::own);
  if (!custom(base)) {
    MT_FUZZ_CHECK(kind == classify(base, page));
  }
  if (kind == PageKind::own) {
    // Pages of one site are named the same way wherever the origin is shown.
    MT_FUZZ_CHECK(mt::Origin::of(page).text() == mt::Origin::of(base).text());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = mt::fuzz::as_text(data, size);
  const std::string_view page_text = mt::fuzz::take_line(input);
  const std::string_view base_text = mt::fuzz::take_line(input);
  const std::string_view reference = mt::fuzz::take_line(input);

  const auto page = Url::parse_absolute(page_text);
  const auto again = Url::parse_absolute(page_text);
  MT_FUZZ_CHECK(page.ok() == again.ok());
  if (!page.ok()) {
    MT_FUZZ_CHECK(again.error().message == page.error().message);
    return 0;
  }
  MT_FUZZ_CHECK(page.value() == again.value());
  check_url(page.value());

  const auto given_base = Url::parse_absolute(base_text);
  const Url base =
      given_base.ok() ? given_base.value() : Url::parse_absolute("https://localhost:8443/").value();
  check_classification(page.value(), base);

  const auto resolved = page.value().resolve(reference);
  if (resolved.ok()) {
    check_url(resolved.value());
    // A path, query or fragment alone keeps the page's site.
    const bool same_site_reference = reference.empty() || reference.starts_with('?') ||
                                     reference.starts_with('#') ||
                                     (reference.starts_with('/') && !reference.starts_with("//"));
    if (same_site_reference && !page.value().host().empty()) {
      MT_FUZZ_CHECK(
          mt::same_origin(mt::Origin::of(resolved.value()), mt::Origin::of(page.value())));
    }
  }
  return 0;
}
