// Bundles the page's modules and styles with esbuild and puts them, with
// the module's WebAssembly, into its document, so that the page is one file
// that loads nothing else.
//   node build_page.mjs PAGE_DIR MODULE_JS OUT_HTML
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { build } from 'esbuild';

const [pageDir, moduleJs, outHtml] = process.argv.slice(2);

// Only the module's own output answers to 'morlit-module'; every other
// import is a file of the page or an npm package the lock file names.
const moduleAlias = {
  name: 'morlit-module',
  setup(b) {
    b.onResolve({ filter: /^morlit-module$/ }, () => ({ path: resolve(moduleJs) }));
  },
};

const common = { bundle: true, write: false, logLevel: 'warning', legalComments: 'none', charset: 'utf8' };
const [script, style] = await Promise.all([
  build({
    ...common,
    entryPoints: [join(pageDir, 'js', 'main.js')],
    format: 'iife',
    target: ['es2020'],
    plugins: [moduleAlias],
    // The module's ES form names its own address, which a page of one file
    // has no use for: its WebAssembly is inlined.
    define: { 'import.meta.url': 'undefined' },
  }),
  build({ ...common, entryPoints: [join(pageDir, 'css', 'index.css')], loader: { '.css': 'css' } }),
]);

const parts = {
  style: ['style', style.outputFiles[0].text],
  script: ['script', script.outputFiles[0].text],
};
let html = readFileSync(join(pageDir, 'page.html'), 'utf8');
for (const [name, [tag, text]] of Object.entries(parts)) {
  // Inside a script or style element, only its own end tag would end it.
  if (text.toLowerCase().includes(`</${tag}`)) throw new Error(`the page's ${name} holds </${tag}`);
  const marker = `<!--inline:${name}-->`;
  if (!html.includes(marker)) throw new Error(`page.html has no ${marker}`);
  // A function, so that "$&" and the like in the text stay as they are.
  html = html.replace(marker, () => `<${tag}>\n${text}\n</${tag}>`);
}
mkdirSync(dirname(outHtml), { recursive: true });
writeFileSync(`${outHtml}.new`, html);
renameSync(`${outHtml}.new`, outHtml);
