// The viewer's reading of the graph document, without a browser: what the
// store keeps and leaves out, the flows, saturations and overview links it
// works out, how it places nodes and bend points, the search, and the
// signal program and tram routes as the panel shows them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const store = require('../../viewer/src/store.js');
const graph = require('../../viewer/src/graph.js');
const search = require('../../viewer/src/search.js');

function node(id, type, extra = {}, position = { x: 0, y: 0 }) {
    return { group: 'nodes', data: { id, type, ...extra }, position, classes: '' };
}

function crossroad(id, x, y, extra = {}) {
    return { group: 'nodes', data: { id, type: 'crossRoad', ...extra }, position: { x, y } };
}

function edge(id, source, target, extra = {}) {
    return { group: 'edges', data: { id, source, target, portion: '100%', ...extra }, classes: '' };
}

const ids = (s, list) => list.map(i => s.nodes[i].data.id);

test('elements that cannot be drawn are left out or drawn without their crossroad, and named', () => {
    const cases = [
        { name: 'repeated id', content: [node('a', 'bottleneck'), node('a', 'stopline')],
            nodes: ['a'], edges: [], problem: /a is used twice/ },
        { name: 'edge to a missing node', content: [node('a', 'bottleneck'), edge('l1', 'a', 'gone')],
            nodes: ['a'], edges: [], problem: /edge l1 does not join/ },
        { name: 'parent that is not a crossroad of the document', content: [node('a', 'stopline', { parent: 'cr9' })],
            nodes: ['a'], edges: [], problem: /names the crossroad cr9/ },
        { name: 'bend lists of different lengths', content: [node('a', 'bottleneck'), node('b', 'bottleneck'), {
            group: 'edges', classes: 'edgebendediting-hasbendpoints',
            data: { id: 'c1', source: 'a', target: 'b', cyedgebendeditingDistances: [1, 2], cyedgebendeditingWeights: [0.5] }
        }], nodes: ['a', 'b'], edges: ['c1'], problem: /c1 is marked as bent/ },
        { name: 'element without data', content: [{ group: 'nodes' }, node('a', 'bottleneck')],
            nodes: ['a'], edges: [], problem: /element 0 has no "data"/ },
        { name: 'node without position', content: [{ group: 'nodes', data: { id: 'a', type: 'bottleneck' } }],
            nodes: ['a'], edges: [], problem: /node a has no position/ }
    ];
    for (const c of cases) {
        const s = store.build({ content: c.content });
        assert.deepEqual(s.nodes.map(n => n.data.id), c.nodes, c.name);
        assert.deepEqual(s.edges.map(e => e.data.id), c.edges, c.name);
        assert.equal(s.problems.length, 1, c.name);
        assert.match(s.problems[0], c.problem, c.name);
        // A dropped edge cannot be found either.
        assert.equal(store.find(s, 'l1'), null, c.name);
    }
    // An edge after one that is left out is still found as itself.
    const after = store.build({ content: [node('a', 'bottleneck'), node('b', 'bottleneck'),
        edge('l1', 'a', 'gone'), edge('l2', 'a', 'b')] });
    assert.equal(store.find(after, 'l2').element.data.id, 'l2');
    assert.deepEqual(store.edgesBetween(after, 'a', 'b'), ['l2']);

    // The node of a missing crossroad is still drawn, outside any crossroad.
    const s = store.build({ content: [node('a', 'stopline', { parent: 'cr9' })] });
    assert.equal(s.parent[0], -1);
    assert.equal(s.unitCount, 1);

    for (const doc of [null, [], {}, { content: {} }, 'text']) {
        const empty = store.build(doc);
        assert.equal(empty.elementCount, 0);
        assert.match(empty.problems[0], /no "content" array/);
    }
});

test('flows, saturations and the overview\'s links follow the document\'s intensities and portions', () => {
    const s = store.build({
        content: [
            crossroad('cr1', 0, 0), crossroad('cr2', 2000, 0),
            node('sl1', 'stopline', { parent: 'cr1', avgIntensity: 600, capacity: 1800 }, { x: -100, y: 0 }),
            node('sl2', 'stopline', { parent: 'cr1', avgIntensity: 900, capacity: 600 }, { x: 100, y: 50 }),
            node('sl3', 'stopline', { parent: 'cr2', avgIntensity: 300, capacity: 0 }, { x: 2000, y: 0 }),
            node('esn4', 'bottleneck', { avgIntensity: 400, capacity: 1800 }, { x: 1000, y: 0 }),
            edge('c1', 'sl1', 'sl2', { portion: '25%' }),
            edge('l2', 'sl2', 'esn4', { portion: '60%' }),
            edge('l3', 'esn4', 'sl3', { portion: '100%' }),
            edge('l4', 'sl3', 'esn4', { portion: 'none' })
        ]
    });
    assert.deepEqual(s.problems, []);
    const flow = id => s.flow[store.find(s, id).i];
    assert.equal(flow('c1'), 150);
    assert.equal(flow('l2'), 540);
    assert.equal(flow('l3'), 400);
    assert.equal(flow('l4'), 0);

    const saturation = id => s.saturation[store.find(s, id).i];
    assert.ok(Math.abs(saturation('sl1') - 1 / 3) < 1e-12);
    assert.equal(saturation('sl2'), 1.5);
    assert.equal(saturation('sl3'), -1, 'no capacity, no saturation');
    assert.equal(saturation('esn4'), -1, 'only stop lines have one');
    assert.equal(s.unitSaturation[0], 1.5, 'a crossroad shows its highest');

    // One link per pair of units, with the flow of both directions; an edge
    // inside a crossroad makes none.
    const links = Array.from(s.linkA, (a, k) => [a, s.linkB[k], s.linkFlow[k]]);
    const esn = s.unitOf[store.find(s, 'esn4').i];
    assert.deepEqual(links.sort(), [[0, esn, 540], [1, esn, 400]].sort());

    // A crossroad's box holds its nodes; lone nodes are units of their own.
    const box = store.boxOf(s, store.find(s, 'cr1'));
    assert.ok(box.x1 < -100 && box.x2 > 100 && box.y1 < 0 && box.y2 > 50);
    assert.deepEqual(ids(s, s.children[0]), ['sl1', 'sl2']);

    const seen = [];
    store.unitsIn(s, 900, -10, 1100, 10, u => seen.push(u));
    assert.deepEqual(seen, [esn], 'culling finds what lies in the rectangle and nothing else');
    assert.deepEqual(store.edgesBetween(s, 'esn4', 'sl3'), ['l3']);

    // A crossroad whose nodes lie a thousand kilometres apart is not entered
    // into each of the grid's cells along its box, and is found all the same.
    const wide = store.build({ content: [crossroad('cr1', 0, 0),
        node('a', 'stopline', { parent: 'cr1' }, { x: -5e6, y: 0 }), node('b', 'stopline', { parent: 'cr1' }, { x: 5e6, y: 3e6 })] });
    const inWide = [];
    store.unitsIn(wide, 100, 100, 200, 200, u => inWide.push(u));
    assert.deepEqual(inWide, [0]);
    assert.deepEqual(store.edgesBetween(s, 'sl3', 'sl1'), []);
});

test('bend points lie at their weight along the edge and their distance to its right', () => {
    const s = store.build({
        content: [
            node('a', 'bottleneck', {}, { x: 0, y: 0 }), node('b', 'bottleneck', {}, { x: 100, y: 0 }),
            { group: 'edges', classes: 'edgebendediting-hasbendpoints', data: {
                id: 'c1', source: 'a', target: 'b', portion: '100%',
                cyedgebendeditingDistances: [30, -10], cyedgebendeditingWeights: [0.25, 1.2] } }
        ]
    });
    // Looking from a to b along +x with y pointing down, the right is +y.
    assert.deepEqual(store.edgePoints(s, 0), [0, 0, 25, 30, 120, -10, 100, 0]);
    const box = store.boxOf(s, store.find(s, 'c1'));
    assert.deepEqual(box, { x1: 0, y1: -10, x2: 120, y2: 30 });
});

test('crosswalk ends that share a corner are drawn apart, and the document keeps its positions', () => {
    const corner = { x: 500, y: 500 };
    const s = store.build({
        content: [
            crossroad('cr1', 500, 500),
            node('cw1-1', 'pedestrian', { parent: 'cr1' }, { ...corner }),
            node('cw2-2', 'pedestrian', { parent: 'cr1' }, { ...corner }),
            node('cw3-1', 'pedestrian', { parent: 'cr1' }, { ...corner }),
            node('cw4-1', 'pedestrian', { parent: 'cr1' }, { x: 800, y: 500 })
        ]
    });
    const drawn = [0, 1, 2].map(i => [s.x[i], s.y[i]]);
    for (let a = 0; a < 3; a++) {
        assert.ok(Math.hypot(drawn[a][0] - corner.x, drawn[a][1] - corner.y) < 15, 'near the corner');
        for (let b = a + 1; b < 3; b++)
            assert.ok(Math.hypot(drawn[a][0] - drawn[b][0], drawn[a][1] - drawn[b][1]) > 8, 'apart from each other');
    }
    assert.deepEqual([s.x[3], s.y[3]], [800, 500], 'a lone end stays where it is');
    assert.deepEqual(s.doc.content[1].position, corner);
});

test('a crossroad\'s name may take 90 % of the way to the nearest other crossroad', () => {
    const rooms = content => Array.from(store.build({ content }).labelRoom);
    assert.deepEqual(rooms([crossroad('cr1', 0, 0), crossroad('cr2', 3000, 4000), crossroad('cr3', 0, 1000)]),
        [900, 0.9 * Math.hypot(3000, 3000), 900]);
    // Far apart, many grid cells between them.
    assert.deepEqual(rooms([crossroad('cr1', 0, 0), crossroad('cr2', 40000, 0), crossroad('cr3', 0, -90000)]),
        [36000, 36000, 81000]);
    // Kilometres apart, beyond the cells searched around each.
    assert.deepEqual(rooms([crossroad('cr1', 0, 0), crossroad('cr2', 1e9, 0)]), [9e8, 9e8]);
    // Alone it has all the room it needs.
    assert.ok(rooms([crossroad('cr1', 0, 0)])[0] >= 100000);
});

test('stop lines outside any crossroad are gathered into junctions without a crossroad', () => {
    const s = store.build({
        content: [
            crossroad('cr1', 0, 0),
            node('sl11', 'stopline', { parent: 'cr1' }, { x: 0, y: 0 }),
            // Junction 5 has no controller file (or no traffic light): its
            // stop lines were written as bottlenecks outside any crossroad.
            node('sl51', 'bottleneck', {}, { x: 5000, y: 5000 }),
            node('sl52', 'bottleneck', {}, { x: 5200, y: 5100 }),
            node('sl61', 'bottleneck', {}, { x: 9000, y: 5000 }),
            // Neither a tram stop line at the edge of the network nor a
            // real bottleneck is such a junction.
            node('sl71', 'bottleneck', { tram: true }, { x: -3000, y: 0 }),
            node('esn8', 'bottleneck', {}, { x: 5100, y: 5000 })
        ]
    });
    assert.deepEqual(s.missingCrossroads.map(m => ids(s, m.nodes)), [['sl51', 'sl52'], ['sl61']]);
    assert.ok(s.missingOf.has(store.find(s, 'sl52').i));
    assert.ok(!s.missingOf.has(store.find(s, 'esn8').i));
});

test('search finds by traffic-light number, by id and by junction name, and stops at its limit', () => {
    const content = [
        crossroad('cr2', 0, 0, { name: 'Harbour Avenue / Station Road' }),
        crossroad('cr12', 2000, 0, { name: 'Park Lane / Station Road' }),
        crossroad('cr20', 4000, 0, { name: 'Mill Street' }),
        crossroad('cr21', 6000, 0, { name: 'Park Lane / Station Road East' })
    ];
    for (let k = 0; k < 40; k++)
        content.push(node(`sl10${k}`, 'stopline', { parent: 'cr2' }));
    const find = search.createSearch(store.build({ content }));
    const cases = [
        ['12', ['cr12']],
        ['tl 2', ['cr2']],
        ['#20', ['cr20']],
        ['CR12', ['cr12']],
        ['mill', ['cr20']],
        ['station road', ['cr2', 'cr12', 'cr21']],
        ['sl1039', ['sl1039']],
        ['nowhere', []]
    ];
    for (const [query, expected] of cases)
        assert.deepEqual(find.matches(query, 30).matches.map(m => m.id), expected, query);

    const many = find.matches('sl10', 30);
    assert.equal(many.matches.length, 30);
    assert.equal(many.more, true);
    assert.equal(find.matches('sl1', 50).matches.length, 40);

    assert.deepEqual(find.resolve('12'), { id: 'cr12' });
    assert.deepEqual(find.resolve('Mill'), { id: 'cr20' });
    assert.deepEqual(find.resolve('park lane / station road'), { id: 'cr12' });
    assert.deepEqual(find.resolve('sl101'), { id: 'sl101' });
    assert.match(find.resolve('Station').reason, /^3 matches for “Station”/);
    assert.match(find.resolve('nowhere').reason, /Nothing found for “nowhere”/);
});

test('a route lights up the nodes of both traces and the edges from each trace node to the next', () => {
    const edges = { 'a>b': ['ab', 'ab2'], 'b>c': ['bc'], 'd>b': ['db'] };
    const between = (s, t) => edges[`${s}>${t}`] || [];
    const route = {
        routeName: 4,
        trace: {
            forward: [{ nodeId: 'a', time: 0, dist: 0 }, { nodeId: 'b', time: 9, dist: 100 }, { nodeId: 'c', time: 20, dist: 230 }],
            // No edge leads from c to d: d is lit, no edge for that step.
            back: [{ nodeId: 'c', time: 0, dist: 0 }, { nodeId: 'd', time: 5, dist: 50 }, { nodeId: 'b', time: 9, dist: 90 }]
        }
    };
    const lit = graph.routeHighlight(route, between);
    assert.deepEqual(lit.nodeIds, ['a', 'b', 'c', 'd']);
    assert.deepEqual(lit.edgeIds, ['ab', 'ab2', 'bc', 'db']);

    assert.deepEqual(graph.routeHighlight({ routeName: 7, trace: {} }, between), { nodeIds: [], edgeIds: [] });
    assert.deepEqual(graph.routeDirections(route).map(d => d.key), ['forward', 'back']);
    assert.equal(graph.routeLabel(route, 0), 'Route 4');
    assert.equal(graph.routeLabel({}, 2), 'Route #3');
});

test('the program table follows the phase order, and a node\'s greens pair with the phases', () => {
    const crossroadData = {
        id: 'cr2', type: 'crossRoad', currentProgram: 0,
        programs: [{
            name: 'Harbour green wave', cycleTime: 90, offset: 20, currentOrder: 0,
            phases: [
                { tag: 'Harbour Avenue', length: 40, minLength: 12, intertact: 5 },
                { tag: 'Station Road', length: 30, minLength: 8, intertact: 4 },
                { tag: 'Trams', length: 20, minLength: 6, intertact: 3 }
            ],
            phasesOrders: [{ name: 'master', order: [1, 2, 3] }]
        }]
    };
    assert.deepEqual(graph.phaseRows(crossroadData).map(r => [r.number, r.tag, r.length, r.minLength, r.intertact]), [
        [1, 'Harbour Avenue', 40, 12, 5], [2, 'Station Road', 30, 8, 4], [3, 'Trams', 20, 6, 3]
    ]);
    const stopLine = { id: 'sl1', greenPhases: [[true, false, true]] };
    assert.deepEqual(graph.greenPhaseCells(stopLine, crossroadData).map(c => [c.number, c.tag, c.green]), [
        [1, 'Harbour Avenue', true], [2, 'Station Road', false], [3, 'Trams', true]
    ]);
    assert.ok(store.isFarCrosswalkEnd({ id: 'cw5-2', type: 'pedestrian' }));
    assert.ok(!store.isFarCrosswalkEnd({ id: 'cw5-1', type: 'pedestrian' }));
    assert.ok(!store.isFarCrosswalkEnd({ id: 'esn5-2', type: 'bottleneck' }));

    const withoutProgram = { id: 'cr5', type: 'crossRoad', cycleTime: 100 };
    assert.equal(graph.crossroadProgram(withoutProgram), null);
    assert.deepEqual(graph.phaseRows(withoutProgram), []);
    assert.deepEqual(graph.greenPhaseCells({ id: 'sl2', greenPhases: [[]] }, withoutProgram), []);
});
