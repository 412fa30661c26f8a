#!/usr/bin/env node
// Writes the viewer's page template: one HTML file with the stylesheet and
// the viewer's scripts inlined, the placeholder @@KOVRA_GRAPH_DOCUMENT@@
// where the kovra tool puts the graph document, and the placeholder
// @@KOVRA_IMPORT_WARNINGS@@ where it may put the import's warnings (a JSON
// array of texts, escaped like the document; left in place, the page shows
// no warnings).
//
//   node build.mjs --modules DIR --out FILE [--graph DOCUMENT.json] [--warnings WARNINGS.json]
//
// DIR is the node_modules directory that `npm ci` filled (the page itself
// needs no package; DIR is checked so that the build fails early when the
// install did). With --graph the placeholder is filled in with that
// document, which gives a finished page (the same escaping as the tool's),
// for working on the viewer by hand; --warnings fills in the warnings.

import { existsSync, readFileSync, writeFileSync, renameSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const GRAPH_PLACEHOLDER = '@@KOVRA_GRAPH_DOCUMENT@@';
const WARNINGS_PLACEHOLDER = '@@KOVRA_IMPORT_WARNINGS@@';
const SCRIPTS = ['store.js', 'graph.js', 'search.js', 'palette.js', 'icons.js', 'svgcontext.js', 'scene.js',
    'overview.js', 'detail.js', 'hittest.js', 'panel.js', 'exporter.js', 'controls.js', 'app.js', 'loading.js'];
const USAGE = 'usage: node build.mjs --modules DIR --out FILE [--graph DOCUMENT.json] [--warnings WARNINGS.json]';

function fail(message) {
    process.stderr.write(`build.mjs: ${message}\n`);
    process.exit(1);
}

function parseArguments(argv) {
    const options = {};
    for (let i = 0; i < argv.length; i += 2) {
        const name = argv[i];
        const value = argv[i + 1];
        if (!['--modules', '--out', '--graph', '--warnings'].includes(name) || value === undefined)
            fail(`${USAGE} (at '${name}')`);
        options[name.slice(2)] = value;
    }
    if (!options.modules || !options.out)
        fail(USAGE);
    return options;
}

function read(path) {
    try {
        return readFileSync(path, 'utf8');
    } catch (error) {
        fail(`cannot read ${path}: ${error.message}`);
    }
}

// Inside a <script> element the HTML parser looks for "</script" and "<!--"
// whatever the JavaScript means; both are written so that the parser does
// not see them and JavaScript reads the same text.
function scriptSafe(text) {
    return text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
}

function replaceOnce(text, marker, replacement) {
    const first = text.indexOf(marker);
    if (first < 0 || text.indexOf(marker, first + 1) >= 0)
        fail(`the template must hold ${marker} exactly once`);
    return text.slice(0, first) + replacement + text.slice(first + marker.length);
}

function countOf(text, marker) {
    return text.split(marker).length - 1;
}

// A JSON text as the tool writes it into the page: "<" only occurs
// inside JSON strings, where \u003c stands for the same character, so the
// document can never close its script element.
function embeddedDocument(json) {
    return JSON.stringify(JSON.parse(json)).replace(/</g, '\\u003c');
}

const options = parseArguments(process.argv.slice(2));
if (!existsSync(resolve(options.modules)))
    fail(`${options.modules} does not exist: run npm ci first`);

const scripts = SCRIPTS.map(name => `/* ${name} */\n` + read(join(here, 'src', name))).join('\n;\n');

let page = read(join(here, 'src', 'template.html'));
page = replaceOnce(page, '/*@@STYLE@@*/', read(join(here, 'src', 'viewer.css')).replace(/<\/(style)/gi, '<\\/$1'));
page = replaceOnce(page, '/*@@SCRIPTS@@*/', scriptSafe(scripts));
for (const placeholder of [GRAPH_PLACEHOLDER, WARNINGS_PLACEHOLDER]) {
    if (countOf(page, placeholder) !== 1)
        fail(`the page must hold ${placeholder} exactly once, outside the scripts`);
}

if (options.graph)
    page = replaceOnce(page, GRAPH_PLACEHOLDER, embeddedDocument(read(options.graph)));
if (options.warnings)
    page = replaceOnce(page, WARNINGS_PLACEHOLDER, embeddedDocument(read(options.warnings)));

// Written under a temporary name and renamed, so that an interrupted build
// never leaves half a template for the tool to embed.
const out = resolve(options.out);
mkdirSync(dirname(out), { recursive: true });
writeFileSync(out + '.tmp', page);
renameSync(out + '.tmp', out);
