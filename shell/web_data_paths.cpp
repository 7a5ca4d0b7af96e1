#include "shell/web_data_paths.h"

namespace mt::shell {

WebDataPaths web_data_paths(const std::filesystem::path& user_data_folder,
                            std::string_view app_identifier) {
  const std::filesystem::path root = user_data_folder / app_identifier;
  return {root / "web-data", root / "web-cache", root / "web-data" / "cookies.sqlite"};
}

}  // namespace mt::shell
