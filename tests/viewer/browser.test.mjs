// End to end: the kovra tool writes the viewer page for the example
// district, headless Chromium opens it from disk with the network cut off,
// and the test checks what a person would see and do: the graph drawn where
// the document puts it, a phase chosen on a crossroad colouring its stop
// lines, the saturation overlay, deep links, search by name and by
// traffic-light number, export, a tram route lighting up its trace, and no
// serious accessibility finding. It saves the screenshot of the README.
//
// Environment: KOVRA_TOOL (the kovra binary), KOVRA_SOURCE_DIR (the source
// tree), KOVRA_VIEWER_MODULES (node_modules with playwright-core) and
// KOVRA_TEST_OUTPUT (where the page, the document and the screenshot go).
// Without Chromium on the PATH the test is skipped (exit status 77), except
// under CI=true, where that is a failure.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdirSync, readFileSync, writeFileSync, statSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const SKIP = 77;

function required(name) {
    const value = process.env[name];
    if (!value) {
        process.stderr.write(`browser.test.mjs: ${name} is not set\n`);
        process.exit(1);
    }
    return value;
}

function findOnPath(names) {
    for (const dir of (process.env.PATH || '').split(delimiter)) {
        for (const name of names) {
            const candidate = join(dir, name);
            try {
                if (statSync(candidate).isFile())
                    return candidate;
            } catch {
                // not in this directory
            }
        }
    }
    return null;
}

const chromiumPath = findOnPath(['chromium', 'chromium-browser']);
if (!chromiumPath) {
    if (process.env.CI === 'true') {
        process.stderr.write('browser.test.mjs: no chromium on the PATH; CI must install it (apt-get install chromium)\n');
        process.exit(1);
    }
    process.stdout.write('browser.test.mjs: no chromium on the PATH, skipping the browser test\n');
    process.exit(SKIP);
}

const tool = resolve(required('KOVRA_TOOL'));
const sourceDir = resolve(required('KOVRA_SOURCE_DIR'));
const modules = resolve(required('KOVRA_VIEWER_MODULES'));
const outputDir = resolve(required('KOVRA_TEST_OUTPUT'));
mkdirSync(outputDir, { recursive: true });
const requireModule = createRequire(join(modules, 'noop.js'));
const { chromium } = requireModule('playwright-core');
const axeSource = readFileSync(requireModule.resolve('axe-core/axe.min.js'), 'utf8');

const district = join(sourceDir, 'examples', 'district');
const documentFile = join(outputDir, 'district.json');
const pageFile = join(outputDir, 'district.html');
const screenshotFile = join(outputDir, 'district.png');

function runTool(args) {
    const run = spawnSync(tool, args, { encoding: 'utf8' });
    assert.equal(run.status, 0, `kovra ${args.join(' ')} failed:\n${run.stderr}`);
    return run;
}

let browser;
let doc;

before(async () => {
    runTool(['graph', join(district, 'network.json'), '--config-dir', join(district, 'config'),
        '--name', 'Example district', '-o', documentFile, '--html', pageFile]);
    doc = JSON.parse(readFileSync(documentFile, 'utf8'));
    const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
    browser = await chromium.launch({
        executablePath: chromiumPath,
        headless: true,
        // Chromium's sandbox cannot run as root; everywhere else it stays on.
        chromiumSandbox: !isRoot,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync']
    });
});

after(async () => {
    if (browser)
        await browser.close();
});

// Opens a page with the network cut off. Every request other than the page
// file itself is refused and recorded, as are script errors, so that a
// test can tell the page needed nothing from outside.
async function openPage(file, { hash = '', colorScheme = 'light' } = {}) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 860 }, offline: true, colorScheme });
    const page = await context.newPage();
    const pageUrl = pathToFileURL(file).href;
    const outside = [];
    const errors = [];
    await page.route('**/*', route => {
        const url = route.request().url();
        if (url.split('#')[0] === pageUrl || url.startsWith('data:'))
            return route.continue();
        outside.push(url);
        return route.abort();
    });
    page.on('pageerror', error => errors.push(error.message));
    page.on('console', message => {
        if (message.type() === 'error')
            errors.push(message.text());
    });
    await page.goto(pageUrl + hash);
    await page.waitForSelector('body.ready', { timeout: 20000 });
    return { page, context, outside, errors };
}

function contentOf(group) {
    return doc.content.filter(element => element.group === group);
}

function nodeById(id) {
    return doc.content.find(element => element.data.id === id);
}

// Where the page draws an element, in page pixels.
function renderedBox(page, id) {
    return page.evaluate(id => window.kovraViewer.renderedBox(id), id);
}

// The colour drawn at a page point, read back from the map's canvas.
async function colourAt(page, x, y) {
    return page.evaluate(([x, y]) => {
        const canvas = document.querySelector('#cy canvas');
        const area = canvas.getBoundingClientRect();
        const ratio = canvas.width / area.width;
        const pixel = canvas.getContext('2d').getImageData(Math.round((x - area.left) * ratio),
            Math.round((y - area.top) * ratio), 1, 1).data;
        return '#' + Array.from(pixel.slice(0, 3), v => v.toString(16).padStart(2, '0')).join('');
    }, [x, y]);
}

// The colour of a stop line's square beside its glyph.
async function nodeColour(page, id) {
    const box = await renderedBox(page, id);
    const size = await page.evaluate(() => window.kovraViewer.view.zoom * 14);
    return colourAt(page, box.x1 + 0.3 * size, box.y1);
}

const GREEN = '#2f9e44';
const RED = '#e03131';

test('the page draws the whole graph where the document puts it, offline and without errors', async () => {
    const { page, context, outside, errors } = await openPage(pageFile);
    try {
        const drawn = await page.evaluate(() => {
            const viewer = window.kovraViewer;
            return {
                nodes: viewer.store.nodes.length + viewer.store.crossroads.length,
                edges: viewer.store.edges.length,
                detailed: viewer.isDetailed(),
                title: document.title,
                counts: document.getElementById('counts').textContent,
                problems: viewer.problems
            };
        });
        const nodes = contentOf('nodes');
        const edges = contentOf('edges');
        assert.equal(drawn.nodes, nodes.length);
        assert.equal(drawn.edges, edges.length);
        assert.deepEqual(drawn.problems, []);
        assert.ok(drawn.detailed, 'a district is drawn node by node from the start');
        const crossroads = nodes.filter(n => n.data.type === 'crossRoad');
        assert.equal(drawn.counts, `${nodes.length - crossroads.length} nodes · ${crossroads.length} crossroads · ` +
            `${edges.length} edges · ${doc.routes.length} tram routes`);
        assert.match(drawn.title, /^Example district/);

        // Fitted: every node inside the canvas, at the document's place
        // relative to the others, and inside its crossroad's box.
        const canvas = await page.locator('#cy').boundingBox();
        const view = await page.evaluate(() => window.kovraViewer.view);
        for (const element of nodes) {
            const box = await renderedBox(page, element.data.id);
            assert.ok(box.x1 >= canvas.x - 1 && box.x2 <= canvas.x + canvas.width + 1 &&
                box.y1 >= canvas.y - 1 && box.y2 <= canvas.y + canvas.height + 1, `${element.data.id} is inside the canvas`);
            if (element.data.type === 'crossRoad')
                continue;
            assert.ok(Math.abs(box.x1 - (canvas.x + view.panX + view.zoom * element.position.x)) < 0.01, element.data.id);
            assert.ok(Math.abs(box.y1 - (canvas.y + view.panY + view.zoom * element.position.y)) < 0.01, element.data.id);
            if (element.data.parent) {
                const outer = await renderedBox(page, element.data.parent);
                assert.ok(box.x1 > outer.x1 && box.x2 < outer.x2 && box.y1 > outer.y1 && box.y2 < outer.y2,
                    `${element.data.id} is drawn inside ${element.data.parent}`);
            }
        }
        assert.deepEqual(outside, [], 'the page fetched nothing');
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
});

test('choosing a phase on a crossroad colours its stop lines green or red, and play steps through the cycle', async () => {
    const { page, context, errors } = await openPage(pageFile);
    try {
        const crossroad = nodeById('cr2');
        const lines = contentOf('nodes').filter(n => n.data.parent === 'cr2' && n.data.type === 'stopline');
        await page.fill('#search-input', 'cr2');
        await page.press('#search-input', 'Enter');
        const panel = page.locator('#details-body');
        await panel.locator('h3', { hasText: 'cr2' }).waitFor();
        // The document's "intertact" is the interstage time.
        const header = await panel.locator('table.phases thead th').allTextContents();
        assert.deepEqual(header, ['#', 'Phase', 'Length', 'Min', 'Interstage']);

        const phases = crossroad.data.programs[0].phases;
        for (let index = 0; index < phases.length; index++) {
            await panel.locator(`button.phase-choice[data-phase="${index}"]`).click();
            assert.equal(await panel.locator(`button.phase-choice[data-phase="${index}"]`).getAttribute('aria-pressed'), 'true');
            await page.evaluate(() => new Promise(r => requestAnimationFrame(() => setTimeout(r, 0))));
            for (const line of lines) {
                const expected = line.data.greenPhases[0][index] ? GREEN : RED;
                assert.equal(await nodeColour(page, line.data.id), expected, `${line.data.id} in phase ${index + 1}`);
            }
            // A road leaving the junction has no signal and keeps its colour.
            assert.equal(await nodeColour(page, 'esn104'), '#1c7ed6');
        }
        // The far end of a crosswalk is no red light: the panel says so.
        await page.evaluate(() => window.kovraViewer.focusElement('cw4201-2'));
        assert.match(await panel.textContent(), /Placeholder: the far end of a crosswalk has no signal state of its own/);
        assert.equal(await panel.locator('ol.green-phases').count(), 0);

        await page.evaluate(() => window.kovraViewer.focusElement('cr2'));
        await panel.locator('button.phase-play').click();
        const first = await page.evaluate(() => window.kovraViewer.state.phase.index);
        await page.waitForFunction(first => window.kovraViewer.state.phase.index !== first, first, { timeout: 8000 });
        await panel.locator('button.phase-play', { hasText: 'Pause' }).click();
        assert.equal(await panel.locator('button.phase-play').textContent(), 'Play the cycle');
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
});

test('the saturation overlay colours stop lines by intensity over capacity and explains the scale', async () => {
    const { page, context } = await openPage(pageFile);
    try {
        await page.evaluate(() => window.kovraViewer.focusElement('cr2'));
        await page.locator('#layer-saturation').check();
        await page.locator('#overlay-legend', { hasText: 'Degree of saturation (intensity / capacity)' }).waitFor();
        const bands = await page.locator('#overlay-legend ul.scale li').allTextContents();
        assert.deepEqual(bands, ['below 0.5', '0.5 – 0.7', '0.7 – 0.85', '0.85 – 1', '1 and above']);
        const colours = await page.evaluate(() => window.KovraViewer.palette.SATURATION.map(b => b.color));
        const band = value => [0.5, 0.7, 0.85, 1].findIndex(limit => value < limit);
        for (const line of contentOf('nodes').filter(n => n.data.parent === 'cr2' && n.data.type === 'stopline')) {
            const value = line.data.avgIntensity / line.data.capacity;
            const k = band(value) < 0 ? 4 : band(value);
            assert.equal(await nodeColour(page, line.data.id), colours[k], `${line.data.id} at ${value.toFixed(2)}`);
        }
        // Hovering a stop line tells its saturation (one on the right, away
        // from the overlay's legend).
        const line = contentOf('nodes').filter(n => n.data.parent === 'cr2' && n.data.type === 'stopline')
            .sort((a, b) => b.position.x - a.position.x)[0];
        const box = await renderedBox(page, line.data.id);
        await page.mouse.move(box.x1, box.y1);
        await page.locator('#tooltip', { hasText: `saturation ${(line.data.avgIntensity / line.data.capacity).toFixed(2)}` }).waitFor();
        // The README's picture: a junction of the tram line with the flow
        // and the saturation on it.
        await page.locator('#layer-flow').check();
        await page.mouse.move(0, 0);
        await page.screenshot({ path: screenshotFile });
    } finally {
        await context.close();
    }
});

test('a deep link selects and centres its element, and the address follows the selection', async () => {
    const { page, context } = await openPage(pageFile, { hash: '#sl10312' });
    try {
        const panel = page.locator('#details-body');
        await panel.locator('h3', { hasText: 'sl10312' }).waitFor();
        const canvas = await page.locator('#cy').boundingBox();
        const box = await renderedBox(page, 'cr2');
        assert.ok(Math.abs((box.x1 + box.x2) / 2 - (canvas.x + canvas.width / 2)) < 2, 'centred across');
        assert.ok(Math.abs((box.y1 + box.y2) / 2 - (canvas.y + canvas.height / 2)) < 2, 'centred down');

        await panel.locator('button.link', { hasText: /^cr2$/ }).first().click();
        await panel.locator('h3', { hasText: 'cr2' }).waitFor();
        assert.equal(new URL(page.url()).hash, '#cr2');
        await page.evaluate(() => { location.hash = '#cr4'; });
        await panel.locator('h3', { hasText: 'cr4' }).waitFor();
    } finally {
        await context.close();
    }
});

test('search finds a junction by its name and by its traffic-light number, and an element by its id', async () => {
    const { page, context } = await openPage(pageFile);
    try {
        const panel = page.locator('#details-body');
        const status = page.locator('#search-status');
        const find = async text => {
            await page.fill('#search-input', text);
            await page.press('#search-input', 'Enter');
        };
        await find('Station');
        assert.match(await status.textContent(), /^2 matches for “Station”/);
        // The list offers the matches only.
        await page.waitForFunction(() => document.querySelectorAll('#search-matches option').length === 2);
        await find('park lane / station');
        await panel.locator('h3', { hasText: 'cr4' }).waitFor();
        await find('3');
        await panel.locator('h3', { hasText: 'cr3' }).waitFor();
        assert.match(await panel.locator('p.name').first().textContent(), /Park Lane \/ Mill Street/);

        const stopLine = contentOf('nodes').find(n => n.data.type === 'stopline' && n.data.parent);
        await find(stopLine.data.id);
        await panel.locator('h3', { hasText: stopLine.data.id }).waitFor();
        const facts = Object.fromEntries(await panel.locator('table.facts tr').evaluateAll(trs =>
            trs.map(tr => [tr.cells[0].textContent, tr.cells[1].textContent])));
        assert.equal(facts.Capacity, String(stopLine.data.capacity));
        assert.equal(facts.Intensity, String(stopLine.data.avgIntensity));
        assert.equal(facts['Degree of saturation'], (stopLine.data.avgIntensity / stopLine.data.capacity).toFixed(2));

        await find('no-such-id');
        assert.match(await status.textContent(), /Nothing found for “no-such-id”/);
    } finally {
        await context.close();
    }
});

test('the current view is exported as PNG and as SVG', async () => {
    const { page, context } = await openPage(pageFile);
    try {
        const [png] = await Promise.all([page.waitForEvent('download'), page.click('#export-png')]);
        assert.equal(png.suggestedFilename(), 'Example-district.png');
        const pngBytes = readFileSync(await png.path());
        assert.deepEqual([...pngBytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
        // As wide as the map on the screen.
        assert.equal(pngBytes.readUInt32BE(16), Math.round((await page.locator('#cy').boundingBox()).width));

        const [svg] = await Promise.all([page.waitForEvent('download'), page.click('#export-svg')]);
        assert.equal(svg.suggestedFilename(), 'Example-district.svg');
        const text = readFileSync(await svg.path(), 'utf8');
        assert.match(text, /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
        assert.match(text, />Harbour Avenue \/ Mill Street<\/text>/);
        assert.ok((text.match(/<path /g) || []).length > 10, 'the graph is drawn as paths');
    } finally {
        await context.close();
    }
});

test('a tram route lights up its trace; the keyboard pans, zooms and fits', async () => {
    const { page, context, errors } = await openPage(pageFile);
    try {
        const route = doc.routes[0];
        const traced = [...new Set(['forward', 'back'].flatMap(key => (route.trace[key] || []).map(e => e.nodeId)))];
        const steps = ['forward', 'back'].flatMap(key => {
            const ids = (route.trace[key] || []).map(e => e.nodeId);
            return ids.slice(1).map((id, i) => [ids[i], id]);
        });
        const tracedEdges = contentOf('edges').filter(e => steps.some(([s, t]) => e.data.source === s && e.data.target === t))
            .map(e => e.data.id).sort();
        assert.ok(tracedEdges.length > 0);

        const button = page.getByRole('button', { name: new RegExp(`^Route ${route.routeName}\\b`) });
        await button.click();
        assert.equal(await button.getAttribute('aria-pressed'), 'true');
        const lit = await page.evaluate(() => {
            const { store: s, state } = window.kovraViewer;
            return {
                nodes: [...state.route.nodes].map(i => s.nodes[i].data.id).sort(),
                edges: [...state.route.edges].map(e => s.edges[e].data.id).sort()
            };
        });
        assert.deepEqual(lit.nodes, traced.slice().sort());
        assert.deepEqual(lit.edges, tracedEdges);
        assert.match(await page.locator('#details-body h3').textContent(), new RegExp(`Route ${route.routeName}`));
        await button.click();
        assert.equal(await page.evaluate(() => window.kovraViewer.state.route), null);

        const view = () => page.evaluate(() => ({ ...window.kovraViewer.view }));
        await page.locator('#cy').focus();
        await page.keyboard.press('0');
        const before = await view();
        await page.keyboard.press('+');
        const zoomed = await view();
        assert.ok(zoomed.zoom > before.zoom * 1.2, 'zoom in');
        await page.keyboard.press('ArrowLeft');
        assert.ok((await view()).panX > zoomed.panX, 'pan');
        await page.keyboard.press('0');
        assert.deepEqual(await view(), before, 'fit');
        await page.click('#zoom-out');
        assert.ok((await view()).zoom < before.zoom, 'zoom out');
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
});

test('the junction without a controller file is marked, and the import warnings are listed', async () => {
    // The page as the tool writes it once it passes the import's warnings.
    const warningsFile = join(outputDir, 'district-warnings.json');
    const warned = join(outputDir, 'district-warnings.html');
    writeFileSync(warningsFile, JSON.stringify(['Configuration file for granule 5 not exists']));
    const built = spawnSync(process.execPath, [join(sourceDir, 'viewer', 'build.mjs'), '--modules', modules,
        '--out', warned, '--graph', documentFile, '--warnings', warningsFile], { encoding: 'utf8' });
    assert.equal(built.status, 0, built.stderr);

    const { page, context, errors } = await openPage(warned);
    try {
        assert.deepEqual(await page.locator('#warning-list li').allTextContents(), ['Configuration file for granule 5 not exists']);
        const missing = await page.evaluate(() => window.kovraViewer.store.missingCrossroads.map(m =>
            m.nodes.map(i => window.kovraViewer.store.nodes[i].data.id).sort()));
        assert.equal(missing.length, 1);
        await page.evaluate(id => window.kovraViewer.focusElement(id), missing[0][0]);
        assert.match(await page.locator('#details-body').textContent(), /lies at a junction without a crossroad/);
        assert.match(await page.locator('#details-body').textContent(), /default: not under a signal program/);
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
    // graph --html puts the run's warnings into its page; view does not
    // know them, and its page shows no such section.
    const { page: listed, context: listedContext } = await openPage(pageFile);
    try {
        assert.deepEqual(await listed.locator('#warning-list li').allTextContents(), ['Configuration file for granule 5 not exists']);
    } finally {
        await listedContext.close();
    }
    const viewed = join(outputDir, 'district-viewed.html');
    runTool(['view', documentFile, '-o', viewed]);
    const { page: plain, context: plainContext } = await openPage(viewed);
    try {
        assert.equal(await plain.locator('#warnings').isHidden(), true);
    } finally {
        await plainContext.close();
    }
});

test('the page has no serious accessibility finding, in light and in dark mode', async () => {
    for (const colorScheme of ['light', 'dark']) {
        const { page, context } = await openPage(pageFile, { colorScheme });
        try {
            await page.evaluate(() => window.kovraViewer.focusElement('cr2'));
            await page.evaluate(axeSource);
            const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
            const serious = results.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')
                .map(v => `${v.id}: ${v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(', ')}`);
            assert.deepEqual(serious, [], colorScheme);
            const background = await colourAt(page, (await page.locator('#cy').boundingBox()).x + 3,
                (await page.locator('#cy').boundingBox()).y + 3);
            assert.equal(background, colorScheme === 'dark' ? '#17191c' : '#fcfcfd');
        } finally {
            await context.close();
        }
    }
});

// A city of n x n junctions, each a crossroad with four stop lines, and a
// lane from each junction to the next one east and south.
function cityDocument(n) {
    const content = [];
    const edges = [];
    const id = (i, j) => i * n + j + 1;
    for (let i = 0; i < n; i++) {
        for (let j = 0; j < n; j++) {
            const k = id(i, j);
            content.push({ group: 'nodes', position: { x: i * 2200, y: j * 1800 }, data: {
                id: `cr${k}`, type: 'crossRoad', name: `Street ${i} / Avenue ${j}`, cycleTime: 90, currentProgram: 0,
                programs: [{ name: 'day', cycleTime: 90, offset: 0, currentOrder: 0,
                    phases: [{ tag: 'east-west', length: 50, minLength: 10, intertact: 5 },
                        { tag: 'north-south', length: 40, minLength: 10, intertact: 5 }],
                    phasesOrders: [{ name: 'master', order: [1, 2] }] }] } });
        }
    }
    for (let i = 0; i < n; i++) {
        for (let j = 0; j < n; j++) {
            const k = id(i, j);
            [[-100, 0], [100, 0], [0, -100], [0, 100]].forEach(([dx, dy], s) => content.push({
                group: 'nodes', classes: '', position: { x: i * 2200 + dx, y: j * 1800 + dy },
                data: { id: `sl${k}${s}`, type: 'stopline', parent: `cr${k}`, tag: `sg${s}`, capacity: 1800,
                    avgIntensity: 300 + 10 * s, greenPhases: [[s < 2, s >= 2]] } }));
            if (i + 1 < n)
                edges.push({ group: 'edges', classes: '', data: { id: `l${k}e`, source: `sl${k}1`, target: `sl${id(i + 1, j)}0`, portion: '100%' } });
            if (j + 1 < n)
                edges.push({ group: 'edges', classes: '', data: { id: `l${k}s`, source: `sl${k}3`, target: `sl${id(i, j + 1)}2`, portion: '100%' } });
        }
    }
    return { name: `City ${n}x${n}`, content: content.concat(edges) };
}

test('a city is drawn from afar as junctions and links, and node by node once zoomed in', async () => {
    const input = join(outputDir, 'city.json');
    const output = join(outputDir, 'city.html');
    writeFileSync(input, JSON.stringify(cityDocument(40)));
    runTool(['view', input, '-o', output]);
    const { page, context, errors } = await openPage(output);
    try {
        assert.equal(await page.evaluate(() => window.kovraViewer.isDetailed()), false, 'the whole city is an overview');
        // From afar a click finds the junction under the pointer.
        const far = await renderedBox(page, 'cr830');
        await page.mouse.click((far.x1 + far.x2) / 2, (far.y1 + far.y2) / 2);
        const panel = page.locator('#details-body');
        await panel.locator('h3', { hasText: 'cr830' }).waitFor();
        assert.match(await panel.textContent(), /Street 20 \/ Avenue 29/);

        await page.fill('#search-input', 'street 7 / avenue 3');
        await page.press('#search-input', 'Enter');
        await panel.locator('h3', { hasText: 'cr284' }).waitFor();
        assert.equal(await page.evaluate(() => window.kovraViewer.isDetailed()), true, 'a junction close up');
        const line = await renderedBox(page, 'sl2841');
        assert.equal(await page.evaluate(([x, y]) => window.kovraViewer.hitAt(x, y), [line.x1, line.y1]), 'sl2841');

        // Choosing a phase there colours its stop lines.
        await panel.locator('button.phase-choice[data-phase="1"]').click();
        await page.evaluate(() => new Promise(r => requestAnimationFrame(() => setTimeout(r, 0))));
        assert.equal(await nodeColour(page, 'sl2843'), GREEN);
        assert.equal(await nodeColour(page, 'sl2841'), RED);
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
});

test('kovra view shows a document whose texts look like markup as plain text', async () => {
    const hostile = '</script><script>window.injected = true</script><!-- <b>';
    const changed = JSON.parse(readFileSync(documentFile, 'utf8'));
    changed.name = hostile;
    const crossroad = changed.content.find(e => e.data.type === 'crossRoad');
    crossroad.data.name = '<img src=x onerror="window.injected = true">';
    const input = join(outputDir, 'markup-names.json');
    const output = join(outputDir, 'markup-names.html');
    writeFileSync(input, JSON.stringify(changed));
    runTool(['view', input, '-o', output]);

    const { page, context, outside, errors } = await openPage(output);
    try {
        assert.equal(await page.locator('#graph-name').textContent(), hostile);
        assert.equal(await page.evaluate(() => window.injected), undefined);
        assert.equal(await page.evaluate(() => window.kovraViewer.store.nodes.length + window.kovraViewer.store.crossroads.length),
            contentOf('nodes').length);
        await page.evaluate(id => window.kovraViewer.focusElement(id), crossroad.data.id);
        assert.equal(await page.locator('#details-body p.name').first().textContent(), crossroad.data.name);
        assert.equal(await page.evaluate(() => window.injected), undefined);
        assert.deepEqual(outside, []);
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
});
