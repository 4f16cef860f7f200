// The exported web page in headless Chromium: a click on a cross-reference moves to its item,
// typing in the search box filters by word prefixes (case and accents aside), Esc shows all
// again, a link among the results reaches its item, "/" goes to the search box, and the
// glossary's text is shown as text, never run. Print lays out every item. On the same page
// with its items repeated many times, the results panel holds only the rows near its view,
// reaches the last match when scrolled to the end, and keeps a focused link while scrolling.
// Usage: node page_test.js PAGE.html   (exit 0 when every check passes)
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const puppeteer = require(path.join(__dirname, 'node_modules', 'puppeteer-core'));

const page_file = path.resolve(process.argv[2] || '');
const browserPath = process.env.LEXI_CHROMIUM || '/usr/bin/chromium';
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'PASS  ' : 'FAIL  ') + what);
  if (!ok) failures++;
}

// The items shown: those of the search panel while it is open, otherwise the whole list.
async function visibleIds(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('results');
    if (panel.hidden) return [...document.querySelectorAll('#items .e')].map(e => e.id);
    return [...panel.querySelectorAll('.e')].map(e => e.getAttribute('data-for'));
  });
}
async function typeQuery(page, text) {
  await page.click('#q', {clickCount: 3});
  await page.keyboard.press('Backspace');
  if (text) await page.type('#q', text);
  // The filter runs once typing pauses.
  await page.waitForFunction(t => document.getElementById('q').value === t, {}, text);
  await new Promise(r => setTimeout(r, 150));
}

// The page with its list of items repeated (ids and links numbered per copy).
async function manyItems(browser, profile) {
  const kCopies = 300;
  const html = fs.readFileSync(page_file, 'utf8');
  const [begin, end] = [html.indexOf('<main id="items">') + '<main id="items">'.length, html.indexOf('</main>')];
  let items = '';
  for (let k = 0; k < kCopies; k++)
    items += html.slice(begin, end).replace(/(id="|href="#)([^"]+)"/g, `$1$2-${k}"`);
  const big = path.join(profile, 'many.html');
  fs.writeFileSync(big, html.slice(0, begin) + items + html.slice(end));
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 700});
  await page.goto('file://' + big, {waitUntil: 'load'});
  await typeQuery(page, 'zebra');
  const panel = () => page.evaluate(() => {
    const r = document.getElementById('results'), rows = [...r.querySelectorAll('.e')];
    return {count: document.getElementById('n').textContent, rows: rows.length,
            last: rows.length ? rows[rows.length - 1].getAttribute('data-for') : '', top: r.scrollTop,
            height: r.scrollHeight, focused: document.activeElement.closest('.e')?.getAttribute('data-for') || ''};
  });
  const frames = () => page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
  const first = await panel();
  check(first.count === `${2 * kCopies} of ${8 * kCopies} items` && first.rows > 0 && first.rows < 100,
        `many matches: only rows near the view exist (${first.rows} rows for "${first.count}")`);
  // A link in the panel keeps the focus while the panel scrolls by less than a screen.
  await page.focus('#results .see a');
  const focusedBefore = (await panel()).focused;
  await page.evaluate(() => { document.getElementById('results').scrollTop += 150; });
  await frames();
  check(focusedBefore !== '' && (await panel()).focused === focusedBefore, 'a focused link in the results stays focused while they scroll');
  await page.evaluate(() => { const r = document.getElementById('results'); r.scrollTop = r.scrollHeight; });
  await frames();
  // The heights of the rows drawn at the end may correct the estimate: scroll again until settled.
  for (let k = 0; k < 5; k++) {
    await page.evaluate(() => { const r = document.getElementById('results'); r.scrollTop = r.scrollHeight; });
    await frames();
  }
  const atEnd = await panel();
  check(atEnd.last === `cZEBRA_20CROSSING-${kCopies - 1}` && atEnd.rows < 100,
        `scrolled to the end, the panel shows the last match (${atEnd.last}, ${atEnd.rows} rows)`);
  await page.close();
}

(async () => {
  if (!fs.existsSync(page_file)) throw new Error('no page ' + page_file);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lexi-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: browserPath, headless: true, userDataDir: profile, timeout: 30000,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
  });
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(10000);
    const errors = [];
    page.on('pageerror', e => errors.push(String(e)));
    page.on('dialog', d => { errors.push('dialog: ' + d.message()); d.dismiss(); });
    await page.goto('file://' + page_file, {waitUntil: 'load'});
    check((await page.title()) === 'PÂTISSERIE & CAFÉ GLOSSARY', 'the title is the glossary\'s');

    // A cross-reference link moves to the item it lands on.
    await page.click('#cBISTRO .see a');
    await page.waitForFunction(() => location.hash === '#cCAF_C9_20_28CF_29');
    const onScreen = await page.$eval('#cCAF_C9_20_28CF_29', e => {
      const r = e.getBoundingClientRect();
      return r.top >= 0 && r.top < window.innerHeight && e.matches(':target');
    });
    check(onScreen, 'a click on "café" shows CAFÉ (CF)');

    // Typing filters: every word typed begins a word of the item, case and accents aside.
    const cases = [
      ['brul', ['cCR_C8ME_20BR_DBL_C9E']],
      ['CARAMEL', ['cCR_C8ME_20BR_DBL_C9E']],
      ['cent', ['cHUB', 'cHUB.2']],
      ['ent', []],
      ['eclair', ['c_C9CLAIR']],
      ['road cross', ['cZEBRA_20CROSSING']],
      ['zebra', ['cHUB', 'cZEBRA_20CROSSING']],
    ];
    for (const [query, want] of cases) {
      await typeQuery(page, query);
      const got = await visibleIds(page);
      check(JSON.stringify(got) === JSON.stringify(want), `"${query}" shows ${JSON.stringify(want)} (got ${JSON.stringify(got)})`);
    }
    await page.focus('#q');
    await page.keyboard.press('Escape');
    check((await visibleIds(page)).length === 8, 'Esc in the search box shows every item again');

    // A link to an item the filter hid still reaches it.
    await typeQuery(page, 'wheel');
    await page.click('#results .see a');
    await page.waitForFunction(() => location.hash === '#cBISTRO');
    const reached = await page.evaluate(() => {
      const r = document.getElementById('cBISTRO').getBoundingClientRect();
      return [document.getElementById('results').hidden, r.top, window.innerHeight];  // top within a pixel
    });
    check(reached[0] && reached[1] > -2 && reached[1] < reached[2], 'a link among the search results closes them and shows its item');

    // The keyboard: "/" goes to the search box.
    await page.click('h1');
    await page.keyboard.press('/');
    check(await page.evaluate(() => document.activeElement.id === 'q'), '"/" puts the focus in the search box');

    // The glossary's own text stays text.
    const shown = await page.$eval('#c_C9CLAIR .d', e => e.textContent);
    check(shown.includes('<script>alert(1)</script>'), 'markup in a definition is shown as text');

    // Print: every group of items and the acronyms are laid out, the search parts are not shown.
    await page.emulateMediaType('print');
    const printed = await page.evaluate(() => ({
      hidden: [...document.querySelectorAll('.g, #acronyms')].filter(e => getComputedStyle(e).contentVisibility !== 'visible').length,
      search: ['#results', '.search', '.letters'].map(s => getComputedStyle(document.querySelector(s)).display),
    }));
    check(printed.hidden === 0 && printed.search.every(d => d === 'none'),
          'print lays out every item and hides the search: ' + JSON.stringify(printed));
    await page.emulateMediaType(null);
    check(errors.length === 0, 'no script error and no dialog: ' + errors.join('; '));
    await manyItems(browser, profile);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  process.exit(failures ? 1 : 0);
})().catch(e => { console.error('FAIL  ' + (e && e.stack || e)); process.exit(1); });
