// Draws the graph for one view onto a 2D drawing context (the page's
// canvas, or the SVG writer for export): picks the level of detail and
// holds what the overview (overview.js) and the close-up (detail.js) share.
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
            viewer.detail.draw(ctx, s, view, state);
        else
            viewer.overview.draw(ctx, s, view, state);
        ctx.restore();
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

    viewer.scene = {
        DETAIL_ZOOM: DETAIL_ZOOM,
        draw: draw,
        isDetailed: isDetailed,
        viewRect: viewRect,
        signalOf: signalOf,
        nodeSizePx: nodeSizePx,
        nodeTypeKey: nodeTypeKey,
        nodeHidden: nodeHidden,
        edgeHidden: edgeHidden,
        flowWidth: flowWidth,
        batches: batches,
        toScreen: toScreen,
        drawMissingCrossroads: drawMissingCrossroads,
        roundRect: roundRect,
        fitText: fitText,
        label: label
    };
})(self);
