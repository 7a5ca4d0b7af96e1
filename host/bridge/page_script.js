// Command bridge between the page and the host. Injected at document start into every
// top-level document, before any of the page's own scripts run.
(function () {
  "use strict";

  // A second injection (or a page that claimed the name first) must not get a second bridge.
  if (Object.prototype.hasOwnProperty.call(window, "__marvekBridge")) return;

  // Replaced by the host at start-up. Only the closures below can see it; none of the functions
  // handed to the page is this outer function, so their source text never contains it.
  const bridgeKey = "@MARVEK_BRIDGE_KEY@";

  // Built-ins taken now, while they are still the engine's own: a page that swaps them later
  // must not be able to watch or redirect bridge traffic.
  const nativeFetch = window.fetch.bind(window);
  const { stringify, parse: parseJson } = JSON;
  const randomValues = crypto.getRandomValues.bind(crypto);
  const channelHandler = window.webkit?.messageHandlers?.ipc;
  const channelPost = channelHandler ? channelHandler.postMessage.bind(channelHandler) : null;
  const [NativePromise, NativeHeaders, NativeMap] = [Promise, Headers, Map];
  const [NativeArrayBuffer, NativeUint8Array] = [ArrayBuffer, Uint8Array];
  const NativeUint32Array = Uint32Array;
  const { defineProperty, freeze, keys: objectKeys, fromEntries } = Object;
  const { from: arrayFrom, isArray } = Array;
  const isView = ArrayBuffer.isView;
  const iteratorKey = Symbol.iterator;
  const bytesFrom = Uint8Array.from.bind(Uint8Array);
  const encodeComponent = encodeURIComponent;
  const stringLowerCase = String.prototype.toLowerCase;
  const applyFunction = Reflect.apply;
  const lowerCase = (text) => applyFunction(stringLowerCase, text, []);
  const setTimer = window.setTimeout.bind(window);
  const warn = console.warn.bind(console);

  const serializeHook = "__marvekSerialize";

  const defineGlobal = (name, value) => defineProperty(window, name,
    { value, writable: false, configurable: false, enumerable: false });

  // Freezes an object and the functions it carries, so members can be neither replaced nor
  // decorated.
  function sealMembers(object) {
    for (const name of objectKeys(object)) {
      if (typeof object[name] === "function") freeze(object[name]);
    }
    return freeze(object);
  }

  function deepFreeze(value) {
    if (value === null || (typeof value !== "object" && typeof value !== "function")) return value;
    for (const name of objectKeys(value)) deepFreeze(value[name]);
    return freeze(value);
  }

  // Prototype-less, so that no accessor a page adds to Object.prototype sees the callbacks.
  const callbackTable = { __proto__: null };

  const drawId = () => randomValues(new NativeUint32Array(1))[0];

  function registerCallback(fn, once) {
    let id = drawId();
    while (id in callbackTable) id = drawId();
    callbackTable[id] = { fn, once: Boolean(once) };
    return id;
  }

  const unregisterCallback = (id) => { delete callbackTable[id]; };

  function runCallback(id, value) {
    const entry = callbackTable[id];
    if (entry === undefined) {
      return warn(`[marvek bridge] no callback registered under ${id}; the answer is dropped`);
    }
    if (entry.once) delete callbackTable[id];
    entry.fn(value);
  }

  // Byte payloads travel raw; everything else as JSON with the conversions the host expects.
  function jsonReplacer(key, value) {
    if (value !== null && typeof value === "object" && typeof value[serializeHook] === "function") {
      return value[serializeHook]();
    }
    if (value instanceof NativeMap) return fromEntries(value);
    if (value instanceof NativeArrayBuffer) return arrayFrom(new NativeUint8Array(value));
    if (value instanceof NativeUint8Array) return arrayFrom(value);
    return value;
  }

  // Copies bytes so that changes made by the page after the call cannot alter a re-send.
  function encodeArguments(args) {
    if (isView(args)) {
      return { bytes: new NativeUint8Array(
        new NativeUint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    }
    if (args instanceof NativeArrayBuffer) return { bytes: new NativeUint8Array(args.slice(0)) };
    if (isArray(args)) return { bytes: bytesFrom(args) };
    return { json: stringify(args, jsonReplacer) ?? "null" };
  }

  // Accepts whatever `new Headers(x)` accepts. Building the Headers object also rejects bad
  // names and values up front, so they fail the call instead of looking like a blocked scheme.
  function normaliseHeaders(extra) {
    const result = { __proto__: null };
    if (extra === undefined || extra === null) return result;
    const parsed = new NativeHeaders(extra);
    // A plain record keeps the caller's spelling of names; sequences and Headers come lower-cased.
    if (!(extra instanceof NativeHeaders) && typeof extra[iteratorKey] !== "function") {
      for (const name of objectKeys(extra)) result[name] = String(extra[name]);
    } else {
      parsed.forEach((value, name) => { result[name] = value; });
    }
    return result;
  }

  // One transport per document: the scheme until it fails once, then the message channel.
  let channelOnly = false;

  function sendByChannel(request) {
    const message = stringify({
      __proto__: null, command: request.command, success: request.success, failure: request.failure,
      options: { __proto__: null, headers: request.headers, schemeBlocked: true },
      arguments: request.bytes ? arrayFrom(request.bytes) : parseJson(request.json),
      key: bridgeKey,
    });
    try {
      ipc.postMessage(message);
    } catch (error) {
      runCallback(request.failure, error);
    }
  }

  function readAnswer(response) {
    const type = (response.headers.get("Content-Type") || "").toLowerCase();
    if (type.includes("application/json")) return response.json();
    return type.startsWith("text/") ? response.text() : response.arrayBuffer();
  }

  function sendByScheme(request) {
    // Prototype-less so that inherited accessors can't read the key while fetch reads its options.
    const own = {
      __proto__: null,
      "Content-Type": request.bytes ? "application/octet-stream" : "application/json",
      "X-Marvek-Callback": String(request.success),
      "X-Marvek-Error": String(request.failure),
      "X-Marvek-Key": bridgeKey,
    };
    // The caller's headers are extra: none may replace the bridge's own, matched without regard
    // to case as HTTP does, or an answer could go to another call's callbacks.
    const ownNames = objectKeys(own).map(lowerCase);
    const headers = { __proto__: null };
    for (const name of objectKeys(request.headers)) {
      if (!ownNames.includes(lowerCase(name))) headers[name] = request.headers[name];
    }
    for (const name of objectKeys(own)) headers[name] = own[name];
    const init = { __proto__: null, method: "POST", body: request.bytes ?? request.json, headers };
    nativeFetch(`ipc://localhost/${encodeComponent(request.command)}`, init).then(
      (response) => {
        const ok = response.headers.get("X-Marvek-Result") === "ok";
        readAnswer(response).then(
          (value) => runCallback(ok ? request.success : request.failure, value),
          (error) => runCallback(request.failure, error));
      },
      () => {
        // Requests in flight at the switch may fail too; they follow without a second warning.
        if (!channelOnly) {
          channelOnly = true;
          warn("[marvek bridge] the ipc scheme is unavailable here; using the message channel");
        }
        sendByChannel(request);
      });
  }

  const send = (request) => (channelOnly ? sendByChannel(request) : sendByScheme(request));

  // Calls made before set-up completes wait here, retried every 50 ms until the transport exists.
  let transportReady = false;
  let retryTimer = null;
  const pending = [];

  function flushPending() {
    retryTimer = null;
    if (!transportReady) retryTimer = setTimer(flushPending, 50);
    else while (pending.length > 0) send(pending.shift());
  }

  function invoke(command, args = {}, options = {}) {
    return new NativePromise((resolve, reject) => {
      // Encoding first: a call that cannot be encoded rejects without leaving callbacks behind.
      const encoded = encodeArguments(args);
      const headers = normaliseHeaders(options?.headers);
      const forget = () => { unregisterCallback(success); unregisterCallback(failure); };
      const success = registerCallback((value) => { forget(); resolve(value); }, true);
      const failure = registerCallback((error) => { forget(); reject(error); }, true);
      const request = { command, ...encoded, headers, success, failure };
      if (transportReady) return send(request);
      pending.push(request);
      retryTimer ??= setTimer(flushPending, 50);
    });
  }

  // Event listeners: the host delivers by event name; handlers are ordinary callbacks.
  const listeners = { __proto__: null };

  function listen(name, handler) {
    const id = registerCallback(handler, false);
    return invoke("plugin:event|listen", { event: name, handler: id }).then(
      () => { (listeners[name] ??= []).push(id); return id; },
      (error) => { unregisterCallback(id); throw error; });
  }

  function unlisten(name, id) {
    const remaining = (listeners[name] ?? []).filter((other) => other !== id);
    if (remaining.length > 0) listeners[name] = remaining;
    else delete listeners[name];
    unregisterCallback(id);
    return invoke("plugin:event|unlisten", { event: name, handler: id });
  }

  function deliver(name, payload) {
    // A copy, so a handler that unlistens does not disturb this delivery.
    for (const id of [...(listeners[name] ?? [])]) runCallback(id, { event: name, id, payload });
  }

  const bridge = sealMembers({
    window: freeze({ label: "main" }),
    webview: freeze({ label: "main", windowLabel: "main" }),
    invoke,
    callbacks: sealMembers(
      { register: registerCallback, unregister: unregisterCallback, run: runCallback }),
    fileAddress: (path, scheme = "asset") => `${scheme}://localhost/${encodeComponent(path)}`,
    path: freeze({ separator: "/", delimiter: ":" }),
    events: sealMembers({ listeners, deliver, listen, unlisten }),
    pattern: deepFreeze({ pattern: "brownfield" }),
    serializeHook,
  });

  const ipc = freeze({
    postMessage: freeze(function (message) {
      if (channelPost === null) throw new Error("the message channel is not available");
      channelPost(message);
    }),
  });

  defineGlobal("__marvekHost", true);
  defineGlobal("__marvekBridge", bridge);
  defineGlobal("ipc", ipc);
  defineGlobal("print", freeze(() => invoke("plugin:webview|print")));

  // Drag regions: decided on the press, before the page's own handlers can react to it.
  const dragAttribute = "data-marvek-drag-region";
  const clickableTags = ["A", "BUTTON", "INPUT", "SELECT", "TEXTAREA", "LABEL", "SUMMARY"];
  const clickableRoles =
    ["button", "link", "menuitem", "tab", "checkbox", "radio", "switch", "option"];

  function isClickable(element) {
    if (clickableTags.includes(element.tagName.toUpperCase())) return true;
    const editable = element.getAttribute("contenteditable");
    if (editable !== null && editable !== "false") return true;
    const tabIndex = element.getAttribute("tabindex");
    if (tabIndex !== null && tabIndex !== "-1") return true;
    return clickableRoles.includes(element.getAttribute("role"));
  }

  function isDragRegion(event) {
    for (const node of event.composedPath()) {
      if (node.nodeType !== 1) continue;
      const value = node.getAttribute(dragAttribute);
      if (value === "false") return false;
      if (value === "deep") return true;
      if (value !== null) return node === event.target;
      if (isClickable(node)) return false;
    }
    return false;
  }

  // The second press of a double click; maximising waits for its release on the same spot.
  let doublePress = null;

  window.addEventListener("mousedown", (event) => {
    if (event.button !== 0 || !isDragRegion(event)) return;
    if (event.detail === 1) {
      event.preventDefault();
      event.stopImmediatePropagation();
      invoke("plugin:window|start_dragging");
    } else if (event.detail === 2) {
      doublePress = { x: event.clientX, y: event.clientY };
    }
  }, true);

  window.addEventListener("mouseup", (event) => {
    const press = doublePress;
    doublePress = null;
    if (press === null || event.clientX !== press.x || event.clientY !== press.y) return;
    if (isDragRegion(event)) invoke("plugin:window|internal_toggle_maximize");
  }, true);

  transportReady = true;
})();
