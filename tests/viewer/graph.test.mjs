// The viewer's reading of the graph document, without a browser: which
// elements Cytoscape gets and how they are classed, what a tram route
// lights up, and the crossroad's program as the side panel shows it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const graph = require('../../viewer/src/graph.js');

function node(id, type, extra = {}) {
    return { group: 'nodes', data: { id, type, ...extra }, position: { x: 0, y: 0 }, classes: '' };
}

function edge(id, source, target, extra = {}) {
    return { group: 'edges', data: { id, source, target, portion: '100%', ...extra }, classes: '' };
}

function byId(list) {
    return Object.fromEntries(list.map(element => [element.data.id, element]));
}

test('nodes and edges are classed by type, tram flag, crosswalk and bend points', () => {
    const doc = {
        content: [
            { group: 'nodes', data: { id: 'cr1', type: 'crossRoad', name: 'Main / High' }, position: { x: 5, y: 5 } },
            node('sl1', 'stopline', { parent: 'cr1' }),
            node('esn2', 'bottleneck'),
            node('ptstop3', 'tramstop', { tram: true }),
            node('cw4-1', 'pedestrian', { parent: 'cr1' }),
            node('cw4-2', 'pedestrian', { parent: 'cr1' }),
            node('x5', 'somethingNew'),
            edge('l1', 'esn2', 'sl1'),
            edge('l2', 'ptstop3', 'sl1', { tram: true }),
            edge('cwe4', 'cw4-1', 'cw4-2'),
            {
                group: 'edges', classes: 'edgebendediting-hasbendpoints',
                data: { id: 'c1', source: 'sl1', target: 'esn2', cyedgebendeditingDistances: [30, -2.5], cyedgebendeditingWeights: [0.5, 1.2] }
            }
        ]
    };
    const prepared = graph.prepareElements(doc);
    assert.deepEqual(prepared.problems, []);
    const nodes = byId(prepared.nodes);
    const expectedNodeClasses = {
        'cr1': ['crossroad'], 'sl1': ['stopline'], 'esn2': ['bottleneck'], 'ptstop3': ['tramstop', 'tram'],
        'cw4-1': ['pedestrian'], 'cw4-2': ['pedestrian'], 'x5': ['othertype']
    };
    for (const [id, classes] of Object.entries(expectedNodeClasses))
        assert.deepEqual(nodes[id].classes, classes, id);
    assert.equal(nodes.sl1.data.parent, 'cr1');
    assert.deepEqual(nodes.sl1.position, { x: 0, y: 0 });

    const edges = byId(prepared.edges);
    assert.deepEqual(edges.l1.classes, []);
    assert.deepEqual(edges.l2.classes, ['tram']);
    assert.deepEqual(edges.cwe4.classes, ['crosswalk']);
    assert.deepEqual(edges.c1.classes, ['bends']);
    assert.equal(edges.c1.data.segmentDistances, '30 -2.5');
    assert.equal(edges.c1.data.segmentWeights, '0.5 1.2');
    // The document itself is left as it was.
    assert.equal(doc.content[10].data.segmentDistances, undefined);
});

test('a crossroad\'s name may take 90 % of the way to the nearest other crossroad', () => {
    const crossroad = (id, x, y) => ({ group: 'nodes', data: { id, type: 'crossRoad' }, position: { x, y } });
    const rooms = doc => Object.fromEntries(graph.prepareElements(doc).nodes.map(n => [n.data.id, n.data.labelRoom]));
    assert.deepEqual(rooms({ content: [crossroad('cr1', 0, 0), crossroad('cr2', 3000, 4000), crossroad('cr3', 0, 1000)] }),
        { cr1: 900, cr2: 0.9 * Math.hypot(3000, 3000), cr3: 900 });
    // Alone it has all the room it needs.
    assert.ok(rooms({ content: [crossroad('cr1', 0, 0)] }).cr1 >= 100000);
});

test('elements Cytoscape would refuse are left out and named', () => {
    const cases = [
        {
            name: 'repeated id',
            content: [node('a', 'bottleneck'), node('a', 'stopline')],
            nodes: ['a'], edges: [], problem: /a is used twice/
        },
        {
            name: 'edge to a missing node',
            content: [node('a', 'bottleneck'), edge('l1', 'a', 'gone')],
            nodes: ['a'], edges: [], problem: /edge l1 does not join/
        },
        {
            name: 'parent that is not a crossroad of the document',
            content: [node('a', 'stopline', { parent: 'cr9' })],
            nodes: ['a'], edges: [], problem: /names the crossroad cr9/
        },
        {
            name: 'bend lists of different lengths',
            content: [node('a', 'bottleneck'), node('b', 'bottleneck'), {
                group: 'edges', classes: 'edgebendediting-hasbendpoints',
                data: { id: 'c1', source: 'a', target: 'b', cyedgebendeditingDistances: [1, 2], cyedgebendeditingWeights: [0.5] }
            }],
            nodes: ['a', 'b'], edges: ['c1'], problem: /c1 is marked as bent/
        },
        {
            name: 'element without data',
            content: [{ group: 'nodes' }, node('a', 'bottleneck')],
            nodes: ['a'], edges: [], problem: /element 0 has no "data"/
        }
    ];
    for (const c of cases) {
        const prepared = graph.prepareElements({ content: c.content });
        assert.deepEqual(prepared.nodes.map(n => n.data.id), c.nodes, c.name);
        assert.deepEqual(prepared.edges.map(e => e.data.id), c.edges, c.name);
        assert.equal(prepared.problems.length, 1, c.name);
        assert.match(prepared.problems[0], c.problem, c.name);
    }
    // The node of a missing crossroad is still drawn, outside any crossroad.
    const orphan = graph.prepareElements({ content: [node('a', 'stopline', { parent: 'cr9' })] }).nodes[0];
    assert.equal(orphan.data.parent, undefined);
});

test('a document without "content" gives no elements and says why', () => {
    for (const doc of [null, [], {}, { content: {} }, 'text']) {
        const prepared = graph.prepareElements(doc);
        assert.deepEqual(prepared.nodes, []);
        assert.deepEqual(prepared.edges, []);
        assert.match(prepared.problems[0], /no "content" array/);
    }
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
    const crossroad = {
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
    assert.deepEqual(graph.phaseRows(crossroad).map(r => [r.number, r.tag, r.length, r.minLength, r.intertact]), [
        [1, 'Harbour Avenue', 40, 12, 5], [2, 'Station Road', 30, 8, 4], [3, 'Trams', 20, 6, 3]
    ]);
    const stopLine = { id: 'sl1', greenPhases: [[true, false, true]] };
    assert.deepEqual(graph.greenPhaseCells(stopLine, crossroad).map(c => [c.number, c.tag, c.green]), [
        [1, 'Harbour Avenue', true], [2, 'Station Road', false], [3, 'Trams', true]
    ]);

    const withoutProgram = { id: 'cr5', type: 'crossRoad', cycleTime: 100 };
    assert.equal(graph.crossroadProgram(withoutProgram), null);
    assert.deepEqual(graph.phaseRows(withoutProgram), []);
    assert.deepEqual(graph.greenPhaseCells({ id: 'sl2', greenPhases: [[]] }, withoutProgram), []);
});
