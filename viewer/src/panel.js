// The side panel's description of one element: a crossroad with its signal
// program, a node with its capacity, intensity and green phases, an edge with
// its share of the flow, or a tram route with its trace. All text goes in
// through textContent, so whatever the document holds is shown, never run.
(function (root) {
    'use strict';

    const graph = root.KovraViewer.graph;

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
            el('th', { scope: 'col', title: 'Interstage time in seconds' }, 'Intertact')));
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

    function describeCrossroad(ele, context) {
        const data = ele.data();
        const program = graph.crossroadProgram(data);
        const rows = graph.phaseRows(data);
        const children = ele.children();
        const counts = {};
        children.forEach(child => {
            const name = typeName(child.data('type'));
            counts[name] = (counts[name] || 0) + 1;
        });
        const parts = [heading('Crossroad', data.id)];
        if (data.name)
            parts.push(el('p', { className: 'name' }, data.name));
        parts.push(facts([
            ['Cycle time', withUnit(data.cycleTime, 's')],
            ['Program', program ? text(program.name) : 'none'],
            ['Offset', program ? withUnit(program.offset, 's') : undefined],
            ['Vehicle speed', withUnit(data.vehicleSpeed, 'km/h')],
            ['Pedestrian speed', withUnit(data.pedestrianSpeed, 'km/h')]
        ]));
        if (rows.length) {
            parts.push(el('h4', null, `Phases (${rows.length})`), phaseBar(rows), phaseTable(rows));
        } else {
            parts.push(el('p', { className: 'hint' }, 'This crossroad has no signal program.'));
        }
        parts.push(el('h4', null, `Nodes (${children.length})`));
        parts.push(el('p', { className: 'counts' },
            Object.keys(counts).sort().map(name => `${counts[name]} × ${name}`).join(', ') || 'none'));
        parts.push(el('div', { className: 'chips' },
            children.map(child => elementLink(child.id(), context)).sort((a, b) =>
                a.textContent.localeCompare(b.textContent, undefined, { numeric: true }))));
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

    function edgeList(edges, context, direction) {
        if (!edges.length)
            return el('p', { className: 'hint' }, 'none');
        return el('ul', { className: 'edge-list' }, edges.map(edge => {
            const other = direction === 'in' ? edge.source().id() : edge.target().id();
            return el('li', null, elementLink(edge.id(), context),
                direction === 'in' ? ' from ' : ' to ', elementLink(other, context),
                el('span', { className: 'portion' }, text(edge.data('portion'))));
        }));
    }

    function describeNode(ele, context) {
        const data = ele.data();
        const parent = ele.parent();
        const parts = [heading(typeName(data.type), data.id)];
        if (parent.nonempty()) {
            parts.push(el('p', { className: 'name' }, 'in ', elementLink(parent.id(), context),
                parent.data('name') ? ` ${parent.data('name')}` : ''));
        }
        parts.push(facts([
            ['Signal groups', data.tag ? data.tag : undefined],
            ['Capacity', text(data.capacity)],
            ['Intensity', text(data.avgIntensity)],
            ['Cycle time', withUnit(data.cycleTime, 's')],
            ['Stop time', data.timeStop !== undefined ? withUnit(data.timeStop, 's') : undefined],
            ['Tram deviation', data.tramDeviation !== undefined ? withUnit(data.tramDeviation, 's') : undefined],
            ['Tram routes', data.tram ? text(data.tramRoutes) : undefined],
            ['Tram intervals', data.tram && Array.isArray(data.tramSchedule) && data.tramSchedule.length
                ? data.tramSchedule.map(s => `route ${s.route} every ${s.interval} s`).join('; ') : undefined]
        ]));
        if (parent.nonempty()) {
            const cells = graph.greenPhaseCells(data, parent.data());
            parts.push(el('h4', null, 'Green phases'));
            parts.push(cells.length ? greenPhaseList(cells)
                : el('p', { className: 'hint' }, 'The crossroad has no phases.'));
        }
        parts.push(el('h4', null, 'Flow in'), edgeList(ele.incomers('edge').toArray(), context, 'in'));
        parts.push(el('h4', null, 'Flow out'), edgeList(ele.outgoers('edge').toArray(), context, 'out'));
        parts.push(allData(data));
        return parts;
    }

    function describeEdge(ele, context) {
        const data = ele.data();
        const kind = ele.hasClass('crosswalk') ? 'Crosswalk' : ele.hasClass('tram') ? 'Tram edge' : 'Edge';
        const bends = graph.bendPoints(data);
        return [
            heading(kind, data.id),
            el('p', { className: 'name' }, elementLink(data.source, context), ' → ', elementLink(data.target, context)),
            facts([
                ['Portion', text(data.portion)],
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
        for (const direction of directions) {
            parts.push(el('h4', null, direction.key === 'forward' ? 'Forward' : 'Back'));
            parts.push(el('table', { className: 'trace' },
                el('thead', null, el('tr', null, el('th', { scope: 'col' }, 'Node'),
                    el('th', { scope: 'col' }, 'Time'), el('th', { scope: 'col' }, 'Distance'))),
                el('tbody', null, direction.entries.map(entry => el('tr', null,
                    el('td', null, elementLink(entry.nodeId, context)),
                    el('td', { className: 'num' }, withUnit(entry.time, 's')),
                    el('td', { className: 'num' }, withUnit(entry.dist, 'm')))))));
        }
        parts.push(allData(route));
        return parts;
    }

    function describe(ele, context) {
        if (ele.isEdge())
            return describeEdge(ele, context);
        if (ele.hasClass('crossroad'))
            return describeCrossroad(ele, context);
        return describeNode(ele, context);
    }

    (root.KovraViewer = root.KovraViewer || {}).panel = {
        el: el,
        describe: describe,
        describeRoute: describeRoute,
        typeName: typeName
    };
})(self);
