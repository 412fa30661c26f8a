// Finding an element by what a user knows of it: its id (or the start of
// one), the name of its junction, or the junction's traffic-light number.
// The lists it searches are made on the first search, not when the page
// opens, and a search stops at `limit` matches.
(function (root) {
    'use strict';

    const store = typeof module === 'object' && module.exports ? require('./store.js') : root.KovraViewer.store;

    function createSearch(s) {
        let ids = null;
        let lowerIds = null;
        let names = null;

        function prepare() {
            if (ids)
                return;
            // In the document's order; lower-cased once for matching.
            ids = [];
            for (const [id, entry] of s.index) {
                if (entry >= 0)
                    ids.push(id);
            }
            lowerIds = ids.map(id => id.toLowerCase());
            names = s.crossroads.map(c => ({
                id: c.data.id,
                name: typeof c.data.name === 'string' ? c.data.name : '',
                lower: typeof c.data.name === 'string' ? c.data.name.toLowerCase() : ''
            }));
        }

        // The crossroad of a traffic-light number ("12", "tl 12", "#12").
        function trafficLight(wanted) {
            const number = /^(?:tl\s*|#)?(\d+)$/i.exec(wanted);
            const found = number ? store.find(s, 'cr' + Number(number[1])) : null;
            return found && found.kind === 'crossroad' ? Object.assign(found, { number: Number(number[1]) }) : null;
        }

        // Matches for `query`, best first: the crossroad with that
        // traffic-light number, the element with that id, ids that start
        // with it, then junctions whose name holds it.
        function matches(query, limit) {
            prepare();
            const wanted = String(query).trim();
            if (!wanted)
                return { matches: [], more: false };
            const lower = wanted.toLowerCase();
            const out = [];
            const seen = new Set();
            let more = false;
            const add = (id, label) => {
                if (seen.has(id))
                    return true;
                if (out.length >= limit) {
                    more = true;
                    return false;
                }
                seen.add(id);
                out.push({ id: id, label: label });
                return true;
            };
            const light = trafficLight(wanted);
            if (light) {
                const name = light.element.data.name;
                add(light.element.data.id, `traffic light ${light.number}${name ? ': ' + name : ''}`);
            }
            if (store.find(s, wanted))
                add(wanted, wanted);
            for (let k = 0; k < ids.length; k++) {
                if (lowerIds[k].startsWith(lower) && !add(ids[k], ids[k]))
                    break;
            }
            if (lower.length >= 2) {
                for (const entry of names) {
                    if (entry.lower.includes(lower) && !add(entry.id, `${entry.name} (${entry.id})`))
                        break;
                }
            }
            return { matches: out, more: more };
        }

        // The one element a query names, or why there is none.
        function resolve(query) {
            const wanted = String(query).trim();
            // An id or a traffic-light number needs no list.
            if (store.find(s, wanted))
                return { id: wanted };
            const light = trafficLight(wanted);
            if (light)
                return { id: light.element.data.id };
            // A junction's whole name picks it even where longer names
            // hold it ("Street 7 / Avenue 3" and "... Avenue 30").
            prepare();
            const lower = wanted.toLowerCase();
            const named = names.find(entry => entry.lower === lower);
            if (named)
                return { id: named.id };
            const result = matches(query, 50);
            if (!result.matches.length)
                return { id: null, reason: `Nothing found for “${wanted}”` };
            const exact = result.matches.find(m => m.id === wanted);
            if (exact)
                return { id: exact.id };
            if (result.matches.length === 1)
                return { id: result.matches[0].id };
            const count = result.more ? `More than ${result.matches.length}` : `${result.matches.length}`;
            return { id: null, reason: `${count} matches for “${wanted}”: pick one from the list` };
        }

        return { matches: matches, resolve: resolve };
    }

    const api = { createSearch: createSearch };

    // Node's tests load the file as a module; the page as a script.
    if (typeof module === 'object' && module.exports)
        module.exports = api;
    else
        (root.KovraViewer = root.KovraViewer || {}).search = api;
})(typeof self !== 'undefined' ? self : this);
