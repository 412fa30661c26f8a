// The side panel's description of one element: a crossroad with its signal
// program and the phase shown on the map, a node with its capacity,
// intensity, saturation and green phases, an edge with its share of the
// flow, or a tram route with its trace. All text goes in through
// textContent, so whatever the document holds is shown, never run.
(function (root) {
    'use strict';

    const graph = root.KovraViewer.graph;
    const store = root.KovraViewer.store;
    // Nodes listed as links under a crossroad; the rest are counted.
    const MAX_CHIPS = 80;
    // Rows of a route's trace shown before "Show all".
    const MAX_TRACE_ROWS = 40;

    const TYPE_NAMES = {
        stopline: 'Stop line',
        bottleneck: 'Bottleneck',
        tramstop: 'Tram stop',
        pedestrian: 'Crosswalk end',
        crossRoad: 'Crossroad'
    };

    function el(tag, attributes, ...children) {
        const node = document.createElement(tag);
        for (const [name, value] of Object.entries(attributes || {})) {
            if (value === undefined || value === null || value === false)
                continue;
            if (name === 'className')
                node.className = value;
            else if (name === 'onclick')
                node.addEventListener('click', value);
            else
                node.setAttribute(name, value === true ? '' : String(value));
        }
        for (const child of children.flat()) {
            if (child === undefined || child === null || child === false)
                continue;
            node.appendChild(child instanceof Node ? child : document.createTextNode(String(child)));
        }
        return node;
    }

    function typeName(type) {
        return TYPE_NAMES[type] || (type ? `Node of type ${type}` : 'Node');
    }

    function text(value) {
        if (value === undefined || value === null)
            return '–';
        if (Array.isArray(value))
            return value.length ? value.join(', ') : '–';
        return String(value);
    }

    function withUnit(value, unit) {
        return value === undefined || value === null ? '–' : `${value} ${unit}`;
    }

    // A table of label/value rows; rows whose value is undefined are left out.
    function facts(rows) {
        const body = rows.filter(row => row[1] !== undefined).map(([label, value]) =>
            el('tr', null, el('th', { scope: 'row' }, label),
                el('td', null, value instanceof Node ? value : text(value))));
        return el('table', { className: 'facts' }, el('tbody', null, body));
    }

    // A link that selects another element of the graph.
    function elementLink(id, context, label) {
        return el('button', {
            type: 'button', className: 'link', 'data-element': id,
            onclick: () => context.focusElement(id)
        }, label || id);
    }

    function allData(data) {
        return el('details', { className: 'raw' }, el('summary', null, 'All data'),
            el('pre', null, JSON.stringify(data, null, 2)));
    }

    function heading(kind, id) {
        return el('h3', null, el('span', { className: 'kind' }, kind), ' ', el('span', { className: 'id' }, id));
    }

    function phaseTable(rows) {
        const head = el('thead', null, el('tr', null,
            el('th', { scope: 'col' }, '#'), el('th', { scope: 'col' }, 'Phase'),
            el('th', { scope: 'col', title: 'Length of the phase in seconds' }, 'Length'),
            el('th', { scope: 'col', title: 'Shortest length of the phase in seconds' }, 'Min'),
            el('th', { scope: 'col', title: 'Interstage time in seconds (the document\'s "intertact")' }, 'Interstage')));
        const body = el('tbody', null, rows.map(row => el('tr', null,
            el('td', { className: 'num' }, text(row.number)), el('td', null, row.tag),
            el('td', { className: 'num' }, text(row.length)), el('td', { className: 'num' }, text(row.minLength)),
            el('td', { className: 'num' }, text(row.intertact)))));
        return el('table', { className: 'phases' }, head, body);
    }

    // The phases drawn one after the other across the cycle.
    function phaseBar(rows) {
        const total = rows.reduce((sum, row) => sum + (row.length > 0 ? row.length : 0), 0);
        if (total <= 0)
            return null;
        return el('div', { className: 'phase-bar', 'aria-hidden': 'true' }, rows.map((row, i) =>
            el('span', {
                className: 'phase-' + (i % 6),
                style: `flex-grow: ${row.length > 0 ? row.length : 0}`,
                title: `${row.number}: ${row.tag} (${row.length} s)`
            }, String(row.number))));
    }

    // The phase selector: one button per phase, and "Play" to step
    // through the cycle with each phase shown for a tenth of its length.
    function phaseSelector(c, rows, context) {
        const shown = context.phaseState();
        const mine = shown && shown.crossroad === c;
        const buttons = rows.map((row, index) => el('button', {
            type: 'button', className: 'phase-choice', 'data-phase': index,
            'aria-pressed': mine && shown.index === index ? 'true' : 'false',
            title: `Show phase ${row.number} on the map: its stop lines and movements green, the others red`,
            onclick: () => context.setPhase(c, mine && shown.index === index && !shown.playing ? -1 : index)
        }, `${row.number}`, el('span', { className: 'phase-choice-tag' }, row.tag)));
        const play = el('button', {
            type: 'button', className: 'phase-play', 'aria-pressed': mine && shown.playing ? 'true' : 'false',
            onclick: () => context.togglePlay(c)
        }, mine && shown.playing ? 'Pause' : 'Play the cycle');
        return el('div', { className: 'phase-selector', role: 'group', 'aria-label': 'Phase shown on the map' },
            buttons, play);
    }

    function describeCrossroad(found, s, context) {
        const c = found.i;
        const data = found.element.data;
        const program = graph.crossroadProgram(data);
        const rows = graph.phaseRows(data);
        const children = s.children[c];
        const counts = {};
        children.forEach(i => {
            const name = typeName(s.nodes[i].data.type);
            counts[name] = (counts[name] || 0) + 1;
        });
        const parts = [heading('Crossroad', data.id)];
        if (data.name)
            parts.push(el('p', { className: 'name' }, data.name));
        parts.push(facts([
            ['Cycle time', program ? withUnit(data.cycleTime, 's')
                : `${withUnit(data.cycleTime, 's')} (default: no signal program)`],
            ['Program', program ? text(program.name) : 'none'],
            ['Offset', program ? withUnit(program.offset, 's') : undefined],
            ['Highest saturation', s.unitSaturation[c] >= 0 ? s.unitSaturation[c].toFixed(2) : undefined],
            ['Vehicle speed', withUnit(data.vehicleSpeed, 'km/h')],
            ['Pedestrian speed', withUnit(data.pedestrianSpeed, 'km/h')]
        ]));
        if (rows.length) {
            parts.push(el('h4', null, `Phases (${rows.length})`), phaseSelector(c, rows, context),
                phaseBar(rows), phaseTable(rows));
        } else {
            parts.push(el('p', { className: 'hint' }, 'This crossroad has no signal program.'));
        }
        parts.push(el('h4', null, `Nodes (${children.length})`));
        parts.push(el('p', { className: 'counts' },
            Object.keys(counts).sort().map(name => `${counts[name]} × ${name}`).join(', ') || 'none'));
        const ids = children.map(i => s.nodes[i].data.id).sort((a, b) => a.localeCompare(b, undefined, { numeric: true }));
        parts.push(el('div', { className: 'chips' }, ids.slice(0, MAX_CHIPS).map(id => elementLink(id, context)),
            ids.length > MAX_CHIPS ? el('span', { className: 'hint' }, `and ${ids.length - MAX_CHIPS} more`) : null));
        parts.push(allData(data));
        return parts;
    }

    function greenPhaseList(cells) {
        return el('ol', { className: 'green-phases' }, cells.map(cell => el('li', {
            className: cell.green ? 'green' : 'red',
            title: cell.green ? 'green in this phase' : 'red in this phase'
        }, el('span', { className: 'lamp', 'aria-hidden': 'true' }),
        el('span', { className: 'phase-number' }, text(cell.number)),
        el('span', { className: 'phase-tag' }, cell.tag),
        el('span', { className: 'state' }, cell.green ? 'green' : 'red'))));
    }

    function edgeList(s, edges, context, direction) {
        if (!edges.length)
            return el('p', { className: 'hint' }, 'none');
        return el('ul', { className: 'edge-list' }, edges.map(e => {
            const data = s.edges[e].data;
            const other = direction === 'in' ? data.source : data.target;
            return el('li', null, elementLink(data.id, context),
                direction === 'in' ? ' from ' : ' to ', elementLink(other, context),
                el('span', { className: 'portion' }, s.crosswalk[e] ? 'crosswalk' : `${text(data.portion)} · ${Math.round(s.flow[e])}`));
        }));
    }

    function describeNode(found, s, context) {
        const i = found.i;
        const data = found.element.data;
        const c = s.parent[i];
        const crossroad = c >= 0 ? s.crossroads[c].data : null;
        const parts = [heading(typeName(data.type), data.id)];
        if (crossroad) {
            parts.push(el('p', { className: 'name' }, 'in ', elementLink(crossroad.id, context),
                crossroad.name ? ` ${crossroad.name}` : ''));
        }
        if (s.missingOf.has(i)) {
            parts.push(el('p', { className: 'warning' }, 'This stop line lies at a junction without a crossroad: ' +
                'either the junction has no traffic light, or its controller file was missing or could not be ' +
                'read when the graph was made (the import warnings name those). It is written as a bottleneck, ' +
                'without signal groups or phases.'));
        }
        const inProgram = crossroad && graph.crossroadProgram(crossroad);
        parts.push(facts([
            ['Signal groups', data.tag ? data.tag : undefined],
            ['Capacity', text(data.capacity)],
            ['Intensity', text(data.avgIntensity)],
            ['Degree of saturation', s.saturation[i] >= 0 ? s.saturation[i].toFixed(2) : undefined],
            ['Cycle time', inProgram ? withUnit(data.cycleTime, 's')
                : `${withUnit(data.cycleTime, 's')} (default: not under a signal program)`],
            ['Stop time', data.timeStop !== undefined ? withUnit(data.timeStop, 's') : undefined],
            ['Tram deviation', data.tramDeviation !== undefined ? withUnit(data.tramDeviation, 's') : undefined],
            ['Tram routes', data.tram ? text(data.tramRoutes) : undefined],
            ['Tram intervals', data.tram && Array.isArray(data.tramSchedule) && data.tramSchedule.length
                ? data.tramSchedule.map(t => `route ${t.route} every ${t.interval} s`).join('; ') : undefined]
        ]));
        // Signals stand at stop lines and crosswalks only.
        if (crossroad && (data.type === 'stopline' || data.type === 'pedestrian')) {
            parts.push(el('h4', null, 'Green phases'));
            if (store.isFarCrosswalkEnd(data)) {
                const near = data.id.slice(0, -2) + '-1';
                parts.push(el('p', { className: 'hint placeholder' },
                    'Placeholder: the far end of a crosswalk has no signal state of its own (the document writes ' +
                    'it red in every phase). The crosswalk\'s greens are those of its near end, ',
                    elementLink(near, context), '.'));
            } else {
                const cells = graph.greenPhaseCells(data, crossroad);
                parts.push(cells.length ? greenPhaseList(cells)
                    : el('p', { className: 'hint' }, 'The crossroad has no phases.'));
            }
        }
        parts.push(el('h4', null, 'Flow in'), edgeList(s, store.inEdges(s, i), context, 'in'));
        parts.push(el('h4', null, 'Flow out'), edgeList(s, store.outEdges(s, i), context, 'out'));
        parts.push(allData(data));
        return parts;
    }

    function describeEdge(found, s, context) {
        const e = found.i;
        const data = found.element.data;
        const kind = s.crosswalk[e] ? 'Crosswalk' : data.tram === true ? 'Tram edge' : 'Edge';
        const bends = store.bendPoints(data);
        const source = s.nodes[s.source[e]].data;
        return [
            heading(kind, data.id),
            el('p', { className: 'name' }, elementLink(data.source, context), ' → ', elementLink(data.target, context)),
            facts([
                ['Portion', s.crosswalk[e] ? undefined : text(data.portion)],
                ['Flow', s.crosswalk[e] ? undefined
                    : `${Math.round(s.flow[e])} (intensity ${text(source.avgIntensity)} × ${text(data.portion)})`],
                ['Speed', withUnit(data.speed, 'km/h')],
                ['Distance', withUnit(data.distance, 'm')],
                ['Tram', data.tram ? 'yes' : undefined],
                ['Bend points', bends ? String(bends.distances.length) : 'none']
            ]),
            allData(data)
        ];
    }

    function describeRoute(route, index, context) {
        const parts = [heading('Tram', graph.routeLabel(route, index))];
        const directions = graph.routeDirections(route);
        if (!directions.length)
            parts.push(el('p', { className: 'hint' }, 'No direction of this route passes two signals.'));
        const row = entry => el('tr', null,
            el('td', null, elementLink(entry.nodeId, context)),
            el('td', { className: 'num' }, withUnit(entry.time, 's')),
            el('td', { className: 'num' }, withUnit(entry.dist, 'm')));
        for (const direction of directions) {
            parts.push(el('h4', null, direction.key === 'forward' ? 'Forward' : 'Back'));
            // A route across a city passes hundreds of nodes: the first
            // rows are shown at once, the rest when asked for.
            const entries = direction.entries;
            const body = el('tbody', null, entries.slice(0, MAX_TRACE_ROWS).map(row));
            const more = entries.length > MAX_TRACE_ROWS ? el('button', {
                type: 'button', className: 'link more',
                onclick: event => {
                    body.append(...entries.slice(MAX_TRACE_ROWS).map(row));
                    event.currentTarget.remove();
                }
            }, `Show all ${entries.length} nodes`) : null;
            parts.push(el('table', { className: 'trace' },
                el('thead', null, el('tr', null, el('th', { scope: 'col' }, 'Node'),
                    el('th', { scope: 'col' }, 'Time'), el('th', { scope: 'col' }, 'Distance'))), body), more);
        }
        parts.push(allData(route));
        return parts;
    }

    // `found` is what store.find gives: { kind, i, element }.
    function describe(found, s, context) {
        if (found.kind === 'edge')
            return describeEdge(found, s, context);
        if (found.kind === 'crossroad')
            return describeCrossroad(found, s, context);
        return describeNode(found, s, context);
    }

    (root.KovraViewer = root.KovraViewer || {}).panel = {
        el: el,
        describe: describe,
        describeRoute: describeRoute,
        typeName: typeName
    };
})(self);
