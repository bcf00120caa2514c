// The best run's ghost in the browser: a race finished in the page is kept in the page's storage as the
// desktop keeps it in its data folder (the same record), and after a reload the next race on that track
// drives its ghost with the gap on the race display. The Ghost setting off shows none; a damaged record
// gives one warning and the race goes on; resetting the progress deletes the kept runs; a storage too full
// for a run says so once, and the race's end is stored all the same.
import { StateLines, mustTap, stored, tapAt, tapButton } from './page_driver.mjs';

const runItem = track => `racing.records/best_${track}.json`;
const shownText = (page, name) =>
  page.evaluate(n => Module.ccall('racing_shown_text', 'string', ['string'], [n]), name);
const track = 0;  // the stored track a fresh page starts on, which the Race button races

async function toRace(page, c) {
  await mustTap(page, c, 'TracksButton');
  await page.states.wait(/screen=TrackChoice/, 'track choice');
  await mustTap(page, c, 'RaceButton');
  await page.states.wait(/screen=Race /, 'race');
  for (let i = 0; i < 30; ++i) {  // a card an interstitial may bring
    if (await tapButton(page, c, 'Close')) break;
    await page.waitForTimeout(100);
  }
}

// The gap the race display shows within `ms` of racing ("" when none shows by then).
async function shownGap(page, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await page.waitForTimeout(200)) {
    const gap = await shownText(page, 'GhostGap');
    if (gap) return gap;
  }
  return '';
}

async function reload(page) {
  page.states.lines = [];
  page.logs.length = 0;
  await page.reload();
  await page.states.wait(/screen=MainMenu.* car=/, 'main menu after the reload');
}

async function openSettings(page, c) {
  await mustTap(page, c, 'SettingsButton');
  await page.states.wait(/screen=Settings/, 'settings');
}

export async function ghost(browser, url, c) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const desk = { touch: false };
  page.states = new StateLines(page);
  page.logs = [];
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => page.logs.push({ type: m.type(), text: m.text() }));
  await page.goto(url);
  await page.states.wait(/screen=MainMenu.* car=/, 'main menu');

  // A whole race, with no taps: it ends, and is the track's first kept run.
  await toRace(page, desk);
  await page.states.wait(/screen=(Win|Lose) /, 'the race\'s end', 150000);
  const text = await page.evaluate(n => localStorage.getItem(n), runItem(track));
  if (!text) throw new Error(`the finished race left no ${runItem(track)}`);
  const [head, path] = text.split('\n');
  const record = JSON.parse(head);
  const samples = path.split(';').length;
  if (record.version !== 1 || record.track !== track || !['win', 'lose'].includes(record.result) ||
      !(record.path_samples > record.race_time * 5) || samples !== record.path_samples || !/^\d{4}-\d\d-\d\d$/.test(record.date))
    throw new Error(`the kept run is not a whole record: ${head.slice(0, 300)} (${samples} path samples)`);
  c.report = `a ${record.race_time.toFixed(1)} s run keeps ${text.length} bytes (${samples} path samples)`;

  // After a reload the next race on the track drives the kept run's ghost, with the gap shown; a lane
  // change to the right puts the player beside it.
  await reload(page);
  await toRace(page, desk);
  const gap = await shownGap(page, 8000);
  if (!/^[+-]\d+\.\d$/.test(gap)) throw new Error(`the race shows no gap to the ghost ("${gap}")`);
  if (!page.logs.some(l => l.text.includes(`racing the best run on track ${track}`)))
    throw new Error('the log does not say the ghost races');
  const box = await page.locator('#canvas').boundingBox();
  for (let i = 0; i < 10 && !/lane=0/.test(page.states.last()); ++i) {
    await tapAt(page, desk, box.x + box.width * 0.75, box.y + box.height * 0.5);
    await page.waitForTimeout(400);
  }
  await page.waitForTimeout(1500);
  await page.screenshot({ path: `${c.folder}/ghost-desktop.png` });

  // The setting off: no ghost and no gap.
  await reload(page);
  await openSettings(page, desk);
  await mustTap(page, desk, 'GhostButton');
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('racing.settings')).Ghost?.[1] === 0, null,
                             { timeout: 3000 })
    .catch(async () => { throw new Error(`the Ghost setting is not stored off: ${JSON.stringify(await stored(page))}`); });
  await mustTap(page, desk, 'BackButton');
  await page.states.wait(/screen=MainMenu/, 'main menu after the settings');
  await toRace(page, desk);
  if (await shownGap(page, 4000)) throw new Error('a gap shows with the Ghost setting off');
  if (page.logs.some(l => l.text.includes('racing the best run'))) throw new Error('a ghost races with the setting off');

  // A damaged record, the setting on again: one warning, the race goes on without a ghost.
  await page.evaluate(([n, t]) => localStorage.setItem(n, t.slice(0, t.length / 2)), [runItem(track), text]);
  await reload(page);
  await openSettings(page, desk);
  await mustTap(page, desk, 'GhostButton');
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('racing.settings')).Ghost?.[1] === 1, null,
                             { timeout: 3000 });
  await mustTap(page, desk, 'BackButton');
  await page.states.wait(/screen=MainMenu/, 'main menu after the settings');
  await toRace(page, desk);
  if (await shownGap(page, 4000)) throw new Error('a gap shows for a damaged record');
  await page.states.wait(/screen=Race /, 'the race on a damaged record');
  const warnings = page.logs.filter(l => l.type === 'warning' && l.text.includes('best run'));
  if (warnings.length !== 1 || !warnings[0].text.includes(`"${runItem(track)}"`))
    throw new Error(`not one warning naming the damaged record: ${warnings.map(w => w.text).join(' | ')}`);

  // Resetting the progress deletes the kept runs.
  await page.evaluate(([n, t]) => localStorage.setItem(n, t), [runItem(track), text]);
  await reload(page);
  await openSettings(page, desk);
  await mustTap(page, desk, 'ResetButton');
  await mustTap(page, desk, 'ConfirmResetButton');
  await page.waitForTimeout(300);
  if (await page.evaluate(n => localStorage.getItem(n), runItem(track)))
    throw new Error('the kept run is still there after the progress was reset');

  // A storage too full for the run: one warning, and the race's end is stored all the same.
  await page.evaluate(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (name, value) {
      if (name.startsWith('racing.records/')) throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, name, value);
    };
  });
  page.logs.length = 0;
  await page.states.wait(/screen=MainMenu/, 'main menu after the reset');
  await toRace(page, desk);
  const end = await page.states.wait(/screen=(Win|Lose) .* best=(?!0 )/, 'the race\'s end on a full storage', 150000);
  const full = page.logs.filter(l => l.type === 'warning' && l.text.includes('best run is not kept'));
  if (full.length !== 1 || !full[0].text.includes('full or refused'))
    throw new Error(`not one warning that the run is not kept: ${full.map(w => w.text).join(' | ')} (${end})`);
  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  await context.close();
}
