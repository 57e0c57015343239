// The PNG decoder the page reads map pictures with (npm's fast-png, which
// gives the stored samples, with no colour management), made into one
// classic script that defines the global MorlitPng = { decode, encode }.
// fast-png ships only ES modules, and the page inlines classic scripts: each
// module becomes a function in a small table, its imports and exports
// rewritten to that table. Only the statement forms the package's compiled
// output uses are handled; anything else stops the build rather than being
// passed through half-done.
//   import { pngScript } from './png_script.mjs'; pngScript(NODE_MODULES_DIR)
import { readFileSync } from 'node:fs';
import path from 'node:path';

// Packages taken as they are published for plain scripts (CommonJS or UMD),
// by file; all others are read as ES modules from their "exports".
const plainBuilds = { fflate: 'umd/index.js' };

export function pngScript(nodeModules) {
  const modules = new Map(); // file -> { id, body }
  const order = [];

  const resolve = (request, from) => {
    if (request.startsWith('.')) return path.resolve(path.dirname(from), request);
    const dir = path.join(nodeModules, request);
    if (plainBuilds[request]) return path.join(dir, plainBuilds[request]);
    const pkg = JSON.parse(readFileSync(path.join(dir, 'package.json'), 'utf8'));
    let entry = pkg.exports?.['.'] ?? pkg.exports ?? pkg.module ?? pkg.main;
    while (entry && typeof entry === 'object') entry = entry.browser ?? entry.import ?? entry.default;
    if (typeof entry !== 'string') throw new Error(`png_script: no entry for ${request}`);
    return path.join(dir, entry);
  };

  const add = (file) => {
    if (modules.has(file)) return modules.get(file).id;
    const id = modules.size;
    const entry = { id, body: '' };
    modules.set(file, entry);
    const text = readFileSync(file, 'utf8').replace(/^\/\/# sourceMappingURL=.*$/gm, '');
    const isModule = /^\s*(import|export)\b/m.test(text);
    entry.body = isModule ? fromModule(text, file) : fromPlain(text);
    order.push(entry);
    return id;
  };

  const names = (list) => list.split(',').map((s) => s.trim()).filter(Boolean)
    .map((s) => { const [a, b] = s.split(/\s+as\s+/); return [a, b ?? a]; });

  function fromPlain(text) {
    return `var module = { exports: {} }, exports = module.exports;\n${text}\nreturn module.exports;`;
  }

  function fromModule(text, file) {
    const tail = [];
    const req = (request) => `__req(${add(resolve(request, file))})`;
    let out = text
      .replace(/^import\s*\{([^}]*)\}\s*from\s*['"]([^'"]+)['"];?/gm, (_, list, request) =>
        `const { ${names(list).map(([a, b]) => (a === b ? a : `${a}: ${b}`)).join(', ')} } = ${req(request)};`)
      .replace(/^import\s+([A-Za-z_$][\w$]*)\s+from\s*['"]([^'"]+)['"];?/gm, (_, name, request) =>
        `const ${name} = ${req(request)}.default;`)
      .replace(/^export\s*\*\s*from\s*['"]([^'"]+)['"];?/gm, (_, request) => {
        tail.push(`Object.assign(__exports, ${req(request)});`);
        return '';
      })
      .replace(/^export\s*\{([^}]*)\}\s*from\s*['"]([^'"]+)['"];?/gm, (_, list, request) => {
        const m = req(request);
        for (const [a, b] of names(list)) tail.push(`__exports.${b} = ${m}.${a};`);
        return '';
      })
      .replace(/^export\s*\{([^}]*)\};?/gm, (_, list) => {
        for (const [a, b] of names(list)) tail.push(`__exports.${b} = ${a};`);
        return '';
      })
      .replace(/^export\s+default\s+(class|function)\s+([A-Za-z_$][\w$]*)/gm, (_, kind, name) => {
        tail.push(`__exports.default = ${name};`);
        return `${kind} ${name}`;
      })
      .replace(/^export\s+(const|let|var|function|class)\s+([A-Za-z_$][\w$]*)/gm, (_, kind, name) => {
        tail.push(`__exports.${name} = ${name};`);
        return `${kind} ${name}`;
      });
    if (/^\s*(import|export)\b/m.test(out)) throw new Error(`png_script: ${file}: an import or export form it does not know`);
    return `"use strict";\n${out}\n${tail.join('\n')}\nreturn __exports;`;
  }

  const main = add(resolve('fast-png', path.join(nodeModules, 'x')));
  const table = order.map((m) => `  ${m.id}: function (__exports, __req) {\n${m.body}\n  },`).join('\n');
  const pkg = JSON.parse(readFileSync(path.join(nodeModules, 'fast-png', 'package.json'), 'utf8'));
  return `// fast-png ${pkg.version} (${pkg.license}) and what it uses, from npm, as one script.
var MorlitPng = (function () {
var __table = {
${table}
};
var __done = {};
function __req(id) {
  if (!(id in __done)) { __done[id] = {}; __done[id] = __table[id](__done[id], __req) || __done[id]; }
  return __done[id];
}
var png = __req(${main});
return { decode: png.decode, encode: png.encode };
})();`;
}
