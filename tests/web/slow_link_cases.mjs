// The browser build on a phone's slow link (1.6 Mbit/s down, 150 ms round trip, set through the browser's
// own network emulation): the main menu is drawn and answers a tap within 5 s of the first request, with
// nothing of the late data asked for before it is up; a Start pressed at once shows the race's files coming
// and starts the race once they are all in, with its music playing.
import { StateLines, mustTap } from './page_driver.mjs';

const kMenuBudgetMs = 5000;
const kSlowLink = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

export async function slowLink(browser, url, c) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true,
                                             deviceScaleFactor: 2 });
  const page = await context.newPage();
  page.states = new StateLines(page);
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', kSlowLink);
  // Each request's URL, when it was sent, and the bytes it took on the wire (after the server's gzip).
  const requests = new Map();
  cdp.on('Network.requestWillBeSent', e => requests.set(e.requestId, { url: e.request.url, at: Date.now(), wire: 0 }));
  cdp.on('Network.loadingFinished', e => { const r = requests.get(e.requestId); if (r) r.wire = e.encodedDataLength; });

  const t = { start: Date.now() };
  await page.goto(url, { waitUntil: 'commit' });
  await page.states.wait(/screen=MainMenu.* car=/, 'main menu on the slow link', 30000);
  t.menu = Date.now();
  const d = { touch: true };
  await mustTap(page, d, 'GarageButton');
  await page.states.wait(/screen=Garage/, 'the garage after a tap on the slow link', 10000);
  t.answered = Date.now();
  const first = [...requests.values()].filter(r => r.at <= t.menu);
  const firstBytes = first.reduce((n, r) => n + r.wire, 0);
  const early = first.filter(r => /\/late\//.test(r.url));
  c.report = `the main menu drawn ${((t.menu - t.start) / 1000).toFixed(2)} s and answering a tap ` +
             `${((t.answered - t.start) / 1000).toFixed(2)} s after the first request; the first download ` +
             `${first.length} files, ${(firstBytes / 1024).toFixed(0)} KB on the wire (` +
             first.map(r => `${new URL(r.url).pathname.slice(1) || 'page'} ${(r.wire / 1024).toFixed(0)} KB`).join(', ') + ')';
  if (early.length) throw new Error(`late data asked for before the menu was up: ${early.map(r => r.url)}`);
  if (t.answered - t.start > kMenuBudgetMs) throw new Error(`too slow: ${c.report}`);

  // Start at once, before the race's files are in: the wait shows, its share only grows, and the race starts
  // once they are all here, its music playing.
  await mustTap(page, d, 'BackButton');
  await page.states.wait(/screen=MainMenu/, 'main menu after the garage');
  await mustTap(page, d, 'StartButton');
  const waiting = await page.states.wait(/screen=MainMenu.* waiting=\d+/, 'the race start waiting for its files', 5000);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: `${c.folder}/waiting-phone.png` });
  const race = await page.states.wait(/screen=Race /, 'the race after its files came', 90000);
  const shares = page.states.lines.map(l => l.match(/ waiting=(\d+)/)?.[1]).filter(s => s).map(Number);
  if (shares.some((s, i) => i > 0 && s < shares[i - 1])) throw new Error(`the shown share went back: ${shares}`);
  if (/waiting=/.test(race)) throw new Error(`the race shows a wait: ${race}`);
  const missing = await page.evaluate(() => Object.keys(Module.racingLate.entries).filter(
    p => /\/audio\/(race_|impact|bonus|win_|lose_)|\/levels\/0_/.test(p) && !Module.racingLate.here(p)));
  // The race's piece is started, decoded, in the race's first frame, a frame after its screen shows (the
  // race's interstitial may hold it paused).
  const music = await page.waitForFunction(() => Object.values(Module.audio.voices).filter(
    v => /\/race_/.test(Module.audio.paths[v.key]) && Module.audio.buffers[v.key]).length, null, { timeout: 3000 })
    .then(h => h.jsonValue(), () => 0);
  const sound = { missing, music };
  if (sound.missing.length || sound.music !== 1)
    throw new Error(`the race started with ${JSON.stringify(sound)} (first wait: ${waiting})`);
  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  await context.close();
}
