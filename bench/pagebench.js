// node htmlfilter.js PAGE.html: the exported web page in headless Chromium. Prints how long
// the page takes to load and, for queries typed one key at a time, the main thread's work for
// each keystroke's filtering (the input event to the next frame), their median and slowest.
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

(async () => {
  const page_file = path.resolve(process.argv[2]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lexi-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.LEXI_CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 900});
    const t0 = Date.now();
    await page.goto('file://' + page_file, {waitUntil: 'load', timeout: 120000});
    const loaded = Date.now() - t0;
    const items = await page.evaluate(() => document.querySelectorAll('#items .e').length);
    console.log(`web page: ${items} items, loaded in ${loaded} ms`);
    // Each keystroke's filter run alone (no debounce), timed to the frame that shows it.
    const queries = ['net', 'tra', 'sig', 'mo', 'x', 'réseau'];
    const times = [];
    for (const q of queries) {
      for (let n = 1; n <= q.length; n++) {
        const ms = await page.evaluate(async text => {
          const t = performance.now();
          window.lexiFilter(text);
          document.body.offsetHeight;  // the layout the change asks for
          await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
          return performance.now() - t;
        }, q.slice(0, n));
        times.push(ms); if (process.env.LEXI_VERBOSE) console.log(q.slice(0, n), ms.toFixed(1));
      }
      await page.evaluate(() => window.lexiFilter(''));
    }
    // Emptying the box shows all items again: the heaviest change.
    const shows = await page.evaluate(async () => {
      window.lexiFilter('zzzz');
      const t = performance.now();
      window.lexiFilter('');
      document.body.offsetHeight;
      await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
      return performance.now() - t;
    });
    times.sort((a, b) => a - b);
    console.log(`filtering a keystroke: median ${times[times.length >> 1].toFixed(1)} ms, slowest ${times[times.length - 1].toFixed(1)} ms (${times.length} keystrokes); all shown again ${shows.toFixed(1)} ms`);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
})().catch(e => { console.error(e); process.exit(1); });
