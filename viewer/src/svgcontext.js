// A drawing context that writes SVG: the part of the canvas 2D context that
// the scene uses (paths, rectangles, arcs, text, images, alpha and dashes),
// so that the picture exported as SVG is drawn by the same code as the one
// on the screen. Text is measured with a real canvas so that names are cut
// short the same way.
(function (root) {
    'use strict';

    function escapeXml(text) {
        return String(text).replace(/[<>&"']/g, c => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;', '\'': '&apos;' })[c]);
    }

    function number(value) {
        return Number.isFinite(value) ? Math.round(value * 100) / 100 : 0;
    }

    class SvgContext {
        constructor(width, height, measure) {
            this.width = width;
            this.height = height;
            this.parts = [];
            this.stack = [];
            this.measure = measure;
            this.state = {
                fillStyle: '#000', strokeStyle: '#000', lineWidth: 1, globalAlpha: 1,
                font: '10px sans-serif', textAlign: 'start', textBaseline: 'alphabetic', dash: [],
                lineCap: 'butt', lineJoin: 'miter'
            };
            this.path = [];
            this.x = 0;
            this.y = 0;
        }

        save() { this.stack.push(Object.assign({}, this.state)); }
        restore() { if (this.stack.length) this.state = this.stack.pop(); }
        setLineDash(dash) { this.state.dash = dash.slice(); }

        beginPath() { this.path = []; }
        moveTo(x, y) { this.path.push(`M${number(x)} ${number(y)}`); this.x = x; this.y = y; }
        lineTo(x, y) { this.path.push(`L${number(x)} ${number(y)}`); this.x = x; this.y = y; }
        closePath() { this.path.push('Z'); }
        rect(x, y, w, h) {
            this.path.push(`M${number(x)} ${number(y)}h${number(w)}v${number(h)}h${number(-w)}Z`);
        }
        // Only the corners of rounded rectangles: a quarter circle from the
        // current point to the tangent point on the second line.
        arcTo(x1, y1, x2, y2, r) {
            const ex = x1 + (x2 - x1) * (r / (Math.hypot(x2 - x1, y2 - y1) || 1));
            const ey = y1 + (y2 - y1) * (r / (Math.hypot(x2 - x1, y2 - y1) || 1));
            this.path.push(`Q${number(x1)} ${number(y1)} ${number(ex)} ${number(ey)}`);
            this.x = ex;
            this.y = ey;
        }
        // Full circles, the only arcs the scene draws.
        arc(x, y, r) {
            this.path.push(`M${number(x + r)} ${number(y)}A${number(r)} ${number(r)} 0 1 1 ${number(x - r)} ${number(y)}` +
                `A${number(r)} ${number(r)} 0 1 1 ${number(x + r)} ${number(y)}`);
        }

        alpha() {
            return this.state.globalAlpha < 1 ? ` opacity="${number(this.state.globalAlpha)}"` : '';
        }

        fill() {
            if (this.path.length)
                this.parts.push(`<path d="${this.path.join('')}" fill="${escapeXml(this.state.fillStyle)}"${this.alpha()}/>`);
        }

        stroke() {
            if (!this.path.length)
                return;
            const dash = this.state.dash.length ? ` stroke-dasharray="${this.state.dash.map(number).join(' ')}"` : '';
            this.parts.push(`<path d="${this.path.join('')}" fill="none" stroke="${escapeXml(this.state.strokeStyle)}" ` +
                `stroke-width="${number(this.state.lineWidth)}" stroke-linecap="${this.state.lineCap}" ` +
                `stroke-linejoin="${this.state.lineJoin}"${dash}${this.alpha()}/>`);
        }

        fillRect(x, y, w, h) {
            this.parts.push(`<rect x="${number(x)}" y="${number(y)}" width="${number(w)}" height="${number(h)}" ` +
                `fill="${escapeXml(this.state.fillStyle)}"${this.alpha()}/>`);
        }

        strokeRect(x, y, w, h) {
            this.beginPath();
            this.rect(x, y, w, h);
            this.stroke();
        }

        measureText(text) {
            return this.measure(this.state.font, text);
        }

        textAttributes() {
            const anchor = { center: 'middle', right: 'end', end: 'end' }[this.state.textAlign] || 'start';
            const baseline = { top: 'hanging', middle: 'middle', bottom: 'text-after-edge' }[this.state.textBaseline] || 'alphabetic';
            return `style="font: ${escapeXml(this.state.font)}" text-anchor="${anchor}" dominant-baseline="${baseline}"`;
        }

        fillText(text, x, y) {
            this.parts.push(`<text x="${number(x)}" y="${number(y)}" ${this.textAttributes()} ` +
                `fill="${escapeXml(this.state.fillStyle)}"${this.alpha()}>${escapeXml(text)}</text>`);
        }

        strokeText(text, x, y) {
            this.parts.push(`<text x="${number(x)}" y="${number(y)}" ${this.textAttributes()} fill="none" ` +
                `stroke="${escapeXml(this.state.strokeStyle)}" stroke-width="${number(this.state.lineWidth)}" ` +
                `stroke-linejoin="round"${this.alpha()}>${escapeXml(text)}</text>`);
        }

        drawImage(image, x, y, w, h) {
            const href = image && image.src;
            if (href)
                this.parts.push(`<image href="${escapeXml(href)}" x="${number(x)}" y="${number(y)}" ` +
                    `width="${number(w)}" height="${number(h)}"${this.alpha()}/>`);
        }

        toString() {
            return `<svg xmlns="http://www.w3.org/2000/svg" width="${this.width}" height="${this.height}" ` +
                `viewBox="0 0 ${this.width} ${this.height}">\n${this.parts.join('\n')}\n</svg>\n`;
        }
    }

    // The drawing state that the scene sets as properties, as on a canvas.
    for (const name of ['fillStyle', 'strokeStyle', 'lineWidth', 'globalAlpha', 'font', 'textAlign', 'textBaseline',
        'lineCap', 'lineJoin']) {
        Object.defineProperty(SvgContext.prototype, name, {
            get() { return this.state[name]; },
            set(value) { this.state[name] = value; }
        });
    }

    (root.KovraViewer = root.KovraViewer || {}).SvgContext = SvgContext;
})(typeof self !== 'undefined' ? self : this);
