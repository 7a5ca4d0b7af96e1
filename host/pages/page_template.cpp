#include "host/pages/page_template.h"

#include "host/pages/html_text.h"
#include "settings/host_look.h"

namespace mt {
namespace {

void fill(std::string& page, std::string_view placeholder, std::string_view value) {
  for (auto at = page.find(placeholder); at != std::string::npos;
       at = page.find(placeholder, at + value.size())) {
    page.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::string fill_page(std::string_view page_template, std::initializer_list<Placeholder> values) {
  std::string page(page_template);
  for (const Placeholder& placeholder : values) {
    fill(page, placeholder.name,
         placeholder.markup ? placeholder.value : html_escaped(placeholder.value));
  }
  fill(page, "@BACKGROUND@", css_colour(kHostBackground));
  fill(page, "@ACCENT@", css_colour(kHostAccent));
  return page;
}

}  // namespace mt
