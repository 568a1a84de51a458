// Headless Chromium for the browser tests: found on PATH (or named by
// CHROMIUM), started with a profile of its own and without the background
// connections that this machine's closed network refuses; as root only
// with --no-sandbox, which Chromium needs then.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(directory, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not here
      }
    }
  }
  return null;
}

// Starts the browser with puppeteer, its profile in userDataDirectory.
async function launchChromium(puppeteer, userDataDirectory) {
  const executablePath = findChromium();
  if (executablePath === null) {
    throw new Error('Chromium is not installed; run: apt-get install -y chromium (as root)');
  }
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${userDataDirectory}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath, headless: true, args});
}

module.exports = {launchChromium};
