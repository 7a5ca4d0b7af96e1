#import "shell/cocoa/script_message_handler.h"

#include <string>

#include "common/origin.h"
#include "shell/cocoa/cocoa_backend.h"
#include "shell/cocoa/ns_text.h"
#include "shell/core.h"

@implementation MTScriptMessageHandler

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message {
  using mt::shell::cocoa::to_std;
  // The bridge posts its messages as text; anything else reads as a message that is not JSON.
  const std::string text = [message.body isKindOfClass:NSString.class]
                               ? to_std(static_cast<NSString*>(message.body))
                               : "";
  // The top document's committed address, as for the scheme; a frame, which holds no key, by
  // its own origin.
  std::string page = _backend->committed_url(_window);
  if (!message.frameInfo.mainFrame) {
    WKSecurityOrigin* origin = message.frameInfo.securityOrigin;
    page =
        mt::origin_of_parts(to_std(origin.protocol), to_std(origin.host), origin.port).text() + "/";
  }
  const auto script = _backend->core().script_message(_window, text, page);
  if (script && message.webView != nil) {
    // In the document that sent the message, a frame's too, so that its answer reaches it.
    [message.webView evaluateJavaScript:mt::shell::cocoa::to_ns(*script)
                                inFrame:message.frameInfo
                         inContentWorld:WKContentWorld.pageWorld
                      completionHandler:nil];
  }
}

@end
