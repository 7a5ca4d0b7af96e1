#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mt {

// How page requests reach the host: straight to it, or through an isolation frame.
enum class MessagingPattern { brownfield, isolation };

// The switch that would stop the host from adding nonces and hashes to packaged pages.
struct PackagedPagePolicySwitch {
  bool disabled = false;
  friend bool operator==(const PackagedPagePolicySwitch&,
                         const PackagedPagePolicySwitch&) = default;
};

struct FileSchemeSettings {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
  friend bool operator==(const FileSchemeSettings&, const FileSchemeSettings&) = default;
};

// Part of the compiled-in record; record only: the host injects no policy, header or freezing
// script of its own, and the capabilities are resolved into the access control's grants.
struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  bool freeze_prototype = false;
  PackagedPagePolicySwitch packaged_page_policy;
  FileSchemeSettings file_scheme;
  MessagingPattern messaging_pattern = MessagingPattern::brownfield;
  std::optional<std::map<std::string, std::string>> extra_response_headers;
  std::vector<std::string> capabilities;
};

}  // namespace mt
