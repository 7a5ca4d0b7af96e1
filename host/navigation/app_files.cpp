#include "host/navigation/app_files.h"

#include <string>

#include "common/text.h"

namespace mt {
namespace {

std::string content_type(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string extension =
      dot == std::string_view::npos ? "" : to_lower_ascii(path.substr(dot));
  if (extension == ".html" || extension == ".htm") {
    return "text/html; charset=utf-8";
  }
  if (extension == ".js" || extension == ".mjs") {
    return "text/javascript; charset=utf-8";
  }
  if (extension == ".css") {
    return "text/css; charset=utf-8";
  }
  if (extension == ".json") {
    return "application/json";
  }
  if (extension == ".svg") {
    return "image/svg+xml";
  }
  if (extension == ".png") {
    return "image/png";
  }
  return "application/octet-stream";
}

}  // namespace

HttpResponse serve_app_file(const WebAssets& assets, std::string_view path) {
  const std::string decoded = percent_decode(path.starts_with('/') ? path.substr(1) : path);
  const std::string name = decoded.empty() ? "index.html" : decoded;
  const std::vector<std::uint8_t>* file = assets.find(name);
  if (file == nullptr) {
    return {404, {{"content-type", "text/plain"}}, "not found: " + name};
  }
  return {200, {{"content-type", content_type(name)}}, std::string(file->begin(), file->end())};
}

}  // namespace mt
