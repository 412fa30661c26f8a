// Glyphs for the node types, drawn as small SVG pictures: the graph editor
// shows each type's "icon" character in an icon font that a standalone page
// does not have, so the viewer draws an equivalent picture instead. The
// pictures travel inside the page as data URLs; nothing is fetched.
(function (root) {
    'use strict';

    const STROKE = 'stroke="#fff" fill="none" stroke-linecap="round" stroke-linejoin="round"';
    const WHITE = STROKE + ' stroke-width="5"';

    const SVG = {
        // A signal head: the stop line holds traffic at a signal.
        stopline:
            '<rect x="20" y="6" width="24" height="52" rx="7" ' + WHITE + '/>' +
            '<circle cx="32" cy="18" r="5" fill="#fff"/>' +
            '<circle cx="32" cy="32" r="5" fill="#fff" fill-opacity="0.55"/>' +
            '<circle cx="32" cy="46" r="5" fill="#fff" fill-opacity="0.55"/>',
        // A narrowing: the start of a road section that limits the flow.
        bottleneck:
            '<path d="M12 16 L32 46 L52 16" ' + STROKE + ' stroke-width="8"/>',
        // A tram seen from the front, under its pantograph.
        tramstop:
            '<path d="M24 4 L40 4 M32 4 L32 12" ' + WHITE + '/>' +
            '<rect x="15" y="12" width="34" height="38" rx="7" ' + WHITE + '/>' +
            '<rect x="21" y="19" width="22" height="12" rx="2" fill="#fff"/>' +
            '<circle cx="24" cy="41" r="3" fill="#fff"/><circle cx="40" cy="41" r="3" fill="#fff"/>' +
            '<path d="M20 50 L14 60 M44 50 L50 60" ' + WHITE + '/>',
        // A walking person: one end of a pedestrian crossing.
        pedestrian:
            '<circle cx="34" cy="10" r="6" fill="#fff"/>' +
            '<path d="M33 20 L29 38 L38 48 L40 60 M29 38 L22 60 M31 24 L20 32 L16 42 M32 24 L42 32 L50 36" ' +
            WHITE + '/>',
        othertype:
            '<path d="M24 22 C24 10 42 10 42 22 C42 30 33 31 33 40" ' + WHITE + '/>' +
            '<circle cx="33" cy="52" r="4" fill="#fff"/>'
    };

    function dataUrl(type) {
        const body = SVG[type] || SVG.othertype;
        const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">' +
            body + '</svg>';
        return 'data:image/svg+xml;utf8,' + encodeURIComponent(svg);
    }

    (root.KovraViewer = root.KovraViewer || {}).icons = { dataUrl: dataUrl };
})(self);
