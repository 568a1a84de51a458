// The page of zrn html checked for accessibility by axe-core in headless
// Chromium, every rule at every impact level: no violation on any bundled
// example nor on a hostile application.
//   node a11y_test.js ZRN MAKE_HOSTILE BUILD_DIRECTORY
'use strict';
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {launchChromium} = require('./chromium.js');

const [zrn, makeHostile, buildDirectory] = process.argv.slice(2);
const browserDirectory = path.join(buildDirectory, 'browser');
const modules = path.join(browserDirectory, 'node_modules');

function fail(message) {
  console.error(`a11y_test: ${message}`);
  process.exit(1);
}

let puppeteer;
let axeSource;
try {
  puppeteer = require(path.join(modules, 'puppeteer-core'));
  axeSource = fs.readFileSync(path.join(modules, 'axe-core', 'axe.min.js'), 'utf8');
} catch (error) {
  fail(`puppeteer-core and axe-core are not installed in ${browserDirectory}; ` +
       `run: npm install --prefix ${browserDirectory} (after copying ` +
       `tests/browser/package.json there; 'make test' does both)`);
}

// The violations of a page, a line each: the rule, its impact and the
// first nodes it names.
async function Violations(browser, file) {
  const page = await browser.newPage();
  try {
    // The page's own policy lets only its own script run; axe-core is put
    // in beside it for the test alone.
    await page.setBypassCSP(true);
    await page.goto(`file://${file}`, {waitUntil: 'load'});
    await page.addScriptTag({content: axeSource});
    const results = await page.evaluate(async () => {
      // eslint-disable-next-line no-undef
      return await axe.run(document, {resultTypes: ['violations']});
    });
    return results.violations.map(
        (violation) => `${violation.id} (${violation.impact}): ` +
            violation.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(', '));
  } finally {
    await page.close();
  }
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zrn-a11y-'));
  const hostile = path.join(scratch, 'hostile.zrn');
  childProcess.execFileSync(makeHostile, [hostile]);
  const cases = [
    ['example', path.join(buildDirectory, 'example.zrn')],
    ['example-bad', path.join(buildDirectory, 'example-bad.zrn')],
    ['example-locked', path.join(buildDirectory, 'example-locked.zrn')],
    ['hostile', hostile],
  ];
  const browser = await launchChromium(puppeteer, path.join(scratch, 'profile'));
  let failed = 0;
  try {
    for (const [name, file] of cases) {
      const pagePath = path.join(scratch, `${name}.html`);
      const made = childProcess.spawnSync(zrn, ['html', '-o', pagePath, file], {encoding: 'utf8'});
      if (made.status === null || made.status >= 8) {
        console.log(`not ok ${name}: zrn html exited ${made.status}: ${made.stderr}`);
        ++failed;
        continue;
      }
      const violations = await Violations(browser, pagePath);
      if (violations.length === 0) {
        console.log(`ok ${name}`);
      } else {
        console.log(`not ok ${name}:\n  ${violations.join('\n  ')}`);
        ++failed;
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => fail(error.stack || String(error)));
