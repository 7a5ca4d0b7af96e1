'use strict';

// The single place that decides whether the desktop host is around.
function bridgePresent() {
  return window.__marvekHost === true;
}

const $ = (id) => document.getElementById(id);

function setResult(el, text, kind) {
  el.textContent = text;
  el.classList.toggle('ok', kind === 'ok');
  el.classList.toggle('err', kind === 'err');
}

function errorText(err) {
  if (err && typeof err === 'object') {
    const name = err.name && err.name !== 'Error' ? err.name + ': ' : '';
    if (err.message) return name + err.message;
  }
  return String(err);
}

// ---- Display -------------------------------------------------------------

// A page cannot read its zoom directly, and some engines report a stale outer width for a
// maximised window. The screen's width over the layout width is the zoom whenever the window
// spans the screen, as it does when maximised.
function zoomText() {
  const inner = window.innerWidth;
  if (!inner || !screen.availWidth) return '–';
  return Math.round((screen.availWidth / inner) * 100) + ' %';
}

function updateDisplay() {
  const zoom = $('zoom');
  if (zoom) zoom.textContent = zoomText();
  const viewport = $('viewport');
  if (viewport) viewport.textContent = `${window.innerWidth} × ${window.innerHeight} CSS px`;
  const dpr = $('dpr');
  if (dpr) dpr.textContent = String(Math.round(window.devicePixelRatio * 100) / 100);
}

// ---- Desktop bridge ------------------------------------------------------

function updateBridgeStatus() {
  const status = $('bridge-status');
  if (!status) return;
  const on = bridgePresent();
  status.textContent = on ? 'connected' : 'not present (plain browser)';
  status.classList.toggle('on', on);
  status.classList.toggle('off', !on);
}

// A few of the commands a desktop page might ask for, and how each request ends.
const sampleCommands = [
  ['Move the window', (bridge) => bridge.invoke('plugin:window|start_dragging')],
  ['Change the zoom', (bridge) => bridge.invoke('plugin:webview|set_webview_zoom', { value: 2 })],
  ['Read the app version', (bridge) => bridge.invoke('plugin:app|version')],
  ['A command of this app', (bridge) => bridge.invoke('open_inbox', { folder: 'today' })],
  ['Fetch channel data', (bridge) => bridge.invoke('plugin:marvek-channel|fetch')],
  ['Print the page', () => window.print()],
];

async function invokeNative() {
  const out = $('invoke-result');
  updateBridgeStatus();
  out.replaceChildren();
  const bridge = window.__marvekBridge;
  if (!bridge || typeof bridge.invoke !== 'function') {
    out.append(resultItem('The desktop bridge is not present.', 'err'));
    return;
  }
  for (const [label, send] of sampleCommands) {
    try {
      const value = await send(bridge);
      out.append(resultItem(`${label}: resolved ${JSON.stringify(value)}`, 'ok'));
    } catch (err) {
      out.append(resultItem(`${label}: ${errorText(err)}`, 'err'));
    }
  }
}

function resultItem(text, kind) {
  const item = document.createElement('li');
  item.textContent = text;
  item.className = kind;
  return item;
}

// ---- Camera & microphone -------------------------------------------------

let stream = null;
let meter = null;
let latestRequest = 0;

// A level meter for the microphone: the loudness of the last few milliseconds, redrawn each frame.
function startMeter(s) {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return;
  const context = new AudioContextClass();
  const analyser = context.createAnalyser();
  analyser.fftSize = 1024;
  context.createMediaStreamSource(s).connect(analyser);
  const samples = new Float32Array(analyser.fftSize);
  const bar = $('level-bar');
  const draw = () => {
    analyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (const v of samples) sum += v * v;
    const rms = Math.sqrt(sum / samples.length);
    // About 60 dB of range, from silence to full scale.
    const level = Math.max(0, Math.min(1, 1 + Math.log10(rms + 1e-6) / 3));
    bar.style.transform = `scaleX(${level.toFixed(3)})`;
    meter.frame = requestAnimationFrame(draw);
  };
  meter = { context, frame: requestAnimationFrame(draw) };
  $('level').hidden = false;
}

function stopMeter() {
  if (!meter) return;
  cancelAnimationFrame(meter.frame);
  meter.context.close().catch(() => {});
  meter = null;
  $('level').hidden = true;
}

function stopMedia() {
  if (stream) stream.getTracks().forEach((t) => t.stop());
  stream = null;
  stopMeter();
  const video = $('preview');
  video.srcObject = null;
  video.hidden = true;
  $('media-stop').disabled = true;
}

function trackSummary(s) {
  const count = (kind) => s.getTracks().filter((t) => t.kind === kind).length;
  return ['video', 'audio']
    .map((kind) => [count(kind), kind])
    .filter(([n]) => n > 0)
    .map(([n, kind]) => `${n} ${kind} track${n === 1 ? '' : 's'}`)
    .join(', ');
}

async function requestMedia(which) {
  const out = $('media-result');
  const md = navigator.mediaDevices;
  if (!md || typeof md.getUserMedia !== 'function') {
    setResult(out, 'Not available: navigator.mediaDevices is missing here.', 'err');
    return;
  }
  stopMedia();
  const constraints = { video: which !== 'audio', audio: which !== 'video' };
  setResult(out, 'Asking…');
  // Only the latest request may keep its stream; an earlier one that resolves late lets go.
  const request = ++latestRequest;
  try {
    const granted = await md.getUserMedia(constraints);
    if (request !== latestRequest) {
      granted.getTracks().forEach((t) => t.stop());
      return;
    }
    stream = granted;
  } catch (err) {
    if (request !== latestRequest) return;
    setResult(out, `${err && err.name ? err.name : 'Error'}: ${err && err.message ? err.message : String(err)}`, 'err');
    return;
  }
  setResult(out, 'granted: ' + trackSummary(stream), 'ok');
  $('media-stop').disabled = false;
  if (stream.getAudioTracks().length > 0) startMeter(stream);
  if (stream.getVideoTracks().length > 0) {
    const video = $('preview');
    video.srcObject = stream;
    video.hidden = false;
    video.play().catch(() => {}); // autoplay covers it; muted video may still be refused
  }
}

// ---- Storage -------------------------------------------------------------

function readCookie(name) {
  const hit = document.cookie.split('; ').find((c) => c.startsWith(name + '='));
  return hit ? decodeURIComponent(hit.slice(name.length + 1)) : null;
}

function countVisits() {
  let local;
  try {
    local = (parseInt(localStorage.getItem('mt_visits'), 10) || 0) + 1;
    localStorage.setItem('mt_visits', String(local));
  } catch (err) {
    local = 'unavailable (' + errorText(err) + ')';
  }
  $('visits-local').textContent = String(local);

  const cookie = (parseInt(readCookie('mt_visits'), 10) || 0) + 1;
  document.cookie = `mt_visits=${cookie}; Max-Age=31536000; Path=/; SameSite=Lax; Secure`;
  // Read back: a refused cookie should not be shown as counted.
  $('visits-cookie').textContent = readCookie('mt_visits') === String(cookie)
    ? String(cookie) : 'unavailable (cookie refused)';
}

// ---- Server outage -------------------------------------------------------

// Asks the demo's server to stop for a while, then loads the page again: the app shows its own
// page while the server is down, and this page again once it is back.
async function takeServerDown() {
  const result = $('outage-result');
  try {
    const response = await fetch('/demo/outage', { method: 'POST' });
    if (!response.ok) throw new Error(`the server answered ${response.status}`);
    setResult(result, 'The server is going down…');
    setTimeout(() => location.reload(), 800);
  } catch (error) {
    setResult(result, `Only the server that make run starts can do this (${error.message}).`);
  }
}

// ---- Wiring --------------------------------------------------------------

function init() {
  updateDisplay();
  window.addEventListener('resize', updateDisplay);

  if ($('bridge-status')) {
    updateBridgeStatus();
    $('invoke').addEventListener('click', invokeNative);
  }

  if ($('media-result')) {
    document.querySelectorAll('button[data-media]').forEach((b) => {
      b.addEventListener('click', () => requestMedia(b.dataset.media));
    });
    $('media-stop').addEventListener('click', () => {
      stopMedia();
      setResult($('media-result'), 'Stopped.');
    });
    if (!navigator.mediaDevices) {
      setResult($('media-result'), 'navigator.mediaDevices is missing here (it needs a secure context).');
    }
  }

  if ($('visits-local')) countVisits();
  if ($('outage')) $('outage').addEventListener('click', takeServerDown);

  if ($('upload')) {
    $('upload').addEventListener('change', (event) => {
      const names = [...event.target.files].map((file) => file.name);
      setResult($('upload-result'), names.length ? `Chosen: ${names.join(', ')}` : 'No files chosen.', names.length ? 'ok' : '');
    });
    let dragEvents = 0;
    for (const type of ['dragenter', 'dragover', 'dragleave', 'drop']) {
      $('drop-zone').addEventListener(type, (event) => {
        event.preventDefault();
        $('drag-count').textContent = String(++dragEvents);
      });
    }
  }

  // The other site of the demo is on the next port of this one.
  if ($('other-site') && location.port) {
    $('other-site').href = `${location.protocol}//${location.hostname}:${Number(location.port) + 1}/second.html`;
  }
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', init);
} else {
  init();
}

// Tells the demo server that the page has painted, so that a run without a screen knows when to
// take its screenshot.
function reportLoaded() {
  fetch('/__report', {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ event: 'loaded', page: location.pathname, innerWidth: window.innerWidth }),
  }).catch(() => {});
}

window.addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(reportLoaded)));
