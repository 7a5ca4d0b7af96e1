/*
 * Holds a version split into its parts, with a checked way in from text and a way back out.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace mt {

// A Semantic Versioning 2.0.0 version.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::vector<std::string> build_metadata;

  static Result<SemVer> parse(std::string_view text);
  std::string text() const;

  // Build metadata counts here, so 1.0.0+a and 1.0.0+b are unequal although they have the same
  // precedence.
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

}  // namespace mt
