// The browser build's frame pacing at displays of 30, 60 and 120 frames a second: the page's animation frames
// come on a beat of that rate (at 30 and 120 the page's requestAnimationFrame is answered on that beat, with
// the beat's time, as a display of that rate gives it; at 60 they are the headless browser's own), and over
// two seconds of racing the main camera's drawn motion follows
// the frame time: its speed, frame to frame, stays near its median (no frame stands still or leaps, as a frame
// without a step or with two would), it never steps back, and the world steps 60 times a second whatever the
// rate. A frame's work (its steps and its draw calls) stays inside the 120 Hz budget.
import { StateLines, mustTap, tapButton } from './page_driver.mjs';

const kRates = [30, 60, 120];
const kBudgetMs = 1000 / 120;
const kSpeedSpread = 0.2;  // the 90th percentile of a frame's speed off the median, as a share of it

// In the page before its script: animation frames on a beat of `rate`, each given the beat's time.
function beatAt(rate) {
  const period = 1000 / rate;
  let queue = [], timer = null, beat = 0;
  const fire = () => {
    timer = null;
    const callbacks = queue;
    queue = [];
    for (const cb of callbacks) cb(beat);
  };
  window.requestAnimationFrame = cb => {
    queue.push(cb);
    if (!timer) {
      const now = performance.now();
      beat = beat ? beat + period : now;
      while (beat < now) beat += period;  // a beat missed while the frame ran is skipped, as on a display
      timer = setTimeout(fire, beat - now);
    }
    return queue.length;
  };
}

const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

export async function framePacing(browser, url, c) {
  const figures = [];
  for (const rate of kRates) {
    // A small page, so that a software renderer on a busy machine can keep up with 120 frames a second.
    const context = await browser.newContext({ viewport: { width: 320, height: 180 } });
    if (rate !== 60) await context.addInitScript(beatAt, rate);  // 60: the headless browser's own frames
    const page = await context.newPage();
    page.states = new StateLines(page);
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.goto(url);
    await page.states.wait(/screen=MainMenu.* car=/, `main menu at ${rate} Hz`);
    const d = { touch: false };
    await mustTap(page, d, 'StartButton');
    await page.states.wait(/screen=Race /, `race at ${rate} Hz`, 30000);
    for (let i = 0; i < 30; ++i) {
      if (await tapButton(page, d, 'Close')) break;  // the race start's interstitial
      await page.waitForTimeout(100);
    }
    await page.waitForTimeout(2500);  // past the count-down, the car up to speed
    await page.evaluate(() => (Module.ccall('racing_frame_trace', 'string', [], []),
                               Module.ccall('racing_frame_work', 'string', [], [])));
    await page.waitForTimeout(2000);
    const { trace, work } = await page.evaluate(() => ({
      trace: JSON.parse(Module.ccall('racing_frame_trace', 'string', [], [])),
      work: Module.ccall('racing_frame_work', 'string', [], []).split(' ').map(Number),
    }));
    if (!/screen=Race /.test(page.states.last())) throw new Error(`the race ended at ${rate} Hz: ${page.states.last()}`);
    await context.close();
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));

    const seconds = (trace[trace.length - 1][0] - trace[0][0]) / 1000;
    const fps = (trace.length - 1) / seconds;
    const steps = trace.slice(1).reduce((n, f) => n + f[1], 0);
    const speeds = [], backwards = [];
    for (let i = 1; i < trace.length; ++i) {
      const dt = (trace[i][0] - trace[i - 1][0]) / 1000;
      const step = [0, 1, 2].map(k => trace[i][2 + k] - trace[i - 1][2 + k]);
      speeds.push(Math.hypot(...step) / dt);
      if (i > 1) {
        const before = [0, 1, 2].map(k => trace[i - 1][2 + k] - trace[i - 2][2 + k]);
        if (step[0] * before[0] + step[1] * before[1] + step[2] * before[2] < 0) backwards.push(i);
      }
    }
    const median = quantile(speeds, 0.5);
    const spread = quantile(speeds.map(v => Math.abs(v / median - 1)), 0.9);
    const [, , p95] = work;
    const stepless = trace.slice(1).filter(f => f[1] === 0).length;
    figures.push(`${rate} Hz: ${fps.toFixed(1)} frames/s (${stepless} without a step), ` +
                 `${(steps / seconds).toFixed(1)} steps/s, speed spread ` +
                 `${(spread * 100).toFixed(1)} % (median ${median.toFixed(1)} units/s), frame work p95 ${p95} ms`);
    // A busy machine's software renderer may miss beats (the figure says how many it drew); whenever it drew
    // more frames than the world stepped, some frames ran no step and only the blend moved them.
    if (fps > 66 && !stepless) throw new Error(`at ${fps.toFixed(1)} frames a second every frame ran a step`);
    if (Math.abs(steps / seconds - 60) > 6) throw new Error(`the world stepped ${steps / seconds} times a second at ${rate} Hz`);
    if (!(median > 1)) throw new Error(`the camera did not move at ${rate} Hz (median ${median})`);
    if (backwards.length) throw new Error(`the camera stepped back at ${rate} Hz, frames ${backwards}`);
    if (spread > kSpeedSpread) throw new Error(`the motion is uneven at ${rate} Hz: ${figures[figures.length - 1]}`);
    if (p95 > kBudgetMs) throw new Error(`a frame's work is over the 120 Hz budget: ${figures[figures.length - 1]}`);
  }
  c.report = figures.join('; ');
}
