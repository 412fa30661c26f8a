// The Cytoscape stylesheet. Positions are in decimetres, so a junction is a
// few hundred units across while the whole network can be tens of
// thousands: the stylesheet draws to the map's scale, and the few sizes that
// must stay legible at every zoom (line widths, the crossroads' names, the
// nodes outside crossroads) are set per zoom level by `zoomed`, which the
// page applies to those elements directly. Replacing the whole stylesheet at
// every zoom level would restyle every element, which takes seconds on a
// city.
(function (root) {
    'use strict';

    const COLORS = {
        stopline: '#e03131',
        bottleneck: '#1c7ed6',
        tramstop: '#f08c00',
        pedestrian: '#495057',
        othertype: '#868e96',
        tram: '#7048e8',
        edge: '#868e96',
        crosswalk: '#adb5bd',
        crossroadFill: '#f1f3f5',
        crossroadBorder: '#868e96',
        selected: '#1971c2',
        route: '#fab005',
        label: '#212529'
    };

    // Node diameters in decimetres: crosswalk ends stand 1.4 m apart.
    const NODE_SIZE = { stopline: 14, bottleneck: 13, tramstop: 16, pedestrian: 11, othertype: 12 };

    // Zoom levels are rounded to steps of a factor of about 1.4, so that the
    // sizes are set anew only a few times while the user zooms.
    function zoomStep(zoom) {
        if (!(zoom > 0))
            return 1;
        return Math.pow(2, Math.round(Math.log2(zoom) * 2) / 2);
    }

    // The sizes that depend on the zoom, by the group of elements they are
    // set on (see the page's zoom handling for the groups).
    function zoomed(zoom) {
        const z = zoomStep(zoom);
        const px = value => value / z; // screen pixels in model units
        const atLeast = (units, pixels) => Math.max(units, px(pixels));
        return {
            crossroads: {
                'border-width': px(1.5),
                'font-size': atLeast(9, 13),
                'text-margin-y': -atLeast(2, 3)
            },
            // Nodes outside the crossroads (the ends of the roads, tram
            // stops) stay visible when the whole network is shown; those
            // inside are drawn to scale so that they never overlap.
            orphans: { 'width': atLeast(14, 3), 'height': atLeast(14, 3) },
            tramNodes: { 'border-width': atLeast(2.2, 1) },
            nodes: { 'underlay-padding': atLeast(4, 4) },
            edges: { 'width': atLeast(0.5, 1.2), 'underlay-padding': atLeast(2.5, 3) },
            tramEdges: { 'width': atLeast(1, 2), 'underlay-padding': atLeast(2.5, 3) },
            crosswalks: { 'width': atLeast(1.5, 2.5), 'underlay-padding': atLeast(2.5, 3) }
        };
    }

    function build() {
        const sized = zoomed(1);
        const icon = root.KovraViewer.icons.dataUrl;

        const style = [
            {
                selector: 'node',
                style: {
                    'shape': 'ellipse',
                    'width': NODE_SIZE.othertype,
                    'height': NODE_SIZE.othertype,
                    'background-color': COLORS.othertype,
                    'background-image': icon('othertype'),
                    'background-fit': 'contain',
                    'background-clip': 'none',
                    'background-width': '70%',
                    'background-height': '70%',
                    'border-width': 0,
                    'label': 'data(id)',
                    'font-family': 'system-ui, sans-serif',
                    'font-size': 4.5,
                    'min-zoomed-font-size': 8,
                    'color': COLORS.label,
                    'text-valign': 'bottom',
                    'text-margin-y': 1.5,
                    'text-background-color': '#fff',
                    'text-background-opacity': 0.7,
                    'text-background-padding': 0.5
                }
            }
        ];

        for (const type of ['stopline', 'bottleneck', 'tramstop', 'pedestrian']) {
            style.push({
                selector: 'node.' + type,
                style: {
                    'width': NODE_SIZE[type],
                    'height': NODE_SIZE[type],
                    'background-color': COLORS[type],
                    'background-image': icon(type)
                }
            });
        }

        style.push(
            { selector: 'node.stopline', style: { 'shape': 'round-rectangle' } },
            { selector: 'node.tramstop', style: { 'shape': 'round-rectangle' } },
            {
                // Tram nodes carry a ring in the tram colour.
                selector: 'node.tram',
                style: {
                    'border-width': sized.tramNodes['border-width'],
                    'border-color': COLORS.tram,
                    'border-opacity': 1
                }
            },
            {
                selector: 'node.crossroad',
                style: {
                    'shape': 'round-rectangle',
                    'background-color': COLORS.crossroadFill,
                    'background-opacity': 0.85,
                    'background-image': 'none',
                    'border-width': sized.crossroads['border-width'],
                    'border-color': COLORS.crossroadBorder,
                    'border-style': 'solid',
                    'padding': 12,
                    'label': 'data(name)',
                    'font-size': sized.crossroads['font-size'],
                    'font-weight': 'bold',
                    'min-zoomed-font-size': 0,
                    'text-valign': 'top',
                    'text-halign': 'center',
                    'text-margin-y': sized.crossroads['text-margin-y'],
                    'text-wrap': 'ellipsis',
                    'text-max-width': ele => ele.data('labelRoom') || 100000,
                    'text-background-opacity': 0
                }
            },
            {
                selector: 'edge',
                style: {
                    'curve-style': 'straight',
                    'width': sized.edges.width,
                    'line-color': COLORS.edge,
                    'target-arrow-color': COLORS.edge,
                    'target-arrow-shape': 'triangle',
                    'arrow-scale': 0.8,
                    'label': 'data(portion)',
                    'font-family': 'system-ui, sans-serif',
                    'font-size': 4,
                    'min-zoomed-font-size': 8,
                    'color': '#495057',
                    'text-rotation': 'autorotate',
                    'text-background-color': '#fff',
                    'text-background-opacity': 0.85,
                    'text-background-padding': 0.5
                }
            },
            {
                // Bend points as the graph editor stores them: for each
                // point its offset from the line between the two nodes and
                // its place along that line (0 at the source, 1 at the target).
                selector: 'edge.bends',
                style: {
                    'curve-style': 'segments',
                    'edge-distances': 'node-position',
                    'segment-distances': ele => ele.data('segmentDistances'),
                    'segment-weights': ele => ele.data('segmentWeights'),
                    'segment-radius': 0
                }
            },
            {
                selector: 'edge.tram',
                style: {
                    'width': sized.tramEdges.width,
                    'line-color': COLORS.tram,
                    'target-arrow-color': COLORS.tram
                }
            },
            {
                selector: 'edge.crosswalk',
                style: {
                    'width': sized.crosswalks.width,
                    'line-color': COLORS.crosswalk,
                    'line-style': 'dashed',
                    'line-dash-pattern': [1.2, 1.2],
                    'target-arrow-color': COLORS.crosswalk,
                    'target-arrow-shape': 'none'
                }
            },
            {
                selector: 'node:selected',
                style: {
                    'border-width': 2,
                    'border-color': COLORS.selected,
                    'border-opacity': 1
                }
            },
            {
                selector: 'node.crossroad:selected',
                style: { 'background-color': '#e7f5ff' }
            },
            {
                selector: 'edge:selected',
                style: {
                    'line-color': COLORS.selected,
                    'target-arrow-color': COLORS.selected
                }
            },
            {
                selector: '.faded',
                style: { 'opacity': 0.3 }
            },
            {
                selector: '.faded:selected',
                style: { 'opacity': 1 }
            },
            {
                selector: 'node.route-node',
                style: {
                    'underlay-color': COLORS.route,
                    'underlay-opacity': 0.75,
                    'underlay-padding': sized.nodes['underlay-padding'],
                    'underlay-shape': 'ellipse',
                    'z-index': 20
                }
            },
            {
                selector: 'edge.route-edge',
                style: {
                    'underlay-color': COLORS.route,
                    'underlay-opacity': 0.75,
                    'underlay-padding': sized.edges['underlay-padding'],
                    'z-index': 20
                }
            }
        );
        return style;
    }

    (root.KovraViewer = root.KovraViewer || {}).style = {
        build: build,
        zoomed: zoomed,
        zoomStep: zoomStep,
        COLORS: COLORS
    };
})(self);
