// The page of zrn html in a real browser: headless Chromium driven by
// puppeteer-core, both brought by the README's test command.
//   node page_test.js ZRN VEDAVAD MAKE_HOSTILE BUILD_DIRECTORY
// For every bundled example and for a hostile application: the page loads
// from file:// with no console message of level warning or error and no
// request outside the page; every form is drawn with the form's size as its
// viewBox and one element per drawn item at the item's rectangle (as zrn
// json reports them); Tab reaches every field; a click on a field, and Enter
// on a focused one, shows its panel with its name and every record marked
// with the field gathered into it, the readable lines of its trees as the
// analyser prints them among them; the standalone drawings of zrn svg
// are well-formed SVG. A screenshot of each form is written under
// BUILD_DIRECTORY/browser/screenshots.
'use strict';
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {launchChromium} = require('./chromium.js');

const [zrn, vedavad, makeHostile, buildDirectory] = process.argv.slice(2);
const browserDirectory = path.join(buildDirectory, 'browser');
const installHint =
    `npm install --prefix ${browserDirectory} ` +
    `(after copying tests/browser/package.json there; 'make test' does both)`;

function fail(message) {
  console.error(`page_test: ${message}`);
  process.exit(1);
}

let puppeteer;
try {
  puppeteer = require(path.join(browserDirectory, 'node_modules', 'puppeteer-core'));
} catch (error) {
  fail(`puppeteer-core is not installed in ${browserDirectory}; run: ${installHint}`);
}

function run(program, args, allowed = [0], cwd = undefined) {
  const result =
      childProcess.spawnSync(program, args, {encoding: 'utf8', maxBuffer: 1 << 28, cwd});
  assert.ok(allowed.includes(result.status),
            `${program} ${args.join(' ')} exited ${result.status}: ${result.stderr}`);
  return result.stdout;
}

// The drawn items of each form as zrn json reports them.
const kDrawnKinds =
    new Set(['form_field', 'form_text', 'form_picture', 'form_pattern', 'form_oval', 'form_line',
             'form_table']);
function expectedForms(file) {
  const document = JSON.parse(run(zrn, ['json', file], [0, 1, 2, 4]));
  const forms = [];
  for (const record of document.records || []) {
    if (record.kind === 'form_size') {
      forms.push({width: record.x_size, height: record.y_size, items: []});
    } else if (kDrawnKinds.has(record.kind) && forms.length > 0) {
      forms[forms.length - 1].items.push(record);
    }
  }
  return forms;
}

// The readable trees as the analyser prints them: blocks that begin with a
// title line (the progress indicator may stand before it) and end before a
// line of the progress indicator alone or the closing lines.
function analyserTrees(file) {
  // The analyser writes its repaired copies into its working directory: one
  // of its own, removed again.
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zrn-page-'));
  let output;
  try {
    fs.copyFileSync(file, path.join(scratch, 'app.zrn'));
    output = run(vedavad, ['-t', 'app.zrn'], [0, 1], scratch);
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  const blocks = [];
  let current = null;
  for (const line of output.split('\n')) {
    // A repair starts the scan again: only the last pass counts.
    if (line.startsWith('Working')) blocks.length = 0;
    const title = /((Value|Event) Tree for (Field |Form |Stack|Item).*)$/.exec(line);
    if (title && !/^\s/.test(line)) {
      current = [title[1]];
      blocks.push(current);
    } else if (/^VEDAvad complete|^Warning:|^Error|^[\\/.]*$/.test(line)) {
      current = null;
    } else if (current !== null && line !== '') {
      current.push(line);
    }
  }
  return blocks.map((block) => block.join('\n'));
}

// The readable lines of the page's trees: a line's depth is a number on
// the page, four blanks a level in the analyser's report.
function readableTrees(blocks) {
  return blocks.map((block) => Array.from(block.children).map((line) =>
    ' '.repeat(4 * Number(line.style.getPropertyValue('--d') || 0)) + line.textContent)
    .join('\n'));
}

async function checkPage(browser, name, file, expectedStatus, screenshots) {
  const output = fs.mkdtempSync(path.join(os.tmpdir(), 'zrn-page-'));
  const pagePath = path.join(output, `${name}.html`);
  run(zrn, ['html', '-o', pagePath, file], [expectedStatus]);
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (['warning', 'warn', 'error', 'assert'].includes(message.type())) {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url();
    if (url.startsWith('file://') && url.endsWith(`${name}.html`) || url.startsWith('data:')) {
      request.continue();
    } else {
      problems.push(`request outside the page: ${url}`);
      request.abort();
    }
  });
  await page.setViewport({width: 1280, height: 1000});
  await page.goto(`file://${pagePath}`, {waitUntil: 'load'});

  // Every form drawn, one element per item at its rectangle.
  const forms = expectedForms(file);
  const drawn = await page.$$eval('svg.form-drawing', (drawings) => drawings.map((svg) => ({
    viewBox: svg.getAttribute('viewBox'),
    items: Array.from(svg.querySelectorAll('g.item')).map((item) => {
      const frame = item.querySelector(':scope > .frame');
      const attributes = {};
      for (const key of ['x', 'y', 'width', 'height', 'x1', 'y1', 'x2', 'y2']) {
        if (frame && frame.hasAttribute(key)) attributes[key] = Number(frame.getAttribute(key));
      }
      return {kind: item.getAttribute('data-kind'), frame: attributes};
    }),
  })));
  assert.equal(drawn.length, forms.length, `${name}: one drawing per form`);
  forms.forEach((form, index) => {
    assert.equal(drawn[index].viewBox, `0 0 ${form.width} ${form.height}`, `${name}: viewBox`);
    assert.equal(drawn[index].items.length, form.items.length, `${name}: items of form ${index}`);
    form.items.forEach((item, itemIndex) => {
      const got = drawn[index].items[itemIndex];
      assert.equal(got.kind, item.kind);
      const want = item.kind === 'form_line' ?
          {x1: item.x_begin_loc, y1: item.y_begin_loc, x2: item.x_end_loc, y2: item.y_end_loc} :
          {x: item.x_loc, y: item.y_loc, width: item.x_size, height: item.y_size};
      assert.deepEqual(got.frame, want, `${name}: rectangle of ${item.kind} at ${item.offset}`);
    });
  });

  // Tab reaches every field, in the order of the page.
  const fieldCount = await page.$$eval('a.field', (links) => links.length);
  const reached = new Set();
  for (let i = 0; i < fieldCount + 40 && reached.size < fieldCount; ++i) {
    await page.keyboard.press('Tab');
    const index = await page.evaluate(() => {
      const links = Array.from(document.querySelectorAll('a.field'));
      return links.indexOf(document.activeElement);
    });
    if (index >= 0) reached.add(index);
  }
  assert.equal(reached.size, fieldCount, `${name}: Tab reaches every field`);
  // A field item is named by its title, a table's column by its label.
  const unnamed = await page.$$eval('a.field', (links) => links.filter((link) => {
    const title = link.querySelector(':scope > title');
    return !((title ? title.textContent : link.textContent) || '').trim();
  }).length);
  assert.equal(unnamed, 0, `${name}: every field has an accessible name`);

  // Every tree on the page reads as the analyser prints it: each line's
  // depth, which the page gives as a number that the style sheet indents
  // by, is the analyser's indentation of four blanks a level, and the
  // indentation shows.
  const trees = analyserTrees(file);
  const pageTrees = await page.$$eval('pre.tree', readableTrees);
  const indented = await page.$$eval('pre.tree > span', (lines) => lines.filter((line) =>
    Number(line.style.getPropertyValue('--d') || 0) > 0 &&
    parseFloat(getComputedStyle(line).paddingLeft) <= 0).length);
  assert.equal(indented, 0, `${name}: every deeper tree line is indented`);
  assert.deepEqual([...pageTrees].sort(), [...trees].sort(), `${name}: the readable trees`);

  // A click on each field with trees shows its panel beside its form; so
  // does Enter on a focused field.
  const links = await page.$$eval('a.field', (all) => all.map((link) => ({
    field: link.getAttribute('data-field'),
    label: link.getAttribute('aria-label'),
  })));
  let clicked = 0;
  let fieldTreesShown = 0;
  for (let i = 0; i < links.length; ++i) {
    // The records marked with the field stand in file order until it is
    // selected, and are then gathered into its panel.
    const marked = `.part[data-field="${links[i].field}"]`;
    const panelTrees = await page.$$eval(`#records ${marked} pre.tree`, readableTrees);
    const partCount = await page.$$eval(marked, (parts) => parts.length);
    const viaKeyboard = i % 2 === 1;
    if (viaKeyboard) {
      await page.evaluate((index) => document.querySelectorAll('a.field')[index].focus(), i);
      await page.keyboard.press('Enter');
    } else {
      const handle = (await page.$$('a.field'))[i];
      await handle.click();
    }
    const shown = await page.evaluate((index, field) => {
      const link = document.querySelectorAll('a.field')[index];
      const slot = link.closest('section.form').querySelector('.selection');
      const panel = slot.querySelector(`#field-${field}`);
      if (!panel) return null;
      const box = panel.getBoundingClientRect();
      return {text: panel.innerText, visible: box.width > 0 && box.height > 0,
              heading: panel.querySelector('h3').textContent,
              parts: panel.querySelectorAll(`.part[data-field="${field}"]`).length,
              elsewhere: document.querySelectorAll(`#records .part[data-field="${field}"]`).length};
    }, i, links[i].field);
    assert.ok(shown && shown.visible, `${name}: panel of ${links[i].label} shown`);
    assert.equal(shown.parts, partCount, `${name}: the records of ${links[i].label} in its panel`);
    assert.equal(shown.elsewhere, 0, `${name}: no record of ${links[i].label} left behind`);
    fieldTreesShown += panelTrees.length;
    for (const tree of panelTrees) {
      assert.ok(trees.includes(tree), `${name}: tree of ${links[i].label}`);
      assert.ok(shown.text.includes(tree.split('\n')[0]), `${name}: panel shows its tree`);
    }
    clicked += 1;
  }
  assert.equal(clicked, links.length);
  // A field drawn on a form with a tree of its own shows it in its panel.
  const drawnFields = new Set(links.map((link) => link.field));
  const withTrees = await page.$$eval('.part[data-field]', (parts) =>
    parts.filter((part) => part.querySelector('pre.tree')).map((part) => part.dataset.field));
  if (withTrees.some((field) => drawnFields.has(field))) {
    assert.ok(fieldTreesShown > 0, `${name}: field trees shown in panels`);
  }

  // Nothing from the file became markup.
  const injected = await page.evaluate(() => ({
    value: window.__zrnInjected ?? null,
    scripts: document.scripts.length,
    handlers: Array.from(document.querySelectorAll('*')).filter((element) =>
      Array.from(element.attributes).some((attribute) => /^on/i.test(attribute.name))).length,
    images: document.images.length,
    bold: document.querySelectorAll('b').length,
  }));
  assert.deepEqual(injected, {value: null, scripts: 1, handlers: 0, images: 0, bold: 0},
                   `${name}: nothing from the file became markup`);

  // The standalone drawings are well-formed SVG of the same forms.
  const svgDirectory = path.join(output, 'svg');
  run(zrn, ['svg', '-o', svgDirectory, file], [expectedStatus]);
  // A protected file, of which nothing can be read, leaves no folder.
  const svgFiles = fs.existsSync(svgDirectory) ?
      fs.readdirSync(svgDirectory).filter((entry) => entry.endsWith('.svg')) :
      [];
  assert.equal(fs.existsSync(svgDirectory), expectedStatus !== 2,
               `${name}: the drawings' folder is made for a file that can be read`);
  assert.equal(svgFiles.length, forms.length, `${name}: one drawing file per form`);
  for (const svgFile of svgFiles) {
    const text = fs.readFileSync(path.join(svgDirectory, svgFile), 'utf8');
    const parsed = await page.evaluate((source) => {
      const document = new DOMParser().parseFromString(source, 'image/svg+xml');
      return {error: document.getElementsByTagName('parsererror').length,
              items: document.querySelectorAll('g.item').length,
              scripts: document.getElementsByTagName('script').length};
    }, text);
    assert.equal(parsed.error, 0, `${name}: ${svgFile} is well-formed`);
    assert.equal(parsed.scripts, 0, `${name}: ${svgFile} holds no script`);
  }

  // Screenshots of each form and of the page.
  const drawings = await page.$$('svg.form-drawing');
  for (let i = 0; i < drawings.length; ++i) {
    await drawings[i].screenshot({path: path.join(screenshots, `${name}-form-${i + 1}.png`)});
  }
  await page.screenshot({path: path.join(screenshots, `${name}-page.png`)});
  assert.deepEqual(problems, [], `${name}: console and requests`);
  await page.close();
  fs.rmSync(output, {recursive: true, force: true});
}

async function main() {
  const screenshots = path.join(browserDirectory, 'screenshots');
  fs.mkdirSync(screenshots, {recursive: true});
  const hostile = path.join(browserDirectory, 'hostile.zrn');
  run(makeHostile, [hostile]);
  const userDataDirectory = fs.mkdtempSync(path.join(os.tmpdir(), 'zrn-chromium-'));
  const browser = await launchChromium(puppeteer, userDataDirectory);
  let failed = 0;
  const cases = [
    ['example', path.join(buildDirectory, 'example.zrn'), 0],
    ['example-bad', path.join(buildDirectory, 'example-bad.zrn'), 1],
    ['example-locked', path.join(buildDirectory, 'example-locked.zrn'), 2],
    ['hostile', hostile, 0],
  ];
  for (const [name, file, status] of cases) {
    try {
      await checkPage(browser, name, file, status, screenshots);
      console.log(`ok ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`not ok ${name}: ${error.message}`);
    }
  }
  await browser.close();
  fs.rmSync(userDataDirectory, {recursive: true, force: true});
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => fail(error.stack || String(error)));
