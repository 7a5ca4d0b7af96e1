/*
 * Describes the main window: it opens maximised, with its own size and minimum size set as well,
 * on the host pages' background colour.
 */
#include "settings/window_definition.h"

#include "settings/host_look.h"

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
  window.background_colour = kHostBackground;
  return window;
}

}  // namespace mt
