#import "shell/cocoa/bridge.h"

#include <optional>
#include <string>

#include "common/origin.h"
#include "common/text.h"
#include "host/bridge/http_message.h"
#include "host/navigation/app_files.h"
#include "shell/cocoa/backend.h"
#include "shell/cocoa/ns_text.h"
#include "shell/core.h"

namespace {

// The engine hands over a body in memory as data, and one made of several parts (a blob, a
// file) as a stream, which can be read only once.
std::string read_body(NSURLRequest* request) {
  if (NSData* data = request.HTTPBody) {
    return {static_cast<const char*>(data.bytes), data.length};
  }
  std::string body;
  NSInputStream* stream = request.HTTPBodyStream;
  if (stream == nil) {
    return body;
  }
  [stream open];
  std::uint8_t buffer[64 * 1024];
  NSInteger read = 0;
  while ((read = [stream read:buffer maxLength:sizeof buffer]) > 0) {
    body.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(read));
  }
  [stream close];
  return body;
}

mt::HttpRequest read_request(NSURLRequest* request) {
  using mt::shell::cocoa::to_std;
  mt::HttpRequest read;
  read.method = request.HTTPMethod == nil ? "GET" : to_std(request.HTTPMethod);
  NSURLComponents* parts = [NSURLComponents componentsWithURL:request.URL
                                      resolvingAgainstBaseURL:NO];
  read.path = to_std(parts.percentEncodedPath);
  NSDictionary<NSString*, NSString*>* headers = request.allHTTPHeaderFields;
  for (NSString* name in headers) {
    read.headers.push_back({mt::to_lower_ascii(to_std(name)), to_std(headers[name])});
  }
  read.body = read_body(request);
  return read;
}

void answer_task(id<WKURLSchemeTask> task, const mt::HttpResponse& answer) {
  using mt::shell::cocoa::to_ns;
  NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
  for (const mt::HttpHeader& header : answer.headers) {
    fields[to_ns(header.name)] = to_ns(header.value);
  }
  NSHTTPURLResponse* response = [[NSHTTPURLResponse alloc] initWithURL:task.request.URL
                                                            statusCode:answer.status
                                                           HTTPVersion:@"HTTP/1.1"
                                                          headerFields:fields];
  [task didReceiveResponse:response];
  [task didReceiveData:[NSData dataWithBytes:answer.body.data() length:answer.body.size()]];
  [task didFinish];
}

// No answer reaches the page, but the request still ends, so that the engine does not keep it
// for as long as the page lives.
void end_task_unanswered(id<WKURLSchemeTask> task) {
  [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                             code:NSURLErrorCancelled
                                         userInfo:nil]];
}

}  // namespace

// Every answer is made while the engine waits in `startURLSchemeTask:`, so a task stopped by the
// engine is never answered; the set of open tasks keeps it so should an answer ever come later.
@implementation MTCommandSchemeHandler {
  NSMutableSet* _openTasks;
}

- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend {
  self = [super initWithBackend:backend];
  if (self != nil) {
    _openTasks = [NSMutableSet set];
  }
  return self;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  [_openTasks addObject:urlSchemeTask];
  const auto answer = _backend->core().scheme_request(_backend->window_of(webView),
                                                      read_request(urlSchemeTask.request));
  if (![_openTasks containsObject:urlSchemeTask]) {
    return;
  }
  [_openTasks removeObject:urlSchemeTask];
  if (answer) {
    answer_task(urlSchemeTask, *answer);
  } else {
    end_task_unanswered(urlSchemeTask);
  }
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  [_openTasks removeObject:urlSchemeTask];
}

@end

@implementation MTAppFileSchemeHandler

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  NSURLComponents* parts = [NSURLComponents componentsWithURL:urlSchemeTask.request.URL
                                      resolvingAgainstBaseURL:NO];
  answer_task(urlSchemeTask,
              mt::serve_app_file(_backend->core().settings().assets,
                                 mt::shell::cocoa::to_std(parts.percentEncodedPath)));
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
}

@end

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
  std::string page = _backend->core().committed_address(_window);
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
