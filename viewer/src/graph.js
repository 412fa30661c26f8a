// The graph document as the viewer needs it: elements ready for Cytoscape,
// lookups by id, and the tram routes with the parts of the graph that each
// one passes. Nothing here touches the page, so Node runs the same code in
// the viewer's unit tests.
(function (root, factory) {
    'use strict';
    const api = factory();
    if (typeof module === 'object' && module.exports)
        module.exports = api;
    else
        (root.KovraViewer = root.KovraViewer || {}).graph = api;
})(typeof self !== 'undefined' ? self : this, function () {
    'use strict';

    const NODE_TYPES = ['stopline', 'bottleneck', 'tramstop', 'pedestrian'];
    const CROSSROAD_TYPE = 'crossRoad';
    const BEND_CLASS = 'edgebendediting-hasbendpoints';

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
        return { distances: distances.slice(), weights: weights.slice() };
    }

    function nodeClasses(data) {
        const classes = [];
        if (data.type === CROSSROAD_TYPE)
            classes.push('crossroad');
        else if (NODE_TYPES.includes(data.type))
            classes.push(data.type);
        else
            classes.push('othertype');
        if (data.tram === true)
            classes.push('tram');
        return classes;
    }

    // Turns the document's "content" into Cytoscape elements. A document that
    // another program wrote or changed can hold elements Cytoscape refuses
    // (a repeated id, an edge to a node that is not there) and would then
    // show nothing at all; such elements are left out and named in
    // `problems` instead, so the rest of the graph is still shown.
    function prepareElements(doc) {
        const problems = [];
        const content = isObject(doc) && Array.isArray(doc.content) ? doc.content : null;
        if (!content)
            return { nodes: [], edges: [], problems: ['the document has no "content" array'] };

        const seen = new Set();
        const nodes = [];
        const edgeCandidates = [];
        content.forEach((element, index) => {
            if (!isObject(element) || !isObject(element.data)) {
                problems.push(`element ${index} has no "data" object`);
                return;
            }
            const id = element.data.id;
            if (typeof id !== 'string' || id === '') {
                problems.push(`element ${index} has no id`);
                return;
            }
            if (seen.has(id)) {
                problems.push(`the id ${id} is used twice; only the first element is shown`);
                return;
            }
            seen.add(id);
            if (element.group === 'nodes')
                nodes.push(element);
            else if (element.group === 'edges')
                edgeCandidates.push(element);
            else
                problems.push(`element ${id} is neither a node nor an edge`);
        });

        const nodeIds = new Set(nodes.map(n => n.data.id));
        const crossroadIds = new Set(nodes.filter(n => n.data.type === CROSSROAD_TYPE).map(n => n.data.id));
        const nodeTypes = new Map(nodes.map(n => [n.data.id, n.data.type]));

        const preparedNodes = nodes.map(element => {
            const data = Object.assign({}, element.data);
            if ('parent' in data && !crossroadIds.has(data.parent)) {
                problems.push(`node ${data.id} names the crossroad ${data.parent}, which is not in the document`);
                delete data.parent;
            }
            const prepared = { group: 'nodes', data: data, classes: nodeClasses(data) };
            const position = element.position;
            if (isObject(position) && Number.isFinite(position.x) && Number.isFinite(position.y))
                prepared.position = { x: position.x, y: position.y };
            else if (data.type !== CROSSROAD_TYPE)
                problems.push(`node ${data.id} has no position`);
            return prepared;
        });

        setLabelRooms(preparedNodes.filter(n => n.data.type === CROSSROAD_TYPE && n.position));

        const preparedEdges = [];
        for (const element of edgeCandidates) {
            const data = Object.assign({}, element.data);
            if (!nodeIds.has(data.source) || !nodeIds.has(data.target)) {
                problems.push(`edge ${data.id} does not join two nodes of the document`);
                continue;
            }
            const classes = [];
            const bends = bendPoints(data);
            if (bends) {
                classes.push('bends');
                data.segmentDistances = bends.distances.join(' ');
                data.segmentWeights = bends.weights.join(' ');
            } else if (element.classes === BEND_CLASS) {
                problems.push(`edge ${data.id} is marked as bent but its bend points do not pair up`);
            }
            if (data.tram === true)
                classes.push('tram');
            if (nodeTypes.get(data.source) === 'pedestrian')
                classes.push('crosswalk');
            preparedEdges.push({ group: 'edges', data: data, classes: classes });
        }

        return { nodes: preparedNodes, edges: preparedEdges, problems: problems };
    }

    // A crossroad's name may take up to 90 % of the way to the nearest other
    // crossroad ("labelRoom", in model units) and is cut short beyond, so
    // that the names of a dense network do not run into each other when it
    // is seen whole.
    const LONE_LABEL_ROOM = 100000;
    function setLabelRooms(crossroads) {
        for (const crossroad of crossroads) {
            let nearest = Infinity;
            for (const other of crossroads) {
                if (other === crossroad)
                    continue;
                const d = Math.hypot(other.position.x - crossroad.position.x, other.position.y - crossroad.position.y);
                if (d > 0 && d < nearest)
                    nearest = d;
            }
            crossroad.data.labelRoom = Number.isFinite(nearest) ? 0.9 * nearest : LONE_LABEL_ROOM;
        }
    }

    function traceIds(trace) {
        if (!Array.isArray(trace))
            return [];
        return trace.filter(isObject).map(entry => entry.nodeId).filter(id => typeof id === 'string');
    }

    // The directions of one route that the document writes, each with its
    // trace (node, time in seconds, distance in metres) in travel order.
    function routeDirections(route) {
        const directions = [];
        const trace = isObject(route) && isObject(route.trace) ? route.trace : {};
        for (const key of ['forward', 'back']) {
            if (!Array.isArray(trace[key]))
                continue;
            const entries = trace[key].filter(e => isObject(e) && typeof e.nodeId === 'string').map(e => ({
                nodeId: e.nodeId,
                time: Number.isFinite(e.time) ? e.time : null,
                dist: Number.isFinite(e.dist) ? e.dist : null
            }));
            directions.push({ key: key, entries: entries });
        }
        return directions;
    }

    function routeLabel(route, index) {
        const number = isObject(route) ? route.routeName : undefined;
        if (typeof number === 'number' || (typeof number === 'string' && number !== ''))
            return `Route ${number}`;
        return `Route #${index + 1}`;
    }

    // What choosing a route lights up: every node of its traces and every
    // edge that leads from one trace node straight to the next.
    // `edgesBetween(sourceId, targetId)` lists the ids of such edges.
    function routeHighlight(route, edgesBetween) {
        const nodeIds = [];
        const edgeIds = [];
        const seenNodes = new Set();
        const seenEdges = new Set();
        const trace = isObject(route) && isObject(route.trace) ? route.trace : {};
        for (const key of ['forward', 'back']) {
            const ids = traceIds(trace[key]);
            ids.forEach((id, i) => {
                if (!seenNodes.has(id)) {
                    seenNodes.add(id);
                    nodeIds.push(id);
                }
                if (i === 0)
                    return;
                for (const edgeId of edgesBetween(ids[i - 1], id)) {
                    if (!seenEdges.has(edgeId)) {
                        seenEdges.add(edgeId);
                        edgeIds.push(edgeId);
                    }
                }
            });
        }
        return { nodeIds: nodeIds, edgeIds: edgeIds };
    }

    // The crossroad's one program, or null when it has none.
    function crossroadProgram(data) {
        if (!isObject(data) || !Array.isArray(data.programs))
            return null;
        const index = Number.isInteger(data.currentProgram) ? data.currentProgram : 0;
        const program = data.programs[index];
        return isObject(program) ? program : null;
    }

    // One row per phase, numbered by the program's order ("phasesOrders"),
    // or 1, 2, ... when the program has no order.
    function phaseRows(crossroadData) {
        const program = crossroadProgram(crossroadData);
        if (!program || !Array.isArray(program.phases))
            return [];
        let order = null;
        if (Array.isArray(program.phasesOrders)) {
            const index = Number.isInteger(program.currentOrder) ? program.currentOrder : 0;
            const entry = program.phasesOrders[index];
            if (isObject(entry) && Array.isArray(entry.order))
                order = entry.order;
        }
        return program.phases.map((phase, i) => {
            const p = isObject(phase) ? phase : {};
            return {
                number: order && order[i] !== undefined ? order[i] : i + 1,
                tag: typeof p.tag === 'string' ? p.tag : '',
                length: p.length,
                minLength: p.minLength,
                intertact: p.intertact
            };
        });
    }

    // A node's green flag for every phase of its crossroad's program, with
    // the phase it belongs to.
    function greenPhaseCells(nodeData, crossroadData) {
        if (!isObject(nodeData) || !Array.isArray(nodeData.greenPhases))
            return [];
        const program = crossroadProgram(crossroadData);
        const index = program && Number.isInteger(crossroadData.currentProgram) ? crossroadData.currentProgram : 0;
        const flags = nodeData.greenPhases[index];
        if (!Array.isArray(flags))
            return [];
        const rows = phaseRows(crossroadData);
        return flags.map((flag, i) => ({
            number: rows[i] ? rows[i].number : i + 1,
            tag: rows[i] ? rows[i].tag : '',
            green: flag === true
        }));
    }

    return {
        NODE_TYPES: NODE_TYPES,
        CROSSROAD_TYPE: CROSSROAD_TYPE,
        bendPoints: bendPoints,
        prepareElements: prepareElements,
        routeDirections: routeDirections,
        routeLabel: routeLabel,
        routeHighlight: routeHighlight,
        crossroadProgram: crossroadProgram,
        phaseRows: phaseRows,
        greenPhaseCells: greenPhaseCells
    };
});
