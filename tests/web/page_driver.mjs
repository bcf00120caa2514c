// Driving the browser build's page: its local server, its state lines, and taps on the game's own buttons.
import { spawn } from 'node:child_process';

// plain: without the cross-origin isolation headers, as a site that frames the game may serve it.
export function startServer(folder, plain = false) {
  const server = spawn('python3', [new URL('../../scripts/serve_web.py', import.meta.url).pathname, folder, '0',
                                   ...(plain ? ['--plain'] : [])]);
  return new Promise((resolve, reject) => {
    server.stdout.once('data', d => resolve({ server, url: d.toString().trim() }));
    server.once('exit', code => reject(new Error(`the server ended with ${code}`)));
  });
}

export class StateLines {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('console', m => {
      const text = m.text();
      if (!text.startsWith('state ')) return;
      this.lines.push(text);
      this.waiters = this.waiters.filter(w => !(w.test(text) && (w.resolve(text), true)));
    });
  }
  last() { return this.lines[this.lines.length - 1] ?? ''; }
  // Resolves with the first state line (from now, or the current one) that matches.
  wait(pattern, what, ms = 20000) {
    const test = line => pattern.test(line);
    if (test(this.last())) return Promise.resolve(this.last());
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms; last state: ${this.last()}`)), ms);
      this.waiters.push({ test, resolve: line => { clearTimeout(timer); resolve(line); } });
    });
  }
}

export async function tapAt(page, c, x, y) {
  if (c.touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// Taps the shown button of that name where the game says it is; false when it does not show.
export async function tapButton(page, c, name) {
  const centre = await page.evaluate(n => Module.ccall('racing_button_centre', 'string', ['string'], [n]), name);
  if (!centre) return false;
  const [x, y] = centre.split(' ').map(Number);
  const box = await page.locator('#canvas').boundingBox();
  await tapAt(page, c, box.x + x, box.y + y);
  return true;
}

export async function mustTap(page, c, name) {
  for (let i = 0; i < 50; ++i) {
    if (await tapButton(page, c, name)) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`no button ${name} shows; last state: ${page.states.last()}`);
}

export const stored = page => page.evaluate(() => JSON.parse(localStorage.getItem('racing.settings') ?? '{}'));
