/*
 * Parses a version strictly and writes it back in the same form. Parsing cuts the text from the
 * right: build metadata first, then pre-release, until only the three numbers remain. The first
 * part that breaks a rule ends the parse with an error naming that part, so a caller gets either a
 * whole version or none.
 */
#include "settings/semver.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"

namespace mt {
namespace {

bool is_digits(std::string_view text) {
  // all_of is true for an empty range, so emptiness is tested separately.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

Result<std::uint64_t> parse_number(std::string_view text, std::string_view what) {
  if (!is_digits(text)) {
    return Error{std::string(what) + " is not a number"};
  }
  // "0" is accepted, "01" is not.
  if (text.size() > 1 && text.front() == '0') {
    return Error{std::string(what) + " has a leading zero"};
  }
  std::uint64_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The text is known to be all digits here, so only a value beyond 64 bits can fail.
  if (status != std::errc{} || end != text.data() + text.size()) {
    return Error{std::string(what) + " is too large"};
  }
  return value;
}

Result<std::vector<std::string>> parse_identifiers(std::string_view text, bool numeric_rules,
                                                   std::string_view what) {
  std::vector<std::string> identifiers;
  for (const std::string_view part : split(text, '.')) {
    if (!is_identifier(part)) {
      return Error{"invalid " + std::string(what) + " identifier"};
    }
    // With `numeric_rules`, "01" is refused but "0" and "0a" pass; build metadata may hold "001".
    if (numeric_rules && is_digits(part) && part.size() > 1 && part.front() == '0') {
      return Error{"numeric " + std::string(what) + " identifier has a leading zero"};
    }
    identifiers.emplace_back(part);
  }
  return identifiers;
}

std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) {
    // Relies on no identifier being empty, which parsing ensures; an empty first part would lose
    // its dot.
    if (!text.empty()) {
      text.push_back('.');
    }
    text.append(part);
  }
  return text;
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
  SemVer version;
  std::string_view core = text;

  // Must come before the search for a hyphen, since metadata may contain one: "1.2.3-rc.1+b-5"
  // yields "b-5" here and leaves "1.2.3-rc.1".
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    auto build = parse_identifiers(core.substr(plus + 1), false, "build metadata");
    if (!build) {
      return build.error();
    }
    version.build_metadata = std::move(build).value();
    core = core.substr(0, plus);
  }
  // Only the first hyphen separates; later ones belong to the identifiers, as in "1.0.0-a-b".
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    auto pre = parse_identifiers(core.substr(dash + 1), true, "pre-release");
    if (!pre) {
      return pre.error();
    }
    version.pre_release = std::move(pre).value();
    core = core.substr(0, dash);
  }

  const auto numbers = split(core, '.');
  if (numbers.size() != 3) {
    return Error{"expected major.minor.patch"};
  }
  const std::string_view names[] = {"major version", "minor version", "patch version"};
  // Same order as `names`, so each number is stored in the field that its error message would
  // name.
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    auto number = parse_number(numbers[i], names[i]);
    if (!number) {
      return number.error();
    }
    *fields[i] = number.value();
  }
  return version;
}

std::string SemVer::text() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) {
    text += "-" + join(pre_release);
  }
  if (!build_metadata.empty()) {
    text += "+" + join(build_metadata);
  }
  return text;
}

}  // namespace mt
