#include "settings/window_definition.h"

namespace mt {

WindowDefinition main_window_definition(const Url& web_app_address) {
  WindowDefinition window;
  window.page_address = web_app_address;
  window.title = "MARVEK TOLIN";
  window.width = 1728;
  window.height = 1080;
  window.min_width = 1120;
  window.min_height = 720;
  window.maximised = true;
  window.background_colour = Colour{0x04, 0x06, 0x0A, 0xFF};
  return window;
}

}  // namespace mt
