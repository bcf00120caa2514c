// The game data that comes after the first menu (pack_data.py writes its index, /data/late.json; the
// game asks through late_data.h): fetched once the game shows its first screen past the loading one, one
// file at a time so that the one asked for first comes first, each named with the build's version
// (late/<file>?v=<build>), written into the memory file system as it comes.
//
// A file is "here" once it is in the file system and, for a sound the game has asked for, decoded by the
// browser (the page's audio.load reports that): a race timed by its music never starts before the music
// can play. A fetch that fails (the network gone) is tried again after a while, without end.
Module.racingLate = {
  entries: null,   // place in the file system -> { file, bytes, got, state: 'away' | 'come' | 'here', waiters }
  order: [],       // places in the order to fetch them
  started: false,
  done: false,
  load() {
    if (this.entries) return;
    this.entries = {};
    let index = [];
    try { index = JSON.parse(new TextDecoder().decode(FS.readFile('/data/late.json'))); } catch (e) {}
    for (const e of index) {
      const place = '/data/' + e.file;
      this.entries[place] = { file: e.file, bytes: e.bytes, got: 0, state: 'away', waiters: [] };
      this.order.push(place);
    }
    if (!this.order.length) this.done = true;
  },
  entry(place) { this.load(); return this.entries[place]; },
  here(place) { const e = this.entry(place); return !e || e.state === 'here'; },
  onItsWay(place) { const e = this.entry(place); return !!e && e.state === 'away'; },
  bytes(place) { const e = this.entry(place); return e ? e.got : 0; },
  // The game's wish: these first, in this order.
  first(places) {
    this.load();
    const wanted = [...new Set(places.filter(p => this.entries[p]))];
    this.order = wanted.concat(this.order.filter(p => !wanted.includes(p)));
  },
  // Runs `then` once the file has come (at once when it has).
  whenCome(place, then) {
    const e = this.entry(place);
    if (!e || e.state !== 'away') then();
    else e.waiters.push(then);
  },
  // The reader of a file that has come is done with it (a sound decoded, or refused by the browser).
  ready(place) {
    const e = this.entry(place);
    if (e) e.state = 'here';
  },
  // How far the whole late data has come, for the page's readers: { got, bytes, files, here }.
  progress() {
    this.load();
    let got = 0, bytes = 0, here = 0;
    for (const p of this.order) {
      got += this.entries[p].got;
      bytes += this.entries[p].bytes;
      if (this.entries[p].state === 'here') ++here;
    }
    return { got, bytes, files: this.order.length, here };
  },
  async start() {
    this.load();
    if (this.started) return;
    this.started = true;
    const wait = ms => new Promise(r => setTimeout(r, ms));
    for (;;) {
      const place = this.order.find(p => this.entries[p].state === 'away');
      if (!place) break;
      const e = this.entries[place];
      try {
        const response = await fetch('late/' + e.file + '?v=' + racingBuild);
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        const reader = response.body.getReader();
        const parts = [];
        e.got = 0;
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          parts.push(value);
          e.got = Math.min(e.got + value.length, e.bytes);
        }
        const bytes = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
        const folder = place.slice(0, place.lastIndexOf('/'));
        FS.mkdirTree(folder);
        FS.writeFile(place, bytes);
        e.got = e.bytes;
        const waiters = e.waiters;
        e.waiters = [];
        e.state = waiters.length ? 'come' : 'here';
        for (const w of waiters) w();
      } catch (error) {
        e.got = 0;
        console.warn(`the game's data: cannot fetch ${e.file} (${error.message}); trying again`);
        await wait(3000);
      }
    }
    this.done = true;
    if (Module.racingLateDone) Module.racingLateDone();
  },
};
