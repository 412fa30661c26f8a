// The graph seen from far: one light line for each pair of junctions that
// an edge joins (as wide as their flow when the flow is shown), each
// crossroad a small box (coloured by its highest saturation when that is
// shown), the chosen tram route as one line, and the names where there is
// room for them.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const store = viewer.store;
    const palette = viewer.palette;
    const scene = viewer.scene;

    function drawOverview(ctx, s, view, state) {
        const colors = state.colors;
        const r = scene.viewRect(view, 20);
        const z = view.zoom;
        const faded = !!state.route;
        ctx.globalAlpha = faded ? 0.35 : 1;

        // Links, by width when the flow is shown.
        const lines = scene.batches();
        for (let k = 0; k < s.linkA.length; k++) {
            const a = s.linkA[k], b = s.linkB[k];
            const ax = s.cx[a], ay = s.cy[a], bx = s.cx[b], by = s.cy[b];
            if (Math.max(ax, bx) < r.x1 || Math.min(ax, bx) > r.x2 || Math.max(ay, by) < r.y1 || Math.min(ay, by) > r.y2)
                continue;
            const width = state.overlays.flow ? Math.round(scene.flowWidth(s.linkFlow[k], s.maxLinkFlow) * 2) / 2 : 1;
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
        const boxes = scene.batches();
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
                const [x1, y1] = scene.toScreen(view, s.box[4 * u], s.box[4 * u + 1]);
                const [x2, y2] = scene.toScreen(view, s.box[4 * u + 2], s.box[4 * u + 3]);
                const w = Math.max(x2 - x1, 4), h = Math.max(y2 - y1, 4);
                ctx.rect((x1 + x2 - w) / 2, (y1 + y2 - h) / 2, w, h);
            }
            ctx.fillStyle = key === 'plain' ? colors.crossroadFill : palette.SATURATION[key].color;
            ctx.fill();
            ctx.strokeStyle = colors.crossroadBorder;
            ctx.lineWidth = 1;
            ctx.stroke();
        });

        scene.drawMissingCrossroads(ctx, s, view, state, false);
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
                const [x, y] = scene.toScreen(view, s.cx[u], s.box[4 * u + 1]);
                scene.label(ctx, scene.fitText(ctx, name, room), x, Math.min(y - 2, s.cy[u] * z + view.panY - 4), colors);
            });
        }
    }

    function drawRouteLine(ctx, s, view, state) {
        ctx.beginPath();
        for (const path of state.route.paths) {
            path.forEach((i, k) => {
                const [x, y] = scene.toScreen(view, s.x[i], s.y[i]);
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
        const [x1, y1] = scene.toScreen(view, box.x1, box.y1);
        const [x2, y2] = scene.toScreen(view, box.x2, box.y2);
        const w = Math.max(x2 - x1, 10), h = Math.max(y2 - y1, 10);
        ctx.strokeStyle = state.colors.selected;
        ctx.lineWidth = 2.5;
        ctx.strokeRect((x1 + x2 - w) / 2 - 2, (y1 + y2 - h) / 2 - 2, w + 4, h + 4);
    }

    viewer.overview = { draw: drawOverview };
})(self);
