#!/usr/bin/env node
// Opens viewer pages of growing size in headless Chromium and prints what a
// user waits for: page size, first frame, idle, the longest main-thread
// task, JS heap and renderer memory, and the response (first frame after the
// input) and settle time (the main thread quiet again) of fit, wheel zoom,
// pan, search, click and route highlighting. It prints figures; it asserts
// nothing.
//
//   node bench/viewer/viewerbench.mjs --kovra build/tools/kovra \
//       --citygen build/bench/citygen/kovra-citygen \
//       --modules build/viewer/node_modules --work-dir /tmp/viewerbench \
//       [--sizes district,10x10,40x40,80x80] [--runs 3] [--timeout 150] \
//       [--webgl] [--reuse]
//
// Each page is opened --runs times in a fresh browser and the medians are
// printed. --reuse keeps pages that the work directory already holds (to
// measure pages written by another build or another version of the
// viewer, named SIZE.html). Chromium runs with its GPU off, as on a server;
// --webgl lets pages use WebGL through Chromium's software rasteriser
// (SwiftShader) instead.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

function parseArguments(argv) {
    const options = { sizes: 'district,10x10,40x40,80x80', runs: '3', timeout: '150' };
    for (let i = 0; i < argv.length; i++) {
        const name = argv[i];
        if (name === '--reuse' || name === '--webgl') {
            options[name.slice(2)] = true;
            continue;
        }
        const value = argv[++i];
        if (!name.startsWith('--') || value === undefined)
            throw new Error(`usage: see the head of viewerbench.mjs (at '${name}')`);
        options[name.slice(2)] = value;
    }
    for (const required of ['kovra', 'modules', 'work-dir'])
        if (!options[required])
            throw new Error(`--${required} is required`);
    return options;
}

const options = parseArguments(process.argv.slice(2));
const sourceDir = resolve(new URL('../..', import.meta.url).pathname);
const workDir = resolve(options['work-dir']);
mkdirSync(workDir, { recursive: true });
const { chromium } = createRequire(join(resolve(options.modules), 'noop.js'))('playwright-core');
const chromiumPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);
if (!chromiumPath)
    throw new Error('no chromium in /usr/bin (apt-get install chromium)');

function run(command, args) {
    const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 26 });
    if (result.status !== 0)
        throw new Error(`${command} ${args.join(' ')} failed:\n${result.stderr}`);
    return result;
}

// Writes the page for one size: the example district, or a generated city.
function pageFor(size) {
    const page = join(workDir, `${size}.html`);
    if (options.reuse && existsSync(page))
        return page;
    let network;
    let config;
    if (size === 'district') {
        network = join(sourceDir, 'examples', 'district', 'network.json');
        config = join(sourceDir, 'examples', 'district', 'config');
    } else {
        if (!options.citygen)
            throw new Error('--citygen is required for generated cities');
        const dir = join(workDir, `city-${size}`);
        if (!existsSync(join(dir, 'network.json')))
            run(options.citygen, [size, dir]);
        network = join(dir, 'network.json');
        config = join(dir, 'config');
    }
    run(options.kovra, ['graph', network, '--config-dir', config, '--name', size, '--html', page]);
    return page;
}

// Resident memory of the page's renderer: the largest renderer process
// below the browser that this benchmark started.
function rendererMemoryMB(browserPid) {
    const children = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry))
            continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(ppid))
                children.set(ppid, []);
            children.get(ppid).push(Number(entry));
        } catch {
            // the process ended meanwhile
        }
    }
    let largest = 0;
    const walk = pid => {
        for (const child of children.get(pid) || []) {
            try {
                const cmdline = readFileSync(`/proc/${child}/cmdline`, 'utf8');
                if (cmdline.includes('--type=renderer')) {
                    const status = readFileSync(`/proc/${child}/status`, 'utf8');
                    const kb = Number((/VmRSS:\s+(\d+)/.exec(status) || [0, 0])[1]);
                    largest = Math.max(largest, kb / 1024);
                }
            } catch {
                // the process ended meanwhile
            }
            walk(child);
        }
    };
    walk(browserPid);
    return largest;
}

// Installed before the page's own scripts: records long tasks and marks the
// first frame after the viewer says it is ready (body.ready).
function instrument() {
    window.__bench = { longTasks: [], readyFrame: null };
    new PerformanceObserver(list => {
        for (const entry of list.getEntries())
            window.__bench.longTasks.push({ start: entry.startTime, end: entry.startTime + entry.duration });
    }).observe({ type: 'longtask', buffered: true });
    const watch = () => {
        if (document.body && document.body.classList.contains('ready')) {
            window.__bench.readyFrame = performance.now();
            return;
        }
        requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
    // An input's response: from the event's time stamp to the frame that
    // follows its handlers.
    window.__bench.respond = null;
    const mark = event => {
        if (!window.__bench.armed)
            return;
        window.__bench.armed = false;
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => { window.__bench.respond = performance.now() - start; }, 0));
    };
    for (const type of ['click', 'wheel', 'mousemove', 'keydown'])
        window.addEventListener(type, mark, true);
}

// Waits until the main thread has been free of long tasks for `quiet` ms
// and the viewer's own work queue (when it has one) is empty; returns the
// time at which it last was busy.
async function settle(page, since, quiet = 400, limit = 120000) {
    const started = Date.now();
    for (;;) {
        const state = await page.evaluate(since => {
            const tasks = window.__bench.longTasks.filter(t => t.end > since);
            const lastTask = tasks.reduce((last, t) => Math.max(last, t.end), since);
            const viewer = window.kovraViewer;
            const busyUntil = viewer && typeof viewer.busyUntil === 'function' ? viewer.busyUntil() : 0;
            const animated = viewer && viewer.cy && viewer.cy.animated();
            return { now: performance.now(), last: Math.max(lastTask, busyUntil || 0), animated,
                busy: viewer && typeof viewer.isBusy === 'function' ? viewer.isBusy() : false };
        }, since);
        if (!state.animated && !state.busy && state.now - state.last >= quiet)
            return state.last;
        if (Date.now() - started > limit)
            return null;
        await new Promise(r => setTimeout(r, 100));
    }
}

async function measureInput(page, act) {
    await page.evaluate(() => { window.__bench.respond = null; window.__bench.armed = true; });
    const since = await page.evaluate(() => performance.now());
    await act();
    await page.waitForFunction(() => window.__bench.respond !== null, null, { timeout: 120000 });
    const response = await page.evaluate(() => window.__bench.respond);
    const last = await settle(page, since);
    return { response, settle: last === null ? null : Math.max(last - since, response) };
}

async function measurePage(file) {
    const browser = await chromium.launch({
        executablePath: chromiumPath,
        headless: true,
        chromiumSandbox: !(process.getuid && process.getuid() === 0),
        args: [...(options.webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-gpu']),
            '--no-first-run', '--disable-background-networking', '--enable-precise-memory-info',
            '--disable-component-update', '--disable-sync']
    });
    // playwright-core starts Chromium as its own child process.
    const browserPid = Number(spawnSync('pgrep', ['-P', String(process.pid), '-f', 'chrom'], { encoding: 'utf8' })
        .stdout.trim().split('\n').filter(Boolean).pop());
    const result = { };
    let peak = 0;
    const sampler = setInterval(() => { peak = Math.max(peak, rendererMemoryMB(browserPid)); }, 200);
    try {
        const context = await browser.newContext({ viewport: { width: 1400, height: 860 }, offline: true });
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', error => errors.push(error.message));
        await page.addInitScript(instrument);
        const url = pathToFileURL(file).href;
        page.goto(url, { timeout: options.timeout * 1000 }).catch(error => errors.push(error.message));
        try {
            await page.waitForFunction(() => window.__bench && window.__bench.readyFrame !== null, null,
                { timeout: options.timeout * 1000, polling: 200 });
        } catch {
            result.failed = errors[0] || `no frame within ${options.timeout} s`;
            return result;
        }
        result.firstFrame = await page.evaluate(() => window.__bench.readyFrame);
        // Where the time to the first frame goes, when the page marks its
        // steps: the file read, the HTML parsed, the document parsed and
        // indexed.
        result.phases = await page.evaluate(() => {
            const navigation = performance.getEntriesByType('navigation')[0] || {};
            const mark = name => (performance.getEntriesByName(name)[0] || {}).startTime;
            return { read: navigation.responseEnd, html: navigation.domInteractive,
                parsed: mark('kovra-parsed'), indexed: mark('kovra-indexed') };
        });
        const idle = await settle(page, 0, 1000, options.timeout * 1000);
        result.idle = idle === null ? null : Math.max(idle, result.firstFrame);
        const heap = await page.evaluate(() => performance.memory ? performance.memory.usedJSHeapSize : 0);
        result.heapMB = heap / 1048576;

        const canvas = await page.locator('#cy').boundingBox();
        const cx = canvas.x + canvas.width / 2;
        const cy = canvas.y + canvas.height / 2;
        result.fit = await measureInput(page, () => page.click('#fit'));
        result.wheel = await measureInput(page, async () => {
            await page.mouse.move(cx, cy);
            await page.mouse.wheel(0, -100);
        });
        result.pan = await measureInput(page, async () => {
            await page.mouse.move(cx, cy);
            await page.mouse.down();
            await page.mouse.move(cx + 150, cy + 80, { steps: 6 });
            await page.mouse.up();
        });
        // A stop line near the middle of the network.
        const target = await page.evaluate(() => {
            const doc = JSON.parse(document.getElementById('kovra-graph').textContent);
            const lines = doc.content.filter(e => e.data && e.data.type === 'stopline' && e.data.parent);
            return lines.length ? lines[Math.floor(lines.length / 2)].data.id : doc.content[0].data.id;
        });
        result.search = await measureInput(page, async () => {
            await page.fill('#search-input', target);
            await page.press('#search-input', 'Enter');
        });
        result.click = await measureInput(page, () => page.mouse.click(cx, cy));
        const route = page.locator('button.route').first();
        if (await route.count())
            result.route = await measureInput(page, () => route.click());
        const longest = await page.evaluate(() => window.__bench.longTasks.reduce((m, t) => Math.max(m, t.end - t.start), 0));
        result.longestTask = longest;
        const interactionTasks = await page.evaluate(since => window.__bench.longTasks
            .filter(t => t.start > since).reduce((m, t) => Math.max(m, t.end - t.start), 0), result.idle || 0);
        result.longestInteractionTask = interactionTasks;
        if (errors.length)
            result.errors = errors.slice(0, 3);
        await context.close();
    } finally {
        clearInterval(sampler);
        peak = Math.max(peak, rendererMemoryMB(browserPid));
        result.rendererMB = peak;
        await browser.close();
    }
    return result;
}

function median(values) {
    const known = values.filter(v => typeof v === 'number' && Number.isFinite(v)).sort((a, b) => a - b);
    if (!known.length)
        return null;
    const mid = Math.floor(known.length / 2);
    return known.length % 2 ? known[mid] : (known[mid - 1] + known[mid]) / 2;
}

const ms = v => v === null || v === undefined ? '-' : v >= 1000 ? `${(v / 1000).toFixed(2)} s` : `${Math.round(v)} ms`;
const mb = v => v === null || v === undefined ? '-' : `${Math.round(v)} MB`;

const INTERACTIONS = ['fit', 'wheel', 'pan', 'search', 'click', 'route'];
const rows = [];
for (const size of options.sizes.split(',')) {
    const file = pageFor(size);
    const runs = [];
    for (let i = 0; i < Number(options.runs); i++) {
        const r = await measurePage(file);
        process.stderr.write(`${size} run ${i + 1}: ${JSON.stringify(r)}\n`);
        runs.push(r);
        if (r.failed)
            break;
    }
    const pick = path => median(runs.map(r => path.split('.').reduce((o, k) => (o == null ? undefined : o[k]), r)));
    const row = {
        size,
        pageMB: statSync(file).size / 1048576,
        failed: runs.every(r => r.failed) ? runs[0].failed : null,
        firstFrame: pick('firstFrame'),
        idle: pick('idle'),
        longestTask: pick('longestTask'),
        longestInteractionTask: pick('longestInteractionTask'),
        heapMB: pick('heapMB'),
        rendererMB: pick('rendererMB'),
        phases: ['read', 'html', 'parsed', 'indexed'].map(name => pick(`phases.${name}`))
    };
    for (const name of INTERACTIONS)
        row[name] = { response: pick(`${name}.response`), settle: pick(`${name}.settle`) };
    rows.push(row);
}

const head = ['page', 'size', 'first frame', 'idle', 'longest task (load / after)', 'JS heap', 'renderer',
    ...INTERACTIONS.map(name => `${name} (response / settle)`)];
process.stdout.write(`| ${head.join(' | ')} |\n|${head.map(() => '---').join('|')}|\n`);
for (const row of rows) {
    const cells = row.failed
        ? [row.size, `${row.pageMB.toFixed(1)} MB`, `failed: ${row.failed}`, '-', '-', '-', mb(row.rendererMB),
            ...INTERACTIONS.map(() => '-')]
        : [row.size, `${row.pageMB.toFixed(1)} MB`, ms(row.firstFrame), ms(row.idle),
            `${ms(row.longestTask)} / ${ms(row.longestInteractionTask)}`, mb(row.heapMB), mb(row.rendererMB),
            ...INTERACTIONS.map(name => `${ms(row[name].response)} / ${ms(row[name].settle)}`)];
    process.stdout.write(`| ${cells.join(' | ')} |\n`);
}
process.stdout.write(`(${options.runs} runs each, medians; ${options.webgl ? 'WebGL through SwiftShader' : 'GPU off'}; ` +
    'viewport 1400x860)\n');
const marked = rows.filter(row => row.phases && row.phases.every(v => v !== null));
if (marked.length) {
    process.stdout.write('\n| page | file read | HTML parsed | document parsed | indexed | first frame |\n|---|---|---|---|---|---|\n');
    for (const row of marked)
        process.stdout.write(`| ${row.size} | ${row.phases.map(ms).join(' | ')} | ${ms(row.firstFrame)} |\n`);
    process.stdout.write('(medians, from the start of the navigation)\n');
}
