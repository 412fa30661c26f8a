// Colours and sizes of the drawing, for the light and the dark scheme, and
// the colour scale of the degree of saturation. Sizes in decimetres are to
// the map's scale; the drawing never lets them shrink below a few pixels.
(function (root) {
    'use strict';

    const LIGHT = {
        background: '#fcfcfd',
        stopline: '#e03131',
        bottleneck: '#1c7ed6',
        tramstop: '#f08c00',
        pedestrian: '#495057',
        othertype: '#868e96',
        tram: '#7048e8',
        edge: '#868e96',
        link: '#adb5bd',
        crosswalk: '#adb5bd',
        crossroadFill: 'rgba(241, 243, 245, 0.85)',
        crossroadBorder: '#868e96',
        crossroadSelected: '#d0ebff',
        missing: '#c92a2a',
        selected: '#1971c2',
        route: '#fab005',
        green: '#2f9e44',
        red: '#e03131',
        placeholder: '#adb5bd',
        label: '#212529',
        labelHalo: 'rgba(255, 255, 255, 0.8)',
        muted: '#495057'
    };

    const DARK = Object.assign({}, LIGHT, {
        background: '#17191c',
        pedestrian: '#ced4da',
        edge: '#909296',
        link: '#5c5f66',
        crosswalk: '#5c5f66',
        crossroadFill: 'rgba(44, 46, 51, 0.85)',
        crossroadBorder: '#909296',
        crossroadSelected: '#1c3d5a',
        missing: '#ff8787',
        selected: '#4dabf7',
        green: '#40c057',
        red: '#fa5252',
        placeholder: '#5c5f66',
        label: '#e9ecef',
        labelHalo: 'rgba(23, 25, 28, 0.8)',
        muted: '#adb5bd'
    });

    // Node diameters in decimetres: crosswalk ends stand 1.4 m apart.
    const NODE_SIZE = { stopline: 14, bottleneck: 13, tramstop: 16, pedestrian: 11, othertype: 12 };

    // Degree of saturation: the upper end of each band and its colour.
    const SATURATION = [
        { upTo: 0.5, color: '#2f9e44', label: 'below 0.5' },
        { upTo: 0.7, color: '#94d82d', label: '0.5 – 0.7' },
        { upTo: 0.85, color: '#fab005', label: '0.7 – 0.85' },
        { upTo: 1.0, color: '#f76707', label: '0.85 – 1' },
        { upTo: Infinity, color: '#c2255c', label: '1 and above' }
    ];

    function saturationBand(value) {
        for (let k = 0; k < SATURATION.length; k++) {
            if (value < SATURATION[k].upTo)
                return k;
        }
        return SATURATION.length - 1;
    }

    function scheme(dark) {
        return dark ? DARK : LIGHT;
    }

    (root.KovraViewer = root.KovraViewer || {}).palette = {
        scheme: scheme,
        NODE_SIZE: NODE_SIZE,
        SATURATION: SATURATION,
        saturationBand: saturationBand
    };
})(typeof self !== 'undefined' ? self : this);
