// The JSON Schema of zrn json under Ajv's strict mode (no unknown keyword,
// no union type, no ambiguous definition), and the documents of the bundled
// examples valid by it, as one document and as JSON Lines.
//   node schema_strict_test.js ZRN SCHEMA BUILD_DIRECTORY
'use strict';
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const [zrn, schemaPath, buildDirectory] = process.argv.slice(2);
const modules = path.join(path.resolve(buildDirectory), 'browser', 'node_modules');

function fail(message) {
  console.error(`schema_strict_test: ${message}`);
  process.exit(1);
}

let Ajv2020;
try {
  Ajv2020 = require(path.join(modules, 'ajv', 'dist', '2020')).default;
} catch (error) {
  fail(`ajv is not installed in ${path.dirname(modules)}; run: npm install --prefix ` +
       `${path.dirname(modules)} (after copying tests/browser/package.json there; ` +
       `'make test' does both)`);
}

const schema = JSON.parse(fs.readFileSync(schemaPath, 'utf8'));
const ajv = new Ajv2020({strict: true, allErrors: true});
let validateDocument;
let validateLine;
try {
  validateDocument = ajv.compile(schema);
  // Each line of --lines by the definition of its kind.
  validateLine = ajv.getSchema(`${schema.$id}#/$defs/line`);
} catch (error) {
  fail(`the schema does not compile in strict mode: ${error.message}`);
}

let failed = 0;
function check(what, valid, errors) {
  if (valid) {
    console.log(`ok ${what}`);
  } else {
    console.log(`not ok ${what}: ${ajv.errorsText(errors)}`);
    ++failed;
  }
}

for (const name of ['example.zrn', 'example-bad.zrn', 'example-locked.zrn']) {
  const file = path.join(buildDirectory, name);
  for (const options of [[], ['--object-code']]) {
    const run = childProcess.spawnSync(zrn, ['json', ...options, file],
                                       {encoding: 'utf8', maxBuffer: 1 << 28});
    if (run.status === null || run.status >= 8) fail(`zrn json ${name} exited ${run.status}`);
    check(`${name} ${options.join(' ')}`, validateDocument(JSON.parse(run.stdout)),
          validateDocument.errors);
    if (validateLine === undefined) continue;
    const lines = childProcess.spawnSync(zrn, ['json', '--lines', ...options, file],
                                         {encoding: 'utf8', maxBuffer: 1 << 28});
    if (lines.status === null || lines.status >= 8) {
      fail(`zrn json --lines ${name} exited ${lines.status}`);
    }
    const values = lines.stdout.split('\n').filter((line) => line !== '');
    const bad = values.findIndex((line) => !validateLine(JSON.parse(line)));
    check(`${name} --lines ${options.join(' ')} (${values.length} lines)`, bad < 0,
          validateLine.errors);
  }
}
console.log(failed === 0 ? 'all valid' : `${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
