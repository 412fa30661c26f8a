// Draws the graph for one view onto a 2D drawing context (the page's
// canvas, or the SVG writer for export) and finds what lies under a point.
//
// Two levels of detail: seen from far, each crossroad is a small box and
// the junctions are joined by one light line per pair (the overview); close
// up, the nodes and edges of the crossroads in view are drawn. Everything
// outside the view is skipped through the store's grid, and every size that
// must stay legible is worked out in pixels while drawing, so zooming never
// restyles anything.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const store = viewer.store;
    const palette = viewer.palette;

    // Closer than this (pixels per decimetre) the nodes are drawn.
    const DETAIL_ZOOM = 0.075;
    // ... unless the view would hold more elements than this.
    const DETAIL_BUDGET = 20000;
    const MIN_NODE_PX = 4;

    function isDetailed(s, view) {
        if (view.zoom < DETAIL_ZOOM)
            return false;
        let count = 0;
        const r = viewRect(view, 0);
        store.unitsIn(s, r.x1, r.y1, r.x2, r.y2, u => { count += s.unitElements[u]; });
        return count <= DETAIL_BUDGET;
    }

    // The model rectangle that the view shows, widened by `margin` pixels.
    function viewRect(view, margin) {
        return {
            x1: (-margin - view.panX) / view.zoom,
            y1: (-margin - view.panY) / view.zoom,
            x2: (view.width + margin - view.panX) / view.zoom,
            y2: (view.height + margin - view.panY) / view.zoom
        };
    }

    function nodeSizePx(type, zoom) {
        return Math.max((palette.NODE_SIZE[type] || palette.NODE_SIZE.othertype) * zoom, MIN_NODE_PX);
    }

    function nodeTypeKey(type) {
        return palette.NODE_SIZE[type] ? type : 'othertype';
    }

    // What the state hides: crosswalks and tram elements can be switched off.
    function nodeHidden(s, state, i) {
        const data = s.nodes[i].data;
        if (!state.show.crosswalks && data.type === 'pedestrian')
            return true;
        return !state.show.tram && (data.tram === true || data.type === 'tramstop');
    }

    function edgeHidden(s, state, e) {
        if (!state.show.crosswalks && s.crosswalk[e])
            return true;
        return !state.show.tram && s.edges[e].data.tram === true;
    }

    // The signal state of a node in the phase the user chose: 'green',
    // 'red', 'placeholder' (a far crosswalk end, whose state is the near
    // end's) or null when no phase of its crossroad is chosen.
    function signalOf(s, state, i) {
        const phase = state.phase;
        if (!phase || s.parent[i] !== phase.crossroad)
            return null;
        const data = s.nodes[i].data;
        // Signals stand at stop lines and crosswalks; a bottleneck inside a
        // crossroad (where a road leaves it) has none, whatever its flags.
        if (data.type !== 'stopline' && data.type !== 'pedestrian')
            return null;
        if (store.isFarCrosswalkEnd(data))
            return 'placeholder';
        if (!Array.isArray(data.greenPhases))
            return null;
        const program = Number.isInteger(s.crossroads[phase.crossroad].data.currentProgram)
            ? s.crossroads[phase.crossroad].data.currentProgram : 0;
        const flags = data.greenPhases[program];
        if (!Array.isArray(flags) || phase.index >= flags.length)
            return null;
        return flags[phase.index] === true ? 'green' : 'red';
    }

    function flowWidth(flow, max) {
        return max > 0 ? 1 + 9 * Math.sqrt(Math.max(flow, 0) / max) : 1;
    }

    // Collects paths by their look so that each look is stroked once.
    function batches() {
        const map = new Map();
        return {
            add(key, look, fn) {
                let batch = map.get(key);
                if (!batch)
                    map.set(key, batch = { look: look, items: [] });
                batch.items.push(fn);
            },
            each(visit) {
                for (const batch of map.values())
                    visit(batch.look, batch.items);
            }
        };
    }

    function toScreen(view, x, y) {
        return [x * view.zoom + view.panX, y * view.zoom + view.panY];
    }

    function draw(ctx, s, view, state) {
        const colors = state.colors;
        ctx.save();
        ctx.fillStyle = colors.background;
        ctx.fillRect(0, 0, view.width, view.height);
        if (isDetailed(s, view))
            drawDetail(ctx, s, view, state);
        else
            drawOverview(ctx, s, view, state);
        ctx.restore();
    }

    // ---- Overview ---------------------------------------------------------

    function drawOverview(ctx, s, view, state) {
        const colors = state.colors;
        const r = viewRect(view, 20);
        const z = view.zoom;
        const faded = !!state.route;
        ctx.globalAlpha = faded ? 0.35 : 1;

        // Links, by width when the flow is shown.
        const lines = batches();
        for (let k = 0; k < s.linkA.length; k++) {
            const a = s.linkA[k], b = s.linkB[k];
            const ax = s.cx[a], ay = s.cy[a], bx = s.cx[b], by = s.cy[b];
            if (Math.max(ax, bx) < r.x1 || Math.min(ax, bx) > r.x2 || Math.max(ay, by) < r.y1 || Math.min(ay, by) > r.y2)
                continue;
            const width = state.overlays.flow ? Math.round(flowWidth(s.linkFlow[k], s.maxLinkFlow) * 2) / 2 : 1;
            lines.add(width, width, k);
        }
        lines.each((width, items) => {
            ctx.beginPath();
            for (const k of items) {
                const a = s.linkA[k], b = s.linkB[k];
                ctx.moveTo(s.cx[a] * z + view.panX, s.cy[a] * z + view.panY);
                ctx.lineTo(s.cx[b] * z + view.panX, s.cy[b] * z + view.panY);
            }
            ctx.strokeStyle = state.overlays.flow ? colors.edge : colors.link;
            ctx.lineWidth = width;
            ctx.stroke();
        });

        // Crossroads, coloured by their highest saturation when it is shown.
        const boxes = batches();
        const crossroads = s.crossroads.length;
        store.unitsIn(s, r.x1, r.y1, r.x2, r.y2, u => {
            if (u >= crossroads)
                return;
            let key = 'plain';
            if (state.overlays.saturation && s.unitSaturation[u] >= 0)
                key = palette.saturationBand(s.unitSaturation[u]);
            boxes.add(key, key, u);
        });
        boxes.each((key, items) => {
            ctx.beginPath();
            for (const u of items) {
                const [x1, y1] = toScreen(view, s.box[4 * u], s.box[4 * u + 1]);
                const [x2, y2] = toScreen(view, s.box[4 * u + 2], s.box[4 * u + 3]);
                const w = Math.max(x2 - x1, 4), h = Math.max(y2 - y1, 4);
                ctx.rect((x1 + x2 - w) / 2, (y1 + y2 - h) / 2, w, h);
            }
            ctx.fillStyle = key === 'plain' ? colors.crossroadFill : palette.SATURATION[key].color;
            ctx.fill();
            ctx.strokeStyle = colors.crossroadBorder;
            ctx.lineWidth = 1;
            ctx.stroke();
        });

        drawMissingCrossroads(ctx, s, view, state, false);
        ctx.globalAlpha = 1;
        if (state.route)
            drawRouteLine(ctx, s, view, state);
        drawSelectionOverview(ctx, s, view, state);

        // Names where there is room for them.
        if (state.show.labels) {
            ctx.font = '600 11px system-ui, sans-serif';
            ctx.textAlign = 'center';
            ctx.textBaseline = 'bottom';
            store.unitsIn(s, r.x1, r.y1, r.x2, r.y2, u => {
                if (u >= crossroads)
                    return;
                const room = s.labelRoom[u] * z;
                const name = s.crossroads[u].data.name;
                if (room < 70 || typeof name !== 'string' || !name)
                    return;
                const [x, y] = toScreen(view, s.cx[u], s.box[4 * u + 1]);
                label(ctx, fitText(ctx, name, room), x, Math.min(y - 2, s.cy[u] * z + view.panY - 4), colors);
            });
        }
    }

    function drawRouteLine(ctx, s, view, state) {
        ctx.beginPath();
        for (const path of state.route.paths) {
            path.forEach((i, k) => {
                const [x, y] = toScreen(view, s.x[i], s.y[i]);
                if (k === 0)
                    ctx.moveTo(x, y);
                else
                    ctx.lineTo(x, y);
            });
        }
        ctx.strokeStyle = state.colors.route;
        ctx.lineWidth = 5;
        ctx.lineJoin = 'round';
        ctx.stroke();
    }

    function drawSelectionOverview(ctx, s, view, state) {
        const selected = state.selected;
        if (!selected)
            return;
        const box = store.boxOf(s, selected);
        const [x1, y1] = toScreen(view, box.x1, box.y1);
        const [x2, y2] = toScreen(view, box.x2, box.y2);
        const w = Math.max(x2 - x1, 10), h = Math.max(y2 - y1, 10);
        ctx.strokeStyle = state.colors.selected;
        ctx.lineWidth = 2.5;
        ctx.strokeRect((x1 + x2 - w) / 2 - 2, (y1 + y2 - h) / 2 - 2, w + 4, h + 4);
    }

    function drawMissingCrossroads(ctx, s, view, state, detailed) {
        if (!s.missingCrossroads.length)
            return;
        const r = viewRect(view, 20);
        ctx.save();
        ctx.strokeStyle = state.colors.missing;
        ctx.lineWidth = 1.5;
        ctx.setLineDash([4, 3]);
        ctx.font = '11px system-ui, sans-serif';
        ctx.textAlign = 'center';
        ctx.textBaseline = 'top';
        for (const m of s.missingCrossroads) {
            const b = m.box;
            if (b.x2 < r.x1 || b.x1 > r.x2 || b.y2 < r.y1 || b.y1 > r.y2)
                continue;
            const [x1, y1] = toScreen(view, b.x1, b.y1);
            const [x2, y2] = toScreen(view, b.x2, b.y2);
            const w = Math.max(x2 - x1, 8), h = Math.max(y2 - y1, 8);
            ctx.strokeRect((x1 + x2 - w) / 2, (y1 + y2 - h) / 2, w, h);
            if (detailed && state.show.labels)
                label(ctx, 'no crossroad', (x1 + x2) / 2, (y1 + y2 + h) / 2 + 3, { label: state.colors.missing, labelHalo: state.colors.labelHalo });
        }
        ctx.restore();
    }

    // ---- Detail -----------------------------------------------------------

    function drawDetail(ctx, s, view, state) {
        const colors = state.colors;
        const z = view.zoom;
        const r = viewRect(view, 60);
        const crossroads = s.crossroads.length;
        const units = [];
        store.unitsIn(s, r.x1, r.y1, r.x2, r.y2, u => units.push(u));
        const route = state.route;
        const fade = on => { ctx.globalAlpha = route && !on ? 0.3 : 1; };

        // Crossroad boxes.
        for (const u of units) {
            if (u >= crossroads)
                continue;
            const [x1, y1] = toScreen(view, s.box[4 * u], s.box[4 * u + 1]);
            const [x2, y2] = toScreen(view, s.box[4 * u + 2], s.box[4 * u + 3]);
            const selected = state.selected && state.selected.kind === 'crossroad' && state.selected.i === u;
            fade(route && route.crossroads.has(u));
            ctx.beginPath();
            roundRect(ctx, x1, y1, x2 - x1, y2 - y1, Math.min(8, (x2 - x1) / 6));
            ctx.fillStyle = selected ? colors.crossroadSelected : colors.crossroadFill;
            ctx.fill();
            ctx.strokeStyle = selected ? colors.selected : colors.crossroadBorder;
            ctx.lineWidth = selected ? 2.5 : 1.5;
            ctx.stroke();
        }
        ctx.globalAlpha = 1;
        drawMissingCrossroads(ctx, s, view, state, true);

        // Edges: every edge that leaves a node of a unit in view.
        const edges = edgesOfUnits(s, state, units);
        if (route) {
            ctx.beginPath();
            for (const e of edges)
                if (route.edges.has(e))
                    pathOf(ctx, s, view, e);
            ctx.strokeStyle = colors.route;
            ctx.globalAlpha = 0.75;
            ctx.lineWidth = Math.max(7, 5 * z);
            ctx.lineCap = 'round';
            ctx.stroke();
            ctx.globalAlpha = 1;
        }
        const lines = batches();
        for (const e of edges) {
            const look = edgeLook(s, state, e, z);
            lines.add(look.key, look, e);
        }
        lines.each((look, items) => {
            ctx.globalAlpha = look.faded ? 0.3 : 1;
            ctx.beginPath();
            for (const e of items)
                pathOf(ctx, s, view, e);
            ctx.strokeStyle = look.color;
            ctx.lineWidth = look.width;
            ctx.lineCap = 'butt';
            ctx.setLineDash(look.dash ? [Math.max(1.2 * z, 2), Math.max(1.2 * z, 2)] : []);
            ctx.stroke();
            ctx.setLineDash([]);
            if (look.arrow) {
                ctx.beginPath();
                for (const e of items)
                    arrowHeads(ctx, s, view, e, look.width, state.overlays.arrows);
                ctx.fillStyle = look.color;
                ctx.fill();
            }
        });
        ctx.globalAlpha = 1;

        // Nodes, batched by colour.
        const dots = batches();
        for (const u of units) {
            const nodes = u < crossroads ? s.children[u] : [s.unitNode[u]];
            for (const i of nodes) {
                if (!s.placed[i] || nodeHidden(s, state, i))
                    continue;
                const look = nodeLook(s, state, i);
                dots.add(look.key, look, i);
            }
        }
        dots.each((look, items) => {
            ctx.globalAlpha = look.faded ? 0.3 : 1;
            if (look.underlay) {
                ctx.beginPath();
                for (const i of items)
                    nodeShape(ctx, s, view, i, 5);
                ctx.fillStyle = colors.route;
                ctx.fill();
            }
            ctx.beginPath();
            for (const i of items)
                nodeShape(ctx, s, view, i, 0);
            ctx.fillStyle = look.color;
            ctx.fill();
            if (look.ring) {
                ctx.strokeStyle = look.ring;
                ctx.lineWidth = Math.max(2.2 * z, 1.5);
                ctx.stroke();
            }
        });
        ctx.globalAlpha = 1;
        drawIcons(ctx, s, view, state, units);
        drawSelectedDetail(ctx, s, view, state);
        drawDetailLabels(ctx, s, view, state, units, edges);
    }

    // The edges that leave or enter a node of the given units, each once.
    function edgesOfUnits(s, state, units) {
        const crossroads = s.crossroads.length;
        const inView = new Set(units);
        const edges = [];
        for (const u of units) {
            const nodes = u < crossroads ? s.children[u] : [s.unitNode[u]];
            for (const i of nodes) {
                for (let k = s.outStart[i]; k < s.outStart[i + 1]; k++) {
                    const e = s.outList[k];
                    if (!edgeHidden(s, state, e))
                        edges.push(e);
                }
                for (let k = s.inStart[i]; k < s.inStart[i + 1]; k++) {
                    const e = s.inList[k];
                    if (!inView.has(s.unitOf[s.source[e]]) && !edgeHidden(s, state, e))
                        edges.push(e);
                }
            }
        }
        return edges;
    }

    function edgeLook(s, state, e, z) {
        const colors = state.colors;
        const data = s.edges[e].data;
        let color = colors.edge;
        let width = Math.max(0.5 * z, 1.2);
        let dash = false;
        let arrow = true;
        if (data.tram === true) {
            color = colors.tram;
            width = Math.max(1 * z, 2);
        }
        if (s.crosswalk[e]) {
            color = colors.crosswalk;
            width = Math.max(1.5 * z, 2.5);
            dash = true;
            arrow = false;
        }
        // A metre wide on the busiest edge, to scale with the map.
        if (state.overlays.flow && !s.crosswalk[e] && s.maxFlow > 0)
            width = Math.min(Math.max(1, 1.5 * z + 10 * z * Math.sqrt(Math.max(s.flow[e], 0) / s.maxFlow)), 16);
        const signal = signalOf(s, state, s.source[e]);
        if (signal === 'green' || signal === 'red')
            color = signal === 'green' ? colors.green : colors.red;
        if (state.selected && state.selected.kind === 'edge' && state.selected.i === e)
            color = colors.selected;
        const faded = !!state.route && !state.route.edges.has(e);
        width = Math.round(width * 2) / 2;
        return { key: `${color}|${width}|${dash}|${arrow}|${faded}`, color, width, dash, arrow, faded };
    }

    function nodeLook(s, state, i) {
        const colors = state.colors;
        const data = s.nodes[i].data;
        const type = nodeTypeKey(data.type);
        let color = colors[type];
        if (state.overlays.saturation && s.saturation[i] >= 0)
            color = palette.SATURATION[palette.saturationBand(s.saturation[i])].color;
        const signal = signalOf(s, state, i);
        if (signal)
            color = colors[signal];
        const ring = data.tram === true ? colors.tram : null;
        const route = state.route;
        const underlay = !!route && route.nodes.has(i);
        const faded = !!route && !underlay;
        return { key: `${type}|${color}|${ring}|${underlay}|${faded}`, color, ring, underlay, faded };
    }

    function nodeShape(ctx, s, view, i, grow) {
        const type = nodeTypeKey(s.nodes[i].data.type);
        const size = nodeSizePx(type, view.zoom) + 2 * grow;
        const [x, y] = toScreen(view, s.x[i], s.y[i]);
        if (type === 'stopline' || type === 'tramstop') {
            ctx.moveTo(x + size / 2, y);
            roundRect(ctx, x - size / 2, y - size / 2, size, size, size / 4);
        } else {
            ctx.moveTo(x + size / 2, y);
            ctx.arc(x, y, size / 2, 0, 2 * Math.PI);
        }
    }

    // The node glyphs, once a node is big enough to show one.
    function drawIcons(ctx, s, view, state, units) {
        const images = state.icons;
        if (!images || nodeSizePx('pedestrian', view.zoom) < 12)
            return;
        const crossroads = s.crossroads.length;
        for (const u of units) {
            const nodes = u < crossroads ? s.children[u] : [s.unitNode[u]];
            for (const i of nodes) {
                if (!s.placed[i] || nodeHidden(s, state, i))
                    continue;
                const type = nodeTypeKey(s.nodes[i].data.type);
                const image = images[type];
                if (!image)
                    continue;
                const size = nodeSizePx(type, view.zoom) * 0.7;
                const [x, y] = toScreen(view, s.x[i], s.y[i]);
                ctx.drawImage(image, x - size / 2, y - size / 2, size, size);
            }
        }
    }

    function drawSelectedDetail(ctx, s, view, state) {
        const selected = state.selected;
        if (!selected || selected.kind !== 'node' || !s.placed[selected.i])
            return;
        ctx.beginPath();
        nodeShape(ctx, s, view, selected.i, 2);
        ctx.strokeStyle = state.colors.selected;
        ctx.lineWidth = 2.5;
        ctx.stroke();
    }

    function drawDetailLabels(ctx, s, view, state, units, edges) {
        const colors = state.colors;
        const z = view.zoom;
        const crossroads = s.crossroads.length;
        ctx.textAlign = 'center';
        // Crossroad names above their boxes.
        if (state.show.labels) {
            ctx.font = `600 ${Math.round(Math.min(Math.max(13 * z, 11), 15))}px system-ui, sans-serif`;
            ctx.textBaseline = 'bottom';
            for (const u of units) {
                const name = u < crossroads ? s.crossroads[u].data.name : null;
                if (typeof name !== 'string' || !name)
                    continue;
                const [x, y] = toScreen(view, s.cx[u], s.box[4 * u + 1]);
                label(ctx, fitText(ctx, name, s.labelRoom[u] * z), x, y - 3, colors);
            }
        }
        // Node labels: the signal group on stop lines, the id on request.
        const nodeFont = Math.round(Math.min(Math.max(4.5 * z, 10), 14));
        const readable = z >= 1.4;
        const phaseShown = !!state.phase;
        ctx.font = `${nodeFont}px system-ui, sans-serif`;
        ctx.textBaseline = 'top';
        for (const u of units) {
            const nodes = u < crossroads ? s.children[u] : [s.unitNode[u]];
            const inPhase = phaseShown && u === state.phase.crossroad;
            if (!readable && !inPhase)
                continue;
            for (const i of nodes) {
                if (!s.placed[i] || nodeHidden(s, state, i))
                    continue;
                const data = s.nodes[i].data;
                const parts = [];
                if (state.show.ids && readable)
                    parts.push(data.id);
                if ((state.show.labels || inPhase) && data.type === 'stopline' && data.tag)
                    parts.push(data.tag);
                if (state.overlays.capacity && readable && (data.type === 'stopline' || data.type === 'bottleneck'))
                    parts.push(`cap ${data.capacity}`);
                if (state.overlays.saturation && readable && s.saturation[i] >= 0)
                    parts.push(`x ${s.saturation[i].toFixed(2)}`);
                if (!parts.length)
                    continue;
                const [x, y] = toScreen(view, s.x[i], s.y[i]);
                label(ctx, parts.join(' · '), x, y + nodeSizePx(data.type, z) / 2 + 1, colors);
            }
        }
        // Edge portions; a crosswalk carries all of its flow and shows none.
        if (state.show.labels && z >= 2.5) {
            ctx.font = `${Math.round(Math.min(4 * z, 12))}px system-ui, sans-serif`;
            ctx.textBaseline = 'middle';
            for (const e of edges) {
                if (s.crosswalk[e])
                    continue;
                const points = store.edgePoints(s, e);
                const m = Math.floor(points.length / 4) * 2;
                const mx = points.length === 4 ? (points[0] + points[2]) / 2 : points[m];
                const my = points.length === 4 ? (points[1] + points[3]) / 2 : points[m + 1];
                const [x, y] = toScreen(view, mx, my);
                const data = s.edges[e].data;
                const text = state.overlays.flow ? `${Math.round(s.flow[e])}` : String(data.portion);
                label(ctx, text, x, y, { label: colors.muted, labelHalo: colors.labelHalo });
            }
        }
    }

    function pathOf(ctx, s, view, e) {
        const points = store.edgePoints(s, e);
        ctx.moveTo(points[0] * view.zoom + view.panX, points[1] * view.zoom + view.panY);
        for (let k = 2; k < points.length; k += 2)
            ctx.lineTo(points[k] * view.zoom + view.panX, points[k + 1] * view.zoom + view.panY);
    }

    // An arrowhead where the edge meets its target's outline, and with
    // `along` more of them along edges long enough on the screen.
    function arrowHeads(ctx, s, view, e, width, along) {
        const points = store.edgePoints(s, e).map((v, k) => k % 2 ? v * view.zoom + view.panY : v * view.zoom + view.panX);
        const n = points.length;
        const tx = points[n - 2], ty = points[n - 1];
        const fx = points[n - 4], fy = points[n - 3];
        const length = Math.hypot(tx - fx, ty - fy);
        if (length < 10)
            return;
        const size = Math.max(5, Math.min(width * 2.5, 16));
        const back = nodeSizePx(s.nodes[s.target[e]].data.type, view.zoom) / 2;
        const ux = (tx - fx) / length, uy = (ty - fy) / length;
        triangle(ctx, tx - ux * back, ty - uy * back, ux, uy, size);
        if (!along)
            return;
        for (let k = 0; k + 3 < n; k += 2) {
            const ax = points[k], ay = points[k + 1], bx = points[k + 2], by = points[k + 3];
            const l = Math.hypot(bx - ax, by - ay);
            // Arrows every 120 pixels, on segments of up to a few screens
            // (a segment zoomed far past that shows no arrow of its own).
            if (l < 160 || l > 20000)
                continue;
            const vx = (bx - ax) / l, vy = (by - ay) / l;
            for (let d = 80; d < l - 60; d += 120)
                triangle(ctx, ax + vx * d, ay + vy * d, vx, vy, size);
        }
    }

    function triangle(ctx, x, y, ux, uy, size) {
        const bx = x - ux * size, by = y - uy * size;
        ctx.moveTo(x, y);
        ctx.lineTo(bx - uy * size * 0.45, by + ux * size * 0.45);
        ctx.lineTo(bx + uy * size * 0.45, by - ux * size * 0.45);
        ctx.closePath();
    }

    function roundRect(ctx, x, y, w, h, r) {
        r = Math.max(0, Math.min(r, w / 2, h / 2));
        ctx.moveTo(x + r, y);
        ctx.lineTo(x + w - r, y);
        ctx.arcTo(x + w, y, x + w, y + r, r);
        ctx.lineTo(x + w, y + h - r);
        ctx.arcTo(x + w, y + h, x + w - r, y + h, r);
        ctx.lineTo(x + r, y + h);
        ctx.arcTo(x, y + h, x, y + h - r, r);
        ctx.lineTo(x, y + r);
        ctx.arcTo(x, y, x + r, y, r);
        ctx.closePath();
    }

    // Cuts a text short with an ellipsis so that it fits `room` pixels.
    function fitText(ctx, text, room) {
        if (ctx.measureText(text).width <= room)
            return text;
        let low = 0, high = text.length;
        while (low < high) {
            const mid = (low + high + 1) >> 1;
            if (ctx.measureText(text.slice(0, mid) + '…').width <= room)
                low = mid;
            else
                high = mid - 1;
        }
        return low > 0 ? text.slice(0, low) + '…' : '';
    }

    function label(ctx, text, x, y, colors) {
        if (!text)
            return;
        ctx.lineWidth = 3;
        ctx.lineJoin = 'round';
        ctx.strokeStyle = colors.labelHalo;
        ctx.strokeText(text, x, y);
        ctx.fillStyle = colors.label;
        ctx.fillText(text, x, y);
    }

    // ---- Hit testing ------------------------------------------------------

    function distanceToSegment(px, py, ax, ay, bx, by) {
        const dx = bx - ax, dy = by - ay;
        const length2 = dx * dx + dy * dy;
        let t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
        t = Math.max(0, Math.min(1, t));
        return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
    }

    // What is drawn at the point (x, y) in view pixels: { kind, i } for a
    // node, an edge or a crossroad, or null. Nodes come before edges, and
    // edges before the crossroad boxes they cross.
    function hitTest(s, view, state, x, y) {
        const mx = (x - view.panX) / view.zoom, my = (y - view.panY) / view.zoom;
        const reach = 8 / view.zoom;
        const crossroads = s.crossroads.length;
        const units = [];
        store.unitsIn(s, mx - reach, my - reach, mx + reach, my + reach, u => units.push(u));
        if (!isDetailed(s, view)) {
            let best = null, bestD = Infinity;
            for (const u of units) {
                const dx = Math.max(s.box[4 * u] - mx, 0, mx - s.box[4 * u + 2]);
                const dy = Math.max(s.box[4 * u + 1] - my, 0, my - s.box[4 * u + 3]);
                const d = Math.hypot(dx, dy);
                if (d <= reach && d < bestD) {
                    bestD = d;
                    best = u < crossroads ? { kind: 'crossroad', i: u } : { kind: 'node', i: s.unitNode[u] };
                }
            }
            return best;
        }
        let best = null, bestD = Infinity;
        for (const u of units) {
            const nodes = u < crossroads ? s.children[u] : [s.unitNode[u]];
            for (const i of nodes) {
                if (!s.placed[i] || nodeHidden(s, state, i))
                    continue;
                const radius = nodeSizePx(s.nodes[i].data.type, view.zoom) / 2 + 2;
                const d = Math.hypot(s.x[i] * view.zoom + view.panX - x, s.y[i] * view.zoom + view.panY - y);
                if (d <= radius && d < bestD) {
                    bestD = d;
                    best = { kind: 'node', i };
                }
            }
        }
        if (best)
            return best;
        // Links between junctions run up to a block long: edges are looked
        // for among the units that far around the point.
        const around = [];
        store.unitsIn(s, mx - reach - 2000, my - reach - 2000, mx + reach + 2000, my + reach + 2000, u => around.push(u));
        for (const e of edgesOfUnits(s, state, around)) {
            const p = store.edgePoints(s, e);
            for (let m = 0; m + 3 < p.length; m += 2) {
                const d = distanceToSegment(x, y, p[m] * view.zoom + view.panX, p[m + 1] * view.zoom + view.panY,
                    p[m + 2] * view.zoom + view.panX, p[m + 3] * view.zoom + view.panY);
                if (d <= 4 && d < bestD) {
                    bestD = d;
                    best = { kind: 'edge', i: e };
                }
            }
        }
        if (best)
            return best;
        for (const u of units) {
            if (u < crossroads && mx >= s.box[4 * u] && mx <= s.box[4 * u + 2] && my >= s.box[4 * u + 1] && my <= s.box[4 * u + 3])
                return { kind: 'crossroad', i: u };
        }
        return null;
    }

    viewer.scene = {
        DETAIL_ZOOM: DETAIL_ZOOM,
        draw: draw,
        hitTest: hitTest,
        isDetailed: isDetailed,
        viewRect: viewRect,
        signalOf: signalOf,
        nodeSizePx: nodeSizePx
    };
})(self);
