// The browser build's speed in Debian's headless Chromium (SwiftShader's WebGL2), at a phone's landscape
// screen: the time from the first request to the main menu drawn, a race frame's work (the world's update
// and its draw calls, timed inside the page over 10 s of racing), and the page's memory then.
//
//   node tests/web/browser_bench.mjs build/web [WIDTHxHEIGHT] [DEVICE_PIXEL_RATIO]   (default 844x390 at 3)
//
// GHOST=FILE keeps FILE, a record of the first track (a desktop's records/best_0.json), as the page's best
// run there before the page opens, so that the race drives its ghost.
//
// The frames a second of the race (frames drawn over the 10 s) show whether the page holds 60 there; the page
// caps its pixel ratio at 2 and lowers its resolution in steps while frames run long (its log says so).
//
// Goals: the main menu within 2 s of the first request on 127.0.0.1, a race frame's work under 2 ms, the
// page's memory under 150 MB. Prints one line per figure and a JSON line; exits 77 when the browser cannot
// start here.
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { StateLines, mustTap, startServer, tapButton } from './page_driver.mjs';

const folder = process.argv[2] ?? 'build/web';
const [phoneWidth, phoneHeight] = (process.argv[3] ?? '844x390').split('x').map(Number);
const phone = { viewport: { width: phoneWidth, height: phoneHeight }, touch: true,
                scale: Number(process.argv[4] ?? 3) };

let browser;
try {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
    args: ['--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required',
           '--enable-precise-memory-info'] });
} catch (e) {
  console.log(`SKIP: the browser cannot start here (${e.message.split('\n')[0]})`);
  process.exit(77);
}
const { server, url } = await startServer(folder);
const context = await browser.newContext({ viewport: phone.viewport, hasTouch: true, isMobile: true,
                                           deviceScaleFactor: phone.scale });
if (process.env.GHOST) {
  await context.addInitScript(text => localStorage.setItem('racing.records/best_0.json', text),
                              readFileSync(process.env.GHOST, 'utf8'));
}
const page = await context.newPage();
page.states = new StateLines(page);
const ghostLines = [];
page.on('console', m => { if (m.text().includes('Ghost:')) ghostLines.push(m.text()); });
const scaleSteps = [];  // the page's lines on lowering its resolution
page.on('console', m => { if (m.text().includes('resolution scale')) scaleSteps.push(m.text()); });
const c = { touch: true };

// From the request to the first state line that shows the main menu (its frame has been drawn).
const menuLine = page.states.wait(/screen=MainMenu/, 'main menu', 30000);
const requested = Date.now();
await page.goto(url);
await menuLine;
const menuMs = Date.now() - requested;

await mustTap(page, c, 'StartButton');
await page.states.wait(/screen=Race/, 'race');
for (let i = 0; i < 30; ++i) {
  if (await tapButton(page, c, 'Close')) break;  // the race start's interstitial card
  await page.waitForTimeout(100);
}
await page.waitForTimeout(1000);
await page.evaluate(() => Module.ccall('racing_frame_work', 'string', [], []));  // forget the start's frames
await page.waitForTimeout(10000);
const [count, p50, p95, p99, max] = (await page.evaluate(() => Module.ccall('racing_frame_work', 'string', [], [])))
  .split(' ').map(Number);
const memory = await page.evaluate(() => ({
  js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  wasm: typeof HEAPU8 !== 'undefined' ? HEAPU8.length : (Module.HEAPU8 ? Module.HEAPU8.length : 0),
}));
const cdp = await context.newCDPSession(page);
const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics').catch(() => ({ metrics: [] }))).metrics
  ?.map(m => [m.name, m.value]) ?? []);
await browser.close();
server.kill();

const mb = v => (v / (1024 * 1024)).toFixed(1);
console.log(`main menu drawn ${menuMs} ms after the request (goal: under 2000)`);
console.log(`${phoneWidth}x${phoneHeight} at ${phone.scale} device pixels per CSS pixel: ${(count / 10).toFixed(1)} frames a second`);
if (process.env.GHOST) console.log(`ghost: ${ghostLines.join('; ') || 'none raced'}`);
console.log(`resolution: ${scaleSteps.length ? scaleSteps.join('; ') : 'never lowered'}`);
console.log(`race frame work over ${count} frames: p50 ${p50} ms, p95 ${p95} ms, p99 ${p99} ms, max ${max} ms (goal: under 2)`);
console.log(`memory: wasm heap ${mb(memory.wasm)} MB, JS heap ${mb(memory.js)} MB (goal: under 150 together)`);
console.log(JSON.stringify({ viewport: `${phoneWidth}x${phoneHeight}`, dpr: phone.scale, fps: count / 10,
                             menu_ms: menuMs, frames: count, work_p50_ms: p50, work_p95_ms: p95, work_p99_ms: p99,
                             work_max_ms: max, wasm_heap_mb: Number(mb(memory.wasm)), js_heap_mb: Number(mb(memory.js)),
                             task_ms: metrics.TaskDuration ? Math.round(metrics.TaskDuration * 1000) : undefined }));
