// node pagebench.js PAGE.html: the exported web page in headless Chromium, as a reader uses it.
// Prints the opening (navigation to the load event, the first paint) and, for queries typed
// one key at a time into the search box with real key events, each keystroke from its input
// event to the next frame painted after the results are in the page; then scrolling the
// results a screen at a time. Target: at most 100 ms a keystroke (exit 1 when the slowest is
// above it). LEXI_VERBOSE=1 prints every keystroke.
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

const kTarget = 100;

function summary(times) {
  const s = [...times].sort((a, b) => a - b);
  const at = p => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return {median: at(0.5), p90: at(0.9), worst: s[s.length - 1]};
}
function row(what, t, note) {
  console.log(`  ${what.padEnd(40)} ${t.median.toFixed(1).padStart(8)} ms ${t.p90.toFixed(1).padStart(8)} ms ${t.worst.toFixed(1).padStart(8)} ms  ${note}`);
}

// In the page: the time from the next input event on the search box to the frame painted after
// the count of the results has been written (the last thing a search changes).
function armKeystroke(page) {
  return page.evaluate(() => {
    window.__lexiDone = new Promise(resolve => {
      let typed = 0;
      const q = document.getElementById('q');
      q.addEventListener('input', ev => { typed = ev.timeStamp; }, {capture: true, once: true});
      // A search still going on from the key before may write the count first.
      const seen = new MutationObserver(() => {
        if (!typed) return;
        seen.disconnect();
        const searched = performance.now() - typed;
        requestAnimationFrame(() => {
          const ch = new MessageChannel();
          ch.port1.onmessage = () => resolve([performance.now() - typed, searched]);
          ch.port2.postMessage(0);
        });
      });
      seen.observe(document.getElementById('n'), {childList: true, characterData: true, subtree: true});
    });
  });
}

(async () => {
  const pageFile = path.resolve(process.argv[2]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lexi-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.LEXI_CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
    protocolTimeout: 300000,
  });
  let ok = true;
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 900});
    page.setDefaultTimeout(120000);
    const t0 = Date.now();
    await page.goto('file://' + pageFile, {waitUntil: 'load', timeout: 300000});
    const wall = Date.now() - t0;
    const opening = await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      resolve({load: nav.loadEventEnd, paint: paint ? paint.startTime : -1, frame: performance.now(),
               items: document.querySelectorAll('#items .e').length});
    }, 0))));
    const bytes = fs.statSync(pageFile).size;
    console.log(`  web page: ${opening.items} items, ${bytes} bytes, 1280 x 900, headless Chromium without a GPU\n`);
    console.log(`  ${'opening'.padEnd(40)} ${(opening.load).toFixed(0).padStart(8)} ms  navigation to the load event (${wall} ms as the driver saw it)`);
    console.log(`  ${''.padEnd(40)} ${(opening.paint).toFixed(0).padStart(8)} ms  first contentful paint`);
    console.log(`  ${''.padEnd(40)} ${(opening.frame).toFixed(0).padStart(8)} ms  first frame after the load event\n`);

    const typeKeys = async (query, times) => {
      await page.focus('#q');
      for (const key of query) {
        await armKeystroke(page);
        await page.keyboard.type(key);
        const [ms, searched] = await page.evaluate(() => window.__lexiDone);
        times.push(ms);
        if (process.env.LEXI_VERBOSE)
          console.log(`    ${JSON.stringify(query)} ${key}: ${ms.toFixed(1)} ms (results in the page after ${searched.toFixed(1)} ms)`);
      }
      const count = await page.$eval('#n', e => e.textContent);
      await page.keyboard.press('Escape');
      return count;
    };
    // The first query straight after the opening, while the search data may still be built.
    const first = [];
    await typeKeys('net', first);
    // Then queries typed once the page has settled.
    await new Promise(r => setTimeout(r, 3000));
    const queries = ['network', 'tra', 'signal', 'mo', 'x', 'réseau', 'data link', 'v.2', 'e', 'sig tra', 'zzz'];
    const times = [];
    const counts = [];
    for (const q of queries) counts.push(`${q}: ${await typeKeys(q, times)}`);
    console.log(`  ${'keystroke, input to next frame'.padEnd(40)} ${'median'.padStart(11)} ${'90th'.padStart(11)} ${'worst'.padStart(11)}`);
    row('first query after opening ("net")', summary(first), `${first.length} keystrokes`);
    const steady = summary(times);
    row('later queries', steady, `${times.length} keystrokes, ${queries.length} queries`);
    console.log(`    ${counts.join('; ')}`);

    // Scrolling a search's results: a screen at a time, to the frame painted.
    await page.focus('#q');
    await page.keyboard.type('s');
    await new Promise(r => setTimeout(r, 300));
    const scrolls = await page.evaluate(async () => {
      const results = document.getElementById('results'), out = [];
      for (let k = 0; k < 30; k++) {
        const t = performance.now();
        results.scrollTop += results.clientHeight;
        await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
        out.push(performance.now() - t);
      }
      return out;
    });
    row('results scrolled a screen ("s")', summary(scrolls), '30 screens, to the second frame after');
    // Esc shows the whole list again.
    const shown = await page.evaluate(async () => {
      const t = performance.now();
      document.getElementById('q').dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));
      await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
      return performance.now() - t;
    });
    console.log(`  ${'Esc: the whole list again'.padEnd(40)} ${shown.toFixed(1).padStart(8)} ms`);
    const worst = Math.max(steady.worst, summary(first).worst);
    ok = worst <= kTarget;
    console.log(`\n  target: at most ${kTarget} ms a keystroke: ${ok ? 'met' : 'NOT MET'} (slowest ${worst.toFixed(1)} ms)`);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  process.exit(ok ? 0 : 1);
})().catch(e => { console.error(e); process.exit(1); });
