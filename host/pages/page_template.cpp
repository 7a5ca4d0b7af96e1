/*
 * Fills a template by repeated whole-text replacement, one pass per placeholder, each working on
 * the result of the pass before.
 */
#include "host/pages/page_template.h"

#include "common/text.h"
#include "host/pages/html_text.h"
#include "settings/host_look.h"

namespace mt {

std::string fill_page(std::string_view page_template, std::initializer_list<Placeholder> values) {
  std::string page(page_template);
  // Order matters: a markup value may itself contain placeholders that later entries, or the two
  // colours, fill in.
  for (const Placeholder& placeholder : values) {
    page = replace_all(page, placeholder.name,
                       placeholder.markup ? placeholder.value : html_escaped(placeholder.value));
  }
  page = replace_all(page, "@BACKGROUND@", css_colour(kHostBackground));
  return replace_all(page, "@ACCENT@", css_colour(kHostAccent));
}

}  // namespace mt
