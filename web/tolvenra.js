// Tolvenra in a web page: the canvas, the clock and the input are the
// page's; the figures, their colours and their exact pixels come from the
// animation core compiled to WebAssembly (tolvenra.wasm).
'use strict';
(function () {
  const kBuild = '@BUILD@';  // written by the build; the module is asked for by it
  const kTickMs = 1000;
  const kLargest = 4294967295;
  const kStoreKey = 'tolvenra.colour';
  const kNoticeMs = 5000;
  const kControlsMs = 3000;
  const kMoveThreshold = 4;  // a move of more than this, across and down added, ends full screen
  const kReloadKey = 'tolvenra.reloaded';

  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');
  const noticeBox = document.getElementById('notice');
  const controls = document.getElementById('controls');
  const settings = document.getElementById('settings');
  const fields = ['red', 'green', 'blue'].map((id) => document.getElementById(id));

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  let noticeTimer = 0;
  function notice(text) {
    noticeBox.textContent = text;
    noticeBox.hidden = false;
    noticeBox.style.opacity = '1';
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { noticeBox.hidden = true; }, kNoticeMs);
  }

  // A decimal number from 0 to 4294967295, or null.
  function parseDecimal(text) {
    if (typeof text !== 'string' || !/^[0-9]+$/.test(text)) return null;
    const digits = text.replace(/^0+(?=.)/, '');
    if (digits.length > 10) return null;
    const value = Number(digits);
    return value <= kLargest ? value : null;
  }

  // seed, the colour preference of the address (any of red, green, blue
  // makes it present, missing ones 0) and what was ignored.
  function readAddress(search) {
    const params = new URLSearchParams(search);
    const found = { seed: null, colour: null, ignored: [] };
    for (const name of ['seed', 'red', 'green', 'blue']) {
      if (!params.has(name)) continue;
      const text = params.get(name);
      const value = parseDecimal(text);
      if (value === null) {
        found.ignored.push(name + '=' + text);
      } else if (name === 'seed') {
        found.seed = value;
      } else {
        found.colour = found.colour || { red: 0, green: 0, blue: 0 };
        found.colour[name] = value;
      }
    }
    return found;
  }

  // The stored colour, as the settings panel saved it, or null.
  function loadStored() {
    try {
      const stored = JSON.parse(window.localStorage.getItem(kStoreKey));
      if (!stored || typeof stored !== 'object') return null;
      const colour = {};
      for (const name of ['red', 'green', 'blue']) {
        const value = parseDecimal(String(stored[name]));
        colour[name] = value === null ? 0 : value;
      }
      return colour;
    } catch (error) {
      return null;  // no storage here, or nothing readable in it
    }
  }

  function store(colour) {
    try {
      window.localStorage.setItem(kStoreKey, JSON.stringify(colour));
      return true;
    } catch (error) {
      return false;
    }
  }

  // The page's files come from one build. A page caught between two (its
  // set replaced while it loaded) loads again, once, and then has the
  // newest whole.
  function loadAgain() {
    try {
      if (window.sessionStorage.getItem(kReloadKey) === kBuild) return false;
      window.sessionStorage.setItem(kReloadKey, kBuild);
    } catch (error) {
      return false;
    }
    window.location.reload();
    return true;
  }
  if (document.documentElement.dataset.build !== kBuild && loadAgain()) return;
  document.body.dataset.build = kBuild;

  // Kept for starts without a network where the browser allows a worker
  // (https, or http on this machine); elsewhere the page runs as it is.
  try {
    if (window.isSecureContext && navigator.serviceWorker) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  } catch (error) {
    // no workers here (a sandboxed frame): the page without them
  }

  // Installed, the page is the app's window and the screen is kept awake
  // while it shows. Opened full screen, that window is the saver's screen
  // already: no Full screen control, and no input leaves it.
  const displayMode = (mode) => (window.matchMedia ? window.matchMedia(`(display-mode: ${mode})`) : { matches: false });
  const appFullScreen = displayMode('fullscreen');
  const appWindow = displayMode('standalone');

  const address = readAddress(window.location.search);
  if (address.ignored.length > 0) {
    notice('Ignored ' + address.ignored.join(', ') +
           ': not a whole number from 0 to 4294967295.');
  }

  let core = null;
  let context = null;
  let image = null;
  let width = 0;
  let height = 0;
  let started = false;
  let ticks = 0;
  let ticker = 0;

  function setPreference(colour) {
    if (colour) core.set_preference(1, colour.red, colour.green, colour.blue);
    else core.set_preference(0, 0, 0, 0);
  }

  // A view of the core's pixels; made again whenever its memory grew.
  function attachImage() {
    image = null;
    if (width > 0 && height > 0 && core.pixels() !== 0) {
      const bytes = new Uint8ClampedArray(core.memory.buffer, core.pixels(), width * height * 4);
      image = new ImageData(bytes, width, height);
    }
  }

  // The box of pixels the core changed since the last copy.
  function present() {
    const left = core.changed_left();
    const top = core.changed_top();
    const right = core.changed_right();
    const bottom = core.changed_bottom();
    if (image && top <= bottom && left <= right) {
      context.putImageData(image, 0, 0, left, top, right - left + 1, bottom - top + 1);
    }
    core.mark_copied();
  }

  function stop(text) {
    clearInterval(ticker);
    ticker = 0;
    say(text);
  }

  function onTick() {
    try {
      core.tick();
      present();
      ticks += 1;
      document.body.dataset.ticks = String(ticks);
    } catch (error) {
      stop('Tolvenra stopped: ' + error.message);
    }
  }

  // The canvas in device pixels: one canvas pixel to one on the screen. Its
  // box fills the window (the style sheet); the buffer follows the box.
  function onSize(deviceWidth, deviceHeight) {
    if (started && deviceWidth === width && deviceHeight === height) return;
    width = deviceWidth;
    height = deviceHeight;
    canvas.width = width;
    canvas.height = height;
    if (!started) {
      started = true;
      const seed = address.seed !== null ? address.seed : Math.floor(Date.now() / 1000) % 4294967296;
      if (!core.start(width, height, seed)) width = height = 0;
      setPreference(address.colour || loadStored());
      ticker = setInterval(onTick, kTickMs);
      document.body.dataset.started = 'yes';
    } else if (!core.resize(width, height)) {
      width = height = 0;
    }
    attachImage();
    present();
  }

  function watchSize() {
    const measure = () => {
      const ratio = window.devicePixelRatio || 1;
      onSize(Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio));
    };
    if (!('ResizeObserver' in window)) {
      window.addEventListener('resize', measure);
      measure();
      return;
    }
    // Where the browser tells the box's exact device pixels, those (unless
    // they disagree with the ratio, as under an emulated one).
    const observer = new ResizeObserver((entries) => {
      const entry = entries[entries.length - 1];
      const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      const ratio = window.devicePixelRatio || 1;
      const w = entry.contentRect.width * ratio;
      const h = entry.contentRect.height * ratio;
      if (box && Math.abs(box.inlineSize - w) <= 1 && Math.abs(box.blockSize - h) <= 1) {
        onSize(box.inlineSize, box.blockSize);
      } else {
        onSize(Math.round(w), Math.round(h));
      }
    });
    try {
      observer.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (error) {
      observer.observe(canvas);
    }
  }

  // Full screen, left as the Windows saver is: a key, a mouse button, or a
  // move of 5 pixels or more from a fixed anchor.
  const full = { active: false, anchor: null, lock: null };

  const keepAwake = () => full.active || appFullScreen.matches || appWindow.matches;

  function holdWakeLock() {
    if (!navigator.wakeLock || full.lock) return;
    navigator.wakeLock.request('screen').then((lock) => {
      if (!keepAwake() || full.lock) { lock.release().catch(() => {}); return; }
      full.lock = lock;
      document.body.dataset.wakeLock = 'held';
      // The browser lets it go when the page is hidden; asked again on return.
      lock.addEventListener('release', () => {
        if (full.lock === lock) full.lock = null;
        delete document.body.dataset.wakeLock;
      });
    }, () => {});
  }

  function releaseWakeLock() {
    if (full.lock) full.lock.release().catch(() => {});
    full.lock = null;
    delete document.body.dataset.wakeLock;
  }

  function enterFullScreen(anchor) {
    const root = document.documentElement;
    if (!root.requestFullscreen) {
      notice('This browser offers no full screen.');
      return;
    }
    hideControls();
    settings.hidden = true;
    root.requestFullscreen().then(() => {
      full.active = true;
      full.anchor = anchor;
      document.body.dataset.fullScreen = 'on';
      holdWakeLock();
    }, () => notice('The browser did not allow full screen.'));
  }

  function leaveFullScreen() {
    full.active = false;
    if (!keepAwake()) releaseWakeLock();
    delete document.body.dataset.fullScreen;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  document.addEventListener('visibilitychange', () => {
    if (keepAwake() && !full.lock && document.visibilityState === 'visible') holdWakeLock();
  });
  const fullScreenButton = document.getElementById('fullscreen-button');
  function followDisplayMode() {
    fullScreenButton.hidden = appFullScreen.matches;
    document.body.dataset.display = appFullScreen.matches ? 'fullscreen' : appWindow.matches ? 'window' : 'page';
    if (keepAwake()) holdWakeLock();
    else releaseWakeLock();
  }
  for (const mode of [appFullScreen, appWindow]) {
    if (mode.addEventListener) mode.addEventListener('change', followDisplayMode);
  }
  followDisplayMode();
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && full.active) leaveFullScreen();
  });

  let controlsTimer = 0;
  function showControls() {
    controls.hidden = false;
    document.body.classList.remove('quiet');
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(() => { if (settings.hidden) hideControls(); }, kControlsMs);
  }
  function hideControls() {
    clearTimeout(controlsTimer);
    controls.hidden = true;
    document.body.classList.add('quiet');
  }

  window.addEventListener('pointermove', (event) => {
    if (!full.active) { showControls(); return; }
    if (full.anchor === null) { full.anchor = { x: event.screenX, y: event.screenY }; return; }
    const moved = Math.abs(event.screenX - full.anchor.x) + Math.abs(event.screenY - full.anchor.y);
    if (moved > kMoveThreshold) leaveFullScreen();
  });
  window.addEventListener('pointerdown', () => { if (full.active) leaveFullScreen(); });
  window.addEventListener('keydown', (event) => {
    if (full.active) { leaveFullScreen(); return; }
    showControls();
    const typing = event.target instanceof HTMLInputElement;
    if (!typing && !event.repeat && !appFullScreen.matches && (event.key === 'f' || event.key === 'F') &&
        !event.ctrlKey && !event.metaKey && !event.altKey) {
      enterFullScreen(null);
    }
  });
  fullScreenButton.addEventListener('click', (event) => {
    enterFullScreen(event.detail > 0 ? { x: event.screenX, y: event.screenY } : null);
  });

  // The settings: three numbers, stored in this browser; the address's
  // colour parameters win over them.
  document.getElementById('settings-button').addEventListener('click', () => {
    const colour = loadStored() || { red: 0, green: 0, blue: 0 };
    fields.forEach((field) => { field.value = String(colour[field.id]); });
    settings.hidden = false;
    fields[0].focus();
  });
  document.getElementById('settings-cancel').addEventListener('click', () => {
    settings.hidden = true;
  });
  settings.addEventListener('submit', (event) => {
    event.preventDefault();
    const colour = {};
    fields.forEach((field) => {
      const value = parseDecimal(field.value.trim());
      colour[field.id] = value === null ? 0 : value;
    });
    settings.hidden = true;
    if (!store(colour)) notice('This browser keeps no settings for this page.');
    if (address.colour) notice('The colour in the address is used while it is there.');
    else if (core) setPreference(colour);
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Tolvenra needs a browser with WebAssembly.');
    return;
  }
  context = canvas.getContext && canvas.getContext('2d', { alpha: false });
  if (!context) {
    say('Tolvenra needs a browser that can draw on a canvas.');
    return;
  }
  fetch('tolvenra.wasm?build=' + kBuild)
    .then((response) => {
      // 410: this build's set was replaced while the page loaded.
      if (response.status === 410 && loadAgain()) return null;
      if (!response.ok) throw new Error('tolvenra.wasm: ' + response.status);
      return response.arrayBuffer();
    })
    .then((bytes) => bytes && WebAssembly.instantiate(bytes, {}))
    .then((result) => {
      if (!result) return;
      try { window.sessionStorage.removeItem(kReloadKey); } catch (error) { /* none here */ }
      core = result.instance.exports;
      watchSize();
    })
    .catch((error) => {
      say('Tolvenra could not start (' + error.message + '). ' +
          'Open it from a web server, for example tools/run-web.');
    });
})();
