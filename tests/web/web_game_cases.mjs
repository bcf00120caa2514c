// The browser build as a web game: storage refused, the offline reload, a new build replacing the kept
// files, the manifest, a gamepad, the game framed by another site. Each case takes the browser and the served page's URL (see browser_test.mjs).
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { StateLines, mustTap, startServer, tapButton } from './page_driver.mjs';

const field = (line, name) => line.match(new RegExp(` ${name}=(\\S+)`))?.[1];

async function open(context, url) {
  const page = await context.newPage();
  page.states = new StateLines(page);
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(url);
  await page.states.wait(/screen=MainMenu.* car=/, 'main menu');
  return page;
}

// Resolves once a service worker controls the page and has its build's files cached.
export const offlineReady = page => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  while (!navigator.serviceWorker.controller) await new Promise(r => setTimeout(r, 50));
  for (;;) {
    const names = await caches.keys();
    if (names.includes('racing-' + racingBuild)) return names;
    await new Promise(r => setTimeout(r, 50));
  }
});

// Private browsing, or storage blocked: every touch of local storage throws, as browsers do then. The game
// starts, says once that progress will not be kept, and plays from memory (a car choice lasts the visit).
export async function storageRefused(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
    });
  });
  const page = await open(context, url);
  const notice = () => page.evaluate(() => ({
    text: document.getElementById('notice').textContent,
    shown: getComputedStyle(document.getElementById('notice')).display !== 'none',
    times: racingNotice.times ?? 0,
  }));
  const first = await notice();
  if (!first.shown || !/Progress will not be kept/.test(first.text))
    throw new Error(`no notice that progress will not be kept: ${JSON.stringify(first)}`);

  const c = { touch: false };
  await mustTap(page, c, 'GarageButton');
  await page.states.wait(/screen=Garage/, 'garage');
  await mustTap(page, c, 'NextButton');
  await page.waitForTimeout(300);
  const chosen = field(page.states.last(), 'car');
  await mustTap(page, c, 'BackButton');
  await page.states.wait(/screen=MainMenu/, 'main menu after the garage');
  await mustTap(page, c, 'TracksButton');
  await page.states.wait(/screen=TrackChoice/, 'track choice');
  await mustTap(page, c, 'RaceButton');
  const race = await page.states.wait(/screen=Race /, 'race from memory');
  if (field(race, 'car') === undefined) throw new Error(`the race shows no car: ${race} (garage showed ${chosen})`);
  if ((await notice()).times !== 1) throw new Error(`the notice came ${(await notice()).times} times, not once`);
  if (page.errors.length) throw new Error('page errors: ' + page.errors.join('; '));
  await context.close();
}

// The manifest a phone installs from: its fields, and icons the page's build drew at their sizes.
export async function manifest(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url + 'manifest.webmanifest');
  const m = await page.evaluate(async () => {
    const m = JSON.parse(document.body.innerText);
    const icons = [];
    for (const icon of m.icons) {
      const img = new Image();
      img.src = icon.src;
      await img.decode();
      icons.push(`${img.naturalWidth}x${img.naturalHeight}`);
    }
    return { ...m, drawn: icons };
  });
  if (m.display !== 'fullscreen' || !m.name || !m.background_color || !m.theme_color || m.start_url !== './')
    throw new Error(`the manifest lacks what an install needs: ${JSON.stringify(m)}`);
  if (JSON.stringify(m.drawn) !== JSON.stringify(m.icons.map(i => i.sizes)) || !m.drawn.includes('512x512'))
    throw new Error(`the icons are ${m.drawn}, not ${m.icons.map(i => i.sizes)}`);
  await context.close();
}

// A build served from a folder of its own, then a new build put in its place: the next visit plays the
// new build, every file of it (none kept from the old one), and the old build's cache is gone, so that a
// reload with the network off plays the new build too.
export async function newBuild(browser, url, c) {
  const folder = await mkdtemp(join(tmpdir(), 'racing-web-'));
  let server;
  try {
    for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data', 'index.worker.js', 'sw.js',
                     'manifest.webmanifest', 'icon-192.png', 'icon-512.png'])
      await cp(join(c.folder, f), join(folder, f)).catch(e => { if (f !== 'index.worker.js') throw e; });
    await cp(join(c.folder, 'late'), join(folder, 'late'), { recursive: true });
    ({ server, url } = await startServer(folder));
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const first = await open(context, url);
    const old = await first.evaluate(() => racingBuild);
    await offlineReady(first);
    await first.close();
    // A new build comes a while after the last visit.
    await new Promise(r => setTimeout(r, 1500));

    // The new build: another version in the page and its worker, and a mark in its script.
    const next = old.replace(/^./, d => (d === 'f' ? '0' : 'f'));
    for (const f of ['index.html', 'sw.js']) {
      const text = await readFile(join(folder, f), 'utf8');
      await writeFile(join(folder, f), text.replaceAll(old, next));
    }
    await writeFile(join(folder, 'index.js'), (await readFile(join(folder, 'index.js'), 'utf8')) +
                                              "\nglobalThis.racingBuildMark = 'new';\n");
    const seen = async (page, what) => {
      const s = await page.evaluate(() => ({
        build: racingBuild, mark: globalThis.racingBuildMark,
        versions: [...new Set(performance.getEntriesByType('resource').map(e => new URL(e.name).searchParams.get('v'))
                                 .filter(v => v))],
      }));
      if (s.build !== next || s.mark !== 'new' || JSON.stringify(s.versions) !== JSON.stringify([next]))
        throw new Error(`${what} mixes builds: ${JSON.stringify(s)}, the new one is ${next}`);
    };
    const second = await open(context, url);
    // The page asks for the worker's script on every load; asked once more here, the case does not hang
    // on when the browser gets to it.
    await second.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
    await seen(second, 'the visit after the new build');
    // The new build's worker has its files and waits; once the old build's page is gone it takes over and
    // drops the old cache, and the next visit, with the network off, plays the new build from it.
    await second.waitForFunction(() => navigator.serviceWorker.getRegistration().then(r => !!r.waiting),
                                 null, { timeout: 15000, polling: 100 });
    // The page's own fetches after its menu (through the old worker) end before it closes: a worker with
    // requests under way is not replaced at once.
    await second.waitForFunction(() => Module.racingLate.done, null, { timeout: 15000, polling: 100 });
    await second.close();
    // The waiting worker takes over a moment after the last page of the old build has gone, later on a
    // busy machine: a visit before that is still the old worker's.
    const until = Date.now() + 15000;
    const takenOver = async () => {
      for (const worker of context.serviceWorkers())
        if (await worker.evaluate(() => !self.registration.waiting && !!self.registration.active).catch(() => false))
          return true;
      return false;
    };
    while (!(await takenOver()) && Date.now() < until) await new Promise(r => setTimeout(r, 100));
    await context.setOffline(true);
    const third = await open(context, url);
    await seen(third, 'the offline visit after the new build');
    const kept = await third.evaluate(async build => {
      const until = performance.now() + 15000;
      let names, version;
      do {
        await new Promise(r => setTimeout(r, 100));
        names = await caches.keys();
        const worker = (await navigator.serviceWorker.getRegistration())?.active;
        version = worker && await new Promise(resolve => {
          const channel = e => { navigator.serviceWorker.removeEventListener('message', channel); resolve(e.data.version); };
          navigator.serviceWorker.addEventListener('message', channel);
          worker.postMessage('version');
          setTimeout(() => resolve(undefined), 300);
        });
      } while ((version !== build || names.length !== 1) && performance.now() < until);
      return { names, version };
    }, next);
    if (kept.version !== next || JSON.stringify(kept.names) !== JSON.stringify(['racing-' + next]))
      throw new Error(`after the new build the worker is ${kept.version} and the caches ${kept.names}`);
    if (third.errors.length) throw new Error('page errors: ' + third.errors.join('; '));
    await context.close();
  } finally {
    server?.kill();
    await rm(folder, { recursive: true, force: true });
  }
}

// A gamepad (the page's Gamepad API answered by the test) through the menus and a race: A presses the
// focused button until the race starts, A closes the race's interstitial, the d-pad's right changes lane
// and Start pauses.
export async function gamepad(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const page = await open(context, url);
  const press = async button => {
    for (const down of [true, false]) {
      await page.evaluate(([b, d]) => {
        Object.assign(testPad.buttons[b], { pressed: d, touched: d, value: d ? 1 : 0 });
        testPad.timestamp = performance.now();
      }, [button, down]);
      await page.waitForTimeout(150);
    }
  };
  const [A, START, RIGHT] = [0, 9, 15];
  for (let i = 0; i < 6 && !/screen=Race /.test(page.states.last()); ++i) {
    await press(A);
    await page.waitForTimeout(500);
  }
  await page.states.wait(/screen=Race lane=1/, 'a race started by the gamepad', 3000);
  await page.waitForTimeout(500);
  await press(A);  // the interstitial's focused button: Close
  await page.waitForTimeout(1500);  // past the count-down
  for (let i = 0; i < 6 && !/lane=0/.test(page.states.last()); ++i) {
    await press(RIGHT);
    await page.waitForTimeout(400);
  }
  await page.states.wait(/screen=Race lane=0/, 'a lane change by the d-pad', 3000);
  await press(START);
  await page.states.wait(/screen=Paused/, 'a pause by Start', 3000);
  if (page.errors.length) throw new Error('page errors: ' + page.errors.join('; '));
  await context.close();
}

// The game framed by a page of another origin (another port), from a server that sends no cross-origin
// isolation headers: the build without threads (embed/) starts and plays a race in the frame.
export async function embedded(browser, _url, c) {
  const host = await mkdtemp(join(tmpdir(), 'racing-host-'));
  const servers = [];
  try {
    const game = await startServer(c.folder, true);
    servers.push(game.server);
    await writeFile(join(host, 'index.html'),
                    `<!doctype html><title>A portal</title><body style="margin:0;background:#333">` +
                    `<iframe src="${game.url}embed/" width="960" height="540" style="border:0;margin:40px"` +
                    ` allow="fullscreen; autoplay; gamepad; screen-wake-lock"></iframe></body>`);
    const portal = await startServer(host, true);
    servers.push(portal.server);
    const context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
    const page = await context.newPage();
    page.states = new StateLines(page);
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.goto(portal.url);
    await page.states.wait(/screen=MainMenu.* car=/, 'main menu in the frame');
    const frame = page.frames().find(f => f.url().startsWith(game.url));
    if (!frame) throw new Error('no frame holds the game');
    if (await frame.evaluate(() => crossOriginIsolated)) throw new Error('the frame is cross-origin isolated');
    // The page's driver, with the frame's script and canvas and the page's pointer.
    const inFrame = { evaluate: (...a) => frame.evaluate(...a), locator: s => frame.locator(s), mouse: page.mouse,
                      states: page.states };
    const d = { touch: false };
    await mustTap(inFrame, d, 'TracksButton');
    await page.states.wait(/screen=TrackChoice/, 'track choice in the frame');
    await mustTap(inFrame, d, 'RaceButton');
    await page.states.wait(/screen=Race lane=1/, 'race in the frame');
    for (let i = 0; i < 30; ++i) {
      if (await tapButton(inFrame, d, 'Close')) break;
      await page.waitForTimeout(100);
    }
    await page.waitForTimeout(1500);
    const box = await frame.locator('#canvas').boundingBox();
    for (let i = 0; i < 10 && !/lane=0/.test(page.states.last()); ++i) {
      await page.mouse.click(box.x + box.width * 0.75, box.y + box.height * 0.5);
      await page.waitForTimeout(400);
    }
    await page.states.wait(/screen=Race lane=0/, 'lane change in the frame', 3000);
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    await context.close();
  } finally {
    for (const s of servers) s.kill();
    await rm(host, { recursive: true, force: true });
  }
}

// The first race's hint names the device in the player's hands: on a touch screen the tap, with the mouse
// the click (and the keys).
export async function touchHint(browser, url) {
  const devices = [
    { name: 'touch', options: { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true }, text: /^Tap / },
    { name: 'mouse', options: { viewport: { width: 1280, height: 720 } }, text: /^Click / },
  ];
  for (const device of devices) {
    const context = await browser.newContext(device.options);
    const page = await open(context, url);
    const c = { touch: !!device.options.hasTouch };
    await mustTap(page, c, 'StartButton');
    await page.states.wait(/screen=Race /, `race with the ${device.name}`, 30000);
    for (let i = 0; i < 30; ++i) {
      if (await tapButton(page, c, 'Close')) break;
      await page.waitForTimeout(100);
    }
    const hint = await page.waitForFunction(() => Module.ccall('racing_shown_text', 'string', ['string'], ['LaneHint']),
                                            null, { timeout: 8000 }).then(h => h.jsonValue(), () => '');
    if (!device.text.test(hint) || (c.touch && /press|key|click/i.test(hint)))
      throw new Error(`the hint with the ${device.name} reads "${hint}"`);
    await context.close();
  }
}
