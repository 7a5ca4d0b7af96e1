#pragma once

#include <filesystem>
#include <string_view>

namespace mt::shell {

// Where the web view keeps the application's cookies, storage and cache between runs: one folder
// named by the application identifier under the user's data folder.
struct WebDataPaths {
  std::filesystem::path data;
  std::filesystem::path cache;
  std::filesystem::path cookies;
};

WebDataPaths web_data_paths(const std::filesystem::path& user_data_folder,
                            std::string_view app_identifier);

}  // namespace mt::shell
