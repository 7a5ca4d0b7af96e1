#include "host/dialogs/dialog_texts.h"

#include "host/menu/menu_model.h"

namespace mt {

std::string dialog_site_line(const Origin& frame, const Origin& application,
                             std::string_view application_name) {
  if (frame.host.empty()) {
    return "A page with no address says:";
  }
  std::string site = frame.text();
  // "https://" is what every site is expected to be; anything else stays visible.
  if (site.starts_with("https://")) {
    site.erase(0, 8);
  }
  if (same_origin(frame, application)) {
    return std::string(application_name) + " (" + site + ") says:";
  }
  return site + " says:";
}

SignInTexts sign_in_texts(std::string_view host, std::string_view realm, long previous_failures) {
  SignInTexts texts{"Sign in to " + std::string(host), ""};
  if (previous_failures > 0) {
    texts.detail = "The user name or password was not accepted. Try again.";
  }
  if (!realm.empty()) {
    if (!texts.detail.empty()) {
      texts.detail += "\n";
    }
    // Quoted, as the server chose these words, not the application.
    texts.detail += "The server says: \u201C" + std::string(realm) + "\u201D";
  }
  return texts;
}

std::string capture_question(const Origin& origin, CaptureType type) {
  const char* devices = "a capture device";
  switch (type) {
    case CaptureType::camera:
      devices = "your camera";
      break;
    case CaptureType::microphone:
      devices = "your microphone";
      break;
    case CaptureType::camera_and_microphone:
      devices = "your camera and microphone";
      break;
    case CaptureType::other:
      break;
  }
  return "Allow " + origin.text() + " to use " + devices + "?";
}

std::string_view file_chooser_title(const FileChooserOptions& options) {
  if (options.folders) {
    return options.multiple ? "Choose Folders" : "Choose a Folder";
  }
  return options.multiple ? "Choose Files" : "Choose a File";
}

std::string about_window_title(std::string_view application_name) {
  return app_item_text("About", application_name);
}

}  // namespace mt
