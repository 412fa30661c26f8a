// The signal program and the tram routes of the graph document as the
// side panel and the map show them: the phases in the program's order, a
// node's green flag in each phase, and the parts of the graph that a route
// passes. Nothing here touches the page, so Node runs the same code in the
// viewer's unit tests.
(function (root) {
    'use strict';

    function isObject(value) {
        return value !== null && typeof value === 'object' && !Array.isArray(value);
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

    const api = {
        routeDirections: routeDirections,
        routeLabel: routeLabel,
        routeHighlight: routeHighlight,
        crossroadProgram: crossroadProgram,
        phaseRows: phaseRows,
        greenPhaseCells: greenPhaseCells
    };

    // Node's tests load the file as a module; the page as a script.
    if (typeof module === 'object' && module.exports)
        module.exports = api;
    else
        (root.KovraViewer = root.KovraViewer || {}).graph = api;
})(typeof self !== 'undefined' ? self : this);
