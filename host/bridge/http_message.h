#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mt {

// Header names are kept in lower case; values as the bytes that arrived.
struct HttpHeader {
  std::string name;
  std::string value;
  friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

using HttpHeaders = std::vector<HttpHeader>;

// The value of the header `lower_case_name`, or null when there is none.
const std::string* find_header(const HttpHeaders& headers, std::string_view lower_case_name);

// A request on the command scheme, as the engine hands it over.
struct HttpRequest {
  std::string method;
  // The path as it appears in the address, still percent-encoded.
  std::string path;
  HttpHeaders headers;
  std::string body;
};

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;
};

}  // namespace mt
