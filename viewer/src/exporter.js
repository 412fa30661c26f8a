// Export of the current view, drawn afresh by the scene: as a PNG picture
// through a canvas of the view's size, or as an SVG drawing through the SVG
// drawing context. Both are offered as downloads named after the graph.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const scene = viewer.scene;
    const el = viewer.panel.el;

    function create(s, view, state, doc) {
        function download(name, url) {
            const link = el('a', { href: url, download: name });
            document.body.appendChild(link);
            link.click();
            link.remove();
        }

        function fileBase() {
            const name = typeof doc.name === 'string' && doc.name ? doc.name : 'graph';
            return name.replace(/[^\w.-]+/g, '-').replace(/^-+|-+$/g, '') || 'graph';
        }

        function exportPng() {
            const ratio = root.devicePixelRatio || 1;
            const out = document.createElement('canvas');
            out.width = Math.round(view.width * ratio);
            out.height = Math.round(view.height * ratio);
            const c = out.getContext('2d');
            c.setTransform(ratio, 0, 0, ratio, 0, 0);
            scene.draw(c, s, view, state);
            const url = out.toDataURL('image/png');
            download(fileBase() + '.png', url);
            return url;
        }

        function exportSvg() {
            const measurer = document.createElement('canvas').getContext('2d');
            const measure = (font, text) => { measurer.font = font; return measurer.measureText(text); };
            const svg = new viewer.SvgContext(Math.round(view.width), Math.round(view.height), measure);
            scene.draw(svg, s, view, state);
            const text = svg.toString();
            download(fileBase() + '.svg', 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text));
            return text;
        }

        return { png: exportPng, svg: exportSvg };
    }

    viewer.exporter = { create: create };
})(self);
