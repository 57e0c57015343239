// Puts the page's styles, the module, the PNG decoder and the page's scripts
// into its document, in place of the marker lines <!--inline:NAME-->, so
// that the page is one file.
//   node inline_page.mjs PAGE_DIR MODULE_JS OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { pngScript } from './png_script.mjs';

const [pageDir, moduleJs, outHtml] = process.argv.slice(2);
// The decoder comes from the npm packages that package-lock.json names.
const nodeModules = join(dirname(fileURLToPath(import.meta.url)), '..', 'node_modules');
const parts = {
  'page.css': ['style', readFileSync(join(pageDir, 'page.css'), 'utf8')],
  'map.css': ['style', readFileSync(join(pageDir, 'map.css'), 'utf8')],
  'morlit.js': ['script', readFileSync(moduleJs, 'utf8')],
  'fast-png.js': ['script', pngScript(nodeModules)],
  'page.js': ['script', readFileSync(join(pageDir, 'page.js'), 'utf8')],
  'map.js': ['script', readFileSync(join(pageDir, 'map.js'), 'utf8')],
};
let html = readFileSync(join(pageDir, 'page.html'), 'utf8');
for (const [name, [tag, text]] of Object.entries(parts)) {
  // Inside a script or style element, only its own end tag would end it.
  if (text.toLowerCase().includes(`</${tag}`)) throw new Error(`${name} holds </${tag}`);
  const marker = `<!--inline:${name}-->`;
  if (!html.includes(marker)) throw new Error(`page.html has no ${marker}`);
  // A function, so that "$&" and the like in the text stay as they are.
  html = html.replace(marker, () => `<${tag}>\n${text}\n</${tag}>`);
}
writeFileSync(outHtml, html);
