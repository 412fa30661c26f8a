// The graph close up: the crossroads in view with their nodes and every
// edge that leaves or enters them, in the colours of the layers, the phase
// and the route that are shown, with glyphs and labels once they can be
// read.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const scene = viewer.scene;
    const store = viewer.store;
    // Stop lines take the colour of their band of saturation.
    const bandColor = value => viewer.palette.SATURATION[viewer.palette.saturationBand(value)].color;

    function drawDetail(ctx, s, view, state) {
        const colors = state.colors;
        const z = view.zoom;
        const r = scene.viewRect(view, 60);
        const crossroads = s.crossroads.length;
        const units = [];
        store.unitsIn(s, r.x1, r.y1, r.x2, r.y2, u => units.push(u));
        const route = state.route;
        const fade = on => { ctx.globalAlpha = route && !on ? 0.3 : 1; };

        // Crossroad boxes.
        for (const u of units) {
            if (u >= crossroads)
                continue;
            const [x1, y1] = scene.toScreen(view, s.box[4 * u], s.box[4 * u + 1]);
            const [x2, y2] = scene.toScreen(view, s.box[4 * u + 2], s.box[4 * u + 3]);
            const selected = state.selected && state.selected.kind === 'crossroad' && state.selected.i === u;
            fade(route && route.crossroads.has(u));
            ctx.beginPath();
            scene.roundRect(ctx, x1, y1, x2 - x1, y2 - y1, Math.min(8, (x2 - x1) / 6));
            ctx.fillStyle = selected ? colors.crossroadSelected : colors.crossroadFill;
            ctx.fill();
            ctx.strokeStyle = selected ? colors.selected : colors.crossroadBorder;
            ctx.lineWidth = selected ? 2.5 : 1.5;
            ctx.stroke();
        }
        ctx.globalAlpha = 1;
        scene.drawMissingCrossroads(ctx, s, view, state, true);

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
        const lines = scene.batches();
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
        const dots = scene.batches();
        for (const u of units) {
            const nodes = u < crossroads ? s.children[u] : [s.unitNode[u]];
            for (const i of nodes) {
                if (!s.placed[i] || scene.nodeHidden(s, state, i))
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
                    if (!scene.edgeHidden(s, state, e))
                        edges.push(e);
                }
                for (let k = s.inStart[i]; k < s.inStart[i + 1]; k++) {
                    const e = s.inList[k];
                    if (!inView.has(s.unitOf[s.source[e]]) && !scene.edgeHidden(s, state, e))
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
        const signal = scene.signalOf(s, state, s.source[e]);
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
        const type = scene.nodeTypeKey(data.type);
        let color = colors[type];
        if (state.overlays.saturation && s.saturation[i] >= 0)
            color = bandColor(s.saturation[i]);
        const signal = scene.signalOf(s, state, i);
        if (signal)
            color = colors[signal];
        const ring = data.tram === true ? colors.tram : null;
        const route = state.route;
        const underlay = !!route && route.nodes.has(i);
        const faded = !!route && !underlay;
        return { key: `${type}|${color}|${ring}|${underlay}|${faded}`, color, ring, underlay, faded };
    }

    function nodeShape(ctx, s, view, i, grow) {
        const type = scene.nodeTypeKey(s.nodes[i].data.type);
        const size = scene.nodeSizePx(type, view.zoom) + 2 * grow;
        const [x, y] = scene.toScreen(view, s.x[i], s.y[i]);
        if (type === 'stopline' || type === 'tramstop') {
            ctx.moveTo(x + size / 2, y);
            scene.roundRect(ctx, x - size / 2, y - size / 2, size, size, size / 4);
        } else {
            ctx.moveTo(x + size / 2, y);
            ctx.arc(x, y, size / 2, 0, 2 * Math.PI);
        }
    }

    // The node glyphs, once a node is big enough to show one.
    function drawIcons(ctx, s, view, state, units) {
        const images = state.icons;
        if (!images || scene.nodeSizePx('pedestrian', view.zoom) < 12)
            return;
        const crossroads = s.crossroads.length;
        for (const u of units) {
            const nodes = u < crossroads ? s.children[u] : [s.unitNode[u]];
            for (const i of nodes) {
                if (!s.placed[i] || scene.nodeHidden(s, state, i))
                    continue;
                const type = scene.nodeTypeKey(s.nodes[i].data.type);
                const image = images[type];
                if (!image)
                    continue;
                const size = scene.nodeSizePx(type, view.zoom) * 0.7;
                const [x, y] = scene.toScreen(view, s.x[i], s.y[i]);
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
                const [x, y] = scene.toScreen(view, s.cx[u], s.box[4 * u + 1]);
                scene.label(ctx, scene.fitText(ctx, name, s.labelRoom[u] * z), x, y - 3, colors);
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
                if (!s.placed[i] || scene.nodeHidden(s, state, i))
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
                const [x, y] = scene.toScreen(view, s.x[i], s.y[i]);
                scene.label(ctx, parts.join(' · '), x, y + scene.nodeSizePx(data.type, z) / 2 + 1, colors);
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
                const [x, y] = scene.toScreen(view, mx, my);
                const data = s.edges[e].data;
                const text = state.overlays.flow ? `${Math.round(s.flow[e])}` : String(data.portion);
                scene.label(ctx, text, x, y, { label: colors.muted, labelHalo: colors.labelHalo });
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
        const back = scene.nodeSizePx(s.nodes[s.target[e]].data.type, view.zoom) / 2;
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

    viewer.detail = { draw: drawDetail, edgesOfUnits: edgesOfUnits };
})(self);
