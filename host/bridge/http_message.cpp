#include "host/bridge/http_message.h"

#include <algorithm>

namespace mt {

const std::string* find_header(const HttpHeaders& headers, std::string_view lower_case_name) {
  const auto it = std::find_if(headers.begin(), headers.end(), [&](const HttpHeader& header) {
    return header.name == lower_case_name;
  });
  return it == headers.end() ? nullptr : &it->value;
}

}  // namespace mt
