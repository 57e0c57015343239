// Puts the page's styles, the module and the page's script into its
// document, in place of the marker lines <!--inline:NAME-->, so that the
// page is one file.
//   node inline_page.mjs PAGE_DIR MODULE_JS OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [pageDir, moduleJs, outHtml] = process.argv.slice(2);
const parts = {
  'page.css': ['style', readFileSync(join(pageDir, 'page.css'), 'utf8')],
  'morlit.js': ['script', readFileSync(moduleJs, 'utf8')],
  'page.js': ['script', readFileSync(join(pageDir, 'page.js'), 'utf8')],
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
