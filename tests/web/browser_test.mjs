// The browser build played in Debian's Chromium (headless, SwiftShader's WebGL2): at a phone's landscape
// screen with touch and at a desktop's with the mouse, a player's taps through the main menu, the garage,
// the track choice and the start; a lane change on a tap of the right half; the pause when the page is
// hidden; the stored car choice after a reload; a picture of the race that is not blank.
//
//   node tests/web/browser_test.mjs build/web
//
// The page's state lines ("state screen=Race lane=2 attentive=1 ...") say what the game shows. Exits 0 when
// every case passed, 77 when the browser cannot start here (with the reason), 1 on a failure.
import { chromium } from 'playwright-core';
import { StateLines, mustTap, startServer, stored, tapAt, tapButton } from './page_driver.mjs';

const folder = process.argv[2] ?? 'build/web';
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const cases = [
  { name: 'phone landscape, touch', viewport: { width: 844, height: 390 }, touch: true, scale: 3 },
  { name: 'desktop, mouse', viewport: { width: 1280, height: 720 }, touch: false, scale: 1 },
];

async function play(browser, url, c) {
  const context = await browser.newContext({ viewport: c.viewport, hasTouch: c.touch, isMobile: c.touch,
                                             deviceScaleFactor: c.scale });
  const page = await context.newPage();
  page.states = new StateLines(page);
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(url);
  await page.states.wait(/screen=MainMenu/, 'main menu');

  // The canvas fills the page at the device's pixel ratio, within the game's shapes.
  const size = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { w: canvas.width, h: canvas.height, cssW: canvas.clientWidth, cssH: canvas.clientHeight };
  });
  const aspect = size.cssW / size.cssH;
  if (Math.abs(size.w - size.cssW * c.scale) > 1 || aspect > 21 / 9 + 0.01 || size.cssH > c.viewport.height)
    throw new Error(`canvas ${JSON.stringify(size)} does not fit the page at ${c.scale}x`);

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
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.states.wait(/screen=Paused.*attentive=0/, 'pause when hidden', 5000);

  await page.reload();
  page.states.lines = [];
  await page.states.wait(/screen=MainMenu/, 'main menu after the reload');
  const again = await stored(page);
  if (again.CurrentCarIndex?.[1] !== car[1]) throw new Error(`the car choice ${car} is ${again.CurrentCarIndex} after the reload`);
  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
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
for (const c of cases) {
  try {
    await play(browser, url, c);
    console.log(`ok: ${c.name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL: ${c.name}: ${e.message}`);
  }
}
await browser.close();
server.kill();
console.log(`${cases.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
