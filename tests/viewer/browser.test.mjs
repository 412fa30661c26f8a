// End to end: the kovra tool writes the viewer page for the example
// district, headless Chromium opens it from disk with the network cut off,
// and the test checks what a person would see and do: every node and edge
// drawn, crossroads holding their nodes, a click on a crossroad showing its
// phases, a tram route lighting up its trace. It saves two screenshots.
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
const { chromium } = createRequire(join(modules, 'noop.js'))('playwright-core');

const district = join(sourceDir, 'examples', 'district');
const documentFile = join(outputDir, 'district.json');
const pageFile = join(outputDir, 'district.html');
const screenshotFile = join(outputDir, 'district.png');
const routeScreenshotFile = join(outputDir, 'district-route.png');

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
async function openPage(file) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 860 }, offline: true });
    const page = await context.newPage();
    const pageUrl = pathToFileURL(file).href;
    const outside = [];
    const errors = [];
    await page.route('**/*', route => {
        const url = route.request().url();
        if (url === pageUrl || url.startsWith('data:'))
            return route.continue();
        outside.push(url);
        return route.abort();
    });
    page.on('pageerror', error => errors.push(error.message));
    page.on('console', message => {
        if (message.type() === 'error')
            errors.push(message.text());
    });
    await page.goto(pageUrl);
    await page.waitForSelector('body.ready', { timeout: 20000 });
    return { page, context, outside, errors };
}

function contentOf(group) {
    return doc.content.filter(element => element.group === group);
}

// The rendered boxes of the given elements, in page pixels, taken inside
// the page from Cytoscape's drawing.
async function renderedBoxes(page, ids) {
    return page.evaluate(ids => {
        const cy = window.kovraViewer.cy;
        const canvas = cy.container().getBoundingClientRect();
        return Object.fromEntries(ids.map(id => {
            const box = cy.getElementById(id).renderedBoundingBox({ includeLabels: false, includeOverlays: false });
            return [id, { x1: box.x1 + canvas.left, y1: box.y1 + canvas.top, x2: box.x2 + canvas.left, y2: box.y2 + canvas.top }];
        }));
    }, ids);
}

async function waitForStillView(page) {
    await page.waitForFunction(() => !window.kovraViewer.cy.animated());
}

test('the page draws every node and edge of the document where the document puts them', async () => {
    const { page, context, outside, errors } = await openPage(pageFile);
    try {
        const drawn = await page.evaluate(() => {
            const cy = window.kovraViewer.cy;
            const describe = ele => ({ id: ele.id(), visible: ele.visible(), parent: ele.isNode() ? ele.data('parent') || null : null });
            return {
                nodes: cy.nodes().map(describe),
                edges: cy.edges().map(describe),
                positions: Object.fromEntries(cy.nodes(':childless').map(n => [n.id(), n.position()])),
                title: document.title,
                counts: document.getElementById('counts').textContent,
                problems: window.kovraViewer.problems
            };
        });
        const nodes = contentOf('nodes');
        const edges = contentOf('edges');
        assert.equal(drawn.nodes.length, nodes.length);
        assert.equal(drawn.edges.length, edges.length);
        assert.deepEqual(drawn.nodes.map(n => n.id).sort(), nodes.map(n => n.data.id).sort());
        assert.deepEqual(drawn.edges.map(e => e.id).sort(), edges.map(e => e.data.id).sort());
        assert.ok(drawn.nodes.concat(drawn.edges).every(e => e.visible), 'every element is visible');
        assert.deepEqual(drawn.problems, []);

        for (const element of nodes.filter(n => n.data.type !== 'crossRoad'))
            assert.deepEqual(drawn.positions[element.data.id], element.position, element.data.id);

        const crossroads = nodes.filter(n => n.data.type === 'crossRoad').length;
        assert.equal(drawn.counts, `${nodes.length - crossroads} nodes · ${crossroads} crossroads · ` +
            `${edges.length} edges · ${doc.routes.length} tram routes`);
        assert.match(drawn.title, /^Example district/);

        // After fitting, the whole graph lies inside the canvas.
        const canvas = await page.locator('#cy').boundingBox();
        const boxes = await renderedBoxes(page, nodes.map(n => n.data.id));
        for (const [id, box] of Object.entries(boxes)) {
            assert.ok(box.x1 >= canvas.x - 1 && box.x2 <= canvas.x + canvas.width + 1 &&
                box.y1 >= canvas.y - 1 && box.y2 <= canvas.y + canvas.height + 1, `${id} is inside the canvas`);
        }

        assert.deepEqual(outside, [], 'the page fetched nothing');
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
});

test('crossroads hold their nodes, and bend points are drawn where the document puts them', async () => {
    const { page, context } = await openPage(pageFile);
    try {
        const crossroads = contentOf('nodes').filter(n => n.data.type === 'crossRoad');
        assert.ok(crossroads.length > 0);
        const children = await page.evaluate(() => Object.fromEntries(
            window.kovraViewer.cy.nodes('.crossroad').map(c => [c.id(), c.children().map(n => n.id()).sort()])));
        for (const crossroad of crossroads) {
            const id = crossroad.data.id;
            const expected = contentOf('nodes').filter(n => n.data.parent === id).map(n => n.data.id).sort();
            assert.ok(expected.length > 0, `${id} has nodes`);
            assert.deepEqual(children[id], expected, `${id} holds its nodes`);

            const boxes = await renderedBoxes(page, [id, ...expected]);
            const outer = boxes[id];
            for (const child of expected) {
                const box = boxes[child];
                assert.ok(box.x1 >= outer.x1 && box.x2 <= outer.x2 && box.y1 >= outer.y1 && box.y2 <= outer.y2,
                    `${child} is drawn inside ${id}`);
            }
        }

        // The bend points are offsets from the line between the two nodes'
        // positions (positive to the right, looking from the source) and
        // places along it (0 at the source, 1 at the target).
        const bent = contentOf('edges').filter(e => e.classes === 'edgebendediting-hasbendpoints');
        assert.ok(bent.length > 0);
        const drawnPoints = await page.evaluate(ids => Object.fromEntries(ids.map(id =>
            [id, window.kovraViewer.cy.getElementById(id).segmentPoints()])), bent.map(e => e.data.id));
        const positions = Object.fromEntries(contentOf('nodes').map(n => [n.data.id, n.position]));
        for (const element of bent) {
            const { source, target, cyedgebendeditingDistances: distances, cyedgebendeditingWeights: weights } = element.data;
            const s = positions[source];
            const t = positions[target];
            const dx = t.x - s.x;
            const dy = t.y - s.y;
            const length = Math.hypot(dx, dy);
            const points = drawnPoints[element.data.id];
            assert.equal(points.length, distances.length, element.data.id);
            points.forEach((point, i) => {
                const x = s.x + weights[i] * dx - distances[i] * dy / length;
                const y = s.y + weights[i] * dy + distances[i] * dx / length;
                assert.ok(Math.abs(point.x - x) < 0.01 && Math.abs(point.y - y) < 0.01,
                    `${element.data.id} bend ${i}: drawn at (${point.x}, ${point.y}), expected (${x}, ${y})`);
            });
        }
    } finally {
        await context.close();
    }
});

// A point inside the crossroad where a click lands on the crossroad itself,
// not on one of its nodes or on an edge that crosses it.
async function clickablePointOf(page, id) {
    return page.evaluate(id => {
        const cy = window.kovraViewer.cy;
        const crossroad = cy.getElementById(id);
        const box = crossroad.renderedBoundingBox({ includeLabels: false });
        const canvas = cy.container().getBoundingClientRect();
        const renderer = cy.renderer();
        for (let fy = 0.04; fy < 1; fy += 0.03) {
            for (let fx = 0.04; fx < 1; fx += 0.03) {
                const x = box.x1 + fx * box.w;
                const y = box.y1 + fy * box.h;
                const model = renderer.projectIntoViewport(x + canvas.left, y + canvas.top);
                const hit = renderer.findNearestElement(model[0], model[1], true, false);
                if (hit && hit.id() === id)
                    return { x: x + canvas.left, y: y + canvas.top };
            }
        }
        return null;
    }, id);
}

test('clicking a crossroad shows its program and phases in the side panel', async () => {
    const { page, context } = await openPage(pageFile);
    try {
        const crossroad = contentOf('nodes').find(n => n.data.type === 'crossRoad' && Array.isArray(n.data.programs));
        const id = crossroad.data.id;
        // Close enough for a person to aim at it.
        await page.evaluate(id => window.kovraViewer.fitTo(window.kovraViewer.cy.getElementById(id), 80, 0), id);
        const point = await clickablePointOf(page, id);
        assert.ok(point, `there is a free spot inside ${id} to click`);
        await page.mouse.click(point.x, point.y);

        const panel = page.locator('#details-body');
        await panel.locator('h3', { hasText: id }).waitFor();
        assert.match(await panel.locator('h3').textContent(), new RegExp(`Crossroad\\s+${id}`));
        assert.match(await panel.textContent(), new RegExp(crossroad.data.programs[0].name));
        const rows = await panel.locator('table.phases tbody tr').evaluateAll(trs =>
            trs.map(tr => Array.from(tr.cells, cell => cell.textContent)));
        const program = crossroad.data.programs[0];
        assert.deepEqual(rows, program.phases.map((phase, i) => [String(program.phasesOrders[0].order[i]), phase.tag,
            String(phase.length), String(phase.minLength), String(phase.intertact)]));
        assert.ok(await page.evaluate(id => window.kovraViewer.cy.getElementById(id).selected(), id));
        // The picture in the README and in docs/viewer.md.
        await page.screenshot({ path: screenshotFile });

        // A click on the empty canvas clears the panel again.
        const canvas = await page.locator('#cy').boundingBox();
        await page.mouse.click(canvas.x + canvas.width - 5, canvas.y + 5);
        await panel.locator('.hint').waitFor();
    } finally {
        await context.close();
    }
});

test('the search box finds a stop line and shows its capacity, intensity and green phases', async () => {
    const { page, context } = await openPage(pageFile);
    try {
        const stopLine = contentOf('nodes').find(n => n.data.type === 'stopline' && n.data.parent);
        const crossroad = contentOf('nodes').find(n => n.data.id === stopLine.data.parent);
        await page.fill('#search-input', stopLine.data.id);
        await page.press('#search-input', 'Enter');
        const panel = page.locator('#details-body');
        await panel.locator('h3', { hasText: stopLine.data.id }).waitFor();
        const facts = Object.fromEntries(await panel.locator('table.facts tr').evaluateAll(trs =>
            trs.map(tr => [tr.cells[0].textContent, tr.cells[1].textContent])));
        assert.equal(facts.Capacity, String(stopLine.data.capacity));
        assert.equal(facts.Intensity, String(stopLine.data.avgIntensity));
        const greens = await panel.locator('ol.green-phases li').evaluateAll(items =>
            items.map(li => [li.querySelector('.phase-tag').textContent, li.className]));
        assert.deepEqual(greens, crossroad.data.programs[0].phases.map((phase, i) =>
            [phase.tag, stopLine.data.greenPhases[0][i] ? 'green' : 'red']));
        await waitForStillView(page);
        assert.ok(await page.evaluate(id => window.kovraViewer.cy.getElementById(id).selected(), stopLine.data.id));

        await page.fill('#search-input', 'no-such-id');
        await page.press('#search-input', 'Enter');
        assert.match(await page.locator('#search-status').textContent(), /No element with the id “no-such-id”/);
    } finally {
        await context.close();
    }
});

test('choosing a tram route highlights its trace, and zoom and fit move the view', async () => {
    const { page, context, outside, errors } = await openPage(pageFile);
    try {
        const route = doc.routes[0];
        const traced = [...new Set(['forward', 'back'].flatMap(key => (route.trace[key] || []).map(e => e.nodeId)))];
        assert.ok(traced.length >= 2);
        const steps = ['forward', 'back'].flatMap(key => {
            const ids = (route.trace[key] || []).map(e => e.nodeId);
            return ids.slice(1).map((id, i) => [ids[i], id]);
        });
        const tracedEdges = contentOf('edges').filter(e => steps.some(([s, t]) => e.data.source === s && e.data.target === t))
            .map(e => e.data.id).sort();
        assert.ok(tracedEdges.length > 0);

        const button = page.getByRole('button', { name: new RegExp(`^Route ${route.routeName}\\b`) });
        await button.click();
        await waitForStillView(page);
        assert.equal(await button.getAttribute('aria-pressed'), 'true');
        const lit = await page.evaluate(() => {
            const cy = window.kovraViewer.cy;
            return {
                nodes: cy.nodes('.route-node').map(n => n.id()).sort(),
                edges: cy.edges('.route-edge').map(e => e.id()).sort(),
                underlay: cy.nodes('.route-node').map(n => Number(n.style('underlay-opacity'))),
                fadedOpacity: cy.nodes('.faded').map(n => Number(n.style('opacity'))),
                litFaded: cy.elements('.route-node.faded, .route-edge.faded').length
            };
        });
        assert.deepEqual(lit.nodes, traced.slice().sort());
        assert.deepEqual(lit.edges, tracedEdges);
        assert.ok(lit.underlay.every(value => value > 0.5), 'the route is drawn with a highlight');
        assert.ok(lit.fadedOpacity.length > 0 && lit.fadedOpacity.every(value => value < 0.5), 'the rest is faded');
        assert.equal(lit.litFaded, 0);
        assert.match(await page.locator('#details-body h3').textContent(), new RegExp(`Route ${route.routeName}`));

        // A crossroad on the route can be looked at while the route stays lit.
        const lastStop = route.trace.forward[route.trace.forward.length - 1].nodeId;
        const crossroadId = contentOf('nodes').find(n => n.data.id === lastStop).data.parent;
        const point = await clickablePointOf(page, crossroadId);
        assert.ok(point, `there is a free spot inside ${crossroadId} to click`);
        await page.mouse.click(point.x, point.y);
        await page.locator('#details-body h3', { hasText: crossroadId }).waitFor();
        assert.equal(await button.getAttribute('aria-pressed'), 'true');
        assert.equal(await page.evaluate(() => window.kovraViewer.cy.nodes('.route-node').length), traced.length);
        await page.screenshot({ path: routeScreenshotFile });

        // Choosing it again switches the highlight off.
        await button.click();
        assert.equal(await page.evaluate(() => window.kovraViewer.cy.elements('.route-node, .route-edge, .faded').length), 0);

        const zoom = () => page.evaluate(() => window.kovraViewer.cy.zoom());
        const before = await zoom();
        await page.click('#zoom-in');
        assert.ok(await zoom() > before * 1.2, 'zoom in');
        await page.click('#zoom-out');
        await page.click('#zoom-out');
        assert.ok(await zoom() < before, 'zoom out');
        await page.click('#fit');
        const extent = await page.evaluate(() => {
            const cy = window.kovraViewer.cy;
            const box = cy.elements().renderedBoundingBox({ includeLabels: false });
            return { box, width: cy.width(), height: cy.height() };
        });
        assert.ok(extent.box.x1 >= 0 && extent.box.y1 >= 0 && extent.box.x2 <= extent.width && extent.box.y2 <= extent.height);
        assert.ok(extent.box.w > extent.width * 0.8 || extent.box.h > extent.height * 0.8, 'fit fills the canvas');

        assert.ok(await page.locator('#legend').isVisible());
        assert.deepEqual(outside, []);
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
        assert.equal(await page.evaluate(() => window.kovraViewer.cy.nodes().length), contentOf('nodes').length);
        await page.evaluate(id => window.kovraViewer.focusElement(id), crossroad.data.id);
        assert.equal(await page.locator('#details-body p.name').first().textContent(), crossroad.data.name);
        assert.equal(await page.evaluate(() => window.injected), undefined);
        assert.deepEqual(outside, []);
        assert.deepEqual(errors, []);
    } finally {
        await context.close();
    }
});
