// The browser build played in Debian's Chromium (headless, SwiftShader's WebGL2): at a phone's landscape
// screen with touch and at a desktop's with the mouse, a player's taps through the main menu, the garage,
// the track choice and the start; a lane change on a tap of the right half; the pause when the page is
// hidden; the stored car choice after a reload. On the desktop the race goes on to its end, and the best
// result it stored is there after a reload; the phone's page starts on a stored record with a damaged
// value, which is kept aside while the other values stay. A picture of each race must not be blank. The
// desktop's page plays its race with the network off, from the files its first visit kept. A wake lock is
// held while a race runs and let go on the pause; the phone's menu offers full screen; the desktop's lost
// race is felt (the page's vibrations). Then the first menu on a throttled link (slow_link_cases.mjs), the
// frame pacing at 30, 60 and 120 Hz (frame_pacing_cases.mjs), the best run's ghost after a reload
// (ghost_cases.mjs), and the cases of web_game_cases.mjs: storage
// refused, the manifest, a gamepad, the hint on a touch screen, the game without threads framed by another
// origin, a new build replacing the kept files.
//
//   node tests/web/browser_test.mjs build/web
//
// The page's state lines ("state screen=Race lane=2 attentive=1 car=1 best=12.5") say what the game shows
// and what its store holds. Exits 0 when every case passed, 77 when the browser cannot start here (with the
// reason), 1 on a failure.
import { chromium } from 'playwright-core';
import { StateLines, mustTap, startServer, stored, tapAt, tapButton } from './page_driver.mjs';
import { framePacing } from './frame_pacing_cases.mjs';
import { ghost } from './ghost_cases.mjs';
import { slowLink } from './slow_link_cases.mjs';
import { embedded, gamepad, manifest, newBuild, offlineReady, storageRefused, touchHint } from './web_game_cases.mjs';

const folder = process.argv[2] ?? 'build/web';
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const cases = [
  { name: 'first menu on a slow link', run: slowLink, folder },
  { name: 'frame pacing at 30, 60 and 120 Hz', run: framePacing },
  { name: 'phone landscape, touch', viewport: { width: 844, height: 390 }, touch: true, scale: 3,
    damaged: true },
  { name: 'desktop, mouse, offline after the first visit', viewport: { width: 1280, height: 720 }, touch: false,
    scale: 1, toResult: true, offline: true },
  { name: 'stored records refused whole', run: refusedWhole },
  { name: 'the best run kept in the page races as its ghost', run: ghost, folder },
  { name: 'storage refused', run: storageRefused },
  { name: 'manifest', run: manifest },
  { name: 'gamepad', run: gamepad },
  { name: 'the first race\'s hint names touch on a touch screen', run: touchHint },
  { name: 'embedded in another origin\'s frame, no threads', run: embedded, folder },
  { name: 'a new build replaces the kept files', run: newBuild, folder },
];
const storeItem = 'racing.settings';
// A record from an earlier visit whose best result has been spoilt; the car choice in it is sound.
const damagedRecord = '{"CurrentCarIndex":[1,1],"BestResult":[2,"fast"]}';

const item = (page, name) => page.evaluate(n => localStorage.getItem(n), name);
const field = (line, name) => line.match(new RegExp(` ${name}=(\\S+)`))?.[1];

async function setHidden(page, hidden) {
  await page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function play(browser, url, c) {
  const context = await browser.newContext({ viewport: c.viewport, hasTouch: c.touch, isMobile: c.touch,
                                             deviceScaleFactor: c.scale });
  if (c.damaged) {
    // Planted before the game's first start only; the reload later finds what the game wrote.
    await context.addInitScript(([name, text]) => {
      if (sessionStorage.getItem('planted')) return;
      localStorage.setItem(name, text);
      sessionStorage.setItem('planted', '1');
    }, [storeItem, damagedRecord]);
  }
  // The vibrations the game asks for, kept by the page.
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = ms => (window.vibrations.push(ms), true);
  });
  const page = await context.newPage();
  page.states = new StateLines(page);
  const errors = [], warnings = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => { if (m.type() === 'warning') warnings.push(m.text()); });
  await page.goto(url);
  let menu = await page.states.wait(/screen=MainMenu.* car=/, 'main menu');
  if (c.offline) {
    // The first visit has kept the game's files: everything from here on runs with the network off.
    await offlineReady(page);
    await context.setOffline(true);
    page.states.lines = [];
    await page.reload();
    menu = await page.states.wait(/screen=MainMenu.* car=/, 'main menu with the network off');
  }

  if (c.damaged) {
    // One clear warning; the damaged record kept as it was; the sound value kept and written back alone.
    const warning = warnings.find(w => w.includes('"BestResult" is not a number'));
    if (!warning || !warning.includes(`"${storeItem}.damaged-1"`))
      throw new Error(`no warning names the damaged value and its copy: ${warnings.join(' | ')}`);
    if ((await item(page, `${storeItem}.damaged-1`)) !== damagedRecord)
      throw new Error('the damaged record was not kept aside as it was');
    const now = await stored(page);
    if (JSON.stringify(now) !== '{"CurrentCarIndex":[1,1]}')
      throw new Error(`the record holds ${JSON.stringify(now)} after the damaged value was dropped`);
    if (field(menu, 'car') !== '1' || field(menu, 'best') !== '0')
      throw new Error(`the game did not start on the sound values: ${menu}`);
  }

  // The canvas fills the page at the device's pixel ratio up to 2 (lowered by steps down to half that while
  // frames run long), within the game's shapes.
  const size = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { w: canvas.width, h: canvas.height, cssW: canvas.clientWidth, cssH: canvas.clientHeight };
  });
  const aspect = size.cssW / size.cssH;
  const most = size.cssW * Math.min(c.scale, 2);
  if (size.w > most + 1 || size.w < most / 2 - 1 || aspect > 21 / 9 + 0.01 || size.cssH > c.viewport.height)
    throw new Error(`canvas ${JSON.stringify(size)} does not fit the page at ${c.scale}x`);

  const fullscreenShown = () => page.evaluate(() => getComputedStyle(document.getElementById('fullscreen')).display !== 'none');

  await mustTap(page, c, 'GarageButton');
  await page.states.wait(/screen=Garage/, 'garage');
  // The first car that can be chosen after the default one, else the default one again.
  await mustTap(page, c, 'NextButton');
  await page.waitForTimeout(300);
  if (!(await tapButton(page, c, 'SelectCarButton'))) {
    await mustTap(page, c, 'PreviousButton');
    await page.waitForTimeout(300);
    await mustTap(page, c, 'SelectCarButton');
  }
  await page.waitForTimeout(300);
  if (!(await tapButton(page, c, 'TracksButton'))) {
    await mustTap(page, c, 'BackButton');
    await page.states.wait(/screen=MainMenu/, 'main menu after the garage');
    await mustTap(page, c, 'TracksButton');
  }
  await page.states.wait(/screen=TrackChoice/, 'track choice');
  await mustTap(page, c, 'RaceButton');
  await page.states.wait(/screen=Race lane=1/, 'race');
  // The race's start stores the chosen car.
  const car = (await stored(page)).CurrentCarIndex;
  if (!car) throw new Error('the car choice is not in the page storage once the race starts');

  // A race start brings an interstitial: its card covers the road until it is closed, as a player would.
  for (let i = 0; i < 30; ++i) {
    if (await tapButton(page, c, 'Close')) break;
    await page.waitForTimeout(100);
  }
  const box = await page.locator('#canvas').boundingBox();
  await page.waitForTimeout(1500);  // past the count-down
  // Lane 0 lies on the driver's right: a tap on the right half moves the car there.
  for (let i = 0; i < 10 && !/lane=0/.test(page.states.last()); ++i) {
    await tapAt(page, c, box.x + box.width * 0.75, box.y + box.height * 0.5);
    await page.waitForTimeout(400);
  }
  await page.states.wait(/screen=Race lane=0/, 'lane change to the right', 3000);
  // The screen is kept awake while the race runs (past its interstitial), with no full-screen button over it.
  const wakeLock = () => page.evaluate(() => racingPage.held());
  await page.waitForFunction(() => racingPage.held(), null, { timeout: 3000 })
    .catch(() => { throw new Error(`no wake lock is held while the race runs; last state: ${page.states.last()}`); });
  if (await fullscreenShown()) throw new Error('the full-screen button shows over the race');

  const shot = await page.screenshot({ path: `${folder}/race-${c.touch ? 'phone' : 'desktop'}.png` });
  const pixels = await page.evaluate(async b64 => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const cv = new OffscreenCanvas(img.width, img.height);
    const g = cv.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return colours.size;
  }, shot.toString('base64'));
  if (pixels < 20) throw new Error(`the race picture is nearly blank (${pixels} colours)`);

  // Hidden: the race pauses.
  await setHidden(page, true);
  await page.states.wait(/screen=Paused.*attentive=0/, 'pause when hidden', 5000);
  if (await wakeLock()) throw new Error('the wake lock is still held while the race is paused and hidden');

  let best;
  if (c.toResult) {
    // Back in view and resumed, the car keeps to its lane until the race is lost (or won), which stores the
    // race's time as the best result.
    await setHidden(page, false);
    await mustTap(page, c, 'ResumeButton');
    // Resume counts 3, 2, 1 on the pause screen before the race goes on.
    await page.states.wait(/screen=Race/, 'the race after the count-in', 15000);
    await page.waitForFunction(() => racingPage.held(), null, { timeout: 5000 })
      .catch(() => { throw new Error('no wake lock is held once the race goes on'); });
    const end = await page.states.wait(/screen=(Win|Lose) .* best=(?!0 )/, 'the race\'s end', 100000);
    best = field(end, 'best');
    // The race was lost to hits, each felt (the Vibration setting is on by default).
    const felt = await page.evaluate(() => window.vibrations);
    if (/Lose/.test(end) && !felt.includes(120)) throw new Error(`no hit was felt: vibrations ${felt}`);
    if (!(Number(best) > 0)) throw new Error(`no best result after the race: ${end}`);
    const record = (await stored(page)).BestResult;
    if (record?.[0] !== 2 || Math.fround(record[1]) !== Math.fround(Number(best)))
      throw new Error(`the page storage holds ${JSON.stringify(record)} as the best result, not ${best}`);
    await page.screenshot({ path: `${folder}/result-desktop.png` });
  }

  // Reloaded at once after the last write: the game reads back what it stored.
  page.states.lines = [];
  await page.reload();
  const after = await page.states.wait(/screen=MainMenu.* car=/, 'main menu after the reload');
  const again = await stored(page);
  if (again.CurrentCarIndex?.[1] !== car[1]) throw new Error(`the car choice ${car} is ${again.CurrentCarIndex} after the reload`);
  if (best !== undefined && field(after, 'best') !== best)
    throw new Error(`the best result ${best} is ${field(after, 'best')} after the reload`);
  // The garage opens on the car of the last race start.
  await mustTap(page, c, 'GarageButton');
  const garage = await page.states.wait(/screen=Garage/, 'garage after the reload');
  if (field(garage, 'car') !== String(car[1])) throw new Error(`the garage shows car ${field(garage, 'car')}, not ${car[1]}`);
  // The menus offer full screen; a tap on the button gives it. (Last: headless Chromium takes the focus
  // from the page as it goes full screen.)
  if (c.touch) {
    if (!(await fullscreenShown())) throw new Error('the menus offer no full-screen button');
    await page.locator('#fullscreen').tap();
    await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 3000 })
      .catch(() => { throw new Error('the full-screen button did not give full screen'); });
  }
  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  await context.close();
}

// Records the game cannot read at all: each is kept aside as it was, with a warning that says why, and the
// game starts from defaults and writes a sound record in its place.
async function refusedWhole(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.states = new StateLines(page);
  const warnings = [];
  page.on('console', m => { if (m.type() === 'warning') warnings.push(m.text()); });
  await page.goto(url);
  await page.states.wait(/screen=MainMenu.* car=/, 'main menu');
  const records = [
    { text: '{"CurrentCarIndex":[1,1],"BestRes', reason: 'JSON syntax error' },
    { text: `{"CurrentCarIndex":[1,1]${' '.repeat(1 << 20)}}`, reason: 'larger than the 1048576 bytes allowed' },
  ];
  for (const [i, r] of records.entries()) {
    await page.evaluate(([name, text]) => localStorage.setItem(name, text), [storeItem, r.text]);
    warnings.length = 0;
    page.states.lines = [];
    await page.reload();
    const menu = await page.states.wait(/screen=MainMenu.* car=/, `main menu on a record with a ${r.reason}`);
    const copy = `${storeItem}.damaged-${i + 1}`;
    if (!warnings.some(w => w.includes(r.reason) && w.includes(`"${copy}"`) && w.includes('started from defaults')))
      throw new Error(`no warning says "${r.reason}" and names ${copy}: ${warnings.join(' | ')}`);
    if ((await item(page, copy)) !== r.text) throw new Error(`the record with a ${r.reason} was not kept as it was`);
    if ((await item(page, storeItem)) !== '{}') throw new Error(`the store holds ${await item(page, storeItem)}`);
    if (field(menu, 'car') !== '0' || field(menu, 'best') !== '0') throw new Error(`not on defaults: ${menu}`);
  }
  await context.close();
}

let browser;
try {
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
    args: ['--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
} catch (e) {
  console.log(`SKIP: the browser cannot start here (${e.message.split('\n')[0]})`);
  process.exit(77);
}
const { server, url } = await startServer(folder);
let failed = 0;
// ONLY=text runs the cases whose names hold it.
const chosen = cases.filter(c => !process.env.ONLY || c.name.includes(process.env.ONLY));
for (const c of chosen) {
  try {
    const started = Date.now();
    await (c.run ?? play)(browser, url, c);
    console.log(`ok: ${c.name} (${((Date.now() - started) / 1000).toFixed(1)} s)${c.report ? ': ' + c.report : ''}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL: ${c.name}: ${e.message}`);
  }
}
await browser.close();
server.kill();
console.log(`${chosen.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
