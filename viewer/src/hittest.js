// Finds what the scene draws at a point of the view: the node, the edge
// or the crossroad that a click or the pointer is on, by the same level of
// detail, sizes and switches as the drawing.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const store = viewer.store;
    const scene = viewer.scene;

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
        if (!scene.isDetailed(s, view)) {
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
                if (!s.placed[i] || scene.nodeHidden(s, state, i))
                    continue;
                const radius = scene.nodeSizePx(s.nodes[i].data.type, view.zoom) / 2 + 2;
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
        for (const e of viewer.detail.edgesOfUnits(s, state, around)) {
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

    viewer.hitTest = hitTest;
})(self);
