// The viewer itself, once the document is read: the view (pan and zoom) of
// the one canvas the graph is drawn on, the selection and the side panel,
// the phase shown on the map, the tram routes, the layers and legends, the
// search box, the scale bar, the tooltip's text and deep links.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const store = viewer.store;
    const scene = viewer.scene;
    const panel = viewer.panel;
    const palette = viewer.palette;
    const el = panel.el;

    const SEARCH_LIMIT = 30;

    function plural(count, one, many) {
        return `${count.toLocaleString('en')} ${count === 1 ? one : many}`;
    }

    function loadIcons(redraw) {
        const icons = {};
        for (const type of ['stopline', 'bottleneck', 'tramstop', 'pedestrian', 'othertype']) {
            const image = new Image();
            image.onload = () => { icons[type] = image; redraw(); };
            image.src = viewer.icons.dataUrl(type);
        }
        return icons;
    }

    function createViewer(s, warnings) {
        const doc = s.doc;
        const container = document.getElementById('cy');
        const canvas = document.createElement('canvas');
        canvas.setAttribute('aria-hidden', 'true');
        container.appendChild(canvas);
        const ctx = canvas.getContext('2d');

        const view = { zoom: 1, panX: 0, panY: 0, width: 1, height: 1 };
        const dark = root.matchMedia ? root.matchMedia('(prefers-color-scheme: dark)') : null;
        const state = {
            overlays: { flow: false, saturation: false, capacity: false, arrows: false },
            show: { crosswalks: true, tram: true, labels: true, ids: true },
            selected: null,
            route: null,
            phase: null,
            colors: palette.scheme(dark && dark.matches),
            icons: null
        };
        const MIN_ZOOM = 0.0005;
        const MAX_ZOOM = 40;

        let framePending = false;
        let lastDraw = 0;
        function redraw() {
            if (framePending)
                return;
            framePending = true;
            requestAnimationFrame(() => {
                framePending = false;
                const ratio = root.devicePixelRatio || 1;
                ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
                scene.draw(ctx, s, view, state);
                updateScaleBar();
                lastDraw = performance.now();
            });
        }
        state.icons = loadIcons(redraw);

        function resize() {
            const box = container.getBoundingClientRect();
            const ratio = root.devicePixelRatio || 1;
            const oldW = view.width, oldH = view.height;
            view.width = Math.max(box.width, 1);
            view.height = Math.max(box.height, 1);
            // Keep the same point in the middle.
            view.panX += (view.width - oldW) / 2;
            view.panY += (view.height - oldH) / 2;
            canvas.width = Math.round(view.width * ratio);
            canvas.height = Math.round(view.height * ratio);
            canvas.style.width = view.width + 'px';
            canvas.style.height = view.height + 'px';
            redraw();
        }

        function setView(zoom, panX, panY) {
            view.zoom = Math.min(Math.max(zoom, MIN_ZOOM), MAX_ZOOM);
            view.panX = panX;
            view.panY = panY;
            redraw();
        }

        function zoomAt(factor, x, y) {
            const zoom = Math.min(Math.max(view.zoom * factor, MIN_ZOOM), MAX_ZOOM);
            const k = zoom / view.zoom;
            setView(zoom, x - (x - view.panX) * k, y - (y - view.panY) * k);
        }

        // Brings the model box into view with `padding` pixels around it.
        function fitBox(box, padding, maxZoom) {
            if (!box || !Number.isFinite(box.x1))
                return;
            const width = Math.max(view.width - 2 * padding, 1);
            const height = Math.max(view.height - 2 * padding, 1);
            let zoom = Math.min(width / Math.max(box.x2 - box.x1, 1), height / Math.max(box.y2 - box.y1, 1));
            zoom = Math.min(zoom, maxZoom || MAX_ZOOM);
            zoom = Math.min(Math.max(zoom, MIN_ZOOM), MAX_ZOOM);
            setView(zoom, view.width / 2 - zoom * (box.x1 + box.x2) / 2, view.height / 2 - zoom * (box.y1 + box.y2) / 2);
        }

        function fitAll() {
            fitBox(s.bounds, 30);
        }

        const details = document.getElementById('details-body');
        const routeButtons = [];
        let chosenRoute = -1;
        let playTimer = null;

        function showDetails(parts) {
            details.replaceChildren(...parts.filter(Boolean));
        }

        function showHint() {
            showDetails([el('p', { className: 'hint' },
                'Click a crossroad, a node or an edge to see its data here.')]);
        }

        function idOf(hit) {
            const list = hit.kind === 'node' ? s.nodes : hit.kind === 'edge' ? s.edges : s.crossroads;
            return list[hit.i].data.id;
        }

        // The address follows the selection, so that it can be shared.
        function setAddress(id) {
            const wanted = id ? '#' + encodeURIComponent(id) : '';
            if (location.hash === wanted)
                return;
            try {
                history.replaceState(null, '', wanted || location.pathname + location.search);
            } catch (error) {
                // Some file: pages refuse it; the selection still works.
            }
        }

        function select(hit) {
            state.selected = hit ? { kind: hit.kind, i: hit.i } : null;
            if (hit) {
                showDetails(panel.describe(store.find(s, idOf(hit)), s, context));
                setAddress(idOf(hit));
            } else {
                setAddress(null);
                if (chosenRoute < 0)
                    showHint();
            }
            redraw();
        }

        // Selects the element and brings it into view, close enough to read.
        function focusElement(id) {
            const found = store.find(s, id);
            if (!found)
                return false;
            select(found);
            let box;
            if (found.kind === 'node' && s.parent[found.i] >= 0)
                box = store.boxOf(s, { kind: 'crossroad', i: s.parent[found.i] });
            else
                box = store.boxOf(s, found);
            const pad = found.kind === 'crossroad' || found.kind === 'node' && s.parent[found.i] >= 0 ? 0 : 150;
            fitBox({ x1: box.x1 - pad, y1: box.y1 - pad, x2: box.x2 + pad, y2: box.y2 + pad }, 80, 6);
            return true;
        }

        // ---- The phase on the map ----------------------------------------

        function phaseState() {
            return state.phase ? { crossroad: state.phase.crossroad, index: state.phase.index, playing: !!playTimer } : null;
        }

        function refreshCrossroadPanel(c) {
            if (state.selected && state.selected.kind === 'crossroad' && state.selected.i === c)
                showDetails(panel.describe(store.find(s, s.crossroads[c].data.id), s, context));
        }

        // Shows phase `index` of crossroad `c` on the map; -1 shows none.
        function setPhase(c, index, keepPlaying) {
            if (!keepPlaying)
                stopPlay();
            const had = !!state.phase;
            state.phase = index >= 0 ? { crossroad: c, index: index } : null;
            refreshCrossroadPanel(c);
            if (had !== !!state.phase)
                setupLegend();
            redraw();
        }

        function stopPlay() {
            if (playTimer) {
                clearTimeout(playTimer);
                playTimer = null;
            }
        }

        // Steps through the cycle, each phase for a tenth of its length.
        function togglePlay(c) {
            if (playTimer && state.phase && state.phase.crossroad === c) {
                stopPlay();
                refreshCrossroadPanel(c);
                return;
            }
            stopPlay();
            const rows = viewer.graph.phaseRows(s.crossroads[c].data);
            if (!rows.length)
                return;
            let index = state.phase && state.phase.crossroad === c ? state.phase.index : 0;
            const step = () => {
                setPhase(c, index, true);
                const length = rows[index].length > 0 ? rows[index].length : 10;
                index = (index + 1) % rows.length;
                playTimer = setTimeout(step, Math.max(length * 100, 600));
            };
            playTimer = -1;
            step();
        }

        const context = {
            focusElement: id => focusElement(id),
            setPhase: (c, index) => setPhase(c, index),
            togglePlay: c => togglePlay(c),
            phaseState: phaseState
        };

        // ---- Tram routes -----------------------------------------------

        const routes = s.routes;

        function clearRoute() {
            state.route = null;
            routeButtons.forEach(button => button.setAttribute('aria-pressed', 'false'));
            chosenRoute = -1;
            redraw();
        }

        function chooseRoute(index) {
            if (index === chosenRoute) {
                clearRoute();
                showHint();
                return;
            }
            const route = routes[index];
            const lit = viewer.graph.routeHighlight(route, (a, b) => store.edgesBetween(s, a, b));
            const nodes = new Set();
            const crossroads = new Set();
            for (const id of lit.nodeIds) {
                const found = store.find(s, id);
                if (found && found.kind === 'node') {
                    nodes.add(found.i);
                    if (s.parent[found.i] >= 0)
                        crossroads.add(s.parent[found.i]);
                }
            }
            const edges = new Set(lit.edgeIds.map(id => store.find(s, id)).filter(Boolean).map(f => f.i));
            const paths = viewer.graph.routeDirections(route).map(d => d.entries.map(e => store.find(s, e.nodeId))
                .filter(f => f && f.kind === 'node').map(f => f.i));
            state.route = { nodes, edges, crossroads, paths };
            routeButtons.forEach((button, i) => button.setAttribute('aria-pressed', i === index ? 'true' : 'false'));
            chosenRoute = index;
            state.selected = null;
            showDetails(panel.describeRoute(route, index, context));
            if (nodes.size) {
                const box = { x1: Infinity, y1: Infinity, x2: -Infinity, y2: -Infinity };
                for (const i of nodes) {
                    box.x1 = Math.min(box.x1, s.x[i]); box.x2 = Math.max(box.x2, s.x[i]);
                    box.y1 = Math.min(box.y1, s.y[i]); box.y2 = Math.max(box.y2, s.y[i]);
                }
                fitBox(box, 80, 6);
            }
            redraw();
        }

        function setupRoutes() {
            const list = document.getElementById('route-list');
            if (!routes.length) {
                list.appendChild(el('li', { className: 'hint' }, 'The graph has no tram routes.'));
                return;
            }
            routes.forEach((route, index) => {
                const summary = viewer.graph.routeDirections(route).map(direction => {
                    const entries = direction.entries;
                    const last = entries[entries.length - 1];
                    const arrow = direction.key === 'forward' ? '→' : '←';
                    return last ? `${arrow} ${entries[0].nodeId} – ${last.nodeId}, ${last.time} s, ${last.dist} m` : '';
                }).filter(Boolean);
                const button = el('button', {
                    type: 'button', className: 'route', 'aria-pressed': 'false', 'data-route': index,
                    onclick: () => chooseRoute(index)
                }, el('span', { className: 'route-name' }, viewer.graph.routeLabel(route, index)),
                summary.map(line => el('span', { className: 'route-summary' }, line)));
                routeButtons.push(button);
                list.appendChild(el('li', null, button));
            });
        }

        // ---- Header, legend, layers, warnings ---------------------------

        function setupHeader() {
            const name = typeof doc.name === 'string' && doc.name !== '' ? doc.name : 'Untitled graph';
            document.title = `${name} – Kovra graph`;
            document.getElementById('graph-name').textContent = name;
            document.getElementById('counts').textContent = [
                plural(s.nodes.length, 'node', 'nodes'),
                plural(s.crossroads.length, 'crossroad', 'crossroads'),
                plural(s.edges.length, 'edge', 'edges'),
                plural(routes.length, 'tram route', 'tram routes')
            ].join(' · ');
            if (typeof doc.updatedAt === 'string')
                document.getElementById('counts').title = `written ${doc.updatedAt}`;
        }

        const overlayLegend = document.getElementById('overlay-legend');
        function setupLegend() {
            const legend = document.getElementById('legend-body');
            const nodeItem = (type, label, extra) => el('li', null,
                el('span', { className: `swatch node ${type} ${extra || ''}` },
                    el('img', { src: viewer.icons.dataUrl(type), alt: '' })), label);
            const edgeItem = (kind, label) => el('li', null, el('span', { className: `swatch edge ${kind}` }), label);
            const items = [
                el('li', null, el('span', { className: 'swatch crossroad' }), 'Crossroad (signalised junction)'),
                nodeItem('stopline', 'Stop line'),
                nodeItem('bottleneck', 'Bottleneck'),
                nodeItem('tramstop', 'Tram stop', 'tram'),
                nodeItem('pedestrian', 'Crosswalk end'),
                el('li', null, el('span', { className: 'swatch ring' }), 'Tram node'),
                edgeItem('plain', state.overlays.flow ? 'Edge, as wide as its flow' : 'Edge, labelled with its portion'),
                edgeItem('tram', 'Tram edge'),
                edgeItem('crosswalk', 'Crosswalk'),
                edgeItem('route', 'Chosen tram route')
            ];
            if (s.missingCrossroads.length)
                items.push(el('li', null, el('span', { className: 'swatch missing' }),
                    'Junction without crossroad (no traffic light, or its controller file missing)'));
            legend.replaceChildren(el('ul', null, items));

            // What the map's colours and widths mean right now, over the map.
            const parts = [];
            if (state.phase) {
                parts.push(el('ul', null,
                    el('li', null, el('span', { className: 'swatch lamp green' }), 'Green in the phase shown'),
                    el('li', null, el('span', { className: 'swatch lamp red' }), 'Red in the phase shown'),
                    el('li', null, el('span', { className: 'swatch lamp placeholder' }), 'Far crosswalk end (no state of its own)')));
            }
            if (state.overlays.saturation) {
                parts.push(el('p', { className: 'legend-title' }, 'Degree of saturation (intensity / capacity)'),
                    el('ul', { className: 'scale' }, palette.SATURATION.map(band => el('li', null,
                        el('span', { className: 'swatch band', style: `background: ${band.color}` }), band.label))));
            }
            if (state.overlays.flow && s.maxFlow > 0) {
                parts.push(el('p', { className: 'legend-title' },
                    `Flow: line width, up to ${Math.round(s.maxFlow).toLocaleString('en')} on one edge`));
            }
            overlayLegend.replaceChildren(...parts);
            overlayLegend.hidden = !parts.length;
        }

        const LAYERS = [
            ['overlays', 'flow', 'Flow on edges (width)'],
            ['overlays', 'saturation', 'Degree of saturation'],
            ['overlays', 'capacity', 'Capacities'],
            ['overlays', 'arrows', 'Arrows along long links'],
            ['show', 'crosswalks', 'Crosswalks'],
            ['show', 'tram', 'Tram'],
            ['show', 'labels', 'Labels'],
            ['show', 'ids', 'Ids']
        ];

        function setLayer(name, on) {
            const layer = LAYERS.find(l => l[1] === name);
            if (!layer)
                return false;
            state[layer[0]][name] = !!on;
            const box = document.getElementById('layer-' + name);
            if (box)
                box.checked = !!on;
            setupLegend();
            redraw();
            return true;
        }

        function setupLayers() {
            const holder = document.getElementById('layer-switches');
            holder.replaceChildren(...LAYERS.map(([group, name, label]) => el('label', { className: 'layer' },
                el('input', { type: 'checkbox', id: 'layer-' + name, checked: state[group][name] }), ' ', label)));
            for (const [, name] of LAYERS) {
                const box = document.getElementById('layer-' + name);
                box.addEventListener('change', () => setLayer(name, box.checked));
            }
        }

        function showWarnings() {
            if (!warnings || !warnings.length)
                return;
            const section = document.getElementById('warnings');
            document.getElementById('warning-list').replaceChildren(...warnings.map(w => el('li', null, w)));
            section.hidden = false;
        }

        function showProblems() {
            if (!s.problems.length)
                return;
            const box = document.getElementById('problems');
            const shown = s.problems.slice(0, 200);
            box.replaceChildren(el('details', null,
                el('summary', null, plural(s.problems.length, 'element of the document is', 'elements of the document are') + ' not shown as written'),
                el('ul', null, shown.map(problem => el('li', null, problem)),
                    s.problems.length > shown.length ? el('li', null, `and ${s.problems.length - shown.length} more`) : null)));
            box.hidden = false;
        }

        // ---- Search ------------------------------------------------------

        function setupSearch() {
            const form = document.getElementById('search');
            const input = document.getElementById('search-input');
            const status = document.getElementById('search-status');
            const options = document.getElementById('search-matches');
            let search = null;
            const finder = () => (search = search || viewer.search.createSearch(s));
            let pending = 0;
            input.addEventListener('input', () => {
                clearTimeout(pending);
                pending = setTimeout(() => {
                    const result = finder().matches(input.value, SEARCH_LIMIT);
                    options.replaceChildren(...result.matches.map(m => el('option', { value: m.id, label: m.label })));
                }, 80);
            });
            form.addEventListener('submit', event => {
                event.preventDefault();
                const wanted = input.value.trim();
                if (!wanted) {
                    status.textContent = '';
                    return;
                }
                const found = finder().resolve(wanted);
                if (!found.id) {
                    status.textContent = found.reason;
                    return;
                }
                status.textContent = '';
                focusElement(found.id);
            });
        }

        // ---- Scale bar, tooltip text --------------------------------------

        const scaleLine = document.getElementById('scale-line');
        const scaleText = document.getElementById('scale-text');
        function updateScaleBar() {
            // Model units are decimetres: pixels per metre = zoom * 10.
            const perMetre = view.zoom * 10;
            const target = 120 / perMetre;
            const power = Math.pow(10, Math.floor(Math.log10(target)));
            const metres = [1, 2, 5, 10].map(k => k * power).filter(m => m <= target).pop() || power;
            scaleLine.style.width = `${Math.round(metres * perMetre)}px`;
            scaleText.textContent = metres >= 1000 ? `${metres / 1000} km` : `${metres} m`;
        }

        function zoomBy(factor) {
            zoomAt(factor, view.width / 2, view.height / 2);
        }

        // The tooltip's text for what lies under the pointer.
        function tooltipText(hit) {
            if (hit.kind === 'crossroad') {
                const data = s.crossroads[hit.i].data;
                const sat = s.unitSaturation[hit.i];
                return `${data.name || data.id} (${data.id})` + (sat >= 0 ? ` · highest saturation ${sat.toFixed(2)}` : '');
            }
            if (hit.kind === 'edge') {
                const data = s.edges[hit.i].data;
                if (s.crosswalk[hit.i])
                    return `${data.id}: crosswalk ${data.source} → ${data.target}`;
                return `${data.id}: flow ${Math.round(s.flow[hit.i])} (${data.portion} of ${data.source})`;
            }
            const data = s.nodes[hit.i].data;
            const parts = [`${data.id}: ${panel.typeName(data.type)}`];
            if (data.tag)
                parts.push(`signal groups ${data.tag}`);
            if (s.saturation[hit.i] >= 0)
                parts.push(`saturation ${s.saturation[hit.i].toFixed(2)} (${data.avgIntensity} / ${data.capacity})`);
            else if (data.capacity !== undefined)
                parts.push(`capacity ${data.capacity}`);
            const signal = scene.signalOf(s, state, hit.i);
            if (signal)
                parts.push(signal === 'placeholder' ? 'no state of its own' : signal);
            if (s.missingOf.has(hit.i))
                parts.push('junction without crossroad');
            return parts.join(' · ');
        }

        function followAddress() {
            let id;
            try {
                id = decodeURIComponent(location.hash.replace(/^#/, ''));
            } catch (error) {
                id = location.hash.replace(/^#/, '');
            }
            if (id && !focusElement(id))
                document.getElementById('search-status').textContent = `The link names “${id}”, which is not in this graph`;
        }

        setupHeader();
        setupLayers();
        setupLegend();
        setupRoutes();
        setupSearch();
        const exporter = viewer.exporter.create(s, view, state, doc);
        document.getElementById('zoom-in').addEventListener('click', () => zoomBy(1.5));
        document.getElementById('zoom-out').addEventListener('click', () => zoomBy(1 / 1.5));
        document.getElementById('fit').addEventListener('click', fitAll);
        document.getElementById('export-png').addEventListener('click', exporter.png);
        document.getElementById('export-svg').addEventListener('click', exporter.svg);
        viewer.controls.attach(container, {
            view: view,
            setView: setView,
            zoomBy: zoomBy,
            zoomAt: zoomAt,
            fitAll: fitAll,
            hitAt: (x, y) => viewer.hitTest(s, view, state, x, y),
            clickAt: (x, y) => select(viewer.hitTest(s, view, state, x, y)),
            describe: tooltipText,
            focusSelection: () => { if (state.selected) focusElement(idOf(state.selected)); },
            clearAll: () => {
                stopPlay();
                state.phase = null;
                setupLegend();
                clearRoute();
                select(null);
                showHint();
            }
        });
        showProblems();
        showWarnings();
        showHint();
        resize();
        fitAll();
        followAddress();
        root.addEventListener('hashchange', followAddress);
        if (root.ResizeObserver)
            new ResizeObserver(resize).observe(container);
        if (dark && dark.addEventListener) {
            dark.addEventListener('change', () => {
                state.colors = palette.scheme(dark.matches);
                redraw();
            });
        }

        return {
            store: s,
            doc: doc,
            view: view,
            state: state,
            problems: s.problems,
            warnings: warnings,
            focusElement: focusElement,
            select: id => { const f = store.find(s, id); select(f); return !!f; },
            chooseRoute: chooseRoute,
            clearRoute: clearRoute,
            setPhase: (id, index) => { const f = store.find(s, id); if (!f || f.kind !== 'crossroad') return false; setPhase(f.i, index); return true; },
            setLayer: setLayer,
            fitAll: fitAll,
            fitBox: fitBox,
            exportPng: exporter.png,
            exportSvg: exporter.svg,
            isDetailed: () => scene.isDetailed(s, view),
            // Where an element is drawn, in page pixels (for tests and tools).
            renderedBox: id => {
                const found = store.find(s, id);
                if (!found)
                    return null;
                const box = store.boxOf(s, found);
                const area = container.getBoundingClientRect();
                return {
                    x1: box.x1 * view.zoom + view.panX + area.left, y1: box.y1 * view.zoom + view.panY + area.top,
                    x2: box.x2 * view.zoom + view.panX + area.left, y2: box.y2 * view.zoom + view.panY + area.top
                };
            },
            hitAt: (x, y) => {
                const area = container.getBoundingClientRect();
                const hit = viewer.hitTest(s, view, state, x - area.left, y - area.top);
                return hit ? idOf(hit) : null;
            },
            isBusy: () => framePending,
            busyUntil: () => lastDraw
        };
    }

    viewer.createViewer = createViewer;
})(self);
