// The map's pointer and keyboard: drag to pan, wheel to zoom about the
// pointer, click to select, hover for a tooltip, and the keys that pan,
// zoom, fit, bring the selection into view and clear it. `map` is what the
// viewer lends for this: its view and the moves and answers on it.
(function (root) {
    'use strict';

    function attach(container, map) {
        const tooltip = document.getElementById('tooltip');

        let hoverPending = null;
        function hover(x, y) {
            if (hoverPending) {
                hoverPending = { x, y };
                return;
            }
            hoverPending = { x, y };
            requestAnimationFrame(() => {
                const at = hoverPending;
                hoverPending = null;
                const hit = map.hitAt(at.x, at.y);
                if (!hit) {
                    tooltip.hidden = true;
                    return;
                }
                tooltip.textContent = map.describe(hit);
                tooltip.style.left = `${Math.min(at.x + 14, map.view.width - 260)}px`;
                tooltip.style.top = `${at.y + 16}px`;
                tooltip.hidden = false;
            });
        }

        function setupPointer() {
            let drag = null;
            const local = event => {
                const box = container.getBoundingClientRect();
                return { x: event.clientX - box.left, y: event.clientY - box.top };
            };
            container.addEventListener('pointerdown', event => {
                if (event.button !== 0)
                    return;
                const p = local(event);
                drag = { x: p.x, y: p.y, panX: map.view.panX, panY: map.view.panY, moved: false };
                container.setPointerCapture(event.pointerId);
            });
            container.addEventListener('pointermove', event => {
                const p = local(event);
                if (!drag) {
                    hover(p.x, p.y);
                    return;
                }
                const dx = p.x - drag.x, dy = p.y - drag.y;
                if (!drag.moved && Math.hypot(dx, dy) < 4)
                    return;
                drag.moved = true;
                tooltip.hidden = true;
                map.setView(map.view.zoom, drag.panX + dx, drag.panY + dy);
            });
            container.addEventListener('pointerup', event => {
                if (!drag)
                    return;
                const p = local(event);
                const wasDrag = drag.moved;
                drag = null;
                if (!wasDrag)
                    map.clickAt(p.x, p.y);
            });
            container.addEventListener('pointerleave', () => { tooltip.hidden = true; });
            container.addEventListener('wheel', event => {
                event.preventDefault();
                const p = local(event);
                const delta = event.deltaMode === 1 ? event.deltaY * 33 : event.deltaY;
                map.zoomAt(Math.pow(2, -delta / 300), p.x, p.y);
            }, { passive: false });
        }

        function setupKeyboard() {
            document.addEventListener('keydown', event => {
                const target = event.target;
                if (target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.isContentEditable))
                    return;
                if (event.ctrlKey || event.metaKey || event.altKey)
                    return;
                const step = 80;
                const view = map.view;
                const actions = {
                    ArrowLeft: () => map.setView(view.zoom, view.panX + step, view.panY),
                    ArrowRight: () => map.setView(view.zoom, view.panX - step, view.panY),
                    ArrowUp: () => map.setView(view.zoom, view.panX, view.panY + step),
                    ArrowDown: () => map.setView(view.zoom, view.panX, view.panY - step),
                    '+': () => map.zoomBy(1.5),
                    '=': () => map.zoomBy(1.5),
                    '-': () => map.zoomBy(1 / 1.5),
                    '0': map.fitAll,
                    // Only with the map focused, where Enter means nothing else.
                    Enter: map.focusSelection,
                    Escape: map.clearAll
                };
                const action = actions[event.key];
                if (!action)
                    return;
                if (event.key === 'Enter' && target !== container)
                    return;
                event.preventDefault();
                action();
            });
        }

        setupPointer();
        setupKeyboard();
    }

    root.KovraViewer.controls = { attach: attach };
})(self);
