// The page's start: reads the graph document and the import's warnings
// embedded in the page, indexes the document in slices while a message says
// how far it has got, then hands the store to the viewer.
(function (root) {
    'use strict';

    const viewer = root.KovraViewer;
    const store = viewer.store;

    // Work done in one go before the page gets a chance to paint and to
    // react to the user, while the document is read: long enough that the
    // waits for a frame cost little, short enough to keep the page alive.
    const SLICE_MS = 150;

    function nextFrame() {
        return new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0)));
    }

    function setLoading(text, fraction) {
        document.getElementById('loading-text').textContent = text;
        const bar = document.getElementById('loading-progress');
        if (fraction === null)
            bar.removeAttribute('value');
        else
            bar.value = fraction;
    }

    function readJsonBlock(id, what) {
        const holder = document.getElementById(id);
        if (!holder)
            throw new Error(`the page holds no ${what}`);
        try {
            return JSON.parse(holder.textContent);
        } catch (error) {
            throw new Error(`the ${what} in the page is not valid JSON: ${error.message}`);
        }
    }

    // The import's warnings, when the tool put them into the page: a JSON
    // array of texts (or of objects with a "message"). A block that still
    // holds the template's placeholder, or none at all, means the page does
    // not know them.
    function readWarnings() {
        const holder = document.getElementById('kovra-warnings');
        if (!holder || holder.textContent.trim().startsWith('@@'))
            return null;
        let value;
        try {
            value = JSON.parse(holder.textContent);
        } catch (error) {
            return [`the import warnings in the page are not valid JSON: ${error.message}`];
        }
        if (!Array.isArray(value))
            return null;
        return value.map(w => (typeof w === 'string' ? w : w && typeof w.message === 'string' ? w.message : JSON.stringify(w)));
    }

    async function readStore(doc) {
        const steps = store.steps(doc);
        let sliceStart = performance.now();
        for (;;) {
            const next = steps.next();
            if (next.done)
                return next.value;
            if (performance.now() - sliceStart > SLICE_MS) {
                setLoading(`Indexing ${doc.content ? doc.content.length.toLocaleString('en') : 0} elements …`, next.value);
                await nextFrame();
                sliceStart = performance.now();
            }
        }
    }

    function showFatal(message) {
        const box = document.getElementById('fatal');
        box.textContent = message;
        box.hidden = false;
    }

    async function start() {
        try {
            if (typeof root.KovraViewer.scene !== 'object')
                throw new Error('the page is missing its drawing code');
            const holder = document.getElementById('kovra-graph');
            const size = holder ? holder.textContent.length : 0;
            setLoading(`Reading the graph document (${(size / 1048576).toFixed(1)} MB) …`, null);
            await nextFrame();
            performance.mark('kovra-read');
            const doc = readJsonBlock('kovra-graph', 'graph document');
            performance.mark('kovra-parsed');
            const warnings = readWarnings();
            setLoading('Indexing the elements …', 0);
            await nextFrame();
            const s = await readStore(doc);
            performance.mark('kovra-indexed');
            root.kovraViewer = viewer.createViewer(s, warnings);
            await nextFrame();
            document.getElementById('loading').hidden = true;
            document.body.classList.add('ready');
        } catch (error) {
            document.getElementById('loading').hidden = true;
            showFatal('This graph cannot be shown: ' + error.message);
            throw error;
        }
    }

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
})(self);
