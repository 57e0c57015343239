// The page served as the README offers it: a static server on 127.0.0.1 that
// answers the page and 404 to anything else, and keeps every request.

import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';

export async function servePage(pagePath) {
  const html = readFileSync(pagePath);
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(`${req.method} ${req.url}`);
    if (req.method === 'GET' && req.url === '/morlit.html') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(html);
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${server.address().port}/morlit.html`,
    // The requests since the last call.
    take: () => requests.splice(0),
    close: () => new Promise((r) => server.close(r)),
  };
}
