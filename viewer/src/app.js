// The viewer page: reads the graph document embedded in the page, draws it
// with Cytoscape and wires up the toolbar, the side panel, the tram routes
// and the legend.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const graph = viewer.graph;
    const panel = viewer.panel;
    const el = panel.el;

    function readDocument() {
        const holder = document.getElementById('kovra-graph');
        if (!holder)
            throw new Error('the page holds no graph document');
        try {
            return JSON.parse(holder.textContent);
        } catch (error) {
            throw new Error('the graph document in the page is not valid JSON: ' + error.message);
        }
    }

    function showFatal(message) {
        const box = document.getElementById('fatal');
        box.textContent = message;
        box.hidden = false;
    }

    function plural(count, one, many) {
        return `${count} ${count === 1 ? one : many}`;
    }

    function setupHeader(doc, cy, routes) {
        const name = typeof doc.name === 'string' && doc.name !== '' ? doc.name : 'Untitled graph';
        document.title = `${name} – Kovra graph`;
        document.getElementById('graph-name').textContent = name;
        const crossroads = cy.nodes('.crossroad').length;
        const nodes = cy.nodes().length - crossroads;
        document.getElementById('counts').textContent = [
            plural(nodes, 'node', 'nodes'),
            plural(crossroads, 'crossroad', 'crossroads'),
            plural(cy.edges().length, 'edge', 'edges'),
            plural(routes.length, 'tram route', 'tram routes')
        ].join(' · ');
        if (typeof doc.updatedAt === 'string')
            document.getElementById('counts').title = `written ${doc.updatedAt}`;
    }

    function setupLegend() {
        const legend = document.getElementById('legend-body');
        const nodeItem = (type, label, extra) => el('li', null,
            el('span', { className: `swatch node ${type} ${extra || ''}` },
                el('img', { src: viewer.icons.dataUrl(type), alt: '' })), label);
        const edgeItem = (kind, label) => el('li', null, el('span', { className: `swatch edge ${kind}` }), label);
        legend.appendChild(el('ul', null,
            el('li', null, el('span', { className: 'swatch crossroad' }), 'Crossroad (signalised junction)'),
            nodeItem('stopline', 'Stop line'),
            nodeItem('bottleneck', 'Bottleneck'),
            nodeItem('tramstop', 'Tram stop', 'tram'),
            nodeItem('pedestrian', 'Crosswalk end'),
            el('li', null, el('span', { className: 'swatch ring' }), 'Tram node'),
            edgeItem('plain', 'Edge, labelled with its portion'),
            edgeItem('tram', 'Tram edge'),
            edgeItem('crosswalk', 'Crosswalk'),
            edgeItem('route', 'Chosen tram route')));
    }

    function createViewer(doc) {
        const prepared = graph.prepareElements(doc);
        const cy = root.cytoscape({
            container: document.getElementById('cy'),
            style: viewer.style.build(),
            // The positions are the network's geography: the viewer shows
            // them, it does not let them be dragged away.
            autoungrabify: true,
            boxSelectionEnabled: false,
            selectionType: 'single',
            minZoom: 0.002,
            maxZoom: 40
        });
        // Added in one batch after the stylesheet is in place: given to the
        // constructor, a network with a few thousand elements takes seconds
        // to appear instead of a fraction of one.
        cy.batch(() => cy.add(prepared.nodes.concat(prepared.edges)));

        const routes = Array.isArray(doc.routes) ? doc.routes : [];

        // The elements whose sizes follow the zoom (style.zoomed).
        const zoomGroups = {
            crossroads: cy.nodes('.crossroad'),
            orphans: cy.nodes(':orphan').not('.crossroad'),
            tramNodes: cy.nodes('.tram'),
            nodes: cy.nodes().not('.crossroad'),
            edges: cy.edges().not('.tram, .crosswalk'),
            tramEdges: cy.edges('.tram'),
            crosswalks: cy.edges('.crosswalk')
        };
        let currentStep = null;
        let resizePending = false;
        const resize = () => {
            resizePending = false;
            const step = viewer.style.zoomStep(cy.zoom());
            if (step === currentStep)
                return;
            currentStep = step;
            const sizes = viewer.style.zoomed(step);
            cy.batch(() => {
                for (const [group, properties] of Object.entries(sizes))
                    zoomGroups[group].style(properties);
            });
        };
        cy.on('zoom', () => {
            if (!resizePending) {
                resizePending = true;
                requestAnimationFrame(resize);
            }
        });

        // Brings `eles` into view. The crossroads' names are sized for the
        // current zoom, so the labels are left out of the box to fit:
        // they would otherwise decide the zoom that sizes them.
        function fitTo(eles, padding, duration) {
            const box = eles.boundingBox({ includeLabels: false, includeOverlays: false, includeUnderlays: false });
            if (!(box.w >= 0 && box.h >= 0) || !Number.isFinite(box.x1))
                return;
            const width = Math.max(cy.width() - 2 * padding, 1);
            const height = Math.max(cy.height() - 2 * padding, 1);
            let zoom = Math.min(width / Math.max(box.w, 1), height / Math.max(box.h, 1));
            zoom = Math.min(Math.max(zoom, cy.minZoom()), cy.maxZoom());
            const pan = {
                x: cy.width() / 2 - zoom * (box.x1 + box.w / 2),
                y: cy.height() / 2 - zoom * (box.y1 + box.h / 2)
            };
            cy.stop();
            if (duration > 0)
                cy.animate({ zoom: zoom, pan: pan, duration: duration });
            else
                cy.viewport({ zoom: zoom, pan: pan });
        }

        const details = document.getElementById('details-body');
        const routeButtons = [];
        let chosenRoute = -1;

        const context = {
            focusElement: id => focusElement(id)
        };

        function showDetails(parts) {
            details.replaceChildren(...parts.filter(Boolean));
        }

        function showHint() {
            showDetails([el('p', { className: 'hint' },
                'Click a crossroad, a node or an edge to see its data here.')]);
        }

        function selectElement(ele) {
            cy.elements(':selected').unselect();
            ele.select();
            showDetails(panel.describe(ele, context));
        }

        // Selects the element and brings it into view, close enough to read.
        function focusElement(id) {
            const ele = cy.getElementById(id);
            if (ele.empty())
                return false;
            selectElement(ele);
            let area;
            if (ele.isEdge())
                area = ele.connectedNodes().union(ele);
            else if (ele.isParent() || ele.isChild())
                area = ele.isChild() ? ele.parent() : ele;
            else
                area = ele.closedNeighborhood();
            fitTo(area, 80, 250);
            return true;
        }

        function clearRoute() {
            cy.elements().removeClass('route-node route-edge faded');
            routeButtons.forEach(button => button.setAttribute('aria-pressed', 'false'));
            chosenRoute = -1;
        }

        function edgesBetween(sourceId, targetId) {
            return cy.getElementById(sourceId).edgesTo(cy.getElementById(targetId)).map(e => e.id());
        }

        function chooseRoute(index) {
            if (index === chosenRoute) {
                clearRoute();
                showHint();
                return;
            }
            const route = routes[index];
            const lit = graph.routeHighlight(route, edgesBetween);
            let nodes = cy.collection();
            lit.nodeIds.forEach(id => { nodes = nodes.union(cy.getElementById(id)); });
            let edges = cy.collection();
            lit.edgeIds.forEach(id => { edges = edges.union(cy.getElementById(id)); });
            cy.batch(() => {
                cy.elements().removeClass('route-node route-edge faded');
                // Faded crossroads would fade the route's own nodes with
                // them, so the crossroads it passes stay lit.
                const keep = nodes.union(edges).union(nodes.parents());
                cy.elements().difference(keep).addClass('faded');
                nodes.addClass('route-node');
                edges.addClass('route-edge');
            });
            routeButtons.forEach((button, i) => button.setAttribute('aria-pressed', i === index ? 'true' : 'false'));
            chosenRoute = index;
            cy.elements(':selected').unselect();
            showDetails(panel.describeRoute(route, index, context));
            if (nodes.nonempty())
                fitTo(nodes.union(edges), 80, 300);
        }

        function setupRoutes() {
            const list = document.getElementById('route-list');
            if (!routes.length) {
                list.appendChild(el('li', { className: 'hint' }, 'The graph has no tram routes.'));
                return;
            }
            routes.forEach((route, index) => {
                const summary = graph.routeDirections(route).map(direction => {
                    const entries = direction.entries;
                    const last = entries[entries.length - 1];
                    const arrow = direction.key === 'forward' ? '→' : '←';
                    return last ? `${arrow} ${entries[0].nodeId} – ${last.nodeId}, ${last.time} s, ${last.dist} m` : '';
                }).filter(Boolean);
                const button = el('button', {
                    type: 'button', className: 'route', 'aria-pressed': 'false', 'data-route': index,
                    onclick: () => chooseRoute(index)
                }, el('span', { className: 'route-name' }, graph.routeLabel(route, index)),
                summary.map(line => el('span', { className: 'route-summary' }, line)));
                routeButtons.push(button);
                list.appendChild(el('li', null, button));
            });
        }

        function setupSearch() {
            const form = document.getElementById('search');
            const input = document.getElementById('search-input');
            const status = document.getElementById('search-status');
            const ids = cy.elements().map(e => e.id()).sort((a, b) => a.localeCompare(b, undefined, { numeric: true }));
            const options = document.getElementById('search-ids');
            options.replaceChildren(...ids.map(id => el('option', { value: id })));
            form.addEventListener('submit', event => {
                event.preventDefault();
                const wanted = input.value.trim();
                if (!wanted) {
                    status.textContent = '';
                    return;
                }
                let id = ids.find(candidate => candidate === wanted);
                if (id === undefined) {
                    const lower = wanted.toLowerCase();
                    const matches = ids.filter(candidate => candidate.toLowerCase().startsWith(lower));
                    if (matches.length === 1)
                        id = matches[0];
                    else if (matches.length > 1) {
                        status.textContent = `${matches.length} ids start with “${wanted}”`;
                        return;
                    }
                }
                if (id === undefined) {
                    status.textContent = `No element with the id “${wanted}”`;
                    return;
                }
                status.textContent = '';
                focusElement(id);
            });
        }

        function setupButtons() {
            const zoomBy = factor => {
                cy.stop();
                const center = { x: cy.width() / 2, y: cy.height() / 2 };
                cy.zoom({ level: cy.zoom() * factor, renderedPosition: center });
            };
            document.getElementById('zoom-in').addEventListener('click', () => zoomBy(1.5));
            document.getElementById('zoom-out').addEventListener('click', () => zoomBy(1 / 1.5));
            document.getElementById('fit').addEventListener('click', () => fitTo(cy.elements(), 30, 0));
            document.addEventListener('keydown', event => {
                if (event.key === 'Escape') {
                    cy.elements(':selected').unselect();
                    clearRoute();
                    showHint();
                }
            });
        }

        function showProblems() {
            if (!prepared.problems.length)
                return;
            const box = document.getElementById('problems');
            box.replaceChildren(el('details', null,
                el('summary', null, plural(prepared.problems.length, 'element of the document is', 'elements of the document are') + ' not shown'),
                el('ul', null, prepared.problems.map(problem => el('li', null, problem)))));
            box.hidden = false;
        }

        cy.on('tap', 'node, edge', event => {
            selectElement(event.target);
        });
        cy.on('tap', event => {
            if (event.target === cy) {
                cy.elements(':selected').unselect();
                if (chosenRoute < 0)
                    showHint();
            }
        });

        setupHeader(doc, cy, routes);
        setupLegend();
        setupRoutes();
        setupSearch();
        setupButtons();
        showProblems();
        showHint();
        fitTo(cy.elements(), 30, 0);
        resize();

        return {
            cy: cy,
            doc: doc,
            problems: prepared.problems,
            chooseRoute: chooseRoute,
            clearRoute: clearRoute,
            focusElement: focusElement,
            fitTo: fitTo
        };
    }

    function start() {
        let doc;
        try {
            doc = readDocument();
            if (typeof root.cytoscape !== 'function')
                throw new Error('the page is missing its drawing library');
            root.kovraViewer = createViewer(doc);
            document.body.classList.add('ready');
        } catch (error) {
            showFatal('This graph cannot be shown: ' + error.message);
            throw error;
        }
    }

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
})(self);
