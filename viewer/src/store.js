// The graph document as the viewer holds it: every element once, reached by
// id, with what drawing a whole city needs precomputed in flat arrays: the
// drawn position of each node, the crossroad (or lone node) it is drawn
// with, the box of each crossroad, a grid over those boxes for culling and
// hit testing, the flow on each edge and the degree of saturation of each
// node, and the light links between junctions that the overview draws.
//
// The document's own objects are kept as they are and never copied, so that
// a later editor can change a value in one place (a node's position, an
// edge's bend points or portion) and write the document back unchanged
// otherwise. Nothing here touches the page, so Node runs it in the tests.
(function (root) {
    'use strict';

    const CROSSROAD_TYPE = 'crossRoad';
    const BEND_CLASS = 'edgebendediting-hasbendpoints';
    // Grid cell for culling, in decimetres: a little over one city block.
    const CELL = 2500;
    // Room around a crossroad's nodes, as the crossroad box is drawn.
    const CROSSROAD_PADDING = 18;
    // Crosswalk ends that share a corner are spread on a circle this wide.
    const SHARED_CORNER_RADIUS = 9;
    const LONE_LABEL_ROOM = 100000;
    // Rings of grid cells searched for a crossroad's nearest neighbour.
    const LABEL_RINGS = 8;
    // How often the builder hands control back (elements per step).
    const STEP = 20000;

    // The id index maps each id to a number, not an object, so that a city's
    // quarter of a million entries cost no allocation: index * 4 + kind for
    // the elements kept, or a negative mark for ids that are taken but name
    // nothing drawn (an element of no known group).
    const NODE = 0, CROSSROAD = 1, EDGE = 2;
    const UNDRAWN = -1;
    const KINDS = ['node', 'crossroad', 'edge'];
    const code = (i, kind) => i * 4 + kind;

    function isObject(value) {
        return value !== null && typeof value === 'object' && !Array.isArray(value);
    }

    function isNumberArray(value) {
        return Array.isArray(value) && value.every(v => typeof v === 'number' && Number.isFinite(v));
    }

    // The bend points of an edge's data as two arrays of equal length, or
    // null when the edge is drawn straight.
    function bendPoints(data) {
        const distances = data.cyedgebendeditingDistances;
        const weights = data.cyedgebendeditingWeights;
        if (!isNumberArray(distances) || !isNumberArray(weights))
            return null;
        if (distances.length === 0 || distances.length !== weights.length)
            return null;
        return { distances: distances, weights: weights };
    }

    // "33%" -> 33; a portion that is not a number counts as none.
    function portionValue(text) {
        const value = typeof text === 'number' ? text : parseFloat(text);
        return Number.isFinite(value) ? value : 0;
    }

    function cellKey(i, j) {
        return i * 1048576 + j;
    }

    function numberOr(value, fallback) {
        return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
    }

    // The far end of a crosswalk carries placeholder green phases (all red,
    // no additional green): its state is that of the near end.
    function isFarCrosswalkEnd(data) {
        return data.type === 'pedestrian' && typeof data.id === 'string' && data.id.endsWith('-2');
    }

    // Reads the document. A generator: it yields a progress fraction now and
    // then, so that the page can show progress and stay responsive while a
    // city is read; `build` runs it to the end in one go.
    function* steps(doc) {
        const problems = [];
        const content = isObject(doc) && Array.isArray(doc.content) ? doc.content : null;
        const s = {
            doc: doc, problems: problems,
            nodes: [], crossroads: [], edges: [],
            index: new Map()
        };
        if (!content) {
            problems.push('the document has no "content" array');
            finish(s, 0);
            return s;
        }

        // Pass 1: ids, groups and duplicates.
        const edgeCandidates = [];
        for (let i = 0; i < content.length; i++) {
            const element = content[i];
            if (!isObject(element) || !isObject(element.data)) {
                problems.push(`element ${i} has no "data" object`);
                continue;
            }
            const id = element.data.id;
            if (typeof id !== 'string' || id === '') {
                problems.push(`element ${i} has no id`);
                continue;
            }
            if (s.index.has(id)) {
                problems.push(`the id ${id} is used twice; only the first element is shown`);
                continue;
            }
            if (element.group === 'nodes') {
                if (element.data.type === CROSSROAD_TYPE) {
                    s.index.set(id, code(s.crossroads.length, CROSSROAD));
                    s.crossroads.push(element);
                } else {
                    s.index.set(id, code(s.nodes.length, NODE));
                    s.nodes.push(element);
                }
            } else if (element.group === 'edges') {
                // Numbered as if every edge is kept; pass 3 renumbers the
                // ones after an edge it leaves out.
                s.index.set(id, code(edgeCandidates.length, EDGE));
                edgeCandidates.push(element);
            } else {
                s.index.set(id, UNDRAWN);
                problems.push(`element ${id} is neither a node nor an edge`);
            }
            if (i % STEP === STEP - 1)
                yield 0.3 * i / content.length;
        }

        // Pass 2: nodes, their crossroads and positions.
        const nodeCount = s.nodes.length;
        s.x = new Float64Array(nodeCount);
        s.y = new Float64Array(nodeCount);
        s.parent = new Int32Array(nodeCount).fill(-1);
        s.placed = new Uint8Array(nodeCount);
        for (let i = 0; i < nodeCount; i++) {
            const data = s.nodes[i].data;
            if ('parent' in data) {
                const entry = s.index.get(data.parent);
                if (entry >= 0 && entry % 4 === CROSSROAD)
                    s.parent[i] = entry >> 2;
                else
                    problems.push(`node ${data.id} names the crossroad ${data.parent}, which is not in the document`);
            }
            const position = s.nodes[i].position;
            if (isObject(position) && Number.isFinite(position.x) && Number.isFinite(position.y)) {
                s.x[i] = position.x;
                s.y[i] = position.y;
                s.placed[i] = 1;
            } else {
                problems.push(`node ${data.id} has no position`);
            }
        }
        spreadSharedCorners(s);
        yield 0.4;

        // Pass 3: edges between nodes that are there, with their flows.
        s.source = new Int32Array(edgeCandidates.length);
        s.target = new Int32Array(edgeCandidates.length);
        s.flow = new Float64Array(edgeCandidates.length);
        s.crosswalk = new Uint8Array(edgeCandidates.length);
        s.bent = new Uint8Array(edgeCandidates.length);
        let kept = 0;
        for (let k = 0; k < edgeCandidates.length; k++) {
            const element = edgeCandidates[k];
            const data = element.data;
            const source = s.index.get(data.source);
            const target = s.index.get(data.target);
            if (!(source >= 0 && source % 4 === NODE && target >= 0 && target % 4 === NODE)) {
                problems.push(`edge ${data.id} does not join two nodes of the document`);
                s.index.delete(data.id);
                continue;
            }
            if (bendPoints(data))
                s.bent[kept] = 1;
            else if (element.classes === BEND_CLASS)
                problems.push(`edge ${data.id} is marked as bent but its bend points do not pair up`);
            if (kept !== k)
                s.index.set(data.id, code(kept, EDGE));
            s.source[kept] = source >> 2;
            s.target[kept] = target >> 2;
            const sourceData = s.nodes[source >> 2].data;
            s.crosswalk[kept] = sourceData.type === 'pedestrian' ? 1 : 0;
            // The share of the source's flow that leaves along the edge.
            s.flow[kept] = numberOr(sourceData.avgIntensity, 0) * portionValue(data.portion) / 100;
            s.edges.push(element);
            kept++;
            if (k % STEP === STEP - 1)
                yield 0.4 + 0.3 * k / edgeCandidates.length;
        }
        for (const name of ['source', 'target', 'flow', 'crosswalk', 'bent'])
            s[name] = s[name].slice(0, kept);
        finish(s, kept);
        yield 0.9;
        return s;
    }

    // Crosswalk ends drawn at one point would hide each other: ends of
    // different crosswalks that share a corner are set apart on a small
    // circle around it. The document's positions are left as they are.
    function spreadSharedCorners(s) {
        const groups = new Map();
        for (let i = 0; i < s.nodes.length; i++) {
            if (!s.placed[i] || s.nodes[i].data.type !== 'pedestrian')
                continue;
            // Positions are whole decimetres well inside ±2^21.
            const key = s.x[i] * 4194304 + s.y[i];
            if (!groups.has(key))
                groups.set(key, []);
            groups.get(key).push(i);
        }
        s.spread = new Set();
        for (const members of groups.values()) {
            if (members.length < 2)
                continue;
            members.forEach((i, k) => {
                const angle = 2 * Math.PI * k / members.length - Math.PI / 2;
                s.x[i] += SHARED_CORNER_RADIUS * Math.cos(angle);
                s.y[i] += SHARED_CORNER_RADIUS * Math.sin(angle);
                s.spread.add(i);
            });
        }
    }

    function finish(s, edgeCount) {
        if (!s.x) {
            for (const name of ['x', 'y'])
                s[name] = new Float64Array(0);
            s.parent = new Int32Array(0);
            s.placed = new Uint8Array(0);
            s.spread = new Set();
        }
        if (!s.source) {
            for (const name of ['source', 'target'])
                s[name] = new Int32Array(0);
            s.flow = new Float64Array(0);
            s.crosswalk = new Uint8Array(0);
            s.bent = new Uint8Array(0);
        }
        buildAdjacency(s, edgeCount);
        buildUnits(s);
        buildGrid(s);
        buildLinks(s);
        buildSaturation(s);
        setLabelRooms(s);
        findMissingCrossroads(s);
        s.routes = isObject(s.doc) && Array.isArray(s.doc.routes) ? s.doc.routes : [];
        s.elementCount = s.nodes.length + s.crossroads.length + s.edges.length;
    }

    // Edges out of and into each node, as offsets into one array each.
    function buildAdjacency(s, edgeCount) {
        const n = s.nodes.length;
        const outStart = new Int32Array(n + 1);
        const inStart = new Int32Array(n + 1);
        for (let e = 0; e < edgeCount; e++) {
            outStart[s.source[e] + 1]++;
            inStart[s.target[e] + 1]++;
        }
        for (let i = 0; i < n; i++) {
            outStart[i + 1] += outStart[i];
            inStart[i + 1] += inStart[i];
        }
        const outList = new Int32Array(edgeCount);
        const inList = new Int32Array(edgeCount);
        const outFill = outStart.slice(0, n);
        const inFill = inStart.slice(0, n);
        for (let e = 0; e < edgeCount; e++) {
            outList[outFill[s.source[e]]++] = e;
            inList[inFill[s.target[e]]++] = e;
        }
        s.outStart = outStart;
        s.outList = outList;
        s.inStart = inStart;
        s.inList = inList;
    }

    // A unit is what the viewer draws together: a crossroad with its nodes,
    // or a node outside any crossroad. Units 0 .. crossroads-1 are the
    // crossroads; the rest are lone nodes.
    function buildUnits(s) {
        const crossroads = s.crossroads.length;
        const lone = [];
        const children = Array.from({ length: crossroads }, () => []);
        for (let i = 0; i < s.nodes.length; i++) {
            if (s.parent[i] >= 0)
                children[s.parent[i]].push(i);
            else
                lone.push(i);
        }
        const count = crossroads + lone.length;
        s.unitCount = count;
        s.children = children;
        s.unitNode = new Int32Array(count).fill(-1);
        s.unitOf = new Int32Array(s.nodes.length);
        s.box = new Float64Array(4 * count);
        s.cx = new Float64Array(count);
        s.cy = new Float64Array(count);
        for (let c = 0; c < crossroads; c++) {
            let x1 = Infinity, y1 = Infinity, x2 = -Infinity, y2 = -Infinity;
            for (const i of children[c]) {
                s.unitOf[i] = c;
                if (!s.placed[i])
                    continue;
                x1 = Math.min(x1, s.x[i]); x2 = Math.max(x2, s.x[i]);
                y1 = Math.min(y1, s.y[i]); y2 = Math.max(y2, s.y[i]);
            }
            const position = s.crossroads[c].position;
            const hasPosition = isObject(position) && Number.isFinite(position.x) && Number.isFinite(position.y);
            if (x1 === Infinity) {
                const px = hasPosition ? position.x : 0;
                const py = hasPosition ? position.y : 0;
                x1 = x2 = px;
                y1 = y2 = py;
            }
            s.box[4 * c] = x1 - CROSSROAD_PADDING;
            s.box[4 * c + 1] = y1 - CROSSROAD_PADDING;
            s.box[4 * c + 2] = x2 + CROSSROAD_PADDING;
            s.box[4 * c + 3] = y2 + CROSSROAD_PADDING;
            s.cx[c] = (x1 + x2) / 2;
            s.cy[c] = (y1 + y2) / 2;
        }
        lone.forEach((i, k) => {
            const u = crossroads + k;
            s.unitNode[u] = i;
            s.unitOf[i] = u;
            s.box[4 * u] = s.box[4 * u + 2] = s.cx[u] = s.x[i];
            s.box[4 * u + 1] = s.box[4 * u + 3] = s.cy[u] = s.y[i];
        });
        let x1 = Infinity, y1 = Infinity, x2 = -Infinity, y2 = -Infinity;
        for (let u = 0; u < count; u++) {
            x1 = Math.min(x1, s.box[4 * u]); y1 = Math.min(y1, s.box[4 * u + 1]);
            x2 = Math.max(x2, s.box[4 * u + 2]); y2 = Math.max(y2, s.box[4 * u + 3]);
        }
        s.bounds = count ? { x1, y1, x2, y2 } : { x1: 0, y1: 0, x2: 0, y2: 0 };
        // The elements drawn with each unit: its nodes and the edges that
        // leave them.
        s.unitElements = new Int32Array(count);
        for (let i = 0; i < s.nodes.length; i++)
            s.unitElements[s.unitOf[i]] += 1 + s.outStart[i + 1] - s.outStart[i];
    }

    // A unit spanning more cells than this (a crossroad whose nodes a
    // changed document put kilometres apart) is kept aside and looked at
    // for every query instead of being entered in each of its cells.
    const MAX_UNIT_CELLS = 64;

    function buildGrid(s) {
        const grid = new Map();
        s.wideUnits = [];
        for (let u = 0; u < s.unitCount; u++) {
            const i1 = Math.floor(s.box[4 * u] / CELL), j1 = Math.floor(s.box[4 * u + 1] / CELL);
            const i2 = Math.floor(s.box[4 * u + 2] / CELL), j2 = Math.floor(s.box[4 * u + 3] / CELL);
            if (!((i2 - i1 + 1) * (j2 - j1 + 1) <= MAX_UNIT_CELLS)) {
                s.wideUnits.push(u);
                continue;
            }
            for (let i = i1; i <= i2; i++) {
                for (let j = j1; j <= j2; j++) {
                    const key = cellKey(i, j);
                    let list = grid.get(key);
                    if (!list)
                        grid.set(key, list = []);
                    list.push(u);
                }
            }
        }
        s.grid = grid;
    }

    // Calls visit(u) once for every unit whose box meets the rectangle.
    function unitsIn(s, x1, y1, x2, y2, visit) {
        const i1 = Math.floor(x1 / CELL), j1 = Math.floor(y1 / CELL);
        const i2 = Math.floor(x2 / CELL), j2 = Math.floor(y2 / CELL);
        const cells = (i2 - i1 + 1) * (j2 - j1 + 1);
        if (!(cells > 0))
            return;
        // A view larger than the grid walks the units instead of the cells.
        if (cells > s.grid.size) {
            for (let u = 0; u < s.unitCount; u++) {
                if (s.box[4 * u + 2] >= x1 && s.box[4 * u] <= x2 && s.box[4 * u + 3] >= y1 && s.box[4 * u + 1] <= y2)
                    visit(u);
            }
            return;
        }
        for (const u of s.wideUnits) {
            if (s.box[4 * u + 2] >= x1 && s.box[4 * u] <= x2 && s.box[4 * u + 3] >= y1 && s.box[4 * u + 1] <= y2)
                visit(u);
        }
        const seen = cells > 1 ? new Set() : null;
        for (let i = i1; i <= i2; i++) {
            for (let j = j1; j <= j2; j++) {
                const list = s.grid.get(cellKey(i, j));
                if (!list)
                    continue;
                for (const u of list) {
                    if (s.box[4 * u + 2] < x1 || s.box[4 * u] > x2 || s.box[4 * u + 3] < y1 || s.box[4 * u + 1] > y2)
                        continue;
                    if (seen) {
                        if (seen.has(u))
                            continue;
                        seen.add(u);
                    }
                    visit(u);
                }
            }
        }
    }

    // The overview's links: one per pair of units that an edge joins, with
    // the flow of all such edges in both directions.
    function buildLinks(s) {
        const pairs = new Map();
        const a = [], b = [], flow = [];
        for (let e = 0; e < s.source.length; e++) {
            let u = s.unitOf[s.source[e]];
            let v = s.unitOf[s.target[e]];
            if (u === v)
                continue;
            if (u > v) {
                const t = u; u = v; v = t;
            }
            const key = u * s.unitCount + v;
            let k = pairs.get(key);
            if (k === undefined) {
                k = a.length;
                pairs.set(key, k);
                a.push(u); b.push(v); flow.push(0);
            }
            flow[k] += s.flow[e];
        }
        s.linkA = Int32Array.from(a);
        s.linkB = Int32Array.from(b);
        s.linkFlow = Float64Array.from(flow);
        s.maxLinkFlow = flow.reduce((m, f) => Math.max(m, f), 0);
        s.maxFlow = s.flow.reduce((m, f) => Math.max(m, f), 0);
    }

    // Degree of saturation (intensity / capacity) of every stop line, and
    // the highest of each crossroad for the overview.
    function buildSaturation(s) {
        s.saturation = new Float64Array(s.nodes.length).fill(-1);
        s.unitSaturation = new Float64Array(s.unitCount).fill(-1);
        for (let i = 0; i < s.nodes.length; i++) {
            const data = s.nodes[i].data;
            if (data.type !== 'stopline')
                continue;
            const capacity = numberOr(data.capacity, 0);
            if (capacity <= 0)
                continue;
            const value = numberOr(data.avgIntensity, 0) / capacity;
            s.saturation[i] = value;
            const u = s.unitOf[i];
            s.unitSaturation[u] = Math.max(s.unitSaturation[u], value);
        }
    }

    // A crossroad's name may take up to 90 % of the way to the nearest other
    // crossroad and is cut short beyond, so that the names of a dense
    // network do not run into each other. Found by searching rings of grid
    // cells outward until no nearer crossroad can be left.
    function setLabelRooms(s) {
        const n = s.crossroads.length;
        s.labelRoom = new Float64Array(n);
        const cell = CELL;
        const buckets = new Map();
        const px = c => { const p = s.crossroads[c].position; return isObject(p) && Number.isFinite(p.x) ? p.x : s.cx[c]; };
        const py = c => { const p = s.crossroads[c].position; return isObject(p) && Number.isFinite(p.y) ? p.y : s.cy[c]; };
        const X = new Float64Array(n), Y = new Float64Array(n);
        let minI = Infinity, maxI = -Infinity, minJ = Infinity, maxJ = -Infinity;
        for (let c = 0; c < n; c++) {
            X[c] = px(c); Y[c] = py(c);
            const i = Math.floor(X[c] / cell), j = Math.floor(Y[c] / cell);
            minI = Math.min(minI, i); maxI = Math.max(maxI, i); minJ = Math.min(minJ, j); maxJ = Math.max(maxJ, j);
            const key = cellKey(i, j);
            if (!buckets.has(key))
                buckets.set(key, []);
            buckets.get(key).push(c);
        }
        const span = Math.min(Math.max(maxI - minI, maxJ - minJ) + 1, LABEL_RINGS);
        for (let c = 0; c < n; c++) {
            const ci = Math.floor(X[c] / cell), cj = Math.floor(Y[c] / cell);
            let nearest = Infinity;
            let settled = false;
            for (let r = 0; r <= span && !settled; r++) {
                for (let i = ci - r; i <= ci + r; i++) {
                    for (let j = cj - r; j <= cj + r; j++) {
                        if (Math.max(Math.abs(i - ci), Math.abs(j - cj)) !== r)
                            continue;
                        for (const o of buckets.get(cellKey(i, j)) || []) {
                            if (o === c)
                                continue;
                            const d = Math.hypot(X[o] - X[c], Y[o] - Y[c]);
                            if (d > 0 && d < nearest)
                                nearest = d;
                        }
                    }
                }
                // Every cell of the next ring lies at least r cells away.
                settled = nearest <= r * cell;
            }
            // Crossroads far apart (beyond the rings searched) are compared
            // with every other one.
            if (!settled && maxI - minI + maxJ - minJ > 0) {
                for (let o = 0; o < n; o++) {
                    const d = Math.hypot(X[o] - X[c], Y[o] - Y[c]);
                    if (o !== c && d > 0 && d < nearest)
                        nearest = d;
                }
            }
            s.labelRoom[c] = Number.isFinite(nearest) ? 0.9 * nearest : LONE_LABEL_ROOM;
        }
    }

    // Stop lines outside any crossroad keep their "sl" id but are written as
    // bottlenecks: they belong to a junction without a traffic light, or to
    // one whose crossroad could not be built (its controller file was
    // missing or unreadable); the document does not say which. Those lying
    // close together are gathered into one such junction.
    const MISSING_REACH = 450;
    function findMissingCrossroads(s) {
        const clusters = [];
        const cells = new Map();
        for (let i = 0; i < s.nodes.length; i++) {
            const data = s.nodes[i].data;
            // Tram stop lines at the network's edge are not junctions.
            if (s.parent[i] >= 0 || !s.placed[i] || data.tram === true || !/^sl\d/.test(data.id))
                continue;
            const ci = Math.floor(s.x[i] / MISSING_REACH), cj = Math.floor(s.y[i] / MISSING_REACH);
            let found = null;
            for (let di = -1; di <= 1 && !found; di++) {
                for (let dj = -1; dj <= 1 && !found; dj++) {
                    for (const c of cells.get(cellKey(ci + di, cj + dj)) || []) {
                        if (Math.hypot(c.cx - s.x[i], c.cy - s.y[i]) <= MISSING_REACH) {
                            found = c;
                            break;
                        }
                    }
                }
            }
            if (!found) {
                found = { nodes: [], cx: s.x[i], cy: s.y[i] };
                clusters.push(found);
                const key = cellKey(ci, cj);
                if (!cells.has(key))
                    cells.set(key, []);
                cells.get(key).push(found);
            }
            found.nodes.push(i);
        }
        s.missingCrossroads = clusters.map(c => {
            let x1 = Infinity, y1 = Infinity, x2 = -Infinity, y2 = -Infinity;
            for (const i of c.nodes) {
                x1 = Math.min(x1, s.x[i]); x2 = Math.max(x2, s.x[i]);
                y1 = Math.min(y1, s.y[i]); y2 = Math.max(y2, s.y[i]);
            }
            return { nodes: c.nodes, box: { x1: x1 - CROSSROAD_PADDING, y1: y1 - CROSSROAD_PADDING,
                x2: x2 + CROSSROAD_PADDING, y2: y2 + CROSSROAD_PADDING } };
        });
        s.missingOf = new Map();
        s.missingCrossroads.forEach((m, k) => m.nodes.forEach(i => s.missingOf.set(i, k)));
    }

    function build(doc) {
        const it = steps(doc);
        for (;;) {
            const next = it.next();
            if (next.done)
                return next.value;
        }
    }

    // The element with this id: { kind, i, element } or null.
    function find(s, id) {
        const entry = s.index.get(id);
        if (!(entry >= 0))
            return null;
        const kind = KINDS[entry % 4];
        const i = entry >> 2;
        const list = kind === 'node' ? s.nodes : kind === 'edge' ? s.edges : s.crossroads;
        return { kind: kind, i: i, element: list[i] };
    }

    function outEdges(s, i) {
        return Array.from(s.outList.subarray(s.outStart[i], s.outStart[i + 1]));
    }

    function inEdges(s, i) {
        return Array.from(s.inList.subarray(s.inStart[i], s.inStart[i + 1]));
    }

    // The edges that lead straight from one node to another, by id.
    function edgesBetween(s, sourceId, targetId) {
        const source = find(s, sourceId);
        const target = find(s, targetId);
        if (!source || source.kind !== 'node' || !target || target.kind !== 'node')
            return [];
        return outEdges(s, source.i).filter(e => s.target[e] === target.i).map(e => s.edges[e].data.id);
    }

    // The drawn points of an edge: its source, its bend points and its
    // target. A bend point lies at its weight along the line from source to
    // target and at its distance to the side of it (positive to the right
    // when looking from the source, with the y axis pointing down).
    function edgePoints(s, e) {
        const a = s.source[e], b = s.target[e];
        const points = [s.x[a], s.y[a]];
        if (s.bent[e]) {
            const bends = bendPoints(s.edges[e].data);
            const dx = s.x[b] - s.x[a], dy = s.y[b] - s.y[a];
            const length = Math.hypot(dx, dy) || 1;
            for (let k = 0; k < bends.weights.length; k++) {
                const w = bends.weights[k], d = bends.distances[k];
                points.push(s.x[a] + w * dx - d * dy / length, s.y[a] + w * dy + d * dx / length);
            }
        }
        points.push(s.x[b], s.y[b]);
        return points;
    }

    // The box of any element, in model units.
    function boxOf(s, found) {
        if (found.kind === 'crossroad') {
            const c = found.i;
            return { x1: s.box[4 * c], y1: s.box[4 * c + 1], x2: s.box[4 * c + 2], y2: s.box[4 * c + 3] };
        }
        if (found.kind === 'node')
            return { x1: s.x[found.i], y1: s.y[found.i], x2: s.x[found.i], y2: s.y[found.i] };
        const points = edgePoints(s, found.i);
        const box = { x1: Infinity, y1: Infinity, x2: -Infinity, y2: -Infinity };
        for (let k = 0; k < points.length; k += 2) {
            box.x1 = Math.min(box.x1, points[k]); box.x2 = Math.max(box.x2, points[k]);
            box.y1 = Math.min(box.y1, points[k + 1]); box.y2 = Math.max(box.y2, points[k + 1]);
        }
        return box;
    }

    const api = {
        CELL: CELL,
        CROSSROAD_TYPE: CROSSROAD_TYPE,
        steps: steps,
        build: build,
        find: find,
        unitsIn: unitsIn,
        outEdges: outEdges,
        inEdges: inEdges,
        edgesBetween: edgesBetween,
        edgePoints: edgePoints,
        boxOf: boxOf,
        bendPoints: bendPoints,
        portionValue: portionValue,
        isFarCrosswalkEnd: isFarCrosswalkEnd
    };

    // Node's tests load the file as a module; the page as a script.
    if (typeof module === 'object' && module.exports)
        module.exports = api;
    else
        (root.KovraViewer = root.KovraViewer || {}).store = api;
})(typeof self !== 'undefined' ? self : this);
