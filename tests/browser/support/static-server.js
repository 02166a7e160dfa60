// Serves the editor page's source directory over loopback HTTP, the way the
// desktop host serves its stored copy: one origin, media types by extension.

import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const mediaTypes = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".json": "application/json; charset=utf-8",
};

function resolveInside(root, urlPath) {
  const relative = normalize(decodeURIComponent(urlPath)).replace(/^([/\\])+/, "");
  const full = join(root, relative);
  return full === root || full.startsWith(root + sep) ? full : null;
}

async function answer(root, request, response) {
  const { pathname } = new URL(request.url, "http://localhost");
  const file = resolveInside(root, pathname === "/" ? "/index.html" : pathname);
  try {
    if (file === null) {
      throw new Error("outside the served directory");
    }
    const body = await readFile(file);
    response.writeHead(200, { "Content-Type": mediaTypes[extname(file)] ?? "application/octet-stream" });
    response.end(body);
  } catch {
    response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
    response.end("not found");
  }
}

// Resolves with the base URL (ending in "/") and a close function.
export async function serveDirectory(root) {
  const server = createServer((request, response) => answer(root, request, response));
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    baseUrl: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
